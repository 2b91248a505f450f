/*
 * Drives an inner interval action round after round by passing time steps straight to it. Step
 * does the looping itself, because an endless action has no total length to measure progress
 * against.
 */
#include "gui/actions/UIActionRepeatForever.h"

#include "gui/actions/GUIActionManager.h"
#include "utility/Assert.h"

bool CUIRepeatForever::InitWithAction(CUIActionInterval* action)
{
    RK_ASSERT(nullptr != action);
    m_state = UI_ACTION_CREATED;
    m_inner = action;
    Adopt(action);
    return true;
}

void CUIRepeatForever::StartWithTarget(CElement* target)
{
    CUIActionInterval::StartWithTarget(target);
    m_inner->StartWithTarget(target);
}

void CUIRepeatForever::Step(float dt)
{
    m_inner->Step(dt);
    // The step may have released this action and cleared m_inner, so IsReleased has to be tested
    // first.
    if (IsReleased() || !m_inner->IsDone())
        return;
    // The time past the end of this round counts in the next one.
    const float overshoot = m_inner->GetElapsed() - m_inner->GetDuration();
    // With a duration of 1 and 1.25 elapsed, the new round gets a step of 0 at its start and then
    // one of 0.25.
    m_inner->StartWithTarget(m_target);
    m_inner->Step(0.0f);
    if (!IsReleased())
        m_inner->Step(overshoot);
}

void CUIRepeatForever::Stop()
{
    m_inner->Stop();
    CUIActionInterval::Stop();
}

void CUIRepeatForever::Release()
{
    if (m_inner)
        m_inner->Release();
    m_inner = nullptr;
    CUIActionInterval::Release();
}

CUIAction* CUIRepeatForever::CreateReverse(CGUIActionManager& manager) const
{
    auto* inner = dynamic_cast<CUIActionInterval*>(m_inner->CreateReverse(manager));
    return inner ? manager.CreateRepeatForever(inner) : nullptr;
}
