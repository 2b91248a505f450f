/*
 * Keeps one pointer to the presenter in use; each scope remembers the one before it and puts it
 * back, so nested scopes must end in reverse order.
 */
#include "platform/linux/services/AlertPresenter.h"

#include "utility/Log.h"

namespace {

IAlertPresenter* g_presenter = nullptr;

} // namespace

std::vector<std::string> ButtonTitles(std::initializer_list<const char*> titles)
{
    std::vector<std::string> buttons;
    for (const char* title : titles) {
        // An empty title ends the list as a null one does: "OK", "", "More" gives one button.
        if (!title || !*title)
            break;
        buttons.emplace_back(title);
    }
    return buttons;
}

int CLoggedAlertPresenter::Show(const AlertRequest& alert)
{
    if (alert.buttons.empty()) {
        LogInfo("alert \"%s\" (%s) has no button and no display to show it", alert.title.c_str(),
                alert.message.c_str());
        return -1;
    }
    LogInfo("alert \"%s\" (%s) with no display to show it: answered \"%s\"", alert.title.c_str(),
            alert.message.c_str(), alert.buttons.front().c_str());
    return 0;
}

IAlertPresenter& GetAlertPresenter()
{
    static CLoggedAlertPresenter logged;
    return g_presenter ? *g_presenter : logged;
}

CAlertPresenterScope::CAlertPresenterScope(IAlertPresenter& presenter) : m_previous(g_presenter)
{
    // Just the address is kept, so the presenter must outlive this scope.
    g_presenter = &presenter;
}

CAlertPresenterScope::~CAlertPresenterScope()
{
    g_presenter = m_previous;
}
