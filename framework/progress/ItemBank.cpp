/*
 * Keeps the corps' items as a list of slots, while gold and medals stay with the corps and are
 * redirected there by their ids. Reset lays out the slots from the settings, AddItem appends one
 * for an item that has none, and a slot emptied later stays in place, so an index holds until the
 * next Reset. Removal by id runs through RemoveItem to RemoveItemByIndex, which takes the full
 * count or nothing. A payment of several items is checked with HasItems before RemoveItems, which
 * reports no failure.
 */
#include "framework/progress/ItemBank.h"

#include "framework/battle/IGameContext.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/RecordValue.h"
#include "protobuf/Game.pb.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>
#include <map>
#include <string>

void CItemBank::Init(IGameContext* context, CCorps* corps)
{
    m_context = context;
    m_corps = corps;
    Reset();
}

void CItemBank::Reset()
{
    m_ItemSlotVec.clear();
    for (const ItemSetting* item : m_context->GetSettings().GetBankItemList())
        m_ItemSlotVec.push_back(ItemSlot{item->id, 0});
}

void CItemBank::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    Reset();
    for (const Game::ProtoBuf::ItemArgs& item : record.items()) {
        const ItemSetting* setting = FindSetting(item.id());
        const std::string what = "count of item " + std::to_string(item.id());
        // An item without a setting has no limit to check against; its count is passed on as it is
        // and AddItem refuses it.
        AddItem(item.id(), setting ? InRange("Item bank", what.c_str(), item.count(), 0, setting->limit) : item.count());
    }
}

void CItemBank::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    for (const ItemSlot& slot : m_ItemSlotVec) {
        // Nothing is lost by leaving out empty slots: Reset recreates those of the bank items
        // before the next load fills them.
        if (slot.count == 0)
            continue;
        Game::ProtoBuf::ItemArgs* item = record.add_items();
        item->set_id(slot.id);
        item->set_count(slot.count);
    }
}

const ItemSetting* CItemBank::FindSetting(int id) const
{
    return m_context->GetSettings().GetItemSetting(id);
}

int CItemBank::AddItem(int id, int count)
{
    // The 0 returned here and for gold is no slot index, so a caller cannot take a result of 0 as
    // proof that slot 0 received something.
    if (count <= 0)
        return 0;
    if (id == ITEM_GOLD) {
        m_corps->AddGold(count);
        return 0;
    }
    // Item ids come from settings lists and saves: one without a setting is bad data.
    const ItemSetting* setting = FindSetting(id);
    if (!setting) {
        LogError("Item bank: item %d has no item setting", id);
        return -1;
    }
    const int idx = GetSlotIndex(id);
    if (idx < 0) {
        m_ItemSlotVec.push_back(ItemSlot{id, count});
        return GetNumSlots() - 1;
    }
    ItemSlot& slot = m_ItemSlotVec[size_t(idx)];
    if (slot.count >= setting->limit)
        return -1;
    // Summed in long long so that a large count cannot overflow int before the cut. With 95 held,
    // 10 added and a limit of 99, the slot ends at 99 and 6 are lost.
    slot.count = int(std::min<long long>(static_cast<long long>(slot.count) + count, setting->limit));
    return idx;
}

// The caller must pass an index from 0 up to GetNumSlots() - 1; GetSlot is the look-up that
// accepts others.
int CItemBank::GetItemId(int idx) const
{
    RK_ASSERT(idx < GetNumSlots());
    return m_ItemSlotVec[size_t(idx)].id;
}

int CItemBank::GetItemCountByIndex(int idx) const
{
    RK_ASSERT(idx < GetNumSlots());
    return m_ItemSlotVec[size_t(idx)].count;
}

// Accepts the -1 of GetSlotIndex, which GetSlotByItemId relies on for items without a slot. The
// pointer goes into the vector and may dangle after AddItem appends a slot or Reset runs.
const ItemSlot* CItemBank::GetSlot(int idx) const
{
    if (idx < 0 || idx >= GetNumSlots())
        return nullptr;
    return &m_ItemSlotVec[size_t(idx)];
}

int CItemBank::GetSlotIndex(int id) const
{
    for (size_t i = 0; i < m_ItemSlotVec.size(); ++i) {
        if (m_ItemSlotVec[i].id == id)
            return int(i);
    }
    return -1;
}

