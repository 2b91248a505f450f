#pragma once

#include "gui/actions/UIAction.h"

#include <cstdint>

// Plays one action a number of times; each repetition sees its own progress 0..1.
class CUIRepeat final : public CUIActionInterval {
public:
    static constexpr int kType = UI_ACTION_REPEAT;
    CUIRepeat() : CUIActionInterval(kType) {}

    bool InitWithAction(CUIAction* action, uint32_t times);
    void StartWithTarget(CElement* target) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    CUIAction* CreateReverse(CGUIActionManager& manager) const override;
    uint32_t GetCompleted() const { return m_total; }

private:
    uint32_t m_times = 0;
    uint32_t m_total = 0;
    // The progress at which the current repetition ends.
    float m_next = 0;
    CUIAction* m_inner = nullptr;
};
