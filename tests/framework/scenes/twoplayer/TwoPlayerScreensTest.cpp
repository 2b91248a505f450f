// The two-player screens over a session entity whose transport the test plays: the map of
// two-player stages, the host's country choice and wait, and the guest's list of hosts.
#include "framework/data/DataSystem.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/scenes/strategic/MapMarkerFeature.h"
#include "framework/scenes/twoplayer/SceneMultiplayer.h"
#include "framework/scenes/twoplayer/SceneSelectCountry.h"
#include "framework/scenes/twoplayer/SceneSelectHost.h"
#include "framework/scenes/twoplayer/SceneWaitingPlayer.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A transport that records what the session asks of it; the test lists the hosts it "finds".
class ScriptedPeerLink : public IPeerLink {
public:
    // Kept but not owned. The tests raise peer events by calling the session's own handlers.
    void SetDelegate(IPeerLinkDelegate* newDelegate) override { delegate = newDelegate; }
    // Every call is appended, so comparing the whole list also proves that no extra opening took
    // place.
    void Open(bool host, int stage) override { opens.push_back({host, stage}); }
    void Close() override { ++closes; }
    void Connect(const std::string& peerName) override { connects.push_back(peerName); }
    void Disconnect() override {}
    void SendPacket(const uint8_t*, int, const std::string&) override {}
    std::vector<std::string> GetFoundPeers() const override { return found; }
    std::string GetDeviceName() const override { return "This desk"; }
    int32_t GetIdentifierHash() const override { return 1234; }

    // The defaulted comparison lets a whole vector of openings be checked in a single EXPECT_EQ.
    struct Opening {
        bool host = false;
        int stage = 0;
        bool operator==(const Opening&) const = default;
    };
    IPeerLinkDelegate* delegate = nullptr;
    std::vector<Opening> opens;
    int closes = 0;
    std::vector<std::string> connects;
    std::vector<std::string> found;
};

class TwoPlayerScreensTest : public ScreenTest {
protected:
    TwoPlayerScreensTest()
    {
        // The context has to exist before the session entity, which is constructed on a reference
        // to it.
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        // Ownership passes to the kernel. m_session is only a borrowed pointer, good until the
        // entities are released.
        m_session = static_cast<CEntityMultiplayer*>(
            m_kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>(*m_context, &m_link)));
    }
    // The kernel belongs to the base fixture and outlives this class's members, while the session
    // entity was built on m_context and m_link. Releasing the entities here, before those members
    // are destroyed, keeps the session from outliving what it refers to.
    ~TwoPlayerScreensTest() override { m_kernel->ReleaseAllEntities(); }

    // Gives null when the opened scene is not of the requested type, so callers that use the
    // pointer assert it first. One frame has already run by the time it returns.
    template <class Screen> Screen* OpenWith(const char* name, const CVarSet& args = CVarSet())
    {
        auto* screen = dynamic_cast<Screen*>(m_kernel->OpenScene(name, args));
        Frame();
        return screen;
    }
    // The hosts the guest's browser lists now.
    void Find(std::vector<std::string> names)
    {
        // The list is replaced before the session is told, because the news carries no names: they
        // have to be read back through GetFoundPeers.
        m_link.found = std::move(names);
        m_session->OnPeerListChanged();
    }
    // A missing child or one that is not a label gives "?", which fails the comparison with a
    // readable value. The row itself is dereferenced unchecked, so callers assert the item count
    // first.
    static std::string RowText(CRepeater* rows, int index, const char* label)
    {
        auto* text = dynamic_cast<CLabel*>(rows->GetItem(index)->GetChild(label));
        return text ? text->GetText() : "?";
    }

    ScriptedPeerLink m_link;
    std::unique_ptr<CKernelGameContext> m_context;
    CEntityMultiplayer* m_session = nullptr;
};

// The tests expect the text after the colon as the player's name. The 201 and 202 before it match
// the ids of the two stages on the map.
const std::string kFirstHost = "7001,4.201:Ann's desk";
const std::string kSecondHost = "7002,9.202:Bob's laptop";

