#pragma once

#include "framework/battle/objects/UnitCountry.h"
#include "framework/kernel/IEntity.h"

#include <memory>
#include <vector>

class IGameContext;

// The countries of the running battle in turn order, the turn cursor (the index of the country
// whose turn it is, -1 before the first turn) and the cached player country (kernel entity
// "Country").
class CEntityCountry : public IEntity {
public:
    explicit CEntityCountry(IGameContext& context) : m_context(&context) {}

    // Forgets the cached player country.
    bool Init(CKernel* kernel) override;
    // Deletes every country.
    bool Exit(CKernel* kernel) override;

    IGameContext& GetContext() const { return *m_context; }
    CUnitCountry* CreateCountry();
    // Deletes every country.
    void Clear();
    int GetCountryCount() const { return int(m_countries.size()); }
    // Null outside 0..count - 1.
    CUnitCountry* GetCountry(int index) const;
    // -1 when absent.
    int GetCountryIndex(const CUnitCountry* country) const;
    // The first with that id, null when none.
    CUnitCountry* FindCountry(int countryId) const;
    // The first player-controlled country moves to the front; the others keep their order.
    void MovePlayerToFront();
    int GetCurrentIndex() const { return m_turnCursor; }
    // Ignored outside 0..count - 1.
    void SetCurrentIndex(int index);
    // Null while the cursor names no country.
    CUnitCountry* GetCurrentCountry() const { return GetCountry(m_turnCursor); }
    // The cached player country while it is still player-controlled, else the first one.
    CUnitCountry* GetPlayerCountry();
    // The cursor moves on; 1 when it wrapped round to the first country (a new round).
    int AdvanceTurnCursor();
    // The first country of a side that owns no area and has not been announced defeated; it is
    // marked announced. Null when none.
    CUnitCountry* TakeNewlyDefeatedCountry();
    // The first country whose war-entry round has come.
    CUnitCountry* GetCountryDueToEnterWar() const;
    // From round 2 while the player plays, now and then a country outside the war that is to
    // join it, weighted towards those due soon and little influenced; null mostly.
    CUnitCountry* PickCountryToEnterWar() const;
    // Over all countries: the strategy overrides in place and the scheduled strategy changes.
    int GetStrategyOverrideCount() const;
    int GetStrategyScheduleCount() const;

private:
    IGameContext* m_context = nullptr;
    std::vector<std::unique_ptr<CUnitCountry>> m_countries;
    CUnitCountry* m_playerCountry = nullptr;
    int m_turnCursor = -1;
};
