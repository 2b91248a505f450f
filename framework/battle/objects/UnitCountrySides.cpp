// CUnitCountry: sides, war entry, diplomacy, defeat and the conquest score.
#include "framework/battle/objects/UnitCountry.h"

#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"

#include <algorithm>
#include <cmath>

namespace {

// The camp group of 1 and 2 is 1, that of 3 and 4 is 2; other camps belong to none (0).
int CampGroup(int camp)
{
    if (camp == CUnitCountry::CAMP_WAR_ONE || camp == CUnitCountry::CAMP_JOINS_ONE)
        return 1;
    if (camp == CUnitCountry::CAMP_WAR_TWO || camp == CUnitCountry::CAMP_JOINS_TWO)
        return 2;
    return 0;
}

// Conquest event types.
constexpr int kEventMaterial = 1;
constexpr int kEventIndustry = 2;
constexpr int kEventKnowledge = 3;
constexpr int kEventIncomeBonus = 4;
constexpr int kEventMorale = 5;

// Score of a city by its level 1..6.
constexpr int kCityScore[] = {50, 100, 200, 300, 400, 500};
// Before this round the round part of the score stays 0.
constexpr int kRoundScoreFromRound = 21;
// General part for a corps that is set up but has none of the assigned generals.
constexpr int kNoGeneralScore = 20000;

} // namespace

CEntityCountry* CUnitCountry::GetCountries() const
{
    return m_map ? m_map->GetCountries() : nullptr;
}

void CUnitCountry::AddWarReport(int kind, int value) const
{
    if (CEntityWarReport* report = m_context->GetWarReport())
        report->AddAction(m_context->QueryInt("GameRound"), kind, GetSettingId(), value);
}

// Goes by side, not by camp. A neutral country is nobody's enemy, whichever of the two it is, and
// two countries on SIDE_EVERYBODYS_ENEMY are enemies although they share a side.
bool CUnitCountry::IsEnemy(const CUnitCountry* other) const
{
    if (!other || m_side == SIDE_NEUTRAL || other->m_side == SIDE_NEUTRAL)
        return false;
    return m_side != other->m_side || m_side == SIDE_EVERYBODYS_ENEMY;
}

// Answers 0 when the other country has no camp, 1 when both belong to the same camp group, and 2
// otherwise, also when this country belongs to no group. A country that has yet to join counts
// with its group already: CAMP_JOINS_ONE and CAMP_WAR_ONE give 1.
int CUnitCountry::GetCampRelation(const CUnitCountry& other) const
{
    if (other.m_camp == 0)
        return 0;
    const int group = CampGroup(m_camp);
    return group != 0 && group == CampGroup(other.m_camp) ? 1 : 2;
}

// The relation is 1 on the player's side and 2 on any other, neutral included. It is a stored
// value, so it has to be refreshed after m_side changes. Without a player country it keeps its old
// value.
void CUnitCountry::RefreshRelation()
{
    CEntityCountry* countries = GetCountries();
    if (const CUnitCountry* player = countries ? countries->GetPlayerCountry() : nullptr)
        m_relation = m_side == player->m_side ? 1 : 2;
}

// Turns a country that was due to join into a warring one. Side and camp change first, because the
// relation and the army states are worked out from them.
void CUnitCountry::EnterWar()
{
    AddWarReport(WarReportAction::ENTERED_WAR, 0);
    if (m_camp == CAMP_JOINS_ONE) {
        SetCamp(CAMP_WAR_ONE);
        m_side = SIDE_ONE;
    } else if (m_camp == CAMP_JOINS_TWO) {
        SetCamp(CAMP_WAR_TWO);
        m_side = SIDE_TWO;
    } else {
        // A country in any other camp keeps its side. Clearing the round still ends the pending
        // entry, as 0 stands for none.
        m_warEntryRound = 0;
        return;
    }
    RefreshRelation();
    RefreshArmyStatesAfterSideChange();
    m_warEntryRound = 0;
}

