/*
 * Runs one tactical card at a time for a country. Play checks the card, fixes the struck areas and
 * the previewed damage in m_targets, and then UpdateCard steps through timed phases until
 * ApplyEffect changes the armies. The later steps read m_targets and never pick areas again, so
 * the numbers shown and the damage dealt come from the same values. m_card doubles as the playing
 * flag: it is set in Play and cleared in ApplyEffect just before the country is told. A silent
 * play skips the phases and applies inside Play itself.
 */
#include "framework/battle/combat/EntityTacticalCard.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/combat/ICardView.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Seconds of the phases: the card shown, the effect animation (shorter for a card without a
// range), the pause before the numbers, the numbers before the effect.
constexpr float kCardShownSeconds = 0.01f;
// A card with a range waits at least 0.01 + 0.1 + 0.1 + 0.1 = 0.31 s before its effect, one
// without a range 0.22 s.
constexpr float kMultipleTargetSeconds = 0.1f;
constexpr float kSingleTargetSeconds = 0.01f;
constexpr float kPauseSeconds = 0.1f;
constexpr float kNumbersSeconds = 0.1f;

// Floating numbers rise this far above the area's centre.
constexpr int kNumberRaise = 30;
constexpr uint32_t kLossColor = 0xFFFFFFFFu;
constexpr uint32_t kGainColor = 0xFF00FF00u;

// A promoted army's morale and its rounds.
constexpr int kPromotionMorale = 1;
constexpr int kPromotionMoraleRounds = 3;

// Kinds of damage over time: bleeding (the plague) and poison.
constexpr int kDamageOverTimeBleeding = 0;
constexpr int kDamageOverTimePoison = 1;

// Percent of a value in wide arithmetic: the percent comes from the settings and may be large.
int PercentOf(int value, int percent)
{
    // The product of two ints always fits in 64 bits, so only the result needs clamping. The
    // division drops the fraction: 155 at 30 percent is 4650 / 100 = 46.
    const int64_t result = int64_t(value) * percent / 100;
    return int(std::clamp<int64_t>(result, INT_MIN, INT_MAX));
}

} // namespace

// The running card is tested first, so a refused play leaves its state untouched. Each refusal
// returns null, and Play then ends the country's command without storing anything.
const CardSetting* CEntityTacticalCard::CheckPlay(const CUnitCountry& country, int cardId, int targetArea) const
{
    const int countryId = country.GetSettingId();
    if (m_card) {
        LogError("Country %d: card %d refused while card %d plays", countryId, cardId, m_card->id);
        return nullptr;
    }
    const CardSetting* card = country.GetContext().GetSettings().GetCardSetting(cardId);
    if (!card) {
        LogError("Country %d: unknown card %d refused", countryId, cardId);
        return nullptr;
    }
    if (!card->buff) {
        LogError("Country %d: card %d refused, it has no buff", countryId, cardId);
        return nullptr;
    }
    // -1 is let through on purpose as "no area"; any other id has to name an area of the map.
    if (targetArea != -1 && !m_map->GetArea(targetArea)) {
        LogError("Country %d: card %d refused, its target %d is no area", countryId, cardId, targetArea);
        return nullptr;
    }
    return card;
}

