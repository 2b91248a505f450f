/*
 * Puts the state of a battle into English phrases and table rows, reading the battle and the
 * kernel through const references. The round reports rest on a snapshot: BeginRound stores the
 * owners of areas and armies, and DescribeRound compares them with the battle as it stands at the
 * call. BeginRound therefore has to run before each round is played, and DescribeRound after it.
 * The wording of the goal and of the end follows the victory type and the round limit in the
 * battle's header.
 */
#include "platform/linux/game/BattleReport.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/game/ConsoleText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// DescribeNotices recognises a notice by these beginnings. The trailing space belongs to them,
// because the country's setting id is read from the character right after.
constexpr const char* kEnteredWar = "entered war ";
constexpr const char* kDefeated = "defeated ";

// Only the country's own areas are walked, and the owner test leaves out another country's army
// standing in one of them.
int ArmiesOf(const CUnitCountry& country)
{
    int armies = 0;
    for (const CUnitArea* area : country.GetAreas()) {
        if (area->GetArmy() && area->GetArmy()->GetOwner() == &country)
            ++armies;
    }
    return armies;
}

// The countries in turn order, so that every list names them in the same order.
std::vector<const CUnitCountry*> CountriesOf(const CEntityBattle& battle)
{
    const CEntityCountry& countries = battle.GetWorld().countries;
    std::vector<const CUnitCountry*> list;
    for (int i = 0; i < countries.GetCountryCount(); ++i)
        list.push_back(countries.GetCountry(i));
    return list;
}

// Ids are visited in ascending order from 0. BeginRound relies on this: its push_back puts the
// owner of area id at index id.
template <typename Visit> void ForEachArea(const CEntityBattle& battle, Visit visit)
{
    const CEntityArea& areas = battle.GetWorld().areas;
    for (int id = 0; id < areas.GetAreaCount(); ++id)
        visit(id, *areas.GetArea(id));
}

} // namespace

std::string CBattleReport::CountryName(const CUnitCountry& country) const
{
    const CountrySetting* setting = country.GetCountrySetting();
    return setting ? m_kernel.GetText(setting->name.c_str()) : "?";
}

// Null as well when the computer controls every country, so callers have to check the result.
const CUnitCountry* CBattleReport::PlayerCountry() const
{
    if (m_battle.GetMode() == CEntityBattle::MODE_TWO_PLAYER)
        return nullptr;
    for (const CUnitCountry* country : CountriesOf(m_battle)) {
        if (!country->IsAIControlled())
            return country;
    }
    return nullptr;
}

const CUnitCountry* CBattleReport::CountryBySettingId(int settingId) const
{
    for (const CUnitCountry* country : CountriesOf(m_battle)) {
        if (country->GetSettingId() == settingId)
            return country;
    }
    return nullptr;
}

std::string CBattleReport::DescribePlayer() const
{
    const CUnitCountry* player = PlayerCountry();
    if (!player)
        return "you: no country (the computer plays them all)";
    return "you: " + CountryName(*player) + " (played by the computer)";
}

std::string CBattleReport::DescribeGoal() const
{
    // The round limit is a deadline for types 0, 1 and 3 but a time to survive for 2 and 4, which
    // is why those two do not use the "within" text.
    const BattleHeader& header = m_battle.GetHeader();
    const std::string within = "within " + CountOf(header.roundLimit, "round", "rounds");
    switch (header.victoryType) {
    case 0:
        return "goal: leave the enemy sides no key area and no key army " + within;
    case 1:
        return "goal: defeat every enemy computer country " + within;
    case 2:
        return "goal: defend: keep your side's key units until the round limit of " +
               CountOf(header.roundLimit, "round", "rounds");
    case 3:
        return "goal: destroy the enemy sides' key units " + within + " (target " +
               std::to_string(header.targetValue) + ")";
    case 4:
        return "goal: hold out for " + CountOf(header.roundLimit, "round", "rounds") +
               " and meet the first star condition";
    default:
        return "goal: victory type " + std::to_string(header.victoryType) + ", " + within;
    }
}

