#pragma once

#include "gui/actions/UIAction.h"

// The base of the composites that drive two actions (sequence and spawn): it holds them, releases
// them with itself, and reverses them in swapped order.
class CUIActionPair : public CUIActionInterval {
public:
    void Release() override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

protected:
    using CUIActionInterval::CUIActionInterval;
    // Takes both (neither may be null) and lasts the duration given.
    void InitPair(CUIAction* one, CUIAction* two, float duration);
    // The composite of this kind around the two reversed actions.
    virtual CUIAction* Combine(CGUIActionManager& manager, CUIAction* one, CUIAction* two) const = 0;

    CUIAction* m_actions[2] = {nullptr, nullptr};
};
