/*
 * Drives the start-up screen through two states: Update first counts m_fadeTime down while the
 * logo fades in, then, if "CheckPassed" is not yet above 0, sets m_waiting and asks again on each
 * update. Either way ends in Leave, which loads the shared pictures and picks the next screen.
 */
#include "framework/scenes/front/SceneLogo.h"

#include "core/graphics/rkGraphics.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/CommonRes.h"
#include "framework/scenes/base/KeyboardProvider.h"
#include "framework/scenes/base/PublicMethod.h"
#include "gui/controls/Image.h"
#include "utility/Var.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace {

constexpr int kTestBattleMode = 5;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

bool CSceneLogo::Init(CKernel* kernel)
{
    // When no keyboard can be made, the kernel's own setting is left as it is.
    if (std::unique_ptr<IKeyboard> keyboard = CreateKeyboardImpl())
        kernel->SetKeyboard(std::move(keyboard));
    return true;
}

bool CSceneLogo::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_logo", true))
        return true;
    CKernel* kernel = GetKernel();
    kernel->SetSceneMode(0);
    m_fadeTime = kFadeTime;
    m_logo = GetControl<CImage>("img_logo");
    if (m_logo) {
        m_logo->SetTexture(kernel->IsPadLayout() ? "image/logo_iPad.png" : "image/logo@2x.png");
        m_logo->SetHAlign(1);
        m_logo->SetVAlign(1);
        m_logo->SetAlpha(0);
    }
    return true;
}

void CSceneLogo::Update(CKernel* kernel, float dt)
{
    if (m_waiting) {
        if (kernel->QueryInt("CheckPassed") > 0) {
            m_waiting = false;
            Leave(kernel);
        }
        return;
    }
    // True before a form is loaded and again once the phase has run out, so Leave is not called a
    // second time.
    if (m_fadeTime <= 0)
        return;
    m_fadeTime -= kFadeRate * dt;
    // Opaque after the first 0.35 s of the phase: the sine is scaled well past full.
    const double phase = (kFadeTime - m_fadeTime) * (std::numbers::pi / 2) / kFadeTime;
    // At 0.1 s the phase is about 0.073 and alpha 73; at 0.4 s the sine gives 289, which is cut to
    // 255.
    const int alpha = std::min(255, static_cast<int>(1000 * std::sin(phase)));
    if (m_logo)
        m_logo->SetAlpha(static_cast<float>(alpha) / 255.0f);
    if (m_fadeTime > 0)
        return;
    if (kernel->QueryInt("CheckPassed") > 0)
        Leave(kernel);
    else
        m_waiting = true;
}

void CSceneLogo::Render(CKernel*)
{
    if (!GetForm())
        return;
    rkGraphics& graphics = rkGraphics::GetInstance();
    // Resets offset and scale, so that the design-sized rectangle covers the screen.
    graphics.SetViewTransform(0, 0, 1, 1);
    graphics.FillRect(kWhite, kBlendAlpha, 0, 0, static_cast<float>(graphics.GetDesignWidth()),
                      static_cast<float>(graphics.GetDesignHeight()));
}

void CSceneLogo::Leave(CKernel* kernel)
{
    // The shared battle pictures load now, in this frame, so no later screen waits for them.
    kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
    // The test battle is checked first and so wins over a pending tutorial.
    if (kernel->QueryInt("BattleMode") == kTestBattleMode) {
        StartBattle(kernel, kTestBattleMode, 0, 1, "");
        return;
    }
    if (GotoProgressScene(kernel))
        return;
    CVarSet args;
    // The number carries no notice: CSceneMain::OnEntry takes one only when the first argument is
    // a string.
    args.AddInt(0);
    kernel->ShowLoading("SceneMain", args, false);
}