std::vector<std::string> CBattleReport::Standings() const
{
    const CUnitCountry* player = PlayerCountry();
    std::vector<std::string> names;
    // The names are measured before any row is written, starting from the heading's own width, so
    // the column fits whichever is longest. names[i] belongs to countries[i] further down because
    // both lists come from CountriesOf.
    size_t width = DisplayWidth("country");
    for (const CUnitCountry* country : CountriesOf(m_battle)) {
        names.push_back(CountryName(*country) + (country == player ? " (you)" : ""));
        width = std::max(width, DisplayWidth(names.back()));
    }
    std::vector<std::string> lines;
    char row[256];
    std::snprintf(row, sizeof(row), "%s  side  areas  armies  material  industry  knowledge",
                  PadRight("country", width).c_str());
    lines.push_back(std::string("  ") + row);
    const std::vector<const CUnitCountry*> countries = CountriesOf(m_battle);
    for (size_t i = 0; i < countries.size(); ++i) {
        const CUnitCountry& country = *countries[i];
        // The field widths are the lengths of the heading's words (side 4, areas 5, armies 6,
        // material 8, industry 8, knowledge 9), so each number ends under the last letter of its
        // word. Changing a heading means changing its width here.
        std::snprintf(row, sizeof(row), "%4d  %5zu  %6d  %8d  %8d  %9d%s", country.GetSide(),
                      country.GetAreas().size(), ArmiesOf(country), country.GetMaterial(), country.GetIndustry(),
                      country.GetKnowledge(), country.HasDefeatedFlag() ? "  defeated" : "");
        lines.push_back("  " + PadRight(names[i], width) + "  " + row);
    }
    return lines;
}

// Armies are remembered by serial number, so the later comparison never has to touch an army that
// may be gone by then.
void CBattleReport::BeginRound()
{
    m_areaOwners.clear();
    m_armyOwners.clear();
    ForEachArea(m_battle, [this](int, const CUnitArea& area) {
        m_areaOwners.push_back(area.GetOwner());
        if (const CUnitArmy* army = area.GetArmy())
            m_armyOwners.emplace_back(army->GetSerial(), army->GetOwner());
    });
}

// Compares just the two ends of the round: an area lost and won back in between is not mentioned.
// An area with a building that B held at the start and A holds now adds one to taken[A][B].
std::vector<std::string> CBattleReport::DescribeTakenAreas() const
{
    // Taken areas by taker, then by the country they were taken from (null: nobody's).
    std::map<const CUnitCountry*, std::map<const CUnitCountry*, int>> taken;
    ForEachArea(m_battle, [&](int id, const CUnitArea& area) {
        // An id beyond the snapshot counts as nobody's. Without a BeginRound before it, every
        // owned area with a building would be reported as taken from nobody.
        const CUnitCountry* before = size_t(id) < m_areaOwners.size() ? m_areaOwners[size_t(id)] : nullptr;
        // An area without a building is held only while an army stands in it: marching is no taking.
        if (area.GetBuilding() && area.GetOwner() && area.GetOwner() != before)
            ++taken[area.GetOwner()][before];
    });
    std::vector<std::string> phrases;
    // The maps are sorted by pointer, an order that can differ from run to run, so the phrases are
    // built by walking the countries instead.
    const std::vector<const CUnitCountry*> countries = CountriesOf(m_battle);
    for (const CUnitCountry* taker : countries) {
        const auto found = taken.find(taker);
        if (found == taken.end())
            continue;
        std::vector<std::string> sources;
        for (const CUnitCountry* loser : countries) {
            if (const auto from = found->second.find(loser); from != found->second.end())
                sources.push_back(CountOf(from->second, "area", "areas") + " from " + CountryName(*loser));
        }
        // Areas nobody held are stored under the null key, which the loop over the countries
        // cannot meet.
        if (const auto free = found->second.find(nullptr); free != found->second.end())
            sources.push_back(CountOf(free->second, "area", "areas") + " nobody held");
        phrases.push_back(CountryName(*taker) + " took " + JoinAsList(sources));
    }
    return phrases;
}

