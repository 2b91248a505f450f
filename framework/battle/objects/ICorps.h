#pragma once

#include <utility>
#include <vector>

class CGeneral;
class CTechnology;

// The player's corps as the battle reaches it: the generals that lead its armies, the items,
// equipment and princesses it brings, its technology levels, and the gold and medals that pay
// for upgrades and take the rewards of a fight. The progression's corps implements it; a country
// played by the computer has none.
class ICorps {
public:
    // (item id, count) pairs.
    using ItemList = std::vector<std::pair<int, int>>;

    virtual ~ICorps() = default;

    // False until the corps is set up: it then holds nothing, and what the battle would check
    // against it (assigned generals, placed princesses, the generals' share of a score) stays as
    // it is.
    virtual bool IsSetUp() const = 0;

    // The technology levels the corps researched; null when it has none.
    virtual CTechnology* GetTechnology() const = 0;
    // The corps' general of that id (the tutorial's while a tutorial runs); null when not held.
    virtual CGeneral* FindGeneral(int id) const = 0;
    // The general of the corps' princess of that group; 0 when it holds none.
    virtual int FindPrincessGeneral(int group) const = 0;
    virtual bool HasPrincess(int princessId) const = 0;

    // Items: the count in the item's own slot (0 without one), whether every item is held in
    // full, and taking them.
    virtual int GetItemSlotCount(int itemId) const = 0;
    virtual bool HasItems(const ItemList& items) const = 0;
    virtual void RemoveItems(const ItemList& items) = 0;
    [[nodiscard]] virtual bool RemoveItem(int itemId, int count) = 0;

    // Pieces of equipment in store: a general mounts one from it and gives it back.
    virtual int GetEquipmentCount(int equipmentId) const = 0;
    [[nodiscard]] virtual bool RemoveEquipment(int equipmentId) = 0;
    virtual int AddEquipment(int equipmentId) = 0;

    virtual int GetGold() const = 0;
    // Returns the new gold; a change below 0 is refused and the gold stays.
    virtual int AddGold(int amount) = 0;
    virtual int GetMedal() const = 0;
    // Returns the new medals; weight 1 is earned or spent in play. A change below 0 is refused.
    virtual int AddMedal(int amount, int weight) = 0;
};
