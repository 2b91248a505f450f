// The player's walk: a campaign stage played in the real window by clicks alone, through every
// action of the battle's bottom bar (select, move, attack, recruit, build, fortify, card, item,
// undo, unit information), the computer's turn, the result and the way back to the campaign; at a
// first run's 1280 x 800 and after resizes to a narrow and a wide window. Any error line in the
// game's log or a crash fails it, and every selection the log reports must be the cell under the
// cursor.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/GameProgress.h"
#include "framework/progress/Corps.h"
#include "framework/progress/ItemBank.h"
#include "tests/platform/linux/HeadlessStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Last: it brings Xlib's macros.
#include "tests/platform/linux/RealWindow.h"

namespace {

using namespace window_test;

// The layout's design height of the tablet layout class, whatever the window's size.
constexpr float kDesignHeight = 900;

// Where the controls stand, in design points from the middle of the screen (pop-ups are centred)
// or from its bottom, from the layouts of the screens.
struct Offset {
    float x = 0;
    float y = 0;
};
constexpr Offset kTurnStartOk{299, 182};
constexpr Offset kMessageBoxConfirm{105, 98};
constexpr Offset kMessageBoxPaper{0, 45};
// A pop-up that carries an action: its window's size and its action's button.
struct Popup {
    float width = 0;
    float height = 0;
    Offset action{};
};
// Recruit, build and card: 1000 x 600 windows whose list's second row is the second card.
constexpr Popup kListPopup{1000, 600, {386, 247}};
constexpr Offset kSecondCard{-270, -96};
constexpr Popup kFortifyPopup{900, 480, {335, 187}};
constexpr Popup kItemPopup{860, 460, {299, 177}};
// The close button at the foot of the victory and the defeat pop-ups.
constexpr Offset kVictoryClose{0, 294};
constexpr Offset kDefeatClose{0, 174};
constexpr Offset kStoryClose{324, 224};
// The bottom bar: buttons 88 wide, 6 apart, centred, their middles this far above the bottom.
constexpr float kBarButtonPitch = 94;
constexpr float kBarMiddleFromBottom = 56;
// The end-turn button's middle from the bottom right corner.
constexpr Offset kEndTurnFromCorner{-67.5f, -65};
// A point of the campaign screen's stage list right of its rows, parchment there and open map elsewhere.
constexpr Offset kStageListPaper{414, 100};

constexpr int kFieldDressing = 601;

// The stage 3 battle at its last round, arranged so that one turn holds every action: an enemy army
// stands beside one of the player's armies, which is wounded; another of the player's armies can
// march; the capital is empty, holds cards and may recruit; open land of it may take a building.
struct WalkStage {
    int army = -1;
    int enemy = -1;
    int marcher = -1;
    int marchTarget = -1;
    int capital = -1;
    int buildSite = -1;
};

bool IsOpenLand(const CUnitArea* area)
{
    return area && area->IsInPlay() && !area->IsSea() && !area->GetArmy() && !area->GetBuilding();
}

// Writes campaign.sav and a corps holding field dressings into the documents folder.
void PrepareTheWalk(const std::string& documents, WalkStage& walk)
{
    CStage stage(documents, kPlainStage);
    ASSERT_TRUE(stage.New());
    CEntityMap& map = stage.Map();
    CUnitCountry& player = stage.Player();
    CUnitCountry* enemyCountry = nullptr;
    CUnitArea* enemyHome = nullptr;
    std::vector<CUnitArea*> ready;
    for (int id = 0; id < map.GetNumAreas(); ++id) {
        CUnitArea* area = map.GetArea(id);
        const CUnitArmy* army = area ? area->GetArmy() : nullptr;
        if (!army || army->IsStationaryType())
            continue;
        if (army->GetOwner() == &player && area->HasArmyToAct())
            ready.push_back(area);
        else if (army->GetOwner() != &player && !enemyHome) {
            enemyHome = area;
            enemyCountry = army->GetOwner();
        }
    }
    ASSERT_GE(ready.size(), 2u) << "two of the player's armies";
    ASSERT_NE(enemyHome, nullptr);
    // The one that strikes its neighbours fights; another marches.
    const auto close = std::find_if(ready.begin(), ready.end(),
                                    [](const CUnitArea* area) { return area->GetArmy()->GetMinRange() <= 1; });
    ASSERT_NE(close, ready.end());
    CUnitArea& army = **close;
    CUnitArea& marcher = *ready[close == ready.begin() ? 1 : 0];

    // The enemy army moves beside the first army, into land of its own.
    CUnitArea* beside = nullptr;
    for (int side = 0; side < 6 && !beside; ++side) {
        CUnitArea* neighbour = army.GetNeighbour(side);
        if (IsOpenLand(neighbour) && neighbour->GetCityLink() != player.GetCapitalArea())
            beside = neighbour;
    }
    ASSERT_NE(beside, nullptr);
    std::unique_ptr<CUnitArmy> enemy = enemyHome->ClearArmy();
    ASSERT_TRUE(beside->PlaceArmy(enemy));
    beside->SetListedOwner(enemyCountry);
    army.GetArmy()->SetHPPercent(60);

    map.SelectAreaByID(army.GetID());
    ASSERT_TRUE(map.IsAttackableArea(beside->GetID())) << "the enemy stands within reach";
    map.UnselectArea();
    map.SelectAreaByID(marcher.GetID());
    for (int target : map.GetMoveList()) {
        if (walk.marchTarget < 0 && IsOpenLand(map.GetArea(target)))
            walk.marchTarget = target;
    }
    map.UnselectArea();
    ASSERT_GE(walk.marchTarget, 0);

    const CUnitArea* capital = player.GetCapitalArea();
    ASSERT_NE(capital, nullptr);
    ASSERT_EQ(capital->GetArmy(), nullptr) << "a city recruits when it is empty";
    for (int id = 0; id < map.GetNumAreas() && walk.buildSite < 0; ++id) {
        const CUnitArea* area = map.GetArea(id);
        const CUnitArea* city = area ? area->GetCityLink() : nullptr;
        if (IsOpenLand(area) && city && city->GetOwner() == &player && area->CanBuildOnLinkedCity(false) &&
            id != walk.marchTarget)
            walk.buildSite = id;
    }
    ASSERT_GE(walk.buildSite, 0);

    walk.army = army.GetID();
    walk.enemy = beside->GetID();
    walk.marcher = marcher.GetID();
    walk.capital = capital->GetID();
    // The last round: after the computer's turn the battle has its result.
    stage.Kernel().SetInt("GameRound", stage.Battle().GetHeader().roundLimit);
    ASSERT_TRUE(stage.Battle().SaveGame("campaign.sav"));

    CCorps* corps = CGame(stage.Kernel()).GetPlayerCorps();
    ASSERT_NE(corps, nullptr);
    corps->GetItemBank()->AddItem(kFieldDressing, 2);
    SaveAll(stage.Kernel());
}

class PlayersWalk : public WindowSmoke {
protected:
    float Scale() const { return float(m_height) / kDesignHeight; }
    float DesignWidth() const { return float(m_width) / Scale(); }

