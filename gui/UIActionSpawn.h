#pragma once

#include "gui/UIAction.h"

// Plays two actions at once; it lasts as long as the longer one.
class CUISpawn final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_SPAWN;
    CUISpawn() : CUIActionInterval(kType) {}

    bool InitWithTwoAction(CUIAction* one, CUIAction* two);
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    CUIAction* m_actions[2] = {nullptr, nullptr};
};
