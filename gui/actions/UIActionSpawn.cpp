/*
 * Feeds one progress value to two child actions that start and stop together. Its own duration is
 * the larger of the two.
 */
#include "gui/actions/UIActionSpawn.h"

#include "gui/actions/GUIActionManager.h"
#include "utility/Assert.h"

#include <algorithm>

bool CUISpawn::InitWithTwoAction(CUIAction* one, CUIAction* two)
{
    RK_ASSERT(one != nullptr && two != nullptr);
    InitPair(one, two, std::max(one->GetDuration(), two->GetDuration()));
    return true;
}

void CUISpawn::StartWithTarget(CElement* target)
{
    CUIActionPair::StartWithTarget(target);
    m_actions[0]->StartWithTarget(target);
    m_actions[1]->StartWithTarget(target);
}

void CUISpawn::Update(float t)
{
    // Both get the same t, measured against the duration of the spawn: with durations of 1 and 3,
    // each gets 0.5 after 1.5.
    for (CUIAction* action : m_actions) {
        // A callback of the first may have released the spawn with its whole tree.
        if (IsReleased())
            return;
        if (action)
            action->Update(t);
    }
}

void CUISpawn::Stop()
{
    m_actions[0]->Stop();
    m_actions[1]->Stop();
    CUIActionPair::Stop();
}

CUIAction* CUISpawn::Combine(CGUIActionManager& manager, CUIAction* one, CUIAction* two) const
{
    return manager.CreateSpawn(one, two);
}