    void ClickAt(float x, float y)
    {
        MoveTo(m_display, m_window, int(x), int(y));
        Click(m_display, Button1);
        XFlush(m_display);
    }
    void ClickFromMiddle(Offset offset)
    {
        ClickAt((DesignWidth() / 2 + offset.x) * Scale(), (kDesignHeight / 2 + offset.y) * Scale());
    }
    // A tap on the map: the camera springs back after it.
    void TapMap(std::pair<int, int> point)
    {
        ClickAt(float(point.first), float(point.second));
        m_where->SettleAfterTap();
    }
    void ClickArea(int areaId) { TapMap(m_where->WindowPoint(*m_where->Map().GetArea(areaId))); }
    // The window after that many more frames, kept under the walk's name for it.
    Frame Shown(int frames, const std::string& name) { return WindowSmoke::Shown(frames, "walk_" + name); }
    bool ParchmentAt(const Frame& frame, Offset fromMiddle) const
    {
        return IsPaperAt(frame, int((DesignWidth() / 2 + fromMiddle.x) * Scale()),
                         int((kDesignHeight / 2 + fromMiddle.y) * Scale()));
    }

    // The game's selections, as its log reports them: "area N (column C, row R) selected, offering:
    // the bar's buttons".
    int Selections() const { return Mentions(Err(), kSelected); }
    bool WaitForSelection(int before, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        return WaitFor(limit, [&] { return Selections() > before; });
    }
    // The last selection line, whole.
    std::string LastSelection() const
    {
        const std::string err = Err();
        const size_t at = err.rfind(kSelected);
        if (at == std::string::npos)
            return "";
        const size_t start = err.rfind('\n', at);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const size_t end = err.find('\n', at);
        return err.substr(from, end == std::string::npos ? end : end - from);
    }
    bool LastSelectionIs(int areaId) const
    {
        return LastSelection().starts_with("[info] area " + std::to_string(areaId) + " (");
    }
    // The bar's buttons the last selection offered, in their order.
    std::vector<std::string> Offered() const
    {
        const std::string line = LastSelection();
        const size_t at = line.find(kSelected);
        std::istringstream words(at == std::string::npos ? "" : line.substr(at + std::strlen(kSelected)));
        std::vector<std::string> buttons;
        for (std::string word; words >> word;)
            buttons.push_back(word);
        return buttons;
    }