TEST_F(TwoPlayerScreensTest, TheGuestListsTheHostsFoundAndJoinsTheOneTappedOnce)
{
    auto* screen = OpenWith<CSceneSelectHost>("SceneSelectHost");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_link.opens, (std::vector<ScriptedPeerLink::Opening>{{false, 0}})) << "a guest session for no stage";
    auto* rows = dynamic_cast<CRepeater*>(Control(screen, "rpt_hosts"));
    ASSERT_NE(rows, nullptr);

    Find({kFirstHost, kSecondHost});
    ASSERT_EQ(rows->GetItemCount(), 2);
    EXPECT_EQ(RowText(rows, 0, "lbl_battlename"), "Riverbend Duel");
    EXPECT_EQ(RowText(rows, 0, "lbl_playername"), "Ann's desk");
    EXPECT_EQ(RowText(rows, 1, "lbl_battlename"), "Highland Duel");

    // The first host leaves: one row, the remaining host at index 0.
    Find({kSecondHost});
    ASSERT_EQ(rows->GetItemCount(), 1);
    EXPECT_EQ(RowText(rows, 0, "lbl_playername"), "Bob's laptop");
    // The button's user data holds the row index as a pointer value, so index 0 reads as nullptr.
    // Bob's host sat at index 1 before the first one left; a button still carrying 1 would point
    // past the end of the one-row list.
    EXPECT_EQ(rows->GetItem(0)->GetChild("btn_ok")->GetUserData(), nullptr) << "row 0 carries index 0";

    // Only index 0 is valid now, so 3 stands for a tap that arrives after the list has shrunk.
    screen->Join(3);
    EXPECT_TRUE(m_link.connects.empty()) << "a row no longer listed is ignored";
    screen->Join(0);
    screen->Join(0);
    EXPECT_EQ(m_link.connects, std::vector<std::string>{kSecondHost}) << "a second tap while joining does nothing";
    EXPECT_EQ(dynamic_cast<CLabel*>(Control(screen, "lbl_state"))->GetText(), "Connecting...");

    // The joining state and the label are checked at once, the message box only after a frame has
    // run.
    m_session->OnInvitationFailed(kSecondHost);
    EXPECT_FALSE(screen->IsJoining());
    EXPECT_EQ(dynamic_cast<CLabel*>(Control(screen, "lbl_state"))->GetText(), "");
    Frame();
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneSelectHost::kCannotConnectBox);
    // The expected count of 2 includes the attempt that failed.
    screen->Join(0);
    EXPECT_EQ(m_link.connects.size(), 2u) << "after a failure the player may try again";
}

TEST_F(TwoPlayerScreensTest, AListedGamesStageAndDeviceNameAreReadWithoutOverlapping)
{
    auto* screen = OpenWith<CSceneSelectHost>("SceneSelectHost");
    ASSERT_NE(screen, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(Control(screen, "rpt_hosts"));
    ASSERT_NE(rows, nullptr);
    Find({"7001,4.201:Workshop desktop"});
    // The positions and sizes compared below come from the layout, so a frame runs before they are
    // read.
    Frame();
    ASSERT_EQ(rows->GetItemCount(), 1);
    const auto* stage = dynamic_cast<const CLabel*>(rows->GetItem(0)->GetChild("lbl_battlename"));
    const auto* device = dynamic_cast<const CLabel*>(rows->GetItem(0)->GetChild("lbl_playername"));
    ASSERT_TRUE(stage && device);
    // Each text as drawn: from its label's left edge, as wide as the text, as high as the label.
    const auto drawn = [](const CLabel& label) {
        return GuiRect{label.GetX(), label.GetY(), label.GetTextWidth(), label.GetArrangedSize().h};
    };
    const GuiRect a = drawn(*stage);
    const GuiRect b = drawn(*device);
    // An empty stage name would have no width, and the overlap check could then pass without
    // proving anything.
    ASSERT_GT(a.w, 0.0f);
    // Two rectangles overlap only when their spans cross on both axes. The comparisons are strict,
    // so touching edges count as apart: a text from 10 that is 50 wide does not overlap one that
    // starts at 60.
    const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    EXPECT_FALSE(overlap) << "stage name at " << a.x << "," << a.y << " (" << a.w << " x " << a.h << "), device name at "
                          << b.x << "," << b.y << " (" << b.w << " x " << b.h << ")";
}

TEST_F(TwoPlayerScreensTest, ClosingTheHostListOrTheWaitByButtonOrBackKeyEndsTheSession)
{
    struct Case {
        const char* screen = nullptr;
        bool byBackKey = false;
    };
    const Case cases[] = {
        {"SceneSelectHost", false}, {"SceneSelectHost", true}, {"SceneWaitingPlayer", false}, {"SceneWaitingPlayer", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.byBackKey ? " by the back key" : " by its button"));
        // The country choice opens the host's session before the wait; the host list its own.
        m_session->SetupSession(true, 201);
        OpenWith<CSceneFormBase>(c.screen);
        // Taken once the screen is open, so that only closings caused by dismissing it are
        // measured. The total also runs on from case to case, as all four share one link.
        const int closes = m_link.closes;
        if (c.byBackKey)
            m_kernel->GetTopScene()->OnBack(m_kernel.get());
        else
            Click("inner_winbtn_close");
        Frame();
        EXPECT_EQ(m_kernel->FindScene(c.screen), nullptr);
        // Exactly one more: closing the link twice fails here just as not closing it does.
        EXPECT_EQ(m_link.closes, closes + 1);
        EXPECT_FALSE(m_session->IsSessionOpen());
    }
}

