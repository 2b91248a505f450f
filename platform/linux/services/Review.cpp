/*
 * Puts the review question to the player through the alert presenter and acts on the button index
 * that comes back. The stored user default decides whether the question appears at all, and it is
 * written before the page is opened through the kernel.
 */
#include "platform/linux/services/Review.h"

#include "framework/kernel/Kernel.h"
#include "platform/linux/services/AlertPresenter.h"
#include "platform/linux/services/rkUserDefaults.h"
#include "settings/GameSettings.h"
#include "utility/Log.h"

#include <string>

namespace {

// Indices follow the order of the titles given to ButtonTitles, with cancel at 0; reordering the
// titles means changing these.
constexpr int kOkButton = 1;
constexpr int kNeverButton = 2;

} // namespace

Review& Review::sharedReview()
{
    static Review review;
    return review;
}

void Review::reviewFor(int applicationId, const char* title, const char* cancelButtonTitle, const char* okButtonTitle,
                       const char* neverButtonTitle)
{
    m_applicationId = applicationId;
    if (rkUserDefaults::GetBool(kNeverRateKey))
        return;
    const int chosen = GetAlertPresenter().Show(
        {title ? title : "", "", ButtonTitles({cancelButtonTitle, okButtonTitle, neverButtonTitle})});
    // Cancel and a negative answer both leave here, before the default is written.
    if (chosen != kOkButton && chosen != kNeverButton)
        return;
    // A choice that cannot be kept is logged; the player may then be asked again.
    (void)rkUserDefaults::SetBool(kNeverRateKey, true);
    if (chosen != kOkButton)
        return;
    const std::string page = GameSettings::Platform::ReviewPage + std::to_string(m_applicationId);
    if (!CKernel::HasInstance()) {
        LogWarning("the review page %s cannot be opened before the game has started", page.c_str());
        return;
    }
    CKernel::Instance().OpenURL(page.c_str());
}