const ItemSlot* CItemBank::GetSlotByItemId(int id) const
{
    return GetSlot(GetSlotIndex(id));
}

int CItemBank::GetItemCount(int id) const
{
    if (id == ITEM_MEDAL)
        return m_corps->GetMedal();
    if (id == ITEM_GOLD)
        return m_corps->GetGold();
    const ItemSlot* slot = GetSlotByItemId(id);
    return slot ? slot->count : 0;
}

bool CItemBank::HasEnoughSpace(int id) const
{
    const ItemSetting* setting = FindSetting(id);
    if (!setting) {
        LogError("Item bank: item %d has no item setting", id);
        return false;
    }
    if (setting->gold != 0) {
        const ItemSetting* gold = FindSetting(ITEM_GOLD);
        if (!gold) {
            LogError("Item bank: gold (item %d) has no item setting", ITEM_GOLD);
            return false;
        }
        // An item worth gold is measured against the limit of gold, not its own: 500 more on 9600
        // held does not fit a limit of 10000.
        return setting->gold + m_corps->GetGold() <= gold->limit;
    }
    // An item with princess experience is counted against the roses held, whatever its own id.
    if (setting->princessExperience != 0)
        return setting->unit + GetItemCount(ITEM_ROSE) <= setting->limit;
    const ItemSlot* slot = GetSlotByItemId(id);
    return !slot || setting->unit + slot->count <= setting->limit;
}

bool CItemBank::HasItems(const ItemList& items) const
{
    // An item named twice must be held for both entries, or RemoveItems would take more than
    // the slot holds.
    std::map<int, long long> needed;
    // Entries of 3 and 4 of one item need 7 together, so holding 6 fails although each entry alone
    // would pass. An empty list passes.
    for (const auto& [id, count] : items)
        needed[id] += count;
    return std::all_of(needed.begin(), needed.end(), [this](const std::pair<const int, long long>& item) {
        return GetItemCount(item.first) >= item.second;
    });
}

// Entries are taken one by one without undoing earlier ones, so an entry that cannot be paid is
// skipped while the rest is still taken.
void CItemBank::RemoveItems(const ItemList& items)
{
    for (const auto& [id, count] : items)
        ConsumeItem(id, count);
}

void CItemBank::ConsumeItem(int id, int count)
{
    (void)RemoveItem(id, count);
}

bool CItemBank::RemoveItem(int id, int count)
{
    // Gold and medals are taken where HasItems counts them: from the corps.
    if (id == ITEM_GOLD || id == ITEM_MEDAL) {
        const int held = GetItemCount(id);
        // A negative count is refused because negating it below would pay the corps instead of
        // charging it.
        if (count < 0 || held < count)
            return false;
        if (id == ITEM_GOLD)
            m_corps->AddGold(-count);
        else
            m_corps->AddMedal(-count, 1);
        return true;
    }
    // An item without a slot gives index -1 and so false, even for a count of 0.
    return RemoveItemByIndex(GetSlotIndex(id), count);
}

bool CItemBank::RemoveItemByIndex(int idx, int count)
{
    if (idx < 0 || idx >= GetNumSlots() || count < 0)
        return false;
    ItemSlot& slot = m_ItemSlotVec[size_t(idx)];
    if (slot.count < count) {
        LogError("Item bank: %d of item %d asked for, %d held; nothing is taken", count, slot.id, slot.count);
        return false;
    }
    slot.count -= count;
    return true;
}

bool CItemBank::SellItemByIndex(int idx)
{
    if (idx < 0 || idx >= GetNumSlots() || m_ItemSlotVec[size_t(idx)].count <= 0)
        return false;
    const ItemSetting* setting = FindSetting(m_ItemSlotVec[size_t(idx)].id);
    // An item with neither a buy-back price nor a gold value is not sold, so it cannot vanish for
    // nothing.
    if (!setting || (setting->buyBackGold == 0 && setting->gold == 0))
        return false;
    --m_ItemSlotVec[size_t(idx)].count;
    m_corps->AddGold(setting->buyBackGold);
    m_corps->AddGold(setting->gold);
    return true;
}

bool CItemBank::SellItem(int id)
{
    if (!SellItemByIndex(GetSlotIndex(id)))
        return false;
    m_context->PlaySound("sfx_golddrop.wav");
    return true;
}
