// This desktop's game centre: the local player profile made once, its changes, the local
// leaderboards and their view, through the game's bridge.
#include "framework/online/rkGameKitBridge.h"
#include "platform/linux/services/AlertPresenter.h"
#include "platform/linux/services/LocalGameCentre.h"
#include "platform/linux/services/PlayerProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps the callbacks as words in the order they came, so one comparison checks what was reported,
// how often and in which order.
class CentreRecorder : public rkGameKitDelegate {
public:
    void onLocalPlayerAuthenticated(bool error) override { calls.push_back(error ? "authenticated+error" : "authenticated"); }
    void onLocalPlayerAuthenticationChanged() override { calls.push_back("changed"); }
    std::vector<std::string> calls;
};

// The leaderboard view comes out as an alert, so recording alerts gives the tests its text.
class LeaderboardViewRecorder : public IAlertPresenter {
public:
    int Show(const AlertRequest& alert) override
    {
        shown.push_back(alert);
        return 0;
    }
    std::vector<AlertRequest> shown;
};

// A well-formed id: "L:" and 32 hexadecimal digits in either case, 34 characters in all.
const std::string kGoodId = "L:0123456789ABCDEF0123456789abcdef";

class LocalGameCentreTest : public testing::Test {
protected:
    std::string ProfilePath() const { return documents.File(PlayerProfile::kFileName); }
    std::string BoardsPath() const { return documents.File(CLocalLeaderboards::kFileName); }
    // Makes a centre as a new start of the game would. Two centres from here have just the two
    // files in common, so what the second one knows was read from disk.
    CLocalGameCentre NewCentre() const { return CLocalGameCentre(ProfilePath(), BoardsPath()); }

    TempDirectory documents;
    // Belongs to the fixture and so outlives the centres and bridges that the tests make and give
    // its address to.
    CentreRecorder delegate;
};

