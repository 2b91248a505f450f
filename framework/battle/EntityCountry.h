#pragma once

#include "framework/battle/UnitCountry.h"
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

private:
    IGameContext* m_context;
    std::vector<std::unique_ptr<CUnitCountry>> m_countries;
    CUnitCountry* m_playerCountry = nullptr;
    int m_turnCursor = -1;
};
