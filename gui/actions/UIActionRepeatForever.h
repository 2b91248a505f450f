#pragma once

#include "gui/actions/UIAction.h"

// Plays one interval action over and over; it never ends by itself.
class CUIRepeatForever final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_REPEAT_FOREVER;
    CUIRepeatForever() : CUIActionInterval(kType) {}

    bool InitWithAction(CUIActionInterval* action);
    void StartWithTarget(CElement* target) override;
    bool IsDone() const override { return false; }
    void Step(float dt) override;
    void Stop() override;
    void Release() override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    CUIActionInterval* m_inner = nullptr;
};