    // Clicks the area where the headless stage says the game draws it; the game must report that
    // very area selected.
    void Select(int areaId, const std::string& step)
    {
        const CUnitArea& area = *m_where->Map().GetArea(areaId);
        const std::pair<int, int> point = m_where->WindowPoint(area);
        const int before = Selections();
        TapMap(point);
        EXPECT_TRUE(WaitForSelection(before)) << step << ": the click at " << point.first << "," << point.second
                                              << " over area " << areaId << " selected nothing";
        EXPECT_TRUE(LastSelectionIs(areaId))
            << step << ": the click at " << point.first << "," << point.second << " (window " << m_width << " x "
            << m_height << ") over area " << areaId << " (column " << area.GetColumn() << ", row " << area.GetRow()
            << ") selected another cell: " << LastSelection();
        Shown(10, step);
    }
    // A click on the selected area drops the selection; a click on another selects that one, which
    // the next click drops. (The back key would open the pause when nothing is selected.)
    void Deselect(int areaId, const std::string& step)
    {
        const int before = Selections();
        ClickArea(areaId);
        if (WaitForSelection(before, std::chrono::seconds(3)))
            ClickArea(areaId);
        Shown(10, step);
    }
    // Clicks the bar's button among those the last selection offered; false when it offered none.
    bool PressBar(const std::string& id, const std::string& step)
    {
        const std::vector<std::string> offered = Offered();
        const auto found = std::find(offered.begin(), offered.end(), id);
        EXPECT_NE(found, offered.end()) << step << ": the bar offers no " << id << ": " << LastSelection();
        if (found == offered.end())
            return false;
        const float index = float(found - offered.begin());
        const float x = DesignWidth() / 2 + (index - float(offered.size() - 1) / 2) * kBarButtonPitch;
        ClickAt(x * Scale(), (kDesignHeight - kBarMiddleFromBottom) * Scale());
        Shown(20, step);
        return true;
    }
    bool Offers(const std::string& id) const
    {
        const std::vector<std::string> offered = Offered();
        return std::find(offered.begin(), offered.end(), id) != offered.end();
    }
    // A pop-up's action that changes the battle: the pop-up closes; a refused one stays open, and
    // the back key then closes it.
    void Carry(const Popup& popup, const std::string& step)
    {
        ClickFromMiddle(popup.action);
        const Frame after = Shown(30, step);
        const bool open = ParchmentAt(after, {-popup.width / 2 + 30, popup.height / 2 - 30});
        EXPECT_FALSE(open) << step << " was refused\n" << Err();
        if (open) {
            PressEscape();
            Shown(20, step + "_closed");
        }
    }
    void Resize(int width, int height)
    {
        ResizeWindow(m_display, m_window, width, height);
        m_width = width;
        m_height = height;
        m_where->ResizeWindow(width, height);
    }

