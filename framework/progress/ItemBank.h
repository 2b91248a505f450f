#pragma once

#include <utility>
#include <vector>

class CCorps;
class IGameContext;
struct ItemSetting;
namespace Game::ProtoBuf {
class CorpsArgs;
}

// One item of the bank and how many are held.
struct ItemSlot {
    int id = 0;
    int count = 0;
};

// The corps' stock of items, one slot per item. Item 101 stands for the corps' gold and 102 for
// its medals; item 201 is the rose that princesses take.
class CItemBank {
public:
    using ItemList = std::vector<std::pair<int, int>>;

    void Init(IGameContext* context, CCorps* corps);
    // One empty slot per bank item of the settings, in their order.
    void Reset();
    // Reset, then the record's items (counts above an item's limit are cut to it).
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    // The slots holding something, in slot order.
    void Save(Game::ProtoBuf::CorpsArgs& record) const;

    // Returns the slot index, 0 for gold (which goes to the corps), -1 when a full slot takes
    // nothing or the item has no setting (logged). What passes the limit is lost.
    int AddItem(int id, int count);
    int GetNumSlots() const { return int(m_ItemSlotVec.size()); }
    int GetItemId(int idx) const;
    int GetItemCountByIndex(int idx) const;
    // Null outside the list.
    const ItemSlot* GetSlot(int idx) const;
    int GetSlotIndex(int id) const;
    const ItemSlot* GetSlotByItemId(int id) const;
    // 101 the corps' gold, 102 its medals, else the slot's count (0 without a slot).
    int GetItemCount(int id) const;
    // Whether one more purchase of the item fits; false (logged) for an item without a setting.
    bool HasEnoughSpace(int id) const;
    // Whether every item is held in full; an item named more than once counts with its total.
    bool HasItems(const ItemList& items) const;
    void RemoveItems(const ItemList& items);
    // 101 is paid in gold and 102 in medals (as GetItemCount counts them); any other item is
    // taken from its slot.
    void ConsumeItem(int id, int count);
    // As ConsumeItem; false, changing nothing, when less is held than asked.
    [[nodiscard]] bool RemoveItem(int id, int count);
    // False, changing nothing, for an index outside the list or a slot holding less than asked.
    [[nodiscard]] bool RemoveItemByIndex(int idx, int count);
    // Sells one item for its buy-back gold plus its gold value.
    [[nodiscard]] bool SellItemByIndex(int idx);
    // The gold sound plays for a sale that happened.
    [[nodiscard]] bool SellItem(int id);

private:
    const ItemSetting* FindSetting(int id) const;

    IGameContext* m_context = nullptr;
    CCorps* m_corps = nullptr;
    std::vector<ItemSlot> m_ItemSlotVec;
};
