#pragma once

#include <memory>
#include <set>
#include <vector>

class CCorps;
class CGeneral;
class IGameContext;
namespace Game::ProtoBuf {
class CorpsArgs;
class GeneralArgs;
}

// The corps' generals with their ranks, equipment, skills and the medals spent on them; the
// general seats and which are still locked; the generals already granted as prizes; and the
// generals of a running tutorial, which are never saved.
//
// Seats: generals that a store product gives take no seat; the others share 12 seats less the
// seats still locked, so the seat count is (no-seat generals held) + 12 - (locked seats).
class CGeneralBank {
public:
    static constexpr int BASE_SEATS = 12;

    CGeneralBank();
    ~CGeneralBank();
    CGeneralBank(const CGeneralBank&) = delete;
    CGeneralBank& operator=(const CGeneralBank&) = delete;

    // The locked seats become the seats of the store products.
    void Init(IGameContext* context, CCorps* corps);
    // Deletes every general of both lists and empties both sets.
    void Clear();
    // Clear, then the record's generals, prizes and locked seats (a record without locked seats
    // opens every seat). A general listed twice is kept once: the copy's medals are refunded, its equipment goes to the equipment bank and
    // the medals of the store product that gives him are taken back (never below 0). Entries
    // without a general setting are skipped.
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    // The generals (never the tutorial's), the prizes and the locked seats.
    void Save(Game::ProtoBuf::CorpsArgs& record) const;

    CCorps* GetCorps() const { return m_corps; }
    // From the tutorial list while a tutorial runs, else from the corps' generals; null when
    // not held.
    CGeneral* GetGeneral(int id) const;
    int GetGeneralCount() const { return int(m_generals.size()); }
    // A new general at the setting's first ranks in the corps' list; null when that list holds
    // him already (a tutorial's generals do not count), or (logged) when the general or its ranks
    // have no setting.
    [[nodiscard]] CGeneral* UnlockGeneral(int id);
    // Records the prize (false when already granted) and gives the general when a seat is free.
    [[nodiscard]] bool AddPrizeGeneral(int id);
    bool IsSeatFull() const;
    int GetSeatCount() const;
    int GetNoSeatGeneralCount() const;
    int GetNoSeatGenerals(std::vector<CGeneral*>& out) const;
    int GetSeatGenerals(std::vector<CGeneral*>& out) const;
    // No-seat generals, then seat generals, each part by quality, army type and id; the tutorial
    // generals unsorted while a tutorial runs.
    int GetSortedGenerals(std::vector<CGeneral*>& out) const;
    bool IsSeatUnlocked(int seat) const { return m_lockedSeats.count(seat) == 0; }
    void UnlockSeat(int seat) { m_lockedSeats.erase(seat); }
    // Four fifths of the medals spent on the general, truncated.
    int GetDismissRefund(int id) const;
    // Returns the general's equipment to the equipment bank, refunds medals and lets him go; while
    // a tutorial runs, from the tutorial's list, where GetGeneral found him.
    [[nodiscard]] bool DismissGeneral(int id);
    void ReleaseGeneral(int id);
    void AddTutorialsGeneral(int id);
    void ClearTutorialsGenerals();
    // The battle screen closes: no general commands an army any more.
    void ClearBattleLinks();

    const std::vector<std::unique_ptr<CGeneral>>& GetGenerals() const { return m_generals; }
    const std::set<int>& GetPrizeGenerals() const { return m_prizeGenerals; }
    const std::set<int>& GetLockedSeats() const { return m_lockedSeats; }

private:
    [[nodiscard]] std::unique_ptr<CGeneral> CreateGeneral(int id);
    // A general at the record's ranks with its experience, equipment, skills and spent medals;
    // null (logged) when his setting or ranks are unknown.
    [[nodiscard]] std::unique_ptr<CGeneral> CreateFromRecord(const Game::ProtoBuf::GeneralArgs& entry);
    // A second copy of a general: its medals and equipment come back; the medals of the store
    // products that give him are returned.
    int RepairDuplicate(const Game::ProtoBuf::GeneralArgs& entry);
    static bool TakesNoSeat(const CGeneral& general);
    static void EraseFrom(std::vector<std::unique_ptr<CGeneral>>& list, int id);
    // The list the look-ups answer from: the tutorial's while one runs.
    const std::vector<std::unique_ptr<CGeneral>>& ChosenList() const;
    // The seats of the store products, locked until bought.
    void LockProductSeats();

    IGameContext* m_context = nullptr;
    CCorps* m_corps = nullptr;
    std::vector<std::unique_ptr<CGeneral>> m_generals;
    std::vector<std::unique_ptr<CGeneral>> m_tutorialGenerals;
    std::set<int> m_prizeGenerals;
    std::set<int> m_lockedSeats;
};