    // A first run's window: the saved battle opens over the menu, and takes a click on the area
    // once it is ready for one.
    void OpenTheWalkAndSelect(int areaId)
    {
        m_where = std::make_unique<CStage>(Documents(), kPlainStage);
        ASSERT_TRUE(m_where->Load("campaign.sav"));
        ASSERT_NO_FATAL_FAILURE(StartGame({"--save", "campaign.sav"}));
        ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
        const std::pair<int, int> point = m_where->WindowPoint(*m_where->Map().GetArea(areaId));
        for (int attempt = 0; attempt < 10 && Selections() == 0; ++attempt) {
            Shown(60, "opening");
            TapMap(point);
            WaitForSelection(0, std::chrono::seconds(5));
        }
        ASSERT_GT(Selections(), 0) << "the battle took no click\n" << GameReport();
    }

    static constexpr const char* kSelected = " selected, offering:";
    std::unique_ptr<CStage> m_where;
    int m_width = kWindowWidth;
    int m_height = kWindowHeight;
};

TEST_F(PlayersWalk, PlaysAStageByClicksThroughEveryActionAtThreeShapes)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    WalkStage walk;
    ASSERT_NO_FATAL_FAILURE(PrepareTheWalk(Documents(), walk));
    ASSERT_NO_FATAL_FAILURE(OpenTheWalkAndSelect(walk.army));

    // The wounded army: its information, then it strikes the enemy beside it, fortifies its
    // ground and takes a field dressing.
    EXPECT_TRUE(LastSelectionIs(walk.army)) << "the click selected another cell: " << LastSelection();
    if (PressBar("btn_unitinfo", "unit_info")) {
        PressEscape();
        Shown(20, "unit_info_closed");
    }
    ClickArea(walk.enemy);
    Shown(150, "attacked");
    Select(walk.army, "attacker");
    if (PressBar("btn_defense", "fortify")) {
        Carry(kFortifyPopup, "fortified");
        EXPECT_FALSE(Offers("btn_defense")) << "the area is fortified: " << LastSelection();
    }
    if (PressBar("btn_useitem", "item"))
        Carry(kItemPopup, "item_used");

    // Another army marches, and the march is taken back.
    Select(walk.marcher, "marcher");
    int before = Selections();
    ClickArea(walk.marchTarget);
    EXPECT_TRUE(WaitForSelection(before, std::chrono::seconds(60)));
    EXPECT_TRUE(LastSelectionIs(walk.marchTarget)) << "the march ends selected: " << LastSelection();
    Shown(20, "marched");
    before = Selections();
    if (PressBar("btn_undo", "undo")) {
        EXPECT_TRUE(WaitForSelection(before));
        EXPECT_TRUE(LastSelectionIs(walk.marcher)) << "the army is back where it stood: " << LastSelection();
    }
    Deselect(walk.marcher, "marcher_unselected");

    // The capital: a card played on the marcher, then a recruit.
    Select(walk.capital, "capital");
    if (PressBar("btn_tactics", "cards")) {
        ClickFromMiddle(kSecondCard);
        Shown(10, "card_chosen");
        ClickFromMiddle(kListPopup.action);
        Shown(30, "card_targets");
        ClickArea(walk.marcher);
        Shown(60, "card_played");
    }
    Select(walk.capital, "capital_again");
    if (PressBar("btn_recruit_army", "recruit")) {
        Carry(kListPopup, "recruited");
        EXPECT_TRUE(Offers("btn_unitinfo")) << "an army stands in the capital: " << LastSelection();
    }

    // Open land of the capital takes a building.
    Select(walk.buildSite, "build_site");
    if (PressBar("btn_build", "build")) {
        Carry(kListPopup, "built");
        EXPECT_TRUE(Offers("btn_destroy")) << "a building of our own stands there: " << LastSelection();
    }

    // A narrow window: the army marches after all.
    Resize(800, 760);
    Shown(60, "narrow");
    Select(walk.marcher, "narrow_marcher");
    before = Selections();
    ClickArea(walk.marchTarget);
    EXPECT_TRUE(WaitForSelection(before, std::chrono::seconds(60)));
    EXPECT_TRUE(LastSelectionIs(walk.marchTarget)) << "the march ends selected: " << LastSelection();
    Shown(30, "narrow_marched");
    Deselect(walk.marchTarget, "narrow_unselected");

