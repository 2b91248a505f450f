/*
 * Shows an alert through the presenter, waits for its answer and passes the chosen index to the
 * delegate.
 */
#include "platform/linux/services/rkAlertView.h"

#include "platform/linux/services/AlertPresenter.h"

rkAlertView& rkAlertView::sharedAlertView()
{
    static rkAlertView alertView;
    return alertView;
}

void rkAlertView::showAlert(const char* title, const char* message, const char* btn1title, const char* btn2title,
                            const char* btn3title)
{
    const int chosen = GetAlertPresenter().Show(
        {title ? title : "", message ? message : "", ButtonTitles({btn1title, btn2title, btn3title})});
    // A negative answer means no button was chosen, so the delegate is not told.
    if (chosen >= 0 && m_alertDelegate)
        m_alertDelegate->OnAlertButton(chosen);
}
