/*
 * Runs the corps' shop: a list of wares, the time they were last drawn and a bought count per
 * equipment id. RefreshCommodities redraws the list once the interval has passed, choosing
 * equipment by the bought counts and then adding weighted item draws. A purchase goes through
 * BuyCommodityByIndex, which takes payment, fills the item or equipment bank and removes the ware.
 * ConvertEquipment makes pieces from items instead and shares the bought counts, so selling a
 * piece in the equipment bank can open it again. Init must run before the rest.
 */
#include "framework/progress/EquipmentShop.h"

#include "framework/battle/IGameContext.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/RecordValue.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// Item draws: the first weight feeds the first two.
constexpr int kItemGroups = 4;

} // namespace

// With the refresh time at 0, the next RefreshCommodities normally draws at once.
void CEquipmentShop::Init(IGameContext* context, CCorps* corps)
{
    m_context = context;
    m_corps = corps;
    m_purchasedCounts.clear();
    m_commodities.clear();
    m_refreshTime = 0;
}

bool CEquipmentShop::IsItem(int id) const
{
    return m_context->GetSettings().GetItemSetting(id) != nullptr;
}

void CEquipmentShop::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    m_purchasedCounts.clear();
    m_commodities.clear();
    const Game::ProtoBuf::EquipmentShopArgs& shop = record.equipmentshop();
    m_refreshTime = shop.refreshtime();
    const CSettingsTables& settings = m_context->GetSettings();
    // Wares keep their stored order, and a dropped one moves those after it to a lower index.
    for (int id : shop.ids()) {
        if (IsItem(id) || settings.GetEquipmentSetting(id))
            m_commodities.push_back(id);
        else
            LogError("Equipment shop: ware %d has no item or equipment setting and is dropped", id);
    }
    for (const Game::ProtoBuf::EquipmentArgs& entry : shop.purchasedequipments())
        m_purchasedCounts[entry.id()] = NotNegative("Equipment shop", "bought count", entry.count());
}

void CEquipmentShop::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    Game::ProtoBuf::EquipmentShopArgs* shop = record.mutable_equipmentshop();
    shop->set_refreshtime(m_refreshTime);
    for (int id : m_commodities)
        shop->add_ids(id);
    for (const auto& [id, count] : m_purchasedCounts) {
        Game::ProtoBuf::EquipmentArgs* entry = shop->add_purchasedequipments();
        entry->set_id(id);
        entry->set_count(count);
    }
}

// 0 stands for no ware, and BuyCommodityByIndex relies on it to refuse an index out of range.
int CEquipmentShop::GetCommodityId(int idx) const
{
    return idx >= 0 && idx < GetCommodityCount() ? m_commodities[size_t(idx)] : 0;
}

int CEquipmentShop::GetPurchasedCount(int id) const
{
    const auto found = m_purchasedCounts.find(id);
    return found == m_purchasedCounts.end() ? 0 : found->second;
}

int CEquipmentShop::GetRefreshLeftTime() const
{
    const int64_t now = m_context->GetServerTime();
    // A last refresh in the future means the clock went back. The answer is one second more than a
    // normal wait can reach, until RefreshCommodities resets the time.
    if (m_refreshTime > now)
        return REFRESH_SECONDS + 1;
    return int(std::max<int64_t>(m_refreshTime + REFRESH_SECONDS - now, 0));
}

void CEquipmentShop::RefreshCommodities()
{
    const int64_t now = m_context->GetServerTime();
    // After the clock went back the wares stay and a full interval starts from now; otherwise the
    // shop would stand still until the clock caught up with the old time.
    if (now < m_refreshTime) {
        m_refreshTime = now;
        return;
    }
    if (now - m_refreshTime < REFRESH_SECONDS)
        return;
    m_refreshTime = now;
    m_commodities.clear();

    std::vector<int> medalPieces, goldPieces, fixedPieces;
    for (const EquipmentSetting* piece : m_context->GetSettings().GetEquipmentList()) {
        if (!piece->inShop)
            continue;
        const int bought = GetPurchasedCount(piece->id);
        // The tests run in order, so a piece with a recharge threshold is never drawn for medals
        // or gold. Such pieces are fixed: each one not yet owned through the shop is put on sale
        // without a draw.
        if (piece->recharge >= 1) {
            if (bought == 0)
                fixedPieces.push_back(piece->id);
        } else if (piece->costMedals >= 1) {
            if (bought < piece->only)
                medalPieces.push_back(piece->id);
        } else if (piece->costGold >= 1 && bought < piece->only) {
            goldPieces.push_back(piece->id);
        }
    }
    const int fixedCount = int(fixedPieces.size());
    // Medal pieces get half of the places the fixed ones leave, rounded down. With 6 places and 1
    // fixed piece that is 5 / 2 = 2.
    if (EQUIPMENT_PLACES - fixedCount >= 2)
        DrawFrom(medalPieces, (EQUIPMENT_PLACES - fixedCount) / 2);
    // The list holds just the medal pieces drawn so far, so gold fills what they left: 6 - 1 - 2 =
    // 3 in the same example, or more when medal candidates ran short. A negative count draws
    // nothing.
    DrawFrom(goldPieces, EQUIPMENT_PLACES - fixedCount - GetCommodityCount());
    m_commodities.insert(m_commodities.end(), fixedPieces.begin(), fixedPieces.end());
    DrawItems();
}