TEST_F(TwoPlayerScreensTest, AGuestWhoseHostGoesAwayBeforeTheBattleIsToldAndMayJoinAnother)
{
    auto* screen = OpenWith<CSceneSelectHost>("SceneSelectHost");
    ASSERT_NE(screen, nullptr);
    Find({kFirstHost, kSecondHost});
    screen->Join(0);
    // Connection and loss both arrive before another frame runs, so the guest loses the host while
    // still on the list screen.
    m_session->OnPeerConnected(kFirstHost);
    m_session->OnPeerDisconnected(kFirstHost);
    Frame();
    EXPECT_EQ(m_kernel->QueryInt("MsgBoxId"), CSceneSelectHost::kHostLostBox);
    EXPECT_FALSE(screen->IsJoining());
    EXPECT_EQ(m_session->GetRemotePlayer(), nullptr);
    // Losing the host does not change the list of found peers, so index 1 still means the second
    // host. The tap also shows that the earlier join no longer blocks a new one.
    screen->Join(1);
    EXPECT_EQ(m_link.connects, (std::vector<std::string>{kFirstHost, kSecondHost}));
}

TEST_F(TwoPlayerScreensTest, TheHostPicksTheSecondCountryAndWaitsForAGuest)
{
    CVarSet stage;
    // The stage id is passed by position, as the first and only argument of the scene.
    stage.AddInt(201);
    auto* choice = OpenWith<CSceneSelectCountry>("SceneSelectCountry", stage);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetSelected(), 0) << "the first country is chosen at first";
    EXPECT_TRUE(Control(choice, "gbox_country1")->GetChild("img_sel")->IsVisible());
    EXPECT_FALSE(Control(choice, "gbox_country2")->GetChild("img_sel")->IsVisible());
    EXPECT_EQ(dynamic_cast<CLabel*>(Control(choice, "gbox_country2")->GetChild("lbl_country_name"))->GetText(),
              "Ostmark");

    Click("btn_country2");
    EXPECT_TRUE(Control(choice, "gbox_country2")->GetChild("img_sel")->IsVisible());
    Click("btn_ok");
    Frame();
    // The choice is handed on through kernel variables. Tapping the second country leaves 2 in
    // PlayerCountryID, whereas GetSelected counts from 0.
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 201);
    EXPECT_EQ(m_kernel->QueryInt("PlayerCountryID"), 2);
    // Compared after the waiting screen has come up, so the single entry also shows that the wait
    // opens no second session.
    EXPECT_EQ(m_link.opens, (std::vector<ScriptedPeerLink::Opening>{{true, 201}}));
    EXPECT_EQ(m_kernel->FindScene("SceneSelectCountry"), nullptr);
    ASSERT_NE(m_kernel->FindScene("SceneWaitingPlayer"), nullptr);

    // The host gives up waiting: the session ends.
    Click("inner_winbtn_close");
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneWaitingPlayer"), nullptr);
    EXPECT_EQ(m_link.closes, 1);
    EXPECT_FALSE(m_session->IsSessionOpen());
}

