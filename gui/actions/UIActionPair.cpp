/*
 * Stores and adopts two child actions, so that releasing the composite releases the tree below it.
 * The derived class chooses the duration and, through Combine, the kind of the reverse.
 */
#include "gui/actions/UIActionPair.h"

#include "utility/Assert.h"

void CUIActionPair::InitPair(CUIAction* one, CUIAction* two, float duration)
{
    RK_ASSERT(one != nullptr);
    RK_ASSERT(two != nullptr);
    InitWithDuration(duration);
    m_actions[0] = one;
    m_actions[1] = two;
    Adopt(one);
    Adopt(two);
}

void CUIActionPair::Release()
{
    for (CUIAction*& action : m_actions) {
        if (action)
            action->Release();
        // An empty slot keeps a second Release from reaching the child again.
        action = nullptr;
    }
    CUIActionInterval::Release();
}

CUIAction* CUIActionPair::CreateReverse(CGUIActionManager& manager) const
{
    CUIAction* second = m_actions[1]->CreateReverse(manager);
    CUIAction* first = m_actions[0]->CreateReverse(manager);
    if (!first || !second)
        return nullptr;
    // A then B turns into reversed B then reversed A.
    return Combine(manager, second, first);
}
