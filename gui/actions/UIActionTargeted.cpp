/*
 * Wraps an action so that it runs on a fixed element, whatever target the wrapper itself is
 * started with. Start, update and stop are passed on, and the duration is copied from the inner
 * action, so the progress needs no rescaling.
 */
#include "gui/actions/UIActionTargeted.h"

#include "gui/elements/Element.h"
#include "gui/actions/GUIActionManager.h"
#include "utility/Assert.h"

bool CUITargeted::InitWithAction(CElement* realTarget, CUIAction* action)
{
    RK_ASSERT(realTarget != nullptr);
    RK_ASSERT(action != nullptr);
    InitWithDuration(action->GetDuration());
    m_realTarget = realTarget;
    m_inner = action;
    Adopt(action);
    // The element tells the managers when it goes, so this action never keeps it after that.
    realTarget->MarkAnimated();
    return true;
}

void CUITargeted::StartWithTarget(CElement* target)
{
    CUIActionInterval::StartWithTarget(target);
    // The target passed in goes to the base alone; the inner action gets the stored element.
    m_inner->StartWithTarget(m_realTarget);
}

void CUITargeted::Update(float t)
{
    m_inner->Update(t);
}

void CUITargeted::Stop()
{
    m_inner->Stop();
    CUIActionInterval::Stop();
}

void CUITargeted::Release()
{
    if (m_inner)
        m_inner->Release();
    m_inner = nullptr;
    m_realTarget = nullptr;
    CUIActionInterval::Release();
}

bool CUITargeted::RefersTo(const CElement* element) const
{
    // Both elements count, since the action touches the stored one too. The null test keeps a null
    // argument from matching m_realTarget once Release has cleared it.
    return CUIActionInterval::RefersTo(element) || (element && element == m_realTarget);
}

CUIAction* CUITargeted::CreateReverse(CGUIActionManager& manager) const
{
    CUIAction* inner = m_inner->CreateReverse(manager);
    return inner ? manager.CreateTargeted(m_realTarget, inner) : nullptr;
}