void CUnitCountry::RefreshArmyStatesAfterSideChange()
{
    if (!m_map)
        return;
    // New enemies may flank or surround armies that stood at peace beside them.
    m_map->RefreshAllArmyStates();
    // The selection is announced again, so listeners can take in the changed sides.
    if (const CUnitArea* selected = m_map->GetSelectedArea())
        m_context->FireEvent("SelectArea", selected->GetID());
}

// Brings a neutral country, or one of this country's own side, into the war on the opposite side.
// A country already on another side is refused and nothing changes.
bool CUnitCountry::DeclareWarOn(CUnitCountry& other)
{
    if (other.m_side != SIDE_NEUTRAL && other.m_side != m_side)
        return false;
    if (m_camp == CAMP_WAR_ONE) {
        other.m_camp = CAMP_WAR_TWO;
        other.m_side = SIDE_TWO;
    } else if (m_camp == CAMP_WAR_TWO) {
        other.m_camp = CAMP_WAR_ONE;
        other.m_side = SIDE_ONE;
    }
    other.RefreshRelation();
    // Has to follow the side change, since which targets an army has depends on who is an enemy.
    // It covers the armies of this country, not those of the other.
    RefreshAttackAllowed();
    RefreshArmyStatesAfterSideChange();
    // The other country is in the war now, so its planned entry is reported and cleared and does
    // not come a second time.
    if (other.m_warEntryRound > 0) {
        other.AddWarReport(WarReportAction::ENTERED_WAR, 0);
        other.m_warEntryRound = 0;
    }
    return true;
}

// Percentage of the way to the entry round, rounded down: with entry in round 8, round 2 gives 25
// and round 8 or later gives 100. Without a planned entry it is 0.
int CUnitCountry::GetWarEntryProgress() const
{
    if (m_warEntryRound < 1)
        return 0;
    const int round = m_context->QueryInt("GameRound");
    return round < m_warEntryRound ? round * 100 / m_warEntryRound : 100;
}

// Does not go below 0, so 0 can mean that the round has come or that no entry is planned.
int CUnitCountry::GetRoundsToEnterWar() const
{
    return std::max(0, m_warEntryRound - m_context->QueryInt("GameRound"));
}

CUnitCountry::DiplomacyCost CUnitCountry::GetDiplomacyCost(const CUnitCountry& other) const
{
    // The price grows with each influence: once, three times, five times; then it is no price.
    static constexpr int kMultiplier[] = {1, 3, 5};
    // The index is tested before the table is read; a count outside 0 to 2 gives multiplier 0 and
    // so an empty cost, which CheckUseDiplomacy refuses.
    const int multiplier =
        other.m_influenceCount >= 0 && other.m_influenceCount < 3 ? kMultiplier[other.m_influenceCount] : 0;
    long long material = 0;
    long long industry = 0;
    for (const CUnitArea* area : m_areas) {
        material += area->GetMaterialOutput();
        industry += area->GetIndustryOutput();
    }
    DiplomacyCost cost;
    // The scaled output is cut to a whole number before it is multiplied. An output of 105 at
    // factor 1.5 gives 157, and the third influence costs 5 * 157 = 785, not 787.
    cost.material = multiplier * int(m_incomeFactor * float(material));
    cost.industry = multiplier * int(m_incomeFactor * float(industry));
    return cost;
}

bool CUnitCountry::CanUseDiplomacy(const CUnitCountry& other) const
{
    return CheckUseDiplomacy(other) == CommandRefusal::None;
}

// Gives the first reason that applies, so the order of the tests decides what the caller hears.
// Resources come last, once a price is known to exist.
CommandRefusal CUnitCountry::CheckUseDiplomacy(const CUnitCountry& other) const
{
    if ((other.m_camp != CAMP_JOINS_ONE && other.m_camp != CAMP_JOINS_TWO) || other.m_warEntryRound == 0)
        return CommandRefusal::NotNeutral;
    if (other.m_influenced)
        return CommandRefusal::EnvoysThisRound;
    if (other.m_influenceCount > 2)
        return CommandRefusal::EnvoysSpent;
    const DiplomacyCost cost = GetDiplomacyCost(other);
    // Areas without any output make the price zero. That is refused and not treated as a free
    // influence.
    if (cost == DiplomacyCost{})
        return CommandRefusal::Unknown;
    return m_material >= cost.material && m_industry >= cost.industry ? CommandRefusal::None : CommandRefusal::Resources;
}

