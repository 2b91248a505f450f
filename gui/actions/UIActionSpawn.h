#pragma once

#include "gui/actions/UIActionPair.h"

// Plays two actions at once; it lasts as long as the longer one.
class CUISpawn final : public CUIActionPair {
public:
    static constexpr int kType = UI_ACTION_SPAWN;
    CUISpawn() : CUIActionPair(kType) {}

    bool InitWithTwoAction(CUIAction* one, CUIAction* two);
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;

protected:
    CUIAction* Combine(CGUIActionManager& manager, CUIAction* one, CUIAction* two) const override;
};
