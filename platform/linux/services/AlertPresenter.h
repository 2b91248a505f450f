#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// One alert: a title, a message and its buttons, the cancel button first.
struct AlertRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// The titles an alert call gives, up to the first missing one, so that a button's index is its
// place in the call whatever follows it.
std::vector<std::string> ButtonTitles(std::initializer_list<const char*> titles);

// Shows an alert and waits for the player's answer.
class IAlertPresenter {
public:
    virtual ~IAlertPresenter() = default;
    // The index of the chosen button; -1 for an alert without buttons.
    virtual int Show(const AlertRequest& alert) = 0;
};

// Where nobody can see an alert (no display, the headless game): the alert is logged and answered
// with its cancel button, which every caller takes as "not now".
class CLoggedAlertPresenter final : public IAlertPresenter {
public:
    int Show(const AlertRequest& alert) override;
};

// The presenter the shell's alerts go to: the one installed last, the logged one when none is.
IAlertPresenter& GetAlertPresenter();

// Installs a presenter for its own life (the window installs its message boxes while it is open).
class CAlertPresenterScope {
public:
    explicit CAlertPresenterScope(IAlertPresenter& presenter);
    ~CAlertPresenterScope();
    CAlertPresenterScope(const CAlertPresenterScope&) = delete;
    CAlertPresenterScope& operator=(const CAlertPresenterScope&) = delete;

private:
    IAlertPresenter* m_previous = nullptr;
};