bool CUnitCountry::UseDiplomacy(CUnitCountry& other)
{
    if (!CanUseDiplomacy(other))
        return false;
    // The price depends on m_influenceCount, so it has to be taken before the count goes up below.
    const DiplomacyCost cost = GetDiplomacyCost(other);
    AddMaterial(-cost.material);
    AddIndustry(-cost.industry);
    const bool leansHere = (other.m_camp == CAMP_JOINS_TWO && m_camp == CAMP_WAR_TWO) ||
                           (other.m_camp == CAMP_JOINS_ONE && m_camp == CAMP_WAR_ONE);
    // A country leaning to this side joins two rounds sooner, but not before the current round;
    // any other joins two rounds later. In round 5, an entry in round 10 moves to 8 or 12, and an
    // entry in round 6 moves to 5 or 8.
    if (leansHere)
        other.m_warEntryRound = std::max(other.m_warEntryRound - 2, m_context->QueryInt("GameRound"));
    else
        other.m_warEntryRound += 2;
    ++other.m_influenceCount;
    other.m_influenced = true;
    return true;
}

// Everything is checked before anything moves, so a gift goes through whole or not at all. A
// negative amount is refused because it would take from the receiver.
bool CUnitCountry::GiveResources(CUnitCountry& receiver, int material, int industry)
{
    if (material < 0 || industry < 0 || receiver.m_side != m_side || m_material < material || m_industry < industry)
        return false;
    receiver.AddMaterial(material);
    receiver.AddIndustry(industry);
    AddMaterial(-material);
    AddIndustry(-industry);
    return true;
}