TEST_F(TwoPlayerScreensTest, AStageIsTappedOnItsMarkerOrOnItsName)
{
    auto* map = OpenWith<CSceneMultiplayer>("SceneMultiplayer");
    ASSERT_NE(map, nullptr);
    IMapFeature* stage = map->GetFeatureMap()->FindFeature(201, CSceneMultiplayer::kStageLayer);
    ASSERT_NE(stage, nullptr);
    // HitTest is given scaled coordinates while the feature's position and the offsets are in map
    // units, hence the factor. A ratio that is not above zero counts as 1.
    const float v = m_kernel->GetPixelRatio() > 0 ? m_kernel->GetPixelRatio() : 1.0f;
    struct Case {
        const char* where = nullptr;
        float dx = 0;
        float dy = 0;
        bool hit = false;
    };
    // Map units from the marker's middle; the name's ribbon is 200 wide and starts 35 below it.
    const Case cases[] = {
        {"the middle", 0, 0, true},
        {"the marker's top left corner", -25, -25, true},
        {"the name", 0, 45, true},
        {"the name's left end", -99, 40, true},
        {"the name's right end", 99, 40, true},
        {"past the name's right end", 101, 40, false},
        {"well above the marker", 0, -80, false},
        {"right of the marker, above the name", 60, 0, false},
        {"well below the name", 0, 120, false},
    };
    // The 200 wide ribbon reaches 100 to either side of the middle, so at 40 below, which is 5
    // inside its top edge, an offset of 99 hits and 101 misses. The point 60 to the right at
    // height 0 lies within the ribbon's width but above its top, and beyond the marker.
    for (const Case& c : cases)
        EXPECT_EQ(stage->HitTest(m_kernel.get(), v * (stage->x + c.dx), v * (stage->y + c.dy)), c.hit) << c.where;
}

TEST_F(TwoPlayerScreensTest, AStageThatIsNoTwoCountryStageHostsNothing)
{
    for (int stageId : {0, 5, 999}) {
        SCOPED_TRACE(stageId);
        CVarSet stage;
        stage.AddInt(stageId);
        // The returned pointer is ignored on purpose: the scene is expected to close itself, and
        // the lookup by name below checks that.
        OpenWith<CSceneSelectCountry>("SceneSelectCountry", stage);
        Frame();
        EXPECT_EQ(m_kernel->FindScene("SceneSelectCountry"), nullptr);
        EXPECT_TRUE(m_link.opens.empty());
        EXPECT_TRUE(m_logCapture.Reported("no two-country stage"));
    }
}

TEST_F(TwoPlayerScreensTest, TheMapShowsTheTwoPlayerStagesAndLeadsToHostingAndJoining)
{
    auto* map = OpenWith<CSceneMultiplayer>("SceneMultiplayer");
    ASSERT_NE(map, nullptr);
    std::vector<int> stages;
    // The cast keeps only the stage features, whatever else the map holds. The expected vector
    // fixes their order too, 201 before 202.
    for (const auto& feature : map->GetFeatureMap()->GetFeatures()) {
        if (dynamic_cast<const CMapStageFeature*>(feature.get()))
            stages.push_back(feature->id);
    }
    EXPECT_EQ(stages, (std::vector<int>{201, 202}));

    // A tap on the first stage's marker, through the kernel.
    float x = 925 * m_kernel->GetPixelRatio();
    float y = 475 * m_kernel->GetPixelRatio();
    // Rewrites x and y in place, from scaled map coordinates to the screen position that the
    // kernel's touch calls take.
    map->GetFeatureMap()->GetCamera()->ProjectToScreen(x, y);
    std::printf("stage tap at %.1f %.1f\n", x, y);
    // The same touch id begins and ends at the same point, which makes this a tap and not a drag.
    m_kernel->OnTouchBegan(1, x, y);
    m_kernel->OnTouchEnded(1, x, y);
    Frame();
    auto* choice = dynamic_cast<CSceneSelectCountry*>(m_kernel->FindScene("SceneSelectCountry"));
    ASSERT_NE(choice, nullptr);
    Click("inner_winbtn_close");
    Frame();
    EXPECT_TRUE(m_link.opens.empty()) << "closing the choice hosts nothing";

    // The join button belongs to the map, so the country choice has to be closed before this
    // click.
    Click("btn_join");
    Frame();
    EXPECT_NE(m_kernel->FindScene("SceneSelectHost"), nullptr);
}

} // namespace
