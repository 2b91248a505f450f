/*
 * Answers a load with failure and a show with closure inside the call itself, if a delegate is
 * set.
 */
#include "platform/linux/game/rkRewardedVideoBridgeLinux.h"

#include "framework/kernel/rkRewardedVideoDelegate.h"

void rkRewardedVideoBridgeLinux::LoadRewardedVideo()
{
    if (m_delegate)
        m_delegate->onRewardedVideoLoadFailed();
}

void rkRewardedVideoBridgeLinux::ShowRewardedVideo(const char*)
{
    if (m_delegate)
        m_delegate->onRewardedVideoClosed();
}
