#pragma once

#include "framework/online/IGameCentre.h"
#include "platform/linux/services/LocalLeaderboards.h"

#include <string>
#include <vector>

// This desktop's game centre: the local player is the profile in the documents folder, made on
// the first authentication, and the leaderboards are files beside it; the leaderboard view is a
// message box. Reports to the delegate wait for the next Poll, as the platform's arrive on a later
// turn of the main loop, never inside the call that caused them.
class CLocalGameCentre final : public IGameCentre {
public:
    CLocalGameCentre(std::string profilePath, std::string leaderboardPath);
    // Over the files of the documents folder.
    static std::string DocumentsPath(const char* name);

    void SetDelegate(rkGameKitDelegate* delegate) override { m_delegate = delegate; }
    // Reads the profile, or makes it when there is none; the player is authenticated once the
    // profile is kept. A damaged profile, or one that cannot be written, leaves the player signed
    // out with no report, as a player who dismisses the platform's sign-in.
    void AuthenticateLocalPlayer(bool achievements) override;
    bool GetLocalPlayer(rkPlayerInfo& out) const override;
    // Ignored while no player is authenticated.
    void SubmitScore(int64_t score, const std::string& leaderboard) override;
    void ShowLeaderboard(const std::string& leaderboard) override;

    // Reads the profile again (the window calls this when it gets the focus back): another id or
    // alias, or a profile gone, is reported as a change of the local player.
    void CheckProfile();
    // Hands the waiting reports to the delegate.
    void Poll() override;

    const CLocalLeaderboards& GetLeaderboards() const { return m_leaderboards; }

private:
    enum class Report { Authenticated, Changed };

    std::string m_profilePath;
    CLocalLeaderboards m_leaderboards;
    rkGameKitDelegate* m_delegate = nullptr;
    rkPlayerInfo m_player;
    bool m_authenticated = false;
    bool m_authenticationAsked = false;
    std::vector<Report> m_reports;
};
