#pragma once

class rkRewardedVideoDelegate;

// The platform's rewarded videos, as the ad service asks for them. The bridge reports what
// happens to its one delegate.
class IRewardedVideoBridge {
public:
    virtual ~IRewardedVideoBridge() = default;

    virtual void SetRewardedVideoDelegate(rkRewardedVideoDelegate* delegate) = 0;
    virtual void RemoveRewardedVideoDelegate() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo(const char* placement) = 0;
    virtual bool IsRewardedVideoReady() const = 0;
    // Whether the platform offers rewarded videos at all: the ad service's enable switch, fixed
    // for the run.
    virtual bool IsRewardedVideoOffered() const = 0;
};
