#pragma once

#include <vector>

class CCorps;
class IGameContext;
namespace Game::ProtoBuf {
class CorpsArgs;
}

// The pieces of equipment the corps owns and no general wears: equipment setting ids in
// ascending order, one entry per piece.
class CEquipmentBank {
public:
    void Init(IGameContext* context, CCorps* corps);
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    void Save(Game::ProtoBuf::CorpsArgs& record) const;

    // Inserts after the equal ids already held and returns the index it took; -1 (logged) for an
    // id without an equipment setting, which only bad data can name.
    int AddEquipment(int id);
    int GetNumEquipments() const { return int(m_equipmentIds.size()); }
    int GetEquipmentId(int idx) const;
    int GetEquipmentCount(int id) const;
    int GetEquipmentIndex(int id) const;
    std::vector<int> GetEquipmentsByType(int type) const;
    // Removes the first piece with that id; false when none.
    [[nodiscard]] bool RemoveEquipment(int id);
    [[nodiscard]] bool RemoveEquipmentByIndex(int idx);
    // Sells the piece for its buy-back gold and lowers the shop's bought count of it (not below
    // 0), so it can be bought or made again; false, with no sound, when it has no price.
    [[nodiscard]] bool SellEquipmentByIndex(int idx);

private:
    IGameContext* m_context = nullptr;
    CCorps* m_corps = nullptr;
    std::vector<int> m_equipmentIds;
};
