/*
 * Rations rewarded videos and pays out a weighted random item when the bridge reports one watched
 * to the end. BuildRewards has to run before the video, because the completion callback draws from
 * the two parallel lists it fills. The load callbacks set the ready flag that ShowAd checks, while
 * the limit, the views left and the refresh time pass in and out through SavedState.
 */
#include "framework/kernel/AdSystem.h"

#include "framework/kernel/Kernel.h"
#include "utility/Utility.h"

#include <ctime>

namespace {

constexpr int32_t kViewsPerDay = 4;
constexpr int32_t kGoldItem = 101;
constexpr int kTotalWeight = 90;
constexpr int kItemWeight = 30;

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

LocalDate ToLocalDate(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return {local.tm_year, local.tm_mon, local.tm_mday};
}

} // namespace

CAdSystem::CAdSystem(std::unique_ptr<IRewardedVideoBridge> bridge, ItemHooks hooks)
    : m_bridge(std::move(bridge)), m_hooks(std::move(hooks))
{
}

bool CAdSystem::Init(CKernel*)
{
    // Registered before the load request, so a bridge that answers at once already has its
    // delegate.
    m_bridge->SetRewardedVideoDelegate(this);
    m_bridge->LoadRewardedVideo();
    return true;
}

bool CAdSystem::Exit(CKernel*)
{
    m_bridge->RemoveRewardedVideoDelegate();
    return true;
}

void CAdSystem::ResetState()
{
    LoadState(SavedState{});
}

void CAdSystem::LoadState(const SavedState& state)
{
    m_lastRefresh = state.refreshTime;
    m_dailyLimit = state.videoLimit;
    m_viewsLeft = state.videoTimes;
}

CAdSystem::SavedState CAdSystem::SaveState() const
{
    return {m_lastRefresh, m_dailyLimit, m_viewsLeft};
}

void CAdSystem::RefreshDaily(int64_t serverTime)
{
    if (m_lastRefresh >= serverTime)
        return;
    if (m_lastRefresh > 0) {
        const LocalDate now = ToLocalDate(serverTime);
        const LocalDate last = ToLocalDate(m_lastRefresh);
        // The last refresh is earlier than now at this point, so all three parts can reach today's
        // only on the same date. From 31 January to 1 February the month test fails (0 >= 1) and
        // the views are given back.
        if (last.year >= now.year && last.month >= now.month && last.day >= now.day)
            return;
    }
    m_lastRefresh = serverTime;
    m_viewsLeft = m_dailyLimit;
    Fire("EventAdRefresh");
}

void CAdSystem::ShowAd(const char* placement)
{
    if (m_viewsLeft > 0 && m_ready)
        m_bridge->ShowRewardedVideo(placement);
}

void CAdSystem::BuildRewards()
{
    m_rewards.clear();
    m_weights.clear();
    const auto limit = [this](int32_t itemId) {
        return m_hooks.itemLimit ? m_hooks.itemLimit(itemId) : std::nullopt;
    };
    const auto count = [this](int32_t itemId) { return m_hooks.itemCount ? m_hooks.itemCount(itemId) : 0; };

    const std::optional<int32_t> limit601 = limit(601);
    m_rewards.push_back({601, 2});
    // With a limit of 10, a count of 8 has room for two more and weighs 30, but 9 weighs 0, as
    // does an item without a limit.
    m_weights.push_back(limit601 && *limit601 >= count(601) + 2 ? kItemWeight : 0);
    const std::optional<int32_t> limit602 = limit(602);
    m_rewards.push_back({602, 1});
    m_weights.push_back(limit602 && count(602) < *limit602 ? kItemWeight : 0);
    m_rewards.push_back({kGoldItem, 3000});
    // Keeps the sum at 90: gold weighs 30 when both items have room, 60 when one has, 90 when
    // neither has.
    m_weights.push_back(kTotalWeight - m_weights[0] - m_weights[1]);
    m_lastReward = {};
}

void CAdSystem::onRewardedVideoLoadFailed()
{
    m_ready = false;
    Fire("EventAdRefresh");
}

void CAdSystem::onRewardedVideoLoaded()
{
    m_ready = true;
    Fire("EventAdRefresh");
}

void CAdSystem::onRewardedVideoCompleted()
{
    // The view is spent before the draw, so it counts even when no reward comes out.
    if (m_viewsLeft > 0)
        --m_viewsLeft;
    Fire("EventAdRefresh");
    const int index = RandWeighted(m_weights);
    if (index < 0)
        return;
    // Set before EventAdRewarded, so its listeners can read the prize through GetLastReward.
    m_lastReward = m_rewards[static_cast<size_t>(index)];
    if (m_hooks.addItem)
        m_hooks.addItem(m_lastReward.itemId, m_lastReward.count);
    Fire("EventAdRewarded");
}

void CAdSystem::onRewardedVideoClosed()
{
    Fire("EventAdRefresh");
}

void CAdSystem::Fire(const char* eventName)
{
    GetKernel()->FireEvent(eventName, 0);
}