void CEntityTacticalCard::Play(CUnitCountry& country, int cardId, int sourceArea, int targetArea, bool silent)
{
    const CardSetting* card = CheckPlay(country, cardId, targetArea);
    if (!card) {
        // The card was not used: the country keeps it.
        country.FinishCommand();
        return;
    }
    // Without an area m_targets stays empty, but the card still runs its phases and ends normally.
    CUnitArea* target = m_map->GetArea(targetArea);
    m_card = card;
    m_country = &country;
    m_sourceArea = sourceArea;
    m_targetArea = targetArea;
    m_silent = silent;
    // With phase 0 and a timer of 0, the next UpdateCard enters the first phase at once.
    m_phase = 0;
    m_phaseTimer = 0.0f;
    m_targets.clear();
    // The areas are drawn once, here. ComputeTargets uses the game generator, so calling it again
    // for the same card could give other areas.
    if (target) {
        std::vector<int> areas;
        ComputeTargets(*card, targetArea, country, areas);
        for (int id : areas)
            m_targets.push_back({id, 0, 0});
        // A bombardment strikes the target only, so only the target previews damage: a defensive
        // work standing there, else the city's garrison.
        if (card->buff->type == EFFECT_BOMBARD && !m_targets.empty() && m_targets.front().areaId == targetArea) {
            // At most one of the two damages is set, and the defensive work wins over the
            // garrison. With 200 maximum hit points and a damageNum of 30 the preview is 60. If
            // neither is present both stay 0, and the bombardment later hurts nobody.
            Target& first = m_targets.front();
            const CUnitArmy* army = target->GetArmy();
            const CUnitArmy* garrison = target->GetLiveCityGarrison();
            if (army && army->IsDefenseType())
                first.armyDamage = PercentOf(army->GetMaxHP(), card->buff->damageNum);
            else if (garrison && target->GetBuildingType() == CUnitBuilding::TYPE_CITY)
                first.garrisonDamage = PercentOf(garrison->GetMaxHP(), card->buff->damageNum);
        }
    }
    // The effect ends the card before Play returns, so a silent play needs no UpdateCard and fires
    // no EventPlayCard.
    if (silent)
        ApplyEffect();
}

// Collects the qualifying areas in range into four groups and fills the list from them up to
// attackNum, which counts the target too. With attackNum 4, two near and five far areas, the list
// is the target, both near ones and one far one.
void CEntityTacticalCard::ComputeTargets(const CardSetting& card, int targetArea, const CUnitCountry& country,
                                         std::vector<int>& areas) const
{
    areas.clear();
    const CUnitArea* target = m_map->GetArea(targetArea);
    if (!target || !card.buff)
        return;
    const BuffSetting& buff = *card.buff;
    const bool plague = buff.type == EFFECT_PLAGUE;
    // A plague spares own, allied and defensive armies, the target's too.
    const auto qualifies = [&](const CUnitArea& area) { return !plague || IsPlagueTarget(area, country); };
    // Without a range only the target can be hit, and nothing is drawn from the generator.
    if (buff.range <= 0) {
        if (qualifies(*target))
            areas.push_back(targetArea);
        return;
    }

    const CHexGrid& grid = m_map->GetGrid();
    // No cell lies further than this; a larger range from the settings changes nothing.
    const int range = std::min(buff.range, grid.GetColumns() + grid.GetRows());
    const int column = target->GetColumn();
    const int row = target->GetRow();
    // This is a square box around the target, cut to the grid. Its corners can lie beyond the
    // range, so the loop measures the distance of each cell as well.
    CellRange cells{column - range, column + range, row - range, row + range};
    grid.ClampCellRange(cells);
    std::vector<int> near;
    std::vector<int> far;
    std::vector<int> marked;
    std::vector<int> cities;
    for (int r = cells.firstRow; r <= cells.lastRow; ++r) {
        for (int c = cells.firstColumn; c <= cells.lastColumn; ++c) {
            const int distance = CHexGrid::GetCellDistance(column, row, c, r);
            const CUnitArea* area = distance <= range ? m_map->GetAreaByCell(c, r) : nullptr;
            if (!area || !qualifies(*area))
                continue;
            const int id = area->GetID();
            // The order of these tests decides the group. A city goes to the last group even when
            // it is adjacent or already under a card effect, and an adjacent area already under an
            // effect waits behind the far ones. The target goes straight into the list, which
            // keeps it in front and exempt from the limit.
            if (id == targetArea)
                areas.push_back(id);
            else if (area->GetBuildingType() == CUnitBuilding::TYPE_CITY)
                cities.push_back(id);
            else if (country.HasCardEffectOn(id))
                marked.push_back(id);
            else if (distance == 1)
                near.push_back(id);
            else
                far.push_back(id);
        }
    }
    // The nearest areas first, cities last; each group from a drawn start, round the circle.
    const size_t limit = size_t(std::max(buff.attackNum, 0));
    for (const std::vector<int>* group : {&near, &far, &marked, &cities}) {
        if (areas.size() >= limit)
            break;
        const int size = int(group->size());
        // With five areas and a start of 3 the order is 3, 4, 0, 1, 2. Two devices agree only if
        // they make the same draws with the same group sizes, so a change to the grouping or to
        // this early exit has to reach both.
        const int start = GameRand(size);
        for (int k = 0; k < size && areas.size() < limit; ++k)
            areas.push_back((*group)[size_t((start + k) % size)]);
    }
}

