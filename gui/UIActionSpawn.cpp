/*
 * Runs two actions side by side by handing the same progress to both. The parts therefore need
 * equal durations to keep their own pace, and CGUIActionManager::CreateSpawn pads the shorter one
 * before it calls InitWithTwoAction. That call has to come before a start or stop, which use both
 * parts without a null check.
 */
#include "gui/UIActionSpawn.h"

#include "gui/GUIActionManager.h"
#include "utility/Assert.h"

#include <algorithm>

bool CUISpawn::InitWithTwoAction(CUIAction* one, CUIAction* two)
{
    RK_ASSERT(one != nullptr);
    RK_ASSERT(two != nullptr);
    InitWithDuration(std::max(one->GetDuration(), two->GetDuration()));
    m_actions[0] = one;
    m_actions[1] = two;
    Adopt(one);
    Adopt(two);
    return true;
}

void CUISpawn::StartWithTarget(CElement* target)
{
    CUIActionInterval::StartWithTarget(target);
    m_actions[0]->StartWithTarget(target);
    m_actions[1]->StartWithTarget(target);
}

void CUISpawn::Update(float t)
{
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
    CUIActionInterval::Stop();
}

void CUISpawn::Release()
{
    for (CUIAction*& action : m_actions) {
        if (action)
            action->Release();
        action = nullptr;
    }
    CUIActionInterval::Release();
}

CUIAction* CUISpawn::CreateReverse(CGUIActionManager& manager) const
{
    CUIAction* second = m_actions[1]->CreateReverse(manager);
    CUIAction* first = m_actions[0]->CreateReverse(manager);
    // When just one part can be reversed, its reverse is left with no owner and is never run, so
    // the manager's Update releases it two passes later.
    if (!first || !second)
        return nullptr;
    return manager.CreateSpawn(second, first);
}
