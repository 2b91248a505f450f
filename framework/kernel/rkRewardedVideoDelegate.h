#pragma once

// How the platform's rewarded-video bridge reports back to the game (the ad service implements
// it). Calls arrive on the main thread.
class rkRewardedVideoDelegate {
public:
    virtual void onRewardedVideoLoadFailed() = 0;
    virtual void onRewardedVideoLoaded() = 0;
    // The video was watched to the end: the reward is due.
    virtual void onRewardedVideoCompleted() = 0;
    virtual void onRewardedVideoClosed() = 0;
    virtual void setDailyLimit(int limit) = 0;

protected:
    ~rkRewardedVideoDelegate() = default;
};
