#pragma once

#include "framework/progress/IStore.h"

#include <cstdint>
#include <functional>
#include <vector>

class IProgressContext;

// The store "Purchase": how often each in-app product was bought, the day of the last daily reward
// that the daily-medal pack pays, medals the server counts as recharged that the medal log lacks,
// and the gift products the server grants.
class CEntityPurchase : public CStoreEntity {
public:
    // The pack that pays medals every day.
    static constexpr int DAILY_REWARD_PRODUCT = 16;
    static constexpr const char* EVENT_DAILY_REWARD = "EventDailyRewardRefresh";

    struct Product {
        int id = 0;
        int count = 0;
    };
    // A calendar day as the record keeps it: years since 1900, month 0 to 11, day 1 to 31.
    struct RewardDay {
        int year = 0;
        int month = 0;
        int day = 0;
    };
    // Hands one gift product to the purchase system's delivery.
    using Delivery = std::function<void(int productId)>;

    explicit CEntityPurchase(IProgressContext& context) : m_context(context) {}

    bool Exit(CKernel* kernel) override;
    // Forgets the products; the reward day stays.
    void Clear() { m_products.clear(); }

    // Reads the current layout, or the older one (rows of the conquest save codes) when the record
    // has none of the current one.
    void Load(const Game::ProtoBuf::ProgressArgs& record) override;
    // Writes both layouts.
    void Save(Game::ProtoBuf::ProgressArgs& record) const override;

    void SetProductCount(int productId, int count);
    int GetProductCount(int productId) const;
    void AddProductCount(int productId);
    const std::vector<Product>& GetProducts() const { return m_products; }

    // The player bought the daily-medal pack (a repeated delivery does not take it away).
    bool HasDailyRewardProduct() const;
    // The calendar day of a time in the device's time zone: the reward comes with the player's
    // own midnight.
    static RewardDay DayOf(int64_t time);
    // A later time on a later local day than the last reward: a zone moved back never reaches a
    // day already paid, and a clock set back pays nothing.
    bool IsNewRewardDay(int64_t time) const;
    bool CanGetDailyReward() const;
    // Pays the day's medals to a player who owns the pack, once a day; medals says what was paid.
    bool RefreshDailyReward(int64_t time, int& medals);
    int64_t GetRewardedTime() const { return m_rewardedTime; }
    const RewardDay& GetRewardedDay() const { return m_rewardedDay; }

    // Logs the medals that the server's recharged total holds beyond the medal log's.
    void RetrieveMedals(int total);
    // Delivers the gift products of the mask (bit id - 1) that were never delivered: a product
    // whose count is above 0 is skipped whatever the mask says. Each one delivered is counted and
    // the headquarters is saved once.
    void ApplyGifts(int mask, const Delivery& deliver);

private:
    Product& FindOrAdd(int productId);
    void ReadOlderLayout(const Game::ProtoBuf::ProgressArgs& record);

    IProgressContext& m_context;
    std::vector<Product> m_products;
    int64_t m_rewardedTime = 0;
    RewardDay m_rewardedDay;
};
