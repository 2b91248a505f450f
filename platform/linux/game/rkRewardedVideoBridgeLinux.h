#pragma once

#include "framework/kernel/IRewardedVideoBridge.h"

// Rewarded videos on a Linux desktop: there is no video service, so a video never loads and is
// never ready. The ad service then never shows one, and the screens keep the feature hidden.
class rkRewardedVideoBridgeLinux final : public IRewardedVideoBridge {
public:
    void SetRewardedVideoDelegate(rkRewardedVideoDelegate* delegate) override { m_delegate = delegate; }
    void RemoveRewardedVideoDelegate() override { m_delegate = nullptr; }
    // Reports at once that no video could be loaded.
    void LoadRewardedVideo() override;
    // Nothing is shown: reports the video closed, unwatched.
    void ShowRewardedVideo(const char* placement) override;
    bool IsRewardedVideoReady() const override { return false; }
    bool IsRewardedVideoOffered() const override { return false; }

private:
    rkRewardedVideoDelegate* m_delegate = nullptr;
};
