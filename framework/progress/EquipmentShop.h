#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CCorps;
class IGameContext;
namespace Game::ProtoBuf {
class CorpsArgs;
}

// The corps' shop of equipment and items: wares drawn again at most every 300 seconds from the
// settings, bought for medals or gold (or free once enough medals were bought in the store), a
// count per equipment of how often it was bought that limits how often it is offered, and the
// exchange of recipe items for equipment the shop never sells.
class CEquipmentShop {
public:
    static constexpr int REFRESH_SECONDS = 300;
    static constexpr int EQUIPMENT_PLACES = 16;

    void Init(IGameContext* context, CCorps* corps);
    // Ids without an item or equipment setting and negative counts are dropped (logged).
    void Load(const Game::ProtoBuf::CorpsArgs& record);
    void Save(Game::ProtoBuf::CorpsArgs& record) const;

    int GetCommodityCount() const { return int(m_commodities.size()); }
    // 0 outside the list.
    int GetCommodityId(int idx) const;
    int GetPurchasedCount(int id) const;
    void SetPurchasedCount(int id, int count) { m_purchasedCounts[id] = count; }
    void AddPurchasedCount(int id) { ++m_purchasedCounts[id]; }
    // Seconds to the next draw: 301 while the last draw lies in the future (a clock set back).
    int GetRefreshLeftTime() const;
    // Draws a new list once 300 seconds have passed since the last draw.
    void RefreshCommodities();
    // False, changing nothing, for an index outside the list, a price the corps cannot pay, an
    // item purchase that does not fit the item bank, or a free piece not yet earned.
    [[nodiscard]] bool BuyCommodityByIndex(int idx);
    [[nodiscard]] bool BuyCommodity(int id);
    // The equipment made from recipe items, those never made first; returns the count.
    int GetConvertibleEquipments(std::vector<int>& out) const;
    // Trades the recipe items for the piece, once per equipment.
    [[nodiscard]] bool ConvertEquipment(int id);

    int64_t GetRefreshTime() const { return m_refreshTime; }

private:
    bool IsItem(int id) const;
    [[nodiscard]] bool BuyItem(int id);
    [[nodiscard]] bool BuyEquipment(int id);
    // Draws up to count ids from the candidates into the wares.
    void DrawFrom(std::vector<int>& candidates, int count);
    void DrawItems();

    IGameContext* m_context = nullptr;
    CCorps* m_corps = nullptr;
    std::map<int, int> m_purchasedCounts;
    std::vector<int> m_commodities;
    int64_t m_refreshTime = 0;
};
