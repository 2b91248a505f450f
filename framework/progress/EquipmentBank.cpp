/*
 * Holds the corps' loose equipment as a sorted vector in which equal ids stand side by side. New
 * pieces, loaded ones included, enter through AddEquipment, which checks the id and keeps the
 * order; removal by id or by index ends in RemoveEquipmentByIndex. A sale also changes the shop's
 * bought count and the corps' gold. Init has to come first, because the other methods rely on the
 * context and corps it stores.
 */
#include "framework/progress/EquipmentBank.h"

#include "framework/battle/IGameContext.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentShop.h"
#include "protobuf/Game.pb.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

void CEquipmentBank::Init(IGameContext* context, CCorps* corps)
{
    m_context = context;
    m_corps = corps;
    m_equipmentIds.clear();
}

void CEquipmentBank::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    m_equipmentIds.clear();
    // Going through AddEquipment drops ids without a setting and puts an unsorted record in order.
    for (int id : record.equipments())
        AddEquipment(id);
}

void CEquipmentBank::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    for (int id : m_equipmentIds)
        record.add_equipments(id);
}

int CEquipmentBank::AddEquipment(int id)
{
    if (!m_context->GetSettings().GetEquipmentSetting(id)) {
        LogError("Equipment bank: equipment %d has no equipment setting", id);
        return -1;
    }
    // Adding 5 to 3, 5, 5, 9 gives index 3. Indexes from that place on move up by one, so a caller
    // must not keep them across an insert.
    const auto at = std::upper_bound(m_equipmentIds.begin(), m_equipmentIds.end(), id);
    const int index = int(at - m_equipmentIds.begin());
    m_equipmentIds.insert(at, id);
    return index;
}

int CEquipmentBank::GetEquipmentId(int idx) const
{
    RK_ASSERT(idx < GetNumEquipments());
    return m_equipmentIds[size_t(idx)];
}

int CEquipmentBank::GetEquipmentCount(int id) const
{
    return int(std::count(m_equipmentIds.begin(), m_equipmentIds.end(), id));
}

int CEquipmentBank::GetEquipmentIndex(int id) const
{
    const auto found = std::find(m_equipmentIds.begin(), m_equipmentIds.end(), id);
    return found == m_equipmentIds.end() ? -1 : int(found - m_equipmentIds.begin());
}

// One entry per piece, so an id held twice appears twice.
std::vector<int> CEquipmentBank::GetEquipmentsByType(int type) const
{
    std::vector<int> ids;
    for (int id : m_equipmentIds) {
        const EquipmentSetting* setting = m_context->GetSettings().GetEquipmentSetting(id);
        if (setting && setting->type == type)
            ids.push_back(id);
    }
    return ids;
}

bool CEquipmentBank::RemoveEquipment(int id)
{
    // An id not held gives index -1, which the range check there turns into false.
    return RemoveEquipmentByIndex(GetEquipmentIndex(id));
}

bool CEquipmentBank::RemoveEquipmentByIndex(int idx)
{
    if (idx < 0 || idx >= GetNumEquipments())
        return false;
    m_equipmentIds.erase(m_equipmentIds.begin() + idx);
    return true;
}

bool CEquipmentBank::SellEquipmentByIndex(int idx)
{
    if (idx < 0 || idx >= GetNumEquipments())
        return false;
    // Copied before the removal, after which idx names the next piece or none.
    const int id = m_equipmentIds[size_t(idx)];
    const EquipmentSetting* setting = m_context->GetSettings().GetEquipmentSetting(id);
    if (!setting || setting->buyBackGold == 0)
        return false;
    CEquipmentShop* shop = m_corps->GetEquipmentShop();
    const int bought = shop ? shop->GetPurchasedCount(id) : 0;
    if (!RemoveEquipmentByIndex(idx))
        return false;
    // The count belongs to the id, not to the single piece; one that was never bought or made
    // stays at 0.
    if (shop)
        shop->SetPurchasedCount(id, std::max(bought - 1, 0));
    m_corps->AddGold(setting->buyBackGold);
    m_context->PlaySound("sfx_golddrop.wav");
    return true;
}
