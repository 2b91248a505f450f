#include "gui/actions/UIAction.h"

#include "gui/elements/Element.h"
#include "gui/actions/GUIActionManager.h"
#include "utility/Assert.h"

#include <algorithm>

void CUIAction::StartWithTarget(CElement* target)
{
    m_target = target;
    // The element tells the managers when it goes, so no action keeps a pointer to a freed one.
    if (target)
        target->MarkAnimated();
}

void CUIAction::Stop()
{
    m_target = nullptr;
    m_state = UI_ACTION_STOPPED;
}

void CUIAction::Release()
{
    m_target = nullptr;
    m_owner = nullptr;
    m_state = UI_ACTION_RELEASED;
}

void CUIAction::Run(CElement* target)
{
    // A released action belongs to the manager again: running it is a programming error.
    RK_ASSERT(m_state != UI_ACTION_RELEASED);
    StartWithTarget(target);
    m_state = UI_ACTION_RUNNING;
}

CUIAction* CUIAction::GetRoot()
{
    CUIAction* root = this;
    while (root->m_owner)
        root = root->m_owner;
    return root;
}

void CUIActionInterval::StartWithTarget(CElement* target)
{
    CUIAction::StartWithTarget(target);
    m_elapsed = 0;
    m_firstStep = true;
}

void CUIActionInterval::Step(float dt)
{
    if (m_firstStep) {
        // The step that follows a start shows the action's first state; its dt is not counted.
        m_firstStep = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    const float t = m_elapsed / std::max(m_duration, kSmallestDuration);
    Update(std::clamp(t, 0.0f, 1.0f));
}

bool CUIActionInterval::InitWithDuration(float duration)
{
    m_duration = duration == 0.0f ? kSmallestDuration : duration;
    m_elapsed = 0;
    m_firstStep = true;
    m_state = UI_ACTION_CREATED;
    return true;
}

void CUIActionInstant::StartWithTarget(CElement* target)
{
    CUIAction::StartWithTarget(target);
    m_performed = false;
}

void CUIActionInstant::Update(float /*t*/)
{
    m_performed = true;
    Perform();
}

void CUIActionInstant::Step(float /*dt*/)
{
    Update(1.0f);
}

CUIAction* CUIActionExtra::CreateReverse(CGUIActionManager& manager) const
{
    return manager.CreateAction(kType);
}