// A single area that fits the defeat rule keeps the country standing. Rule 3 is not handled here
// but in IsDefeated, and a rule without a case finds nothing to hold on to.
bool CUnitCountry::HoldsOn() const
{
    // Under rules 0 and 2, buildings of type 4 or 5 do not count.
    auto holdsBuilding = [](const CUnitArea& area) {
        const int type = area.GetBuildingType();
        return area.GetBuilding() && type != 4 && type != 5;
    };
    auto holdsCity = [](const CUnitArea& area) { return area.GetBuildingType() == CUnitBuilding::TYPE_CITY; };
    for (const CUnitArea* area : m_areas) {
        const bool army = area->GetArmy() != nullptr;
        switch (m_defeatRule) {
        case 0:
            if (holdsBuilding(*area))
                return true;
            break;
        case 1:
            if (army)
                return true;
            break;
        case 2:
            if (army || holdsBuilding(*area))
                return true;
            break;
        case 4:
            if (holdsCity(*area))
                return true;
            break;
        case 5:
            if (army || holdsCity(*area))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Once the flag is set the answer stays true, whatever the country holds afterwards. Apart from
// rule 3, a country without areas is defeated.
bool CUnitCountry::IsDefeated() const
{
    if (m_defeated)
        return true;
    if (m_defeatRule != 3)
        return m_areas.empty() || !HoldsOn();
    // Rule 3: the country stands while its side holds key units, and (outside conquest) it has
    // an army that can fight for them or, under the computer, a building.
    const CEntityCountry* countries = GetCountries();
    int keyUnits = 0;
    for (int i = 0; countries && i < countries->GetCountryCount(); ++i) {
        const CUnitCountry* country = countries->GetCountry(i);
        if (country->m_side != m_side)
            continue;
        // A running sum over the countries of this side. As soon as it is above 0 the key units
        // are proven, and the rest of the loop body settles the answer without looking at further
        // countries.
        keyUnits += country->CountKeyUnits();
        if (keyUnits <= 0)
            continue;
        if (m_context->IsConquest())
            return false;
        // These are this country's own areas, not those of the country just counted. A defence
        // army is enough for a computer country but not for the player.
        for (const CUnitArea* area : m_areas) {
            const CUnitArmy* army = area->GetArmy();
            if (army && (m_aiControlled || !army->IsDefenseType()))
                return false;
            if (m_aiControlled && area->GetBuilding())
                return false;
        }
        // The side still has key units, but this country has nothing left that counts.
        return true;
    }
    return true;
}

void CUnitCountry::SetDefeated(CUnitCountry* conqueror, bool announce)
{
    // Kept before the flag is set, so a second call does not report the same defeat again.
    const bool wasDefeated = m_defeated;
    m_defeated = true;
    // A silent defeat sets the flag and nothing more: no areas change hands and the referee is not
    // told.
    if (!announce)
        return;
    if (m_defeatRule == 3) {
        if (CEntityCountry* countries = GetCountries()) {
            for (int i = 0; i < countries->GetCountryCount(); ++i) {
                CUnitCountry* other = countries->GetCountry(i);
                // Under rule 3 the defeat can spread to others of the same side. They just get the
                // flag; their areas are not handed over here.
                if (other != this && other->m_side == m_side && other->m_defeatRule == 3 && other->IsDefeated())
                    other->m_defeated = true;
            }
        }
    }
    const int mode = m_context->QueryInt("BattleMode");
    if (mode == 2 || mode == 4) {
        if (conqueror && !wasDefeated)
            conqueror->AddWarReport(WarReportAction::COUNTRY_DEFEATED, GetSettingId());
        // A copy, so the loop does not depend on m_areas staying unchanged while areas get new
        // owners.
        const std::vector<CUnitArea*> areas = m_areas;
        for (CUnitArea* area : areas) {
            // A defence army is entered as an outer building of its city, so that entry goes
            // before the army does.
            if (const CUnitArmy* army = area->GetArmy(); army && army->IsDefenseType()) {
                if (CUnitArea* city = area->GetCityLink(); city && city->GetBuilding())
                    city->GetBuilding()->RemoveOuterBuilding(area->GetID());
            }
            area->RemoveArmy();
            CUnitBuilding* building = area->GetBuilding();
            if (!building) {
                area->SetOwner(nullptr);
                continue;
            }
            const CUnitArea* city = area->GetCityLink();
            CUnitCountry* cityOwner = city ? city->GetOwner() : nullptr;
            // An outer area follows its city when another country owns that city; otherwise it
            // goes to the conqueror. Without a conqueror it ends up with no owner.
            CUnitCountry* newOwner = cityOwner && cityOwner != this ? cityOwner : conqueror;
            area->SetOwner(newOwner);
            if (newOwner && newOwner != this)
                newOwner->AddArea(area);
            building->RefreshImages();
        }
        m_areas.clear();
    }
    // Told last, so the referee sees the areas with their new owners. This happens in every battle
    // mode, provided the defeat is announced.
    if (IBattleReferee* referee = m_map ? m_map->GetHooks().referee : nullptr)
        referee->TriggerCountryEvent(*this);
}

const ConquerCountrySetting* CUnitCountry::GetConquerCountrySetting() const
{
    return m_context->GetSettings().GetConquerCountrySetting(m_context->QueryInt("BattleIdent"), GetSettingId());
}

int CUnitCountry::GetConquestStar() const
{
    const ConquerCountrySetting* setting = GetConquerCountrySetting();
    return setting ? setting->star : 0;
}

const ConquerEventSetting* CUnitCountry::GetConquestEvent() const
{
    return m_context->GetSettings().GetConquerEventSetting(m_context->QueryInt("BattleIdent"), GetSettingId(),
                                                           m_context->QueryInt("GameRound"));
}

// Applies the event set for this battle, country and round, if there is one. A type without a case
// changes nothing but is still reported.
void CUnitCountry::ApplyConquestEvent()
{
    const ConquerEventSetting* event = GetConquestEvent();
    if (!event)
        return;
    switch (event->type) {
    case kEventMaterial:
        AddMaterial(event->num);
        break;
    case kEventIndustry:
        AddIndustry(event->num);
        break;
    case kEventKnowledge:
        AddKnowledge(event->num);
        break;
    case kEventIncomeBonus:
        // Set, not added: a later event replaces the bonus of an earlier one.
        m_incomeBonus = event->num;
        break;
    case kEventMorale:
        SetArmiesMorale(1);
        break;
    default:
        break;
    }
    AddWarReport(WarReportAction::CONQUEST_EVENT, event->id);
}

// Adds up a round, a general and a city part, each scaled by the country's star grade. The parts
// are also stored in the context, so the returned sum always matches them.
int CUnitCountry::ComputeConquestScore()
{
    const CSettingsTables& settings = m_context->GetSettings();
    const int round = m_context->QueryInt("GameRound");
    int roundPart = 0;
    if (round >= kRoundScoreFromRound) {
        const ConquerSetting* conquest = settings.GetConquerSetting(m_context->QueryInt("BattleIdent"));
        const float roundScore = conquest ? float(conquest->roundScore) : 0.0f;
        // The part shrinks with the root of the round: a roundScore of 25 gives 100000 in round 25
        // and 50000 in round 100.
        roundPart = int(std::sqrt(roundScore / float(round)) * 100000.0f);
    }

    int generalPart = 0;
    // Without a corps that is set up this part stays 0, not kNoGeneralScore.
    if (const ICorps* corps = GetOwnerCorps(); corps && corps->IsSetUp()) {
        int n = 0;
        long long sum = 0;
        for (int slot = 0; slot < m_assignedGeneralCount; ++slot) {
            const int id = m_assignedGenerals[size_t(slot)];
            // Ids below 1 are passed over, and a general the corps does not find adds neither to
            // the count nor to the sum.
            if (id < 1)
                continue;
            if (const CGeneral* general = corps->FindGeneral(id)) {
                ++n;
                sum += general->GetScore();
            }
        }
        // The part falls as the generals' scores rise; generals that all score 0 count as the
        // lowest score there is (1) instead of dividing by zero.
        const float scores = float(std::max<long long>(sum, 1));
        // The first factor compares the average score with 3000, the second falls with the root of
        // the number. One general of 3000 gives 12500; four of 3000 each give 12500 / 2 = 6250.
        generalPart =
            n >= 1 ? int(std::pow(float(n * 3000) / scores, 0.3f) * 12500.0f / std::sqrt(float(n))) : kNoGeneralScore;
    }

    int cityPart = 0;
    for (const CUnitArea* area : m_areas) {
        const CUnitBuilding* building = area->GetBuilding();
        // Levels outside 1 to 6 are left out, which keeps the table index in range. A city of
        // level 3 reads entry 2 and adds 200.
        if (building && building->GetType() == CUnitBuilding::TYPE_CITY && building->GetLevel() >= 1 &&
            building->GetLevel() <= 6)
            cityPart += kCityScore[building->GetLevel() - 1];
    }

    // Each part is scaled and cut to a whole number by itself: 350 for cities at 1.5 becomes 525.
    // Without a country setting or a grade for its star the parts stay as they are.
    if (const ConquerCountrySetting* country = GetConquerCountrySetting()) {
        if (const ConquerScoreSetting* grade = settings.GetConquerScoreSetting(country->star)) {
            roundPart = int(float(roundPart) * grade->override);
            generalPart = int(float(generalPart) * grade->override);
            cityPart = int(float(cityPart) * grade->override);
        }
    }
    m_context->SetInt("RoundScore", roundPart);
    m_context->SetInt("GeneralScore", generalPart);
    m_context->SetInt("CityScore", cityPart);
    return roundPart + generalPart + cityPart;
}
