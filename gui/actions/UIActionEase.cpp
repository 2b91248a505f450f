/*
 * Passes the life of an easing wrapper on to its one inner action and changes only the progress on
 * the way. InitWithAction copies the inner duration and must come before any start, update or
 * stop, while Release drops the inner action together with the wrapper.
 */
#include "gui/actions/UIActionEase.h"

#include "utility/Assert.h"

bool CUIActionEase::InitWithAction(CUIActionInterval* action)
{
    RK_ASSERT(nullptr != action);
    InitWithDuration(action->GetDuration());
    m_inner = action;
    Adopt(action);
    return true;
}

void CUIActionEase::StartWithTarget(CElement* target)
{
    CUIActionInterval::StartWithTarget(target);
    m_inner->StartWithTarget(target);
}

void CUIActionEase::Update(float t)
{
    // Nothing may use m_inner after this call: a callback inside it can release the whole tree,
    // which sets the pointer to null.
    m_inner->Update(Ease(t));
}

void CUIActionEase::Stop()
{
    m_inner->Stop();
    CUIActionInterval::Stop();
}

void CUIActionEase::Release()
{
    if (m_inner)
        m_inner->Release();
    m_inner = nullptr;
    CUIActionInterval::Release();
}

CUIAction* CUIActionEase::CreateReverse(CGUIActionManager& manager) const
{
    // The cast gives null both for an inner action that cannot be reversed and for a reverse that
    // is not an interval action, as the wrapper needs a duration.
    auto* inner = dynamic_cast<CUIActionInterval*>(m_inner->CreateReverse(manager));
    return inner ? CreateReverseWrapper(manager, inner) : nullptr;
}

bool CUIActionEaseRate::InitWithAction(CUIActionInterval* action, float rate)
{
    CUIActionEase::InitWithAction(action);
    m_rate = rate;
    return true;
}

bool CUIEaseElastic::InitWithAction(CUIActionInterval* action, float period)
{
    CUIActionEase::InitWithAction(action);
    m_period = period;
    return true;
}