    // A wide window: the recruit's information, then the turn ends and the computer plays its own.
    Resize(1280, 480);
    Shown(60, "wide");
    Select(walk.capital, "wide_capital");
    if (PressBar("btn_unitinfo", "wide_unit_info")) {
        PressEscape();
        Shown(20, "wide_unit_info_closed");
    }
    ClickAt((DesignWidth() + kEndTurnFromCorner.x) * Scale(), (kDesignHeight + kEndTurnFromCorner.y) * Scale());
    // While an army could still act the game asks first, in a box below its text.
    if (ParchmentAt(Shown(30, "end_turn"), kMessageBoxPaper))
        ClickFromMiddle(kMessageBoxConfirm);
    Shown(60, "computer_turn");

    // The last round ends with the computer's turn: the result, then the campaign.
    const bool over = WaitFor(std::chrono::seconds(300), [&] { return OutputHas(Err(), "the battle is "); });
    if (!over)
        Shown(1, "no_result");
    ASSERT_TRUE(over) << GameReport();
    const bool won = OutputHas(Err(), "the battle is won");
    Shown(120, "result");
    ClickFromMiddle(won ? kVictoryClose : kDefeatClose);
    // A won stage that ends its campaign closes with the campaign's story.
    const StageSetting* stage = CDataSystem::FromKernel(m_where->Kernel())->GetStageSetting(kPlainStage);
    ASSERT_NE(stage, nullptr);
    if (won && stage->type == STAGE_TYPE_CAMPAIGN && stage->followId == 0) {
        Shown(120, "story");
        ClickFromMiddle(kStoryClose);
    }
    const Frame campaign = Shown(150, "campaign");
    EXPECT_TRUE(IsPaperAt(campaign, int(kStageListPaper.x * Scale()), int(kStageListPaper.y * Scale())))
        << "back on the campaign's screen\n" << Err();

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// "Choose a general": the first card of the window, and its choose button, which shows on the
// card once it is picked.
constexpr Offset kFirstGeneralCard{-382, -142};
constexpr Offset kChooseGeneral{-382, -102};

// The bar's general button of an army without one opens "Choose a general"; the corps' general
// chosen there leads the army, the bar then offers no general for it, and the battle's save keeps
// him.
TEST_F(PlayersWalk, TheGeneralChosenFromTheBattlesGeneralButtonLeadsTheArmy)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    WalkStage walk;
    ASSERT_NO_FATAL_FAILURE(PrepareTheWalk(Documents(), walk));
    ASSERT_NO_FATAL_FAILURE(RecruitFirstGeneral(Documents()));
    ASSERT_NO_FATAL_FAILURE(OpenTheWalkAndSelect(walk.army));
    EXPECT_TRUE(LastSelectionIs(walk.army)) << "the click selected another cell: " << LastSelection();
    ASSERT_TRUE(PressBar("btn_general", "general_choice"));
    ClickFromMiddle(kFirstGeneralCard);
    Shown(20, "general_picked");
    const int before = Selections();
    ClickFromMiddle(kChooseGeneral);
    // The battle selects the army again once the general leads it.
    EXPECT_TRUE(WaitForSelection(before)) << "the choice came back to the battle\n" << Err();
    Shown(30, "general_leads");
    EXPECT_TRUE(LastSelectionIs(walk.army)) << LastSelection();
    EXPECT_FALSE(Offers("btn_general")) << "the army has its general: " << LastSelection();

    AskToClose(m_display, m_window);
    ExpectCleanExit();
    CStage saved(Documents(), kPlainStage);
    ASSERT_TRUE(saved.LoadWithCorps("campaign.sav"));
    const CUnitArmy* army = saved.Map().GetArea(walk.army)->GetArmy();
    ASSERT_NE(army, nullptr);
    ASSERT_NE(army->GetGeneral(), nullptr) << "the save keeps the army's general";
    EXPECT_EQ(army->GetGeneral()->GetId(), 1);
}

} // namespace