TEST_F(LocalGameCentreTest, TheFirstSignInMakesTheProfileOnceAndReportsOnTheNextPoll)
{
    rkPlayerInfo first;
    {
        CLocalGameCentre centre = NewCentre();
        rkGameKitBridge bridge(centre);
        EXPECT_FALSE(bridge.GetLocalPlayer(first)) << "nobody is signed in before the authentication";
        // Hands over the delegate and signs the player in. The documents folder is still empty, so
        // the profile is made here, with a new id and the user's alias.
        bridge.Init(&delegate, false);
        EXPECT_TRUE(delegate.calls.empty()) << "the report comes on a later turn of the main loop";
        centre.Poll();
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"authenticated"});
        ASSERT_TRUE(bridge.GetLocalPlayer(first));
    }
    EXPECT_EQ(first.playerID.size(), 34u);
    EXPECT_EQ(first.playerID.compare(0, 2, "L:"), 0) << first.playerID;
    EXPECT_EQ(first.alias, PlayerProfile::UserAlias());
    // Mode 0600. The full permission mask is compared, so a bit for the group or for others fails
    // the test as well.
    EXPECT_EQ(std::filesystem::status(ProfilePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The next run finds the same player.
    CLocalGameCentre again = NewCentre();
    rkGameKitBridge bridge(again);
    bridge.Init(&delegate, false);
    again.Poll();
    rkPlayerInfo second;
    ASSERT_TRUE(bridge.GetLocalPlayer(second));
    EXPECT_EQ(second.playerID, first.playerID);
    EXPECT_EQ(second.alias, first.alias);
}

TEST_F(LocalGameCentreTest, ADamagedProfileLeavesThePlayerSignedOutAndTheFileAsItWas)
{
    // From the second text on, each breaks one rule of the format and keeps the others, so a check
    // that gets lost shows up as a row of its own.
    const char* damaged[] = {
        "garbage",
        "id=L:0123\nalias=Ann\n",                                   // id too short
        "id=X:0123456789ABCDEF0123456789abcdef\nalias=Ann\n",       // wrong prefix
        "id=L:0123456789ABCDEF0123456789abcdeg\nalias=Ann\n",       // not hexadecimal
        "id=L:0123456789ABCDEF0123456789abcdef\n",                  // no alias
        "id=L:0123456789ABCDEF0123456789abcdef\nalias=  \t \n",     // an alias of blanks
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        documents.Write(PlayerProfile::kFileName, text);
        LogCapture log;
        CLocalGameCentre centre = NewCentre();
        centre.SetDelegate(&delegate);
        centre.AuthenticateLocalPlayer(false);
        centre.Poll();
        rkPlayerInfo player;
        EXPECT_FALSE(centre.GetLocalPlayer(player));
        EXPECT_TRUE(delegate.calls.empty());
        EXPECT_EQ(ReadWholeFile(ProfilePath()), text) << "the player's file is theirs to mend";
        // Either wording will do, as the texts do not all fail at the same check.
        EXPECT_TRUE(log.Reported("player profile") || log.Reported("player id")) << "the failure is said";
    }
}

TEST_F(LocalGameCentreTest, AProfileThatCannotBeWrittenLeavesThePlayerSignedOut)
{
    LogCapture log;
    // The centre makes the profile file but not the folder above it, so the write fails here.
    CLocalGameCentre centre(documents.File("missing-folder/player.profile"), BoardsPath());
    centre.SetDelegate(&delegate);
    centre.AuthenticateLocalPlayer(false);
    centre.Poll();
    rkPlayerInfo player;
    EXPECT_FALSE(centre.GetLocalPlayer(player));
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(log.Reported("could not be made"));
}

TEST_F(LocalGameCentreTest, AChangedProfileIsReportedAsTheAccountChanging)
{
    documents.Write(PlayerProfile::kFileName, "id=" + kGoodId + "\nalias=Ann\n");
    CLocalGameCentre centre = NewCentre();
    // Checked before the sign-in and with no delegate set. Were a change queued here, the Poll
    // below would deliver it to the delegate set in between.
    centre.CheckProfile();
    centre.SetDelegate(&delegate);
    centre.Poll();
    EXPECT_TRUE(delegate.calls.empty()) << "before the sign-in the profile is not watched";
    centre.AuthenticateLocalPlayer(false);
    centre.Poll();
    // Drops the "authenticated" of the sign-in, so the steps below compare with their own reports
    // alone.
    delegate.calls.clear();

    // The steps run in order on one centre, and each is a change against the step before, so they
    // cannot be reordered: "still damaged" reports nothing just because the player was already
    // signed out by "the profile damaged". "Mended" signs the player in again without another
    // AuthenticateLocalPlayer, and that too is reported as "changed", not "authenticated".
    struct Case {
        const char* what = nullptr;
        std::string profile; // empty: the file is removed
        bool signedIn = false;
        std::string id;
        std::string alias;
        bool reported = false;
    };
    const std::string otherId = "L:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    const Case cases[] = {
        {"unchanged", "id=" + kGoodId + "\nalias=Ann\n", true, kGoodId, "Ann", false},
        {"another alias", "id=" + kGoodId + "\nalias=Annie\n", true, kGoodId, "Annie", true},
        {"another player", "id=" + otherId + "\nalias=Annie\n", true, otherId, "Annie", true},
        {"the profile damaged", "id=broken\n", false, "", "", true},
        {"still damaged", "id=broken\n", false, "", "", false},
        {"mended", "id=" + otherId + "\nalias=Bob\n", true, otherId, "Bob", true},
        {"removed", "", false, "", "", true},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        if (step.profile.empty())
            std::filesystem::remove(ProfilePath());
        else
            documents.Write(PlayerProfile::kFileName, step.profile);
        LogCapture quiet;
        centre.CheckProfile();
        centre.Poll();
        EXPECT_EQ(delegate.calls, step.reported ? std::vector<std::string>{"changed"} : std::vector<std::string>{});
        delegate.calls.clear();
        // Made anew for each step, so the comparisons below also show that a false GetLocalPlayer
        // leaves id and alias empty.
        rkPlayerInfo player;
        ASSERT_EQ(centre.GetLocalPlayer(player), step.signedIn);
        EXPECT_EQ(player.playerID, step.id);
        EXPECT_EQ(player.alias, step.alias);
    }
}

