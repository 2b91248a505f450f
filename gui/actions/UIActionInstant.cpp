/*
 * Carries out the instant actions and builds their reverses through the manager. A call or a sound
 * has no opposite, so its reverse does the same again, while a visibility change flips its flag.
 */
#include "gui/actions/UIActionInstant.h"

#include "gui/elements/Element.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"

void CUICallFunc::Execute()
{
    // Calling an empty std::function would throw, hence the test.
    if (m_function)
        m_function();
}

CUIAction* CUICallFunc::CreateReverse(CGUIActionManager& manager) const
{
    return manager.CreateCallFunc(m_function);
}

void CUIPlaySound::Perform()
{
    CGuiManager::PlaySound(m_sound);
}

CUIAction* CUIPlaySound::CreateReverse(CGUIActionManager& manager) const
{
    return manager.CreatePlaySound(m_sound);
}

void CUIVisible::Perform()
{
    if (!m_target)
        return;
    if (m_visible)
        m_target->Show();
    else
        m_target->Hide();
}

CUIAction* CUIVisible::CreateReverse(CGUIActionManager& manager) const
{
    return manager.CreateVisible(!m_visible);
}
