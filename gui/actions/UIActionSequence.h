#pragma once

#include "gui/actions/UIActionPair.h"

// Plays two actions one after the other; the first always ends with its final state before the
// second begins.
class CUISequence final : public CUIActionPair {
public:
    static constexpr int kType = UI_ACTION_SEQUENCE;
    CUISequence() : CUIActionPair(kType) {}

    bool InitWithTwoActions(CUIAction* one, CUIAction* two);
    CUIAction* GetInner(int index) const;
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;

protected:
    CUIAction* Combine(CGUIActionManager& manager, CUIAction* one, CUIAction* two) const override;

private:
    // Leaves a part: it gets the progress (its end, or its start when the timeline went back)
    // and stops.
    void EndPart(int part, float progress);

    // The progress at which the first action ends.
    float m_split = 1.0f;
    // The part updated last: 0, 1, or -1 for none.
    int m_last = -1;
};
