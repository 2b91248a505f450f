// The session entity as the game centre's delegate: the local player's account checked against
// the headquarters save at start-up, and a changed player passed on to the account binding.
#include "framework/online/EntityMultiplayer.h"
#include "framework/online/IGameCentre.h"
#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A game centre whose player the test sets; reports are made by the test, as the centre would.
class ScriptedGameCentre : public IGameCentre {
public:
    // Keeps the bare pointer, which is how the tests see both the registration made by Init and
    // its removal by Exit.
    void SetDelegate(rkGameKitDelegate* newDelegate) override { delegate = newDelegate; }
    // Only notes the request. No answer comes back by itself, so a test has to call
    // onLocalPlayerAuthenticated on the session to complete a sign-in.
    void AuthenticateLocalPlayer(bool achievements) override { authenticateCalls.push_back(achievements); }
    bool GetLocalPlayer(rkPlayerInfo& out) const override
    {
        // Signed out, the caller's record is left untouched and only the false result tells it
        // that there is no player.
        if (!signedIn)
            return false;
        out = player;
        return true;
    }
    // The pair is stored with the leaderboard first, the reverse of the argument order, to match
    // the order the tests compare.
    void SubmitScore(int64_t score, const std::string& leaderboard) override { scores.emplace_back(leaderboard, score); }
    void ShowLeaderboard(const std::string& leaderboard) override { shown.push_back(leaderboard); }
    void Poll() override { ++polls; }

    rkGameKitDelegate* delegate = nullptr;
    std::vector<bool> authenticateCalls;
    bool signedIn = true;
    rkPlayerInfo player{"L:AAAA", "Ann"};
    std::vector<std::pair<std::string, int64_t>> scores;
    std::vector<std::string> shown;
    int polls = 0;
};

// Records what the check asks of the account binding; its accepting or resetting sets
// "CheckPassed" as the headquarters would.
class AccountRecorder : public IGameCentreAccount {
public:
    explicit AccountRecorder(CTestGameContext& context) : m_context(context) {}
    bool VerifyAccount(const std::string& id, const std::string& name) override
    {
        // The call is noted before the answer is decided, so a refused verification shows in the
        // list as well.
        calls.push_back("verify " + id + " " + name);
        // The flag is raised before returning, so a session that reads it after an accepted
        // verification already finds the save passed and has no reason to reset it. A refusal
        // leaves the flag as it was.
        if (verifyAccepts)
            m_context.SetInt("CheckPassed", 1);
        return verifyAccepts;
    }
    bool OnGameCenterAccount(const std::string& id, const std::string& name) override
    {
        calls.push_back("bind " + id + " " + name);
        return true;
    }
    void ResetHeadquarters() override
    {
        calls.push_back("reset");
        m_context.SetInt("CheckPassed", 1);
    }

    std::vector<std::string> calls;
    bool verifyAccepts = false;

private:
    CTestGameContext& m_context;
};

// The members are built in declaration order and destroyed in reverse. The session comes last
// because it is given the context and the centre, and so it is gone before either of them.
class GameCentreAccountTest : public testing::Test {
protected:
    GameCentreAccountTest()
    {
        // The account is bound before Init, so the binding is in place before any report from the
        // centre can arrive.
        session.SetAccount(&account);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // Init is reported and the test body still runs.
        EXPECT_TRUE(session.Init(nullptr));
    }
    void SetCheckPassed(int value) { context.SetInt("CheckPassed", value); }

    CTestGameContext context{SampleTables()};
    ScriptedGameCentre centre;
    AccountRecorder account{context};
    // The null second argument is the peer link: these tests run the session with a game centre
    // and no transport.
    CEntityMultiplayer session{context, nullptr, &centre};
};

TEST_F(GameCentreAccountTest, InitSignsInWithoutAchievementsAndExitLetsTheCentreGo)
{
    EXPECT_EQ(centre.delegate, &session);
    EXPECT_EQ(centre.authenticateCalls, std::vector<bool>{false});
    ASSERT_NE(session.GetGameKit(), nullptr);
    // The kit takes the leaderboard first and the centre takes the score first, so this also
    // checks that the two are not mixed up on the way.
    session.GetGameKit()->SubmitScore("flint_conquest2_high_scores", 77);
    EXPECT_EQ(centre.scores, (std::vector<std::pair<std::string, int64_t>>{{"flint_conquest2_high_scores", 77}}));
    session.Update(nullptr, 0.016f);
    EXPECT_EQ(centre.polls, 1) << "the centre reports on the frame loop";
    EXPECT_TRUE(session.Exit(nullptr));
    // After Exit the centre must not keep a pointer to a session that may be destroyed next.
    EXPECT_EQ(centre.delegate, nullptr);
    EXPECT_EQ(session.GetGameKit(), nullptr);
}

