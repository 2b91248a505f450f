#pragma once

#include <cstddef>
#include <vector>

// The record that lets the player take back the last move: where the army started and ended, the
// fire it carried when it set out, and every area whose owner changed under it. Owners are kept
// as country indices (-1 none), never as addresses, so the record means the same on every device.
class CMoveUndo {
public:
    struct OwnerChange {
        int areaId = -1;
        int previousOwner = -1;
        bool operator==(const OwnerChange&) const = default;
    };

    // A move takes the areas along its way and, with a city, the city's land: room for more than
    // that from the start, so that a move records its owners without allocating.
    static constexpr size_t kOwnerChangeRoom = 64;
    CMoveUndo() { m_owners.reserve(kOwnerChangeRoom); }

    // A new record for a move from the start area, forgetting the last one.
    void Begin(int startArea, int burning, int burningCountry, int burningRounds);
    // While the record is valid, remembers an area's owner before the army took it.
    void AddOwnerChange(int areaId, int previousOwner);
    void SetEnd(int endArea) { m_end = endArea; }
    void Clear();

    bool IsValid() const { return m_valid; }
    // Valid with both ends known.
    bool IsComplete() const { return m_valid && m_start >= 0 && m_end >= 0; }
    int GetStart() const { return m_start; }
    int GetEnd() const { return m_end; }
    int GetBurning() const { return m_burning; }
    int GetBurningCountry() const { return m_burningCountry; }
    int GetBurningRounds() const { return m_burningRounds; }
    // In the order recorded.
    const std::vector<OwnerChange>& GetOwnerChanges() const { return m_owners; }

private:
    std::vector<OwnerChange> m_owners;
    int m_start = -1;
    int m_end = -1;
    int m_burning = 0;
    int m_burningCountry = 0;
    int m_burningRounds = 0;
    bool m_valid = false;
};
