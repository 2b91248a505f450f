#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/IRewardedVideoBridge.h"
#include "framework/kernel/rkRewardedVideoDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The kernel system "AdSystem": the player may watch a few rewarded videos a day and gets a
// randomly drawn item for each one watched to the end. It counts the views left, gives them back
// once per local calendar day of the server time, and tells the screens through the events
// "EventAdRefresh" and "EventAdRewarded".
class CAdSystem : public IEntity, public rkRewardedVideoDelegate {
public:
    struct Reward {
        int32_t itemId = 0;
        int32_t count = 0;
        bool operator==(const Reward&) const = default;
    };
    // What the progression record keeps of this service.
    struct SavedState {
        int64_t refreshTime = 0;
        int32_t videoLimit = 4;
        int32_t videoTimes = 4;
    };
    // The player's items as the rewards need them; the shell wires them to the item settings and
    // the corps' item bank. A hook that is not set counts as no setting and an empty bank.
    struct ItemHooks {
        // The Limit of the item's setting; nothing when the item has no setting.
        std::function<std::optional<int32_t>(int32_t itemId)> itemLimit;
        std::function<int32_t(int32_t itemId)> itemCount;
        std::function<void(int32_t itemId, int32_t count)> addItem;
    };

    CAdSystem(std::unique_ptr<IRewardedVideoBridge> bridge, ItemHooks hooks);

    // Becomes the bridge's delegate and asks for a first video.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // A new progression: four views a day, never refreshed.
    void ResetState();
    void LoadState(const SavedState& state);
    SavedState SaveState() const;

    // Gives the daily views back when the server time (seconds since the epoch) lies on a later
    // local calendar day than the last refresh; a time at or before the last refresh changes
    // nothing.
    void RefreshDaily(int64_t serverTime);

    // Whether the platform offers the service at all; no operation turns it on. Where it is off
    // (every platform this game ships on) the screens keep their rewarded-video buttons hidden.
    bool IsAdEnabled() const { return m_bridge->IsRewardedVideoOffered(); }
    bool IsAdReady() const { return m_bridge->IsRewardedVideoReady(); }
    // Shows a video when views are left and one is ready.
    void ShowAd(const char* placement);
    // The candidate rewards and their weights, offered before a video: two of item 601 and one of
    // item 602 while the bank has room for them, and 3000 gold taking the remaining weight.
    void BuildRewards();

    int32_t GetDailyLimit() const { return m_dailyLimit; }
    int32_t GetViewsLeft() const { return m_viewsLeft; }
    int64_t GetLastRefresh() const { return m_lastRefresh; }
    const std::vector<Reward>& GetRewards() const { return m_rewards; }
    const std::vector<int>& GetWeights() const { return m_weights; }
    // What the last completed video gave; {0, 0} after BuildRewards.
    const Reward& GetLastReward() const { return m_lastReward; }

    void onRewardedVideoLoadFailed() override;
    void onRewardedVideoLoaded() override;
    void onRewardedVideoCompleted() override;
    void onRewardedVideoClosed() override;
    void setDailyLimit(int limit) override { m_dailyLimit = limit; }

private:
    void Fire(const char* eventName);

    std::unique_ptr<IRewardedVideoBridge> m_bridge;
    ItemHooks m_hooks;
    bool m_ready = false;
    int32_t m_dailyLimit = 4;
    int32_t m_viewsLeft = 4;
    int64_t m_lastRefresh = 0;
    std::vector<Reward> m_rewards;
    std::vector<int> m_weights;
    Reward m_lastReward;
};