// An army without an owner counts as side 0, so it is struck unless the country itself is on side
// 0.
bool CEntityTacticalCard::IsPlagueTarget(const CUnitArea& area, const CUnitCountry& country) const
{
    const CUnitArmy* army = area.GetArmy();
    if (!army || army->IsDefenseType())
        return false;
    const CUnitCountry* owner = army->GetOwner();
    return (owner ? owner->GetSide() : 0) != country.GetSide();
}

// Moves on by one phase at most per call, however large dt is, because each phase sets the timer
// afresh and drops the time left over. A card therefore takes at least five updates: phases 0 to
// 3, then the effect.
void CEntityTacticalCard::UpdateCard(float dt)
{
    if (!m_card)
        return;
    m_phaseTimer -= dt;
    if (m_phaseTimer > 0.0f)
        return;
    switch (m_phase) {
    case 0:
        m_country->GetContext().FireEvent("EventPlayCard", m_card->id);
        m_phaseTimer = kCardShownSeconds;
        break;
    case 1:
        if (m_card->buff->range >= 1) {
            if (const CUnitArea* target = m_map->GetArea(m_targetArea))
                PlayAnimation("Card Multiple Target", *target);
            m_phaseTimer = kMultipleTargetSeconds;
        } else {
            m_phaseTimer = kSingleTargetSeconds;
        }
        break;
    case 2:
        m_phaseTimer = kPauseSeconds;
        break;
    case 3:
        ShowDamageNumbers();
        m_phaseTimer = kNumbersSeconds;
        break;
    default:
        // Returns without raising m_phase: ApplyEffect may already have led to a new card starting
        // at phase 0, and the increment would skip its first phase.
        ApplyEffect();
        return;
    }
    ++m_phase;
}

void CEntityTacticalCard::ShowDamageNumbers()
{
    if (!m_view)
        return;
    for (const Target& entry : m_targets) {
        // Play fills only one of the two damages, and only for a bombardment's target, so for
        // other cards nothing is shown.
        const int value = entry.armyDamage > 0 ? entry.armyDamage : entry.garrisonDamage;
        const CUnitArea* area = m_map->GetArea(entry.areaId);
        // Screen y grows downwards, so subtracting raises the number: a centre at 200 puts it at
        // 170.
        if (value > 0 && area)
            m_view->ShowNumber(NumberText(value).c_str(), NumberColor(value), area->GetCenterX(),
                               area->GetCenterY() - kNumberRaise);
    }
}

std::string CEntityTacticalCard::NumberText(int value)
{
    std::string text = value >= 0 ? "-" : "+";
    // Widened before the sign is turned, because the lowest int has no positive counterpart in 32
    // bits. 40 gives "-40", -25 gives "+25" and 0 gives "-0".
    text += std::to_string(value >= 0 ? int64_t(value) : -int64_t(value));
    return text;
}

uint32_t CEntityTacticalCard::NumberColor(int value)
{
    // Zero counts as a loss, the same boundary as in NumberText.
    return value >= 0 ? kLossColor : kGainColor;
}

