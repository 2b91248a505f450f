#pragma once

#include "framework/battle/combat/IFightView.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"

#include <map>
#include <string>
#include <vector>

// A view that plays fights with figures of fixed timings: each army's attack lasts its duration
// and lands its blow at its hit time, on the view's own clock, which the test advances. What the
// fight shows is noted with the clock's time.
class TimedFightView : public IFightView {
public:
    struct Timing {
        float duration = 0;
        // Below 0: the blow never counts as landed (a figure without an attack motion's moment).
        float hit = -1;
    };
    struct Shown {
        float time = 0;
        std::string what;
    };

    void Advance(float dt) { now += dt; }
    void SetTiming(const CUnitArmy& army, Timing timing) { m_timings[&army] = timing; }

    bool PlaysFights() const override { return true; }
    void PlayAttack(const CUnitArmy& army, int variant) override
    {
        m_started[&army] = now;
        Note("attack " + std::to_string(army.GetAreaID()) + " variant " + std::to_string(variant));
    }
    float GetAttackDuration(const CUnitArmy& army) const override { return TimingOf(army).duration; }
    bool IsAttackHitReached(const CUnitArmy& army) const override
    {
        const auto started = m_started.find(&army);
        const Timing timing = TimingOf(army);
        return started != m_started.end() && timing.hit >= 0 && now - started->second >= timing.hit;
    }
    void ShowStrike(const CUnitArmy&, const CUnitArea& struck, bool) override
    {
        Note("strike " + std::to_string(struck.GetID()));
    }
    void ShowDamage(int areaId, int amount, bool critical, float delay) override
    {
        Note("damage " + std::to_string(areaId) + " -" + std::to_string(amount) + (critical ? "!" : "") + " after " +
             std::to_string(int(delay * 100)) + " cs");
    }
    void ShowHeal(int areaId, int amount, float) override
    {
        Note("heal " + std::to_string(areaId) + " +" + std::to_string(amount));
    }
    void PlayAnimation(const char* name, int, int) override { Note(name); }

    // The time of the first note starting with the text; -1 when none.
    float FirstTime(const std::string& start) const
    {
        for (const Shown& entry : shown) {
            if (entry.what.rfind(start, 0) == 0)
                return entry.time;
        }
        return -1;
    }

    float now = 0;
    std::vector<Shown> shown;

private:
    Timing TimingOf(const CUnitArmy& army) const
    {
        const auto found = m_timings.find(&army);
        return found == m_timings.end() ? Timing{} : found->second;
    }
    void Note(std::string what) { shown.push_back({now, std::move(what)}); }

    std::map<const CUnitArmy*, Timing> m_timings;
    std::map<const CUnitArmy*, float> m_started;
};
