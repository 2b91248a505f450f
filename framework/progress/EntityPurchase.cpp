/*
 * Counts how often each product was bought, gives the daily medals of one product and hands over
 * products granted by a mask. The counts decide the rest: the daily reward needs a count of at
 * least 1 for its product, and a gift is given only at a count of 0. Save writes the reward day
 * and some of the counts in two layouts, of which Load reads one. Medals recovered by total go
 * through the medal log, while the daily ones go straight to the corps.
 */
#include "framework/progress/EntityPurchase.h"

#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/IProgressContext.h"
#include "protobuf/Game.pb.h"
#include "utility/LocalDateTime.h"
#include "utility/Log.h"

#include <algorithm>
#include <tuple>

namespace {

// The older layout's rows among the conquest save codes.
constexpr int kOlderFirstPack = 15;
constexpr int kOlderYearRow = 101;
constexpr int kOlderMonthRow = 102;
constexpr int kOlderDayRow = 103;
constexpr int kYearBase = 1900;

bool IsOlderLayoutProduct(int productId)
{
    return productId == kOlderFirstPack || productId == CEntityPurchase::DAILY_REWARD_PRODUCT;
}

} // namespace

bool CEntityPurchase::Exit(CKernel*)
{
    Clear();
    return true;
}

// A new product starts at 0, so the first AddProductCount makes it 1. Use the reference before
// another product is added, which may move the elements.
CEntityPurchase::Product& CEntityPurchase::FindOrAdd(int productId)
{
    const auto found =
        std::find_if(m_products.begin(), m_products.end(), [productId](const Product& p) { return p.id == productId; });
    return found != m_products.end() ? *found : m_products.emplace_back(Product{productId, 0});
}

void CEntityPurchase::SetProductCount(int productId, int count)
{
    FindOrAdd(productId).count = count;
}

int CEntityPurchase::GetProductCount(int productId) const
{
    for (const Product& product : m_products) {
        if (product.id == productId)
            return product.count;
    }
    return 0;
}

void CEntityPurchase::AddProductCount(int productId)
{
    ++FindOrAdd(productId).count;
}

void CEntityPurchase::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    Clear();
    for (const Game::ProtoBuf::PurchaseProductArgs& row : record.purchaseproducts())
        SetProductCount(row.id(), row.count());
    // Save writes this part every time, so its presence marks the newer layout, and the older
    // rows, which repeat the same figures, are not read.
    if (record.has_dailyreward()) {
        const Game::ProtoBuf::DailyRewardArgs& reward = record.dailyreward();
        m_rewardedTime = reward.rewardedtime();
        m_rewardedDay = {reward.rewardedyear(), reward.rewardedmonth(), reward.rewardedday()};
        return;
    }
    m_rewardedTime = 0;
    m_rewardedDay = {};
    // Product rows without a daily reward still mean the newer layout: the counts stand and the
    // reward day is left blank.
    if (record.purchaseproducts_size() == 0)
        ReadOlderLayout(record);
}

void CEntityPurchase::ReadOlderLayout(const Game::ProtoBuf::ProgressArgs& record)
{
    for (const Game::ProtoBuf::ConquestSaveCode& row : record.conquestsavecodes()) {
        if (IsOlderLayoutProduct(row.id()))
            SetProductCount(row.id(), row.savecode());
        else if (row.id() == kOlderYearRow)
            m_rewardedDay.year = row.savecode();
        else if (row.id() == kOlderMonthRow)
            m_rewardedDay.month = row.savecode();
        else if (row.id() == kOlderDayRow)
            m_rewardedDay.day = row.savecode();
    }
    if (GetProductCount(DAILY_REWARD_PRODUCT) == 0)
        return;
    // The pack came with a general, which the older saves did not always hold.
    const PaySetting* pack = m_context.GetSettings().GetPaySetting(DAILY_REWARD_PRODUCT);
    CCorps* corps = m_context.GetCorps();
    CGeneralBank* bank = corps ? corps->GetGeneralBank() : nullptr;
    if (!pack || pack->prizeGeneralId < 1 || !bank) {
        LogWarning("Purchase: the daily-medal pack names no general to hand over");
        return;
    }
    if (!bank->GetGeneral(pack->prizeGeneralId) && !bank->UnlockGeneral(pack->prizeGeneralId))
        LogError("Purchase: the daily-medal pack's general %d could not join the corps", pack->prizeGeneralId);
}

