/*
 * Owns the countries of a battle in a list whose order is the turn order, and answers the
 * questions the turn flow asks of it. A cursor indexes that list and reports each wrap as a new
 * round, while the player country is a cached pointer into the list that is checked again on every
 * request. The war-entry queries compare each country's entry round with the current round and
 * leave the change itself to the caller.
 */
#include "framework/battle/objects/EntityCountry.h"

#include "framework/battle/IGameContext.h"
#include "utility/Utility.h"

#include <algorithm>

CUnitCountry* CEntityCountry::CreateCountry()
{
    m_countries.push_back(std::make_unique<CUnitCountry>(*m_context));
    return m_countries.back().get();
}

bool CEntityCountry::Init(CKernel*)
{
    m_playerCountry = nullptr;
    return true;
}

bool CEntityCountry::Exit(CKernel*)
{
    Clear();
    return true;
}

void CEntityCountry::Clear()
{
    m_countries.clear();
    // The cache points into the list just emptied and would dangle if it were kept.
    m_playerCountry = nullptr;
}

CUnitCountry* CEntityCountry::GetCountry(int index) const
{
    if (index < 0 || index >= GetCountryCount())
        return nullptr;
    return m_countries[size_t(index)].get();
}

int CEntityCountry::GetCountryIndex(const CUnitCountry* country) const
{
    for (size_t i = 0; i < m_countries.size(); ++i) {
        if (m_countries[i].get() == country)
            return int(i);
    }
    return -1;
}

CUnitCountry* CEntityCountry::FindCountry(int countryId) const
{
    for (const auto& country : m_countries) {
        if (country->GetCountryId() == countryId)
            return country.get();
    }
    return nullptr;
}

void CEntityCountry::MovePlayerToFront()
{
    const auto player = std::find_if(m_countries.begin(), m_countries.end(),
                                     [](const auto& country) { return country->IsPlayerControlled(); });
    // With A, B, P, C the result is P, A, B, C. The turn cursor is an index and is not adjusted,
    // so it may name another country afterwards.
    if (player != m_countries.end())
        std::rotate(m_countries.begin(), player, player + 1);
}

void CEntityCountry::SetCurrentIndex(int index)
{
    if (index >= 0 && index < GetCountryCount())
        m_turnCursor = index;
}

CUnitCountry* CEntityCountry::GetPlayerCountry()
{
    if (m_playerCountry && m_playerCountry->IsPlayerControlled())
        return m_playerCountry;
    m_playerCountry = nullptr;
    for (const auto& country : m_countries) {
        if (country->IsPlayerControlled()) {
            m_playerCountry = country.get();
            break;
        }
    }
    return m_playerCountry;
}

int CEntityCountry::AdvanceTurnCursor()
{
    // With three countries the cursor runs -1, 0, 1, 2 and back to 0, and only that last step
    // returns 1. The first step from -1 does not count as a new round.
    if (++m_turnCursor >= GetCountryCount()) {
        m_turnCursor = 0;
        return 1;
    }
    return 0;
}

int CEntityCountry::GetStrategyOverrideCount() const
{
    int count = 0;
    for (const auto& country : m_countries)
        count += country->GetStrategy().GetOverrideCount();
    return count;
}

int CEntityCountry::GetStrategyScheduleCount() const
{
    int count = 0;
    for (const auto& country : m_countries)
        count += country->GetStrategy().GetScheduleCount();
    return count;
}

CUnitCountry* CEntityCountry::TakeNewlyDefeatedCountry()
{
    for (const auto& country : m_countries) {
        if (country->GetSide() != 0 && !country->IsAnnouncedDefeated() && country->GetAreas().empty()) {
            // The mark makes each defeat come out once, so a caller can repeat the call until it
            // returns null.
            country->SetAnnouncedDefeated(true);
            return country.get();
        }
    }
    return nullptr;
}

CUnitCountry* CEntityCountry::GetCountryDueToEnterWar() const
{
    const int round = m_context->QueryInt("GameRound");
    for (const auto& country : m_countries) {
        // An entry round of 0 or less is never due. Nothing is changed here, so the same country
        // comes back until its entry round is altered.
        if (country->GetWarEntryRound() > 0 && country->GetWarEntryRound() <= round)
            return country.get();
    }
    return nullptr;
}

CUnitCountry* CEntityCountry::PickCountryToEnterWar() const
{
    const int round = m_context->QueryInt("GameRound");
    if (round < 2 || m_context->QueryInt("PlayMode") != 0)
        return nullptr;
    std::vector<CUnitCountry*> candidates;
    std::vector<int> weights;
    for (const auto& country : m_countries) {
        const int camp = country->GetCamp();
        if ((camp == 2 || camp == 4) && round < country->GetWarEntryRound() && country->GetInfluenceCount() <= 2) {
            candidates.push_back(country.get());
            // The filter keeps both factors positive: the round is below the entry round and the
            // influence count is at most 2, so no weight is below 3 * 1 * 3 = 9.
            weights.push_back((country->GetWarEntryRound() - round + 2) * (3 - country->GetInfluenceCount()) * 3);
        }
    }
    // Who enters the war is a rule of the battle: both machines of a two-player battle and a
    // replay draw it from the game's generator.
    const int n = int(candidates.size());
    // The draw is made even without candidates, so the generator advances in that case too. An
    // empty list can get past this test, which the range check on the pick then catches.
    if (n < GameRand(n + 5))
        return nullptr;
    const int pick = GameRandWeighted(weights);
    return pick >= 0 && pick < n ? candidates[size_t(pick)] : nullptr;
}
