#pragma once

// Told which button of the alert view's alert was chosen.
class rkAlertDelegate {
public:
    virtual ~rkAlertDelegate() = default;
    virtual void OnAlertButton(int buttonIndex) = 0;
};

// The shell's general alert: a title, a message and up to three buttons, the first the cancel
// button. The game's one instance reports the chosen button to its delegate. Main thread only.
class rkAlertView {
public:
    static rkAlertView& sharedAlertView();

    // Titles after a missing (null or empty) one are not shown.
    void showAlert(const char* title, const char* message, const char* btn1title, const char* btn2title,
                   const char* btn3title);

    // Not owned; null for none.
    void setAlertDelegate(rkAlertDelegate* alertDelegate) { m_alertDelegate = alertDelegate; }
    rkAlertDelegate* alertDelegate() const { return m_alertDelegate; }

private:
    rkAlertView() = default;

    rkAlertDelegate* m_alertDelegate = nullptr;
};
