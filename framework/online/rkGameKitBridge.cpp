/*
 * Passes the game's requests on to the game centre, skipping null leaderboard names, and clears
 * the delegate on destruction.
 */
#include "framework/online/rkGameKitBridge.h"

#include "framework/online/IGameCentre.h"

rkGameKitBridge::~rkGameKitBridge()
{
    m_centre.SetDelegate(nullptr);
}

void rkGameKitBridge::Init(rkGameKitDelegate* delegate, bool achievements)
{
    // Set before authentication starts, so that a report made during that call already finds it.
    m_centre.SetDelegate(delegate);
    m_centre.AuthenticateLocalPlayer(achievements);
}

bool rkGameKitBridge::GetLocalPlayer(rkPlayerInfo& out) const
{
    return m_centre.GetLocalPlayer(out);
}

void rkGameKitBridge::SubmitScore(const char* leaderboard, int32_t score)
{
    if (leaderboard)
        m_centre.SubmitScore(int64_t(score), leaderboard);
}

void rkGameKitBridge::ShowLeaderboard(const char* leaderboard)
{
    if (leaderboard)
        m_centre.ShowLeaderboard(leaderboard);
}
