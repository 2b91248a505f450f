/*
 * Keeps the signed-in state and a copy of the profile in memory, and gates score submission on
 * them. Authentication and the later profile check update that state and queue reports; Poll
 * delivers these to the delegate. Scores go to the leaderboards under the id and alias of the
 * copy.
 */
#include "platform/linux/services/LocalGameCentre.h"

#include "platform/linux/services/AlertPresenter.h"
#include "platform/linux/services/PlayerProfile.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

CLocalGameCentre::CLocalGameCentre(std::string profilePath, std::string leaderboardPath)
    : m_profilePath(std::move(profilePath)), m_leaderboards(std::move(leaderboardPath))
{
    m_leaderboards.Load();
}

std::string CLocalGameCentre::DocumentsPath(const char* name)
{
    rkFileUtils* files = rkFileUtils::GetInstance();
    return files ? files->GetWritablePath(name) : std::string();
}

void CLocalGameCentre::AuthenticateLocalPlayer(bool)
{
    // Set before the outcome is known, so after a failed sign-in CheckProfile can still pick up a
    // profile that has become readable.
    m_authenticationAsked = true;
    rkPlayerInfo profile;
    switch (PlayerProfile::Load(m_profilePath, profile)) {
    case PlayerProfile::LoadResult::Loaded:
        break;
    case PlayerProfile::LoadResult::Damaged:
        m_authenticated = false;
        return;
    case PlayerProfile::LoadResult::Missing:
        profile.playerID = PlayerProfile::NewPlayerId();
        profile.alias = PlayerProfile::UserAlias();
        // A new profile counts only once it is on disk; otherwise the next run would make another
        // id and the player's scores would belong to a stranger.
        if (profile.playerID.empty() || !PlayerProfile::Save(m_profilePath, profile)) {
            LogError("the local player profile could not be made: the player stays signed out");
            m_authenticated = false;
            return;
        }
        LogInfo("a new local player profile for \"%s\"", profile.alias.c_str());
        break;
    }
    m_player = profile;
    m_authenticated = true;
    m_reports.push_back(Report::Authenticated);
}

bool CLocalGameCentre::GetLocalPlayer(rkPlayerInfo& out) const
{
    if (!m_authenticated)
        return false;
    out = m_player;
    return true;
}

void CLocalGameCentre::SubmitScore(int64_t score, const std::string& leaderboard)
{
    if (!m_authenticated || leaderboard.empty())
        return;
    if (!m_leaderboards.Submit(leaderboard, m_player, score))
        LogError("the score %lld on %s could not be kept", static_cast<long long>(score), leaderboard.c_str());
}

void CLocalGameCentre::ShowLeaderboard(const std::string& leaderboard)
{
    std::string rows;
    for (const rkScoreInfo& score : m_leaderboards.GetScores(leaderboard)) {
        rows += std::to_string(score.rank) + ". " + score.alias + "   " + std::to_string(score.value);
        // Matched by id, not alias, since two players may share a display name.
        if (m_authenticated && score.playerID == m_player.playerID)
            rows += "   <";
        rows += "\n";
    }
    (void)GetAlertPresenter().Show({"Leaderboard", rows.empty() ? "No score yet." : rows, {"OK"}});
}

void CLocalGameCentre::CheckProfile()
{
    if (!m_authenticationAsked)
        return;
    rkPlayerInfo profile;
    const bool loaded = PlayerProfile::Load(m_profilePath, profile) == PlayerProfile::LoadResult::Loaded;
    // Nothing to report when the player was and stays signed out, or when both id and alias are
    // the same. A new alias under the same id goes on to the report. A damaged file counts as
    // signed out here, just like a missing one, and no new profile is made.
    if (loaded == m_authenticated &&
        (!loaded || (profile.playerID == m_player.playerID && profile.alias == m_player.alias)))
        return;
    m_authenticated = loaded;
    m_player = loaded ? profile : rkPlayerInfo{};
    m_reports.push_back(Report::Changed);
}

void CLocalGameCentre::Poll()
{
    // A delegate may ask for more while it is told: take the list first.
    std::vector<Report> reports;
    // Reports queued by a delegate during the loop land in the emptied member and wait for the
    // next Poll.
    reports.swap(m_reports);
    for (Report report : reports) {
        // Without a delegate the reports are dropped, not kept for one set later.
        if (!m_delegate)
            continue;
        if (report == Report::Authenticated)
            m_delegate->onLocalPlayerAuthenticated(false);
        else
            m_delegate->onLocalPlayerAuthenticationChanged();
    }
}
