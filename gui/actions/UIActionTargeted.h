#pragma once

#include "gui/actions/UIAction.h"

// Plays an action on another element than its own target, so that one composite can animate
// several elements.
class CUITargeted final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_TARGETED;
    CUITargeted() : CUIActionInterval(kType) {}

    bool InitWithAction(CElement* realTarget, CUIAction* action);
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    CElement* m_realTarget = nullptr;
    CUIAction* m_inner = nullptr;
};