TEST_F(GameCentreAccountTest, TheSignInChecksTheSaveAgainstTheAccount)
{
    struct Case {
        const char* what = nullptr;
        bool signedIn = false;
        bool error = false;
        // The value of the flag before the sign-in; the recorder may raise it during the case.
        int checkPassed = 0;
        bool verifyAccepts = false;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a save already accepted: the binding hears of the account", true, false, 1, false, {"bind L:AAAA Ann"}},
        {"a foreign save the account accepts", true, false, 0, true, {"verify L:AAAA Ann"}},
        {"a foreign save the account refuses: new headquarters",
         true,
         false,
         0,
         false,
         {"verify L:AAAA Ann", "bind L:AAAA Ann", "reset"}},
        {"a sign-in with an error verifies nothing", true, true, 0, true, {"bind L:AAAA Ann", "reset"}},
        {"nobody signed in: only the reset of a foreign save", false, false, 0, true, {"reset"}},
        {"nobody signed in, save accepted: nothing", false, false, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own context, because an accepted verification or a reset leaves
        // CheckPassed at 1 and would change the next case.
        CTestGameContext caseContext{SampleTables()};
        caseContext.SetInt("CheckPassed", c.checkPassed);
        AccountRecorder caseAccount{caseContext};
        caseAccount.verifyAccepts = c.verifyAccepts;
        ScriptedGameCentre caseCentre;
        caseCentre.signedIn = c.signedIn;
        CEntityMultiplayer entity{caseContext, nullptr, &caseCentre};
        entity.SetAccount(&caseAccount);
        ASSERT_TRUE(entity.Init(nullptr));
        // With the flag at 0 and no error the account is verified first. If it refuses, the
        // account is bound and then the headquarters reset, in that order; if it accepts, neither
        // follows.
        entity.onLocalPlayerAuthenticated(c.error);
        EXPECT_EQ(caseAccount.calls, c.calls);
        EXPECT_EQ(entity.GetLocalPlayer()->GetGameCentreAlias(), c.signedIn ? "Ann" : "");
        // A sign-in with an error still fills in the alias but leaves the id empty, although the
        // binding was called with the id.
        EXPECT_EQ(entity.GetLocalPlayer()->GetGameCentreId(), c.signedIn && !c.error ? "L:AAAA" : "");
    }
}

TEST_F(GameCentreAccountTest, AChangedPlayerReachesTheBindingAndNeverResetsTheHeadquarters)
{
    // With the save already accepted the first sign-in only binds Ann, and that call is cleared so
    // the list starts with the change of player.
    SetCheckPassed(1);
    session.onLocalPlayerAuthenticated(false);
    account.calls.clear();

    centre.player = {"L:BBBB", "Bob"};
    session.onLocalPlayerAuthenticationChanged();
    EXPECT_EQ(account.calls, std::vector<std::string>{"bind L:BBBB Bob"});
    EXPECT_EQ(session.GetLocalPlayer()->GetGameCentreId(), "L:BBBB");
    EXPECT_EQ(session.GetLocalPlayer()->GetGameCentreAlias(), "Bob");

    // While a foreign save waits, a new id is verified too, but nothing is reset.
    account.calls.clear();
    // The recorder still refuses, so the flag stays at 0 throughout. At a sign-in the same state
    // would end in a reset; here the calls must stop after the bind.
    SetCheckPassed(0);
    centre.player = {"L:CCCC", "Cy"};
    session.onLocalPlayerAuthenticationChanged();
    EXPECT_EQ(account.calls, (std::vector<std::string>{"verify L:CCCC Cy", "bind L:CCCC Cy"}));

    account.calls.clear();
    centre.signedIn = false;
    session.onLocalPlayerAuthenticationChanged();
    EXPECT_TRUE(account.calls.empty()) << "a player signed out is no account";
    // Signing out does not wipe the record: it keeps the id of the last player seen.
    EXPECT_EQ(session.GetLocalPlayer()->GetGameCentreId(), "L:CCCC");
}

} // namespace