void CEntityPurchase::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    for (const Product& product : m_products) {
        Game::ProtoBuf::PurchaseProductArgs* row = record.add_purchaseproducts();
        row->set_id(product.id);
        row->set_count(product.count);
    }
    Game::ProtoBuf::DailyRewardArgs* reward = record.mutable_dailyreward();
    reward->set_rewardedtime(m_rewardedTime);
    reward->set_rewardedyear(m_rewardedDay.year);
    reward->set_rewardedmonth(m_rewardedDay.month);
    reward->set_rewardedday(m_rewardedDay.day);
    // The same figures once more as the older layout's rows. They are appended, so the record
    // should come in without them.
    const auto addRow = [&record](int id, int value) {
        Game::ProtoBuf::ConquestSaveCode* row = record.add_conquestsavecodes();
        row->set_id(id);
        row->set_savecode(value);
    };
    for (const Product& product : m_products) {
        if (IsOlderLayoutProduct(product.id))
            addRow(product.id, product.count);
    }
    addRow(kOlderYearRow, m_rewardedDay.year);
    addRow(kOlderMonthRow, m_rewardedDay.month);
    addRow(kOlderDayRow, m_rewardedDay.day);
}

bool CEntityPurchase::HasDailyRewardProduct() const
{
    return GetProductCount(DAILY_REWARD_PRODUCT) >= 1;
}

// Years count from 1900 and months from 0, in the saved record too: 5 March 2026 local time
// becomes {126, 2, 5}.
CEntityPurchase::RewardDay CEntityPurchase::DayOf(int64_t time)
{
    const LocalDateTime local = GetLocalDateTime(time);
    return {local.year - kYearBase, local.month - 1, local.day};
}

bool CEntityPurchase::IsNewRewardDay(int64_t time) const
{
    // A time at or before the last reward is refused, so a clock set back does not earn a second
    // one. After an older save this time is 0 and the day alone decides.
    if (m_rewardedTime >= time)
        return false;
    const RewardDay now = DayOf(time);
    // Compared as year, then month, then day: {126, 0, 1} is later than {125, 11, 31}, since the
    // year settles it. A reward at 23:50 thus allows the next at 00:10.
    return std::tie(m_rewardedDay.year, m_rewardedDay.month, m_rewardedDay.day) < std::tie(now.year, now.month, now.day);
}

bool CEntityPurchase::CanGetDailyReward() const
{
    return HasDailyRewardProduct() && IsNewRewardDay(m_context.GetServerTime());
}

bool CEntityPurchase::RefreshDailyReward(int64_t time, int& medals)
{
    medals = 0;
    if (!HasDailyRewardProduct() || !IsNewRewardDay(time))
        return false;
    // Marked before the payment and the event, so a listener that asks CanGetDailyReward finds the
    // day taken.
    m_rewardedDay = DayOf(time);
    m_rewardedTime = time;
    const PaySetting* pack = m_context.GetSettings().GetPaySetting(DAILY_REWARD_PRODUCT);
    medals = pack ? pack->dailyMedals : 0;
    if (CCorps* corps = m_context.GetCorps(); corps && medals >= 1)
        corps->AddMedal(medals, 1);
    m_context.FireEvent(EVENT_DAILY_REWARD, 0);
    return true;
}

void CEntityPurchase::RetrieveMedals(int total)
{
    auto* log = dynamic_cast<CEntityMedalLog*>(GetKernel() ? GetKernel()->GetEntity("MedalLog") : nullptr);
    if (total < 1 || !log)
        return;
    // The total is the whole sum recharged, not an addition: at 500 with 300 logged, 200 are paid,
    // and asking again with 500 pays nothing, as the 200 now count. Purchases of packs are left
    // out, so the total must leave them out too.
    const int missing = total - log->GetRechargeMedals(true);
    if (missing >= 1)
        log->AddLog(CEntityMedalLog::REASON_RETRIEVE, missing);
}

void CEntityPurchase::ApplyGifts(int mask, const Delivery& deliver)
{
    int delivered = 0;
    for (const PaySetting* product : m_context.GetSettings().GetPayList()) {
        // A product with medals but no general is no gift, whatever its bit says, except
        // kOlderFirstPack.
        const bool gift = product->medals < 1 || product->prizeGeneralId >= 1 || product->id == kOlderFirstPack;
        // Product n has bit n - 1: 15 is bit 14, mask 16384. The range is checked before the
        // shift, since shifting a 32-bit value by 32 or more is undefined.
        const bool granted = product->id >= 1 && product->id <= 32 && (unsigned(mask) >> (product->id - 1) & 1u);
        if (!gift || !granted || GetProductCount(product->id) > 0)
            continue;
        deliver(product->id);
        // A pack's delivery counts it already; a second count would say it was bought twice.
        if (GetProductCount(product->id) < 1)
            AddProductCount(product->id);
        ++delivered;
    }
    // With nothing new, as when the same mask comes again, no file is written.
    if (delivered == 0)
        return;
    // Save logs as an error what it could not write; the gifts are in the corps whatever it says.
    if (auto* headquarters = dynamic_cast<CEntityHeadquarters*>(GetKernel() ? GetKernel()->GetEntity("Headquarters") : nullptr))
        (void)headquarters->Save();
}