void CEntityTacticalCard::ApplyEffect()
{
    if (!m_card)
        return;
    const BuffSetting& buff = *m_card->buff;
    // Kept as a reference because m_country is cleared before the country is called at the end.
    CUnitCountry& country = *m_country;
    // A card without a target area has no effect; its play still ends below.
    if (CUnitArea* target = m_map->GetArea(m_targetArea)) {
        CUnitArmy* army = target->GetArmy();
        // Only the plague walks m_targets; the other effects touch the target area alone, even
        // when the card has a range.
        switch (buff.type) {
        case EFFECT_CHAOS:
            // A live city garrison takes the chaos in place of the army standing there.
            if (CUnitArmy* confused = target->GetLiveCityGarrison() ? target->GetLiveCityGarrison() : army) {
                confused->SetChaosRounds(buff.round);
                if (m_view)
                    m_view->ShowBuffEffect(*confused);
                PlaySound("sfx_chaos.wav");
            }
            break;
        case EFFECT_POISON:
            if (army) {
                army->SetDamageOverTime(buff.round, buff.damageNum, kDamageOverTimePoison);
                if (m_view)
                    m_view->ShowBuffEffect(*army);
                PlaySound("sfx_chaos.wav");
            }
            break;
        case EFFECT_MARCH:
            if (army) {
                army->AddMovementPercent(buff.damageNum);
                if (m_view)
                    m_view->ShowBuffEffect(*army);
                PlaySound("sfx_lvup.wav");
            }
            break;
        case EFFECT_PROMOTE:
            if (army) {
                army->LevelUp();
                army->SetMorale(kPromotionMorale, kPromotionMoraleRounds);
                PlayAnimation("Army Upgrade", *target);
            }
            break;
        case EFFECT_PLAGUE:
            for (const Target& entry : m_targets) {
                CUnitArea* area = m_map->GetArea(entry.areaId);
                // The list holds area ids only, so the army is looked up now, and an area without
                // one is skipped.
                CUnitArmy* sick = area ? area->GetArmy() : nullptr;
                if (!sick)
                    continue;
                sick->SetDamageOverTime(buff.round, buff.damageNum, kDamageOverTimeBleeding);
                if (m_view)
                    m_view->ShowBuffEffect(*sick);
                PlayAnimation("Plague", *area);
            }
            break;
        // Takes EFFECT_BOMBARD and every type not named above. Play previews damage for
        // EFFECT_BOMBARD only, so another type gets the explosion and no damage.
        default:
            ApplyBombardment(*target);
            break;
        }
    }
    // The player is free before the country hears of the end: the country's next command may
    // play another card at once.
    m_card = nullptr;
    m_country = nullptr;
    // Must stay last: the call may start another card, and anything done to the members afterwards
    // would hit that card's state.
    country.OnCardPlayed();
}

// Deals the damage worked out in Play rather than computing it again, so it matches the number
// shown. It needs m_country, which ApplyEffect clears only after the effect.
void CEntityTacticalCard::ApplyBombardment(CUnitArea& target)
{
    const Target* first =
        m_targets.empty() || m_targets.front().areaId != target.GetID() ? nullptr : &m_targets.front();
    if (first && first->armyDamage > 0 && target.GetArmy() && target.DamageArmy(first->armyDamage, m_country)) {
        m_map->RefreshArmyStates(target.GetID());
        m_country->RefreshAttackAllowed();
    }
    // The garrison is looked up again because the preview may be several updates old.
    if (first && first->garrisonDamage > 0 && target.GetLiveCityGarrison() &&
        target.DamageGarrison(first->garrisonDamage))
        m_country->RefreshAttackAllowed();
    PlayAnimation("Explode", target);
}

void CEntityTacticalCard::PlayAnimation(const char* name, const CUnitArea& area) const
{
    if (!m_silent && m_view)
        m_view->PlayAnimation(name, area.GetCenterX(), area.GetCenterY());
}

void CEntityTacticalCard::PlaySound(const char* name) const
{
    // Sounds go through the country's context, not the view, so they play without a view too.
    // m_country must still be set here.
    if (!m_silent)
        m_country->GetContext().PlaySound(name);
}