TEST_F(LocalGameCentreTest, TheBridgeGoingStopsTheReports)
{
    CLocalGameCentre centre = NewCentre();
    {
        rkGameKitBridge bridge(centre);
        bridge.Init(&delegate, false);
    }
    // The bridge went with its sign-in report still waiting. Had its end not cut the tie to the
    // delegate, this Poll would record "authenticated".
    centre.Poll();
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(LocalGameCentreTest, EachPlayerKeepsTheBestScoreAndTheBoardsOutliveTheRun)
{
    documents.Write(PlayerProfile::kFileName, "id=" + kGoodId + "\nalias=Ann\n");
    {
        CLocalGameCentre centre = NewCentre();
        rkGameKitBridge bridge(centre);
        // The score is dropped, not held back for later: if it were kept, Ann's best would read
        // 900 and not 500 at the end.
        bridge.SubmitScore("flint_conquest1_high_scores", 900);
        EXPECT_TRUE(centre.GetLeaderboards().GetScores("flint_conquest1_high_scores").empty())
            << "a score before the sign-in goes nowhere";
        bridge.Init(&delegate, false);
        // No Poll is needed before submitting: the sign-in holds as soon as Init returns, and just
        // its report waits.
        bridge.SubmitScore("flint_conquest1_high_scores", 500);
        bridge.SubmitScore("flint_conquest1_high_scores", 300);
        bridge.SubmitScore("flint_conquest2_high_scores", 40);
    }
    // Another player on the same desktop.
    documents.Write(PlayerProfile::kFileName, "id=L:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\nalias=Bob\n");
    // Signs Bob in from the new profile and adds his score to the boards that the first centre
    // left in the file.
    CLocalGameCentre centre = NewCentre();
    rkGameKitBridge bridge(centre);
    bridge.Init(&delegate, false);
    bridge.SubmitScore("flint_conquest1_high_scores", 700);

    // Reads through one more centre that never signs in, so the scores must come from the file and
    // reading them needs no player. That centre is gone after this statement; the vector is the
    // test's own.
    const std::vector<rkScoreInfo> scores = CLocalGameCentre(ProfilePath(), BoardsPath()).GetLeaderboards().GetScores(
        "flint_conquest1_high_scores");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].alias, "Bob");
    EXPECT_EQ(scores[0].value, 700);
    // The highest value comes first and ranks count from 1, so Bob's 700 is ahead of Ann's 500
    // although hers was sent earlier.
    EXPECT_EQ(scores[0].rank, 1);
    EXPECT_EQ(scores[1].alias, "Ann");
    EXPECT_EQ(scores[1].value, 500) << "the lower score later does not replace the best";
    EXPECT_EQ(scores[1].rank, 2);
    // Boards are kept apart by name: this one holds Ann's 40 and nothing of the other board.
    EXPECT_EQ(centre.GetLeaderboards().GetScores("flint_conquest2_high_scores").size(), 1u);

    LeaderboardViewRecorder presenter;
    CAlertPresenterScope scope(presenter);
    bridge.ShowLeaderboard("flint_conquest1_high_scores");
    bridge.ShowLeaderboard("flint_conquest4_high_scores");
    ASSERT_EQ(presenter.shown.size(), 2u);
    // The "<" marks the line of the signed-in player, here Bob. A board without scores gets a
    // sentence in place of an empty list.
    EXPECT_EQ(presenter.shown[0].message, "1. Bob   700   <\n2. Ann   500\n");
    EXPECT_EQ(presenter.shown[1].message, "No score yet.");
}

TEST_F(LocalGameCentreTest, ALeaderboardFileThatDoesNotParseIsPutAsideAndTheBoardsStartAgain)
{
    documents.Write(CLocalLeaderboards::kFileName, "{\"boards\": [ truncated");
    documents.Write(PlayerProfile::kFileName, "id=" + kGoodId + "\nalias=Ann\n");
    LogCapture log;
    CLocalGameCentre centre = NewCentre();
    // The boards are read when the centre is made, so the failure is logged here already, before
    // anyone signs in.
    EXPECT_TRUE(log.Reported("not a leaderboard file"));
    centre.AuthenticateLocalPlayer(false);
    centre.SubmitScore(120, "flint_conquest3_high_scores");
    // A fresh centre finds the score, so the new boards were written under the usual name, where
    // the damaged text had been.
    EXPECT_EQ(CLocalGameCentre(ProfilePath(), BoardsPath()).GetLeaderboards().GetScores("flint_conquest3_high_scores").size(),
              1u);
    int asides = 0;
    // find() gives 0 just for names that begin with the prefix, and each such name adds 1. The
    // rest of the name is left open.
    for (const auto& entry : std::filesystem::directory_iterator(documents.Path()))
        asides += entry.path().filename().string().find("leaderboards.json.damaged-") == 0;
    EXPECT_EQ(asides, 1) << "the old file is kept aside, not lost";
}

TEST(PlayerAliasTest, AliasesAreCleanedAndCut)
{
    // Blanks go at both ends but stay inside. Control bytes drop out wherever they stand, here a
    // tab and an escape, while the printable "[31m" after the escape remains. The limit counts
    // letters and not bytes, so 64 bytes may be left where plain ASCII leaves 32.
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee  ", "Ann Lee"},
        {"An\tn\x1b[31m", "Ann[31m"},
        {"", ""},
        {" \t ", ""},
        {std::string(40, 'x'), std::string(32, 'x')},
        // 33 two-byte letters: cut to 32 whole letters, never inside one.
        {[] { std::string s; for (int i = 0; i < 33; ++i) s += "\xc3\xa9"; return s; }(),
         [] { std::string s; for (int i = 0; i < 32; ++i) s += "\xc3\xa9"; return s; }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerProfile::CleanAlias(c.text), c.kept) << c.text;
    // CleanAlias may return nothing, but a profile without an alias is refused, so the alias for a
    // new profile must have text.
    EXPECT_FALSE(PlayerProfile::UserAlias().empty());
}

} // namespace
