#pragma once

#include "framework/battle/commands/BattleHooks.h"

#include <cstdint>
#include <string>
#include <vector>

class CEntityMap;
class CUnitArea;
class CUnitCountry;
class ICardView;
struct BuffSetting;
struct CardSetting;

// The tactical card being played (kernel entity "TacticalCard"): one card at a time, for the
// country whose command plays it. Play works out the affected areas and the damage a bombardment
// will deal; the card then runs a short sequence of timed phases (the card shown, the effect
// animation, the numbers) before ApplyEffect changes the armies and garrisons and hands the
// command back to the country through OnCardPlayed. A silent play applies at once.
//
// The areas a card with a range picks are drawn from the game generator, so that both devices
// of a two-player battle affect the same areas.
class CEntityTacticalCard : public ITacticalCards {
public:
    // The card effects, by the buff type of the card.
    static constexpr int EFFECT_BOMBARD = 104;
    static constexpr int EFFECT_CHAOS = 105;
    static constexpr int EFFECT_POISON = 106;
    static constexpr int EFFECT_MARCH = 107;
    static constexpr int EFFECT_PROMOTE = 108;
    static constexpr int EFFECT_PLAGUE = 109;

    // One affected area and the damage a bombardment previews there.
    struct Target {
        int areaId = -1;
        int armyDamage = 0;
        int garrisonDamage = 0;
    };

    explicit CEntityTacticalCard(CEntityMap& map) : m_map(&map) {}

    // Numbers and animations of the play; without a view nothing is shown.
    void SetView(ICardView* view) { m_view = view; }
    ICardView* GetView() const { return m_view; }

    // Starts the card for the country; a target of -1 names no area, so the card's effect
    // touches nothing. An unknown card, a card without its buff, a target that is no area or a
    // card already playing is refused (logged): the country's command ends and the card stays
    // in its hand.
    void Play(CUnitCountry& country, int cardId, int sourceArea, int targetArea, bool silent) override;
    // Advances the phases of the playing card; the last one applies the effect.
    void UpdateCard(float dt) override;

    // The areas the card affects around the target for the country, the target first when it
    // qualifies; empty for a target that is no area.
    void ComputeTargets(const CardSetting& card, int targetArea, const CUnitCountry& country,
                        std::vector<int>& areas) const;
    // The previewed damage of each target as a floating number above its area.
    void ShowDamageNumbers();
    // The card's effect on the targets, then the country's command ends.
    void ApplyEffect();

    // The text and colour of a floating number: "-n" in white for a loss, "+n" in green for a
    // gain (a negative value).
    static std::string NumberText(int value);
    static uint32_t NumberColor(int value);

    bool IsPlaying() const { return m_card != nullptr; }
    const CardSetting* GetCard() const { return m_card; }
    int GetSourceArea() const { return m_sourceArea; }
    int GetTargetArea() const { return m_targetArea; }
    const std::vector<Target>& GetTargets() const { return m_targets; }
    int GetPhase() const { return m_phase; }
    float GetPhaseTimer() const { return m_phaseTimer; }

private:
    // The card of a play that may start; null, logged, for a play to refuse.
    [[nodiscard]] const CardSetting* CheckPlay(const CUnitCountry& country, int cardId, int targetArea) const;
    // The area's army may be struck by a plague of the country: another side's army that is no
    // defensive work.
    bool IsPlagueTarget(const CUnitArea& area, const CUnitCountry& country) const;
    void ApplyBombardment(CUnitArea& target);
    void PlayAnimation(const char* name, const CUnitArea& area) const;
    void PlaySound(const char* name) const;

    CEntityMap* m_map = nullptr;
    ICardView* m_view = nullptr;
    const CardSetting* m_card = nullptr;
    CUnitCountry* m_country = nullptr;
    int m_sourceArea = -1;
    int m_targetArea = -1;
    std::vector<Target> m_targets;
    float m_phaseTimer = 0.0f;
    int m_phase = 0;
    bool m_silent = false;
};