// Each pick is erased from the candidates, so one call cannot offer the same piece twice; it stops
// early when they run out.
void CEquipmentShop::DrawFrom(std::vector<int>& candidates, int count)
{
    for (int drawn = 0; drawn < count && !candidates.empty(); ++drawn) {
        const int pick = Rand(int(candidates.size()));
        m_commodities.push_back(candidates[size_t(pick)]);
        candidates.erase(candidates.begin() + pick);
    }
}

void CEquipmentShop::DrawItems()
{
    std::vector<int> ids[kItemGroups];
    std::vector<int> weights[kItemGroups];
    const auto join = [&](int group, int id, int weight) {
        ids[group].push_back(id);
        weights[group].push_back(weight);
    };
    for (const ItemSetting* item : m_context->GetSettings().GetBankItemList()) {
        // An item joins by its first weight that is at least 1, and the later ones are ignored.
        // Groups 0 and 1 hold the same items but are drawn separately, so one item can fill both
        // places.
        if (item->chance1 >= 1) {
            join(0, item->id, item->chance1);
            join(1, item->id, item->chance1);
        } else if (item->chance2 >= 1) {
            join(2, item->id, item->chance2);
        } else if (item->chance3 >= 1) {
            join(3, item->id, item->chance3);
        }
    }
    for (int group = 0; group < kItemGroups; ++group) {
        const int pick = RandWeighted(weights[group]);
        // A pick of -1 means the group gave no item, and its place is left out.
        if (pick != -1)
            m_commodities.push_back(ids[group][size_t(pick)]);
    }
}

bool CEquipmentShop::BuyCommodityByIndex(int idx)
{
    const int id = GetCommodityId(idx);
    if (id == 0)
        return false;
    if (!(IsItem(id) ? BuyItem(id) : BuyEquipment(id)))
        return false;
    // Removed only after a successful purchase, so a refused one stays on sale. The wares behind
    // it move down by one index.
    m_commodities.erase(m_commodities.begin() + idx);
    return true;
}

bool CEquipmentShop::BuyItem(int id)
{
    const ItemSetting* item = m_context->GetSettings().GetItemSetting(id);
    // Multiplied in long long so that a large product cannot overflow before it is compared. A
    // unit of 3 at value 20 costs 60 medals and delivers 3 items.
    const long long price = static_cast<long long>(item->unit) * item->value;
    if (price < 1 || price > m_corps->GetMedal())
        return false;
    // The medals are taken only for items the bank has room for.
    if (!m_corps->GetItemBank()->HasEnoughSpace(id))
        return false;
    m_corps->AddMedal(-int(price), 1);
    m_corps->GetItemBank()->AddItem(id, item->unit);
    return true;
}

bool CEquipmentShop::BuyEquipment(int id)
{
    const EquipmentSetting* piece = m_context->GetSettings().GetEquipmentSetting(id);
    if (!piece) {
        LogError("Equipment shop: ware %d has no equipment setting", id);
        return false;
    }
    // A medal price is looked at first, then gold; the recharge threshold counts only when neither
    // is set.
    if (piece->costMedals >= 1) {
        if (m_corps->GetMedal() < piece->costMedals)
            return false;
        m_corps->AddMedal(-piece->costMedals, 1);
    } else if (piece->costGold < 1) {
        // The recharged medals are a threshold, not a payment: nothing is deducted here.
        if (piece->recharge < 1 || m_context->GetRechargeMedals(false) < piece->recharge)
            return false;
    } else {
        if (m_corps->GetGold() < piece->costGold)
            return false;
        m_corps->AddGold(-piece->costGold);
    }
    // The raised count is what later keeps the piece out of a refresh once its limit is reached.
    AddPurchasedCount(id);
    m_corps->GetEquipmentBank()->AddEquipment(id);
    return true;
}

bool CEquipmentShop::BuyCommodity(int id)
{
    const auto found = std::find(m_commodities.begin(), m_commodities.end(), id);
    // With the same id listed twice, the first one is bought.
    return found != m_commodities.end() && BuyCommodityByIndex(int(found - m_commodities.begin()));
}

int CEquipmentShop::GetConvertibleEquipments(std::vector<int>& out) const
{
    out.clear();
    std::vector<int> madeBefore;
    for (const EquipmentSetting* piece : m_context->GetSettings().GetEquipmentList()) {
        // Shop pieces and pieces without a list of items to give in are left out.
        if (piece->inShop || piece->itemChange.empty())
            continue;
        (GetPurchasedCount(piece->id) == 0 ? out : madeBefore).push_back(piece->id);
    }
    // Pieces not yet made come first and the others follow, each group in settings order. If the
    // second of three was made, the result is first, third, second.
    out.insert(out.end(), madeBefore.begin(), madeBefore.end());
    return int(out.size());
}

bool CEquipmentShop::ConvertEquipment(int id)
{
    const EquipmentSetting* piece = m_context->GetSettings().GetEquipmentSetting(id);
    // A piece can be made once, until a sale in the equipment bank lowers its count to 0 again.
    if (!piece || GetPurchasedCount(id) > 0)
        return false;
    CItemBank& items = *m_corps->GetItemBank();
    // The whole list is checked before anything is taken, so a refusal leaves the items untouched.
    if (!items.HasItems(piece->itemChange))
        return false;
    items.RemoveItems(piece->itemChange);
    m_corps->GetEquipmentBank()->AddEquipment(id);
    AddPurchasedCount(id);
    return true;
}
