#pragma once

#include "gui/UIAction.h"

// Plays two actions one after the other; the first always ends with its final state before the
// second begins.
class CUISequence final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_SEQUENCE;
    CUISequence() : CUIActionInterval(kType) {}

    bool InitWithTwoActions(CUIAction* one, CUIAction* two);
    CUIAction* GetInner(int index) const;
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;

private:
    // Gives the part its final state and stops it.
    void Finish(int part);

    CUIAction* m_actions[2] = {nullptr, nullptr};
    // The progress at which the first action ends.
    float m_split = 1.0f;
    // The part updated last: 0, 1, or -1 for none.
    int m_last = -1;
};