// An army is lost when its serial stood in some area at the round's start and stands in none now,
// so one that merely moved is not counted. With serials 4, 7 and 9 before and 7, 9 and 12 after, 4
// is lost for the owner it had at the start, and the newcomer 12 is ignored.
std::vector<std::string> CBattleReport::DescribeLostArmies() const
{
    std::vector<uint64_t> standing;
    ForEachArea(m_battle, [&](int, const CUnitArea& area) {
        if (const CUnitArmy* army = area.GetArmy())
            standing.push_back(army->GetSerial());
    });
    // binary_search below needs the serials sorted, and the areas deliver them in area order.
    std::sort(standing.begin(), standing.end());
    std::map<const CUnitCountry*, int> lost;
    for (const auto& [serial, owner] : m_armyOwners) {
        if (owner && !std::binary_search(standing.begin(), standing.end(), serial))
            ++lost[owner];
    }
    std::vector<std::string> phrases;
    for (const CUnitCountry* country : CountriesOf(m_battle)) {
        if (const auto found = lost.find(country); found != lost.end())
            phrases.push_back(CountryName(*country) + " lost " + CountOf(found->second, "army", "armies"));
    }
    return phrases;
}

std::vector<std::string> CBattleReport::DescribeNotices(const std::vector<std::string>& notices) const
{
    std::vector<std::string> phrases;
    for (const std::string& notice : notices) {
        for (const auto& [prefix, phrase] :
             {std::pair{kEnteredWar, " entered the war"}, std::pair{kDefeated, " was defeated"}}) {
            // rfind from position 0 matches at the start of the notice alone. A notice with
            // neither beginning adds no phrase.
            if (notice.rfind(prefix, 0) != 0)
                continue;
            // "defeated 12" gives setting id 12. An id that no country in the battle has is still
            // reported, as "a country".
            const CUnitCountry* country = CountryBySettingId(std::atoi(notice.c_str() + std::strlen(prefix)));
            phrases.push_back((country ? CountryName(*country) : "a country") + phrase);
        }
    }
    return phrases;
}

std::vector<std::string> CBattleReport::DescribeRound(int round, const std::vector<std::string>& notices) const
{
    const std::vector<std::string> taken = DescribeTakenAreas();
    std::vector<std::string> other = DescribeLostArmies();
    for (std::string& phrase : DescribeNotices(notices))
        other.push_back(std::move(phrase));
    const std::string head = "round " + std::to_string(round) + ": ";
    if (taken.empty() && other.empty())
        return {head + "no area changed hands and no army was lost"};
    std::vector<std::string> lines;
    std::string first = head + (taken.empty() ? "no area changed hands" : JoinAsList(taken));
    lines.push_back(first);
    if (!other.empty())
        lines.push_back(std::string(head.size(), ' ') + JoinAsList(other));
    return lines;
}

bool CBattleReport::EndedAtRoundLimit() const
{
    const BattleHeader& header = m_battle.GetHeader();
    const int round = m_battle.GetContext().QueryInt("GameRound");
    // With a limit of 30, the limit counts as reached from round 31 on, but for victory type 4
    // already in round 30.
    return round > header.roundLimit || (header.victoryType == 4 && round >= header.roundLimit);
}

std::string CBattleReport::DescribeEnd() const
{
    const BattleHeader& header = m_battle.GetHeader();
    // The limit is tested before the winner, because reaching it can mean either result: a
    // defended battle (type 2) is won by lasting that long. The texts below are then left for
    // battles decided by a side's fall.
    if (EndedAtRoundLimit())
        return "the round limit of " + CountOf(header.roundLimit, "round", "rounds") + " was reached";
    if (!m_battle.IsWon())
        return header.victoryType == 2 ? "your side lost its last key unit" : "your side was defeated";
    switch (header.victoryType) {
    case 0:
    case 3:
        return "the enemy sides hold no key unit any more";
    default:
        return "no enemy country is left";
    }
}
