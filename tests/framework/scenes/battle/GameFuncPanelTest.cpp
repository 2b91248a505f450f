// The battle screen's panel over a small battle: which function buttons an area offers, what the
// area box shows, the population's colour and the wonder's cool-down, on the battle form of the
// bundle.
#include "core/graphics/ImageResource.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/battle/AreaFunctions.h"
#include "framework/scenes/battle/GameFuncPanel.h"
#include "framework/scenes/base/SceneForm.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/SectorImage.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Blue's city at (2, 1) holds the cells within two of it, sea included; red's city at (5, 3)
// the cells next to it.
const char* const kPanelMap = "size 7 5\n"
                              "grid\n"
                              ". . . ~ ~ . .\n"
                              ". . . ~ ~ . .\n"
                              ". . . ~ ~ . .\n"
                              ". . . . . . .\n"
                              ". . . . . . .\n"
                              "end\n"
                              "city 2 1 2\n"
                              "city 5 3 1\n";

// The standard tables with a stable (7), a factory (8) and a temple (9).
FixtureTables PanelTables()
{
    FixtureTables tables = StandardTables();
    std::string& buildings = tables["json/BuildingSettings.json"];
    // The rows go in before the last closing bracket, which ends the table's array. They begin
    // with a comma, so the standard table must already hold at least one row for the JSON to stay
    // valid.
    buildings.insert(buildings.rfind(']'), R"(, {"Id": 7, "Type": 1, "Level": 1, "ArmyType": 2},
        {"Id": 8, "Type": 2, "Level": 1, "ArmyType": 3}, {"Id": 9, "Type": 5, "Level": 1})");
    return tables;
}

// Ids of rows in the building settings, as AddBuilding takes them. The stable's row is one that
// PanelTables adds, so it exists only in battles made with those tables.
constexpr int kCitySetting = 1;
constexpr int kWonderSetting = 5;
constexpr int kStableSetting = 7;
// An army type for AddArmy, not a building setting: the tower stands on its area as an army.
constexpr int kTowerType = 6;

// A battle under the bundle's battle form, with the panel bound to both.
class GameFuncPanelTest : public ScreenTest {
protected:
    // The member initialisers have already made the first battle when this body runs, so Bind can
    // take the addresses of its map and countries.
    GameFuncPanelTest()
    {
        EXPECT_TRUE(m_form.Load(m_kernel.get(), "form_battle", true));
        Bind();
    }

    // A fresh battle (the table's cases each start from one).
    void Reset()
    {
        // The assignment destroys the former battle while the panel is still bound to its map and
        // countries, so Bind has to follow before the panel is used again.
        battle = std::make_unique<BattleFixture>(kPanelMap, PanelTables());
        Bind();
    }

    // The panel is handed the addresses of this battle's parts, so the binding has to be repeated
    // whenever the battle is replaced.
    void Bind() { panel.Init(m_kernel.get(), m_form.Get(), &battle->map, &battle->countries); }

    // The visible function buttons in their order, and "+box" when their box shows.
    std::string ShownButtons() const
    {
        // The ids come in the order of kFuncButtonIds, parted by single spaces. An own city gives
        // "btn_city btn_recruit_army +box", and nothing shown gives the empty string.
        std::string shown;
        for (const char* id : CGameFuncPanel::kFuncButtonIds) {
            if (Find(id)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + id;
        }
        // The mark keeps its leading space even without buttons, so a box left open with no button
        // in it reads " +box" and fails a comparison with the empty string.
        if (Find("gbox_gamefunc")->IsVisible())
            shown += " +box";
        return shown;
    }

    // The area box's rows as "icon value" lines' values.
    std::vector<std::string> RowValues() const
    {
        // The values keep the repeater's item order, so comparing the whole vector checks the
        // order of the rows as well as their number and text.
        std::vector<std::string> values;
        auto* rows = dynamic_cast<CRepeater*>(Find("rpt_areainfo"));
        for (int i = 0; i < rows->GetItemCount(); ++i)
            values.push_back(dynamic_cast<CLabel*>(rows->GetItem(i)->FindChild("lbl_value"))->GetString());
        return values;
    }

    // A control the form lacks is reported under its id, so a renamed control can be told from a
    // wrong state.
    CElement* Find(const char* id) const
    {
        CElement* element = m_form.Find(id);
        EXPECT_NE(element, nullptr) << id;
        return element;
    }

    // Declared before the form and the panel, so it is destroyed after them and outlives the panel
    // bound to it.
    std::unique_ptr<BattleFixture> battle = std::make_unique<BattleFixture>(kPanelMap, PanelTables());
    CSceneForm m_form;
    CGameFuncPanel panel;
};

TEST_F(GameFuncPanelTest, OpensWithTheAreaBoxTheComputersBoxAndSkipHidden)
{
    // Only the form's loading and the panel's Init have run here, so these checks pin down the
    // state a battle screen starts from before any selection.
    EXPECT_FALSE(Find("gbox_areainfo")->IsVisible());
    EXPECT_FALSE(Find("gbox_aiaction")->IsVisible());
    EXPECT_FALSE(Find("btn_skip")->IsVisible());
    EXPECT_TRUE(Find("btn_end")->IsVisible());
    EXPECT_TRUE(Find("btn_pause")->IsVisible());
}

// One selection: how the battle is prepared, the mode it is played in, and the ShownButtons string
// expected once the area is selected.
struct FuncCase {
    const char* name = nullptr;
    // Sets the battle up and answers the area to select.
    std::function<int(BattleFixture&)> setUp;
    // Goes into the kernel's "BattleMode". The rows use 1 except for the two-player row, which
    // uses 4.
    int battleMode = 0;
    // The exact result of ShownButtons; an empty string means that neither a button nor the
    // buttons' box shows.
    const char* shown = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FuncCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the panel's fixture with the case parameter, so that each row of the table runs with its
// own form, battle and panel.
class AreaFuncTest : public GameFuncPanelTest, public testing::WithParamInterface<FuncCase> {};

TEST_P(AreaFuncTest, ShowsTheButtonsThatApplyToTheArea)
{
    const FuncCase& c = GetParam();
    Reset();
    // The mode has to be in the kernel before the selection, because the buttons are chosen inside
    // ShowAreaFunc.
    m_kernel->SetInt("BattleMode", c.battleMode);
    const int areaId = c.setUp(*battle);
    panel.ShowAreaFunc(areaId);
    EXPECT_EQ(ShownButtons(), c.shown);
    EXPECT_EQ(panel.GetAreaId(), areaId);
    // The area box opens for each selected area, even where no function applies, as on empty land
    // of no one.
    EXPECT_TRUE(Find("gbox_areainfo")->IsVisible());
    const std::string shown = c.shown;
    // Each space stands for one button, because the space before "+box" makes up for the one the
    // first id lacks: "btn_city btn_recruit_army +box" has two spaces and two buttons. The check
    // below cuts the five characters of " +box", since the log line names buttons only.
    EXPECT_EQ(panel.GetShownCount(), shown.empty() ? 0 : int(std::count(shown.begin(), shown.end(), ' ')));
    // The selection's log line names the same buttons.
    EXPECT_EQ(panel.DescribeShownButtons(), shown.ends_with(" +box") ? shown.substr(0, shown.size() - 5) : shown);
}

// Blue is the current country of a fresh battle, so its army counts as an own one in the cases
// that leave the turn alone.
int OwnInfantry(BattleFixture& b)
{
    b.AddArmy(1, 3, CUnitArmy::INFANTRY, b.blue, 3);
    return b.Id(1, 3);
}

// The city stands on the map's first city cell and brings the land around it under blue. Cases
// that need only that land call this and ignore the id.
int OwnCity(BattleFixture& b)
{
    b.AddBuilding(kCitySetting, 2, 1, b.blue);
    return b.Id(2, 1);
}

// The city goes down first, so the stable beside it stands on land of blue's own city; the button
// for recruiting depends on that.
int OwnStableByOwnCity(BattleFixture& b)
{
    OwnCity(b);
    b.AddBuilding(kStableSetting, 1, 1, b.blue);
    return b.Id(1, 1);
}

// The expected ids follow the order of kFuncButtonIds, as ShownButtons walks that array; a change
// of that order changes these strings too. Neighbouring rows mostly differ in one condition, so a
// failing row points to the rule that broke.
const FuncCase kFuncCases[] = {
    {"an own army on open land", OwnInfantry, 1, "btn_defense btn_useitem btn_general btn_unitinfo +box"},
    {"an own army with a move to take back", [](BattleFixture& b) {
         // The move is recorded for the army's present area, the one selected; btn_undo joins the
         // buttons of the plain infantry case.
         const int id = OwnInfantry(b);
         b.map.RecordUndoMove(id);
         return id;
     }, 1, "btn_defense btn_useitem btn_general btn_unitinfo btn_undo +box"},
    {"two players: no undo and no items", [](BattleFixture& b) {
         // The same battle as in the row before, undo move included, so the mode alone takes away
         // btn_undo and btn_useitem.
         const int id = OwnInfantry(b);
         b.map.RecordUndoMove(id);
         return id;
     }, 4, "btn_defense btn_general btn_unitinfo +box"},
    {"no free general slot", [](BattleFixture& b) {
         // With no slot left the country cannot place a general, so btn_general goes while the
         // army's other buttons stay.
         b.blue->SetGeneralSlots(0);
         return OwnInfantry(b);
     }, 1, "btn_defense btn_useitem btn_unitinfo +box"},
    {"an own army on a fortified area", [](BattleFixture& b) {
         // The area already has a fortification, so btn_defense is no longer offered.
         const int id = OwnInfantry(b);
         b.map.GetArea(id)->SetFortification(1);
         return id;
     }, 1, "btn_useitem btn_general btn_unitinfo +box"},
    {"an own ship at sea", [](BattleFixture& b) {
         // Column 4 is sea in the map's second row. A ship gets the army buttons except
         // btn_defense.
         b.AddArmy(4, 1, CUnitArmy::NAVY, b.blue);
         return b.Id(4, 1);
     }, 1, "btn_useitem btn_general btn_unitinfo +box"},
    {"an enemy army", [](BattleFixture& b) {
         // It is still blue's turn, so red's army can be looked at but not ordered.
         b.AddArmy(0, 4, CUnitArmy::INFANTRY, b.red);
         return b.Id(0, 4);
     }, 1, "btn_unitinfo +box"},
    {"the computer's own army in its turn", [](BattleFixture& b) {
         // Index 1 makes red the current country, which turns its army into an own one: defence is
         // offered, but items and generals are not.
         b.countries.SetCurrentIndex(1);
         b.AddArmy(0, 4, CUnitArmy::INFANTRY, b.red, 3);
         return b.Id(0, 4);
     }, 1, "btn_defense btn_unitinfo +box"},
    {"empty land of no one", [](BattleFixture& b) { return b.Id(3, 4); }, 1, ""},
    {"empty land of an own city", [](BattleFixture& b) {
         OwnCity(b);
         // The cell itself has no owner, so btn_build can only come from the city whose land it
         // is.
         EXPECT_EQ(b.Area(1, 0).GetOwner(), nullptr);
         return b.Id(1, 0);
     }, 1, "btn_build +box"},
    {"open sea of an own city", [](BattleFixture& b) {
         // This cell is sea inside the city's radius of two, so building is offered on water as
         // well.
         OwnCity(b);
         return b.Id(3, 1);
     }, 1, "btn_build +box"},
    {"an own city", OwnCity, 1, "btn_city btn_recruit_army +box"},
    {"an own army in an own city", [](BattleFixture& b) {
         // The army stands on the city's own cell. Its buttons join btn_city, and btn_recruit_army
         // goes because the place is taken.
         const int id = OwnCity(b);
         b.AddArmy(2, 1, CUnitArmy::CAVALRY, b.blue);
         return id;
     }, 1, "btn_city btn_useitem btn_general btn_unitinfo +box"},
    {"an own city with tactics built and a card held", [](BattleFixture& b) {
         const int id = OwnCity(b);
         // The city has the card facility and its owner holds a card; together they bring
         // btn_tactics.
         b.map.GetArea(id)->GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
         b.blue->AddCard(1, 1);
         return id;
     }, 1, "btn_city btn_recruit_army btn_tactics +box"},
    {"an own city under construction", [](BattleFixture& b) {
         const int id = OwnCity(b);
         // Construction blocks recruiting, yet the city itself can still be opened.
         b.map.GetArea(id)->GetBuilding()->SetUnderConstruction(true);
         return id;
     }, 1, "btn_city +box"},
    {"an own city with an army rising into it", [](BattleFixture& b) {
         const int id = OwnCity(b);
         // The draft has to succeed, or the row would test a plain city. The rising army already
         // claims the cell, so no second one can be recruited.
         EXPECT_NE(b.map.GetArea(id)->DraftArmy(1, 1, false), nullptr);
         return id;
     }, 1, "btn_city +box"},
    {"an own stable by an own city", OwnStableByOwnCity, 1, "btn_recruit_army btn_destroy +box"},
    {"an own stable by the enemy's city", [](BattleFixture& b) {
         b.AddBuilding(kCitySetting, 5, 3, b.red);
         // Blue owns the stable, but the land belongs to red's city. Neither recruiting nor
         // destroying is offered, in contrast to the row above.
         b.AddBuilding(kStableSetting, 6, 3, b.blue);
         return b.Id(6, 3);
     }, 1, ""},
    {"an own damaged wonder", [](BattleFixture& b) {
         OwnCity(b);
         CUnitArea& wonder = b.AddBuilding(kWonderSetting, 1, 2, b.blue);
         wonder.GetBuilding()->SetWonderById(1);
         // The damage brings btn_repair. The button for unit information shows as well, though
         // this case places no army.
         wonder.GetBuilding()->DamageWonder();
         return wonder.GetID();
     }, 1, "btn_repair btn_unitinfo +box"},
    {"an own tower in an own city's land", [](BattleFixture& b) {
         OwnCity(b);
         // The tower is an army without a building, but it gets btn_destroy in place of the
         // buttons of a movable army.
         b.AddArmy(1, 1, kTowerType, b.blue);
         return b.Id(1, 1);
     }, 1, "btn_destroy +box"},
};

// Makes one test of each row, so a row added to the table runs without further changes.
INSTANTIATE_TEST_SUITE_P(Areas, AreaFuncTest, testing::ValuesIn(kFuncCases));

TEST_F(GameFuncPanelTest, HidingClearsTheButtonsAndTheBoxes)
{
    battle->AddBuilding(kCitySetting, 2, 1, battle->blue);
    // The city's buttons are brought up first; otherwise the checks after hiding would pass on the
    // form's opening state.
    panel.ShowAreaFunc(battle->Id(2, 1));
    panel.HideFuncButtons();
    EXPECT_EQ(ShownButtons(), "");
    EXPECT_EQ(panel.GetShownCount(), 0);
    EXPECT_FALSE(Find("gbox_areainfo")->IsVisible());
}

TEST_F(GameFuncPanelTest, WithoutAnAreaOrACurrentCountryOnlyHides)
{
    battle->AddBuilding(kCitySetting, 2, 1, battle->blue);
    panel.ShowAreaFunc(battle->Id(2, 1));
    // The map has 7 x 5 = 35 areas, so 9999 names none. The city's buttons from the call before
    // have to go, not stay on for an area that is no longer selected.
    panel.ShowAreaFunc(9999);
    EXPECT_EQ(ShownButtons(), "");
    EXPECT_FALSE(Find("gbox_areainfo")->IsVisible());

    // No country has been added here, so there is no current one. The map and the city stay the
    // same, which leaves the missing turn as the only reason for showing nothing.
    CEntityCountry noTurn(battle->context);
    panel.Init(m_kernel.get(), m_form.Get(), &battle->map, &noTurn);
    panel.ShowAreaFunc(battle->Id(2, 1));
    EXPECT_EQ(ShownButtons(), "");
    EXPECT_FALSE(Find("gbox_areainfo")->IsVisible());
}

// Asks ChooseAreaFunctions directly, without panel or form, and checks the picture as well as the
// button.
TEST(AreaFunctionsTest, TheRecruitButtonShowsTheArmyTheBuildingRaises)
{
    BattleFixture battle(kPanelMap, PanelTables());
    const struct {
        int setting = 0;
        int column = 0;
        int row = 0;
        const char* image = nullptr;
    } cases[] = {{kCitySetting, 2, 1, "act_infantry.png"}, {kStableSetting, 1, 1, "act_calvary.png"},
                 {8, 0, 1, "act_artillery.png"}, {4, 3, 1, "act_navy.png"}};
    // The city comes first in the list. The stable, the factory and the port lie in its row, one
    // or two cells away, and so on its land, where their recruit button is offered.
    for (const auto& c : cases)
        battle.AddBuilding(c.setting, c.column, c.row, battle.blue);
    AreaFuncAsker asker;
    asker.current = battle.blue;
    for (const auto& c : cases) {
        const AreaFunctions functions = ChooseAreaFunctions(battle.Area(c.column, c.row), asker);
        EXPECT_TRUE(functions.shown.test(FUNC_RECRUIT_ARMY)) << c.image;
        // Compares the text of the names, not their addresses.
        EXPECT_STREQ(functions.recruitImage, c.image);
    }
}

TEST(AreaFunctionsTest, AreasOfTheCitysLandBelongToItsOwnerForTheButtons)
{
    // An empty cell of the own city's land is offered building even when it has no owner of its
    // own: the city's owner decides.
    BattleFixture battle(kPanelMap, PanelTables());
    battle.AddBuilding(kCitySetting, 2, 1, battle.blue);
    AreaFuncAsker asker;
    asker.current = battle.blue;
    EXPECT_TRUE(ChooseAreaFunctions(battle.Area(1, 0), asker).shown.test(FUNC_BUILD));
    // The same cell is asked about for red. The city's owner is blue, so nothing at all may be
    // offered, not only no building.
    asker.current = battle.red;
    EXPECT_FALSE(ChooseAreaFunctions(battle.Area(1, 0), asker).shown.any());
}

// The area box.

struct PictureCase {
    // Terrain classes of a cell's base and overlay with the picture expected for the pair. An
    // overlay only counts together with its base: 11 gives the reef on base 1 but the bare plain
    // on base 0.
    int mainClass = 0;
    int overlayClass = 0;
    const char* picture = nullptr;
};

TEST(AreaInfoTest, TheGroundPictureFollowsTheTerrainAndItsOverlay)
{
    constexpr int kNone = CTerrainTable::NO_TYPE;
    const PictureCase cases[] = {
        {0, 7, "area_plain_forest.png"},    {0, 11, "area_plain.png"},       {0, kNone, "area_plain.png"},
        {1, 11, "area_reef.png"},           {1, 7, "area_sea.png"},          {2, 6, "area_desert_bush.png"},
        {2, 7, "area_desert.png"},          {3, 7, "area_montane_forest.png"}, {4, 11, "area_mountain.png"},
        {5, 6, "area_mountain.png"},        {7, 11, "area_plain_forest.png"}, {12, 7, "area_boreal_forest.png"},
        {12, 6, "area_snowfield.png"},      {6, 7, ""},                      {8, 7, ""},
    };
    BattleFixture battle(kPanelMap, PanelTables());
    CTerrainTable terrain = battle.terrain;
    // Maps each type to the class of the same number, so the numbers in the cases can be written
    // into the cell as they are. The loop includes kNone itself, which keeps the value for no type
    // mapped to itself.
    for (int type = 0; type <= kNone; ++type)
        terrain.SetMapTerrainType(type, type);
    battle.map.SetTerrainTable(terrain);
    CUnitArea& area = battle.Area(3, 4);
    for (const PictureCase& c : cases) {
        // A new record for each case, so the overlay of the case before cannot carry over.
        MapCellRecord cell;
        cell.baseTerrain = uint8_t(c.mainClass);
        // Without an overlay the record keeps its default, so these cases also check how an
        // untouched overlay is read.
        if (c.overlayClass != kNone)
            cell.overlayTerrain = uint8_t(c.overlayClass);
        area.SetCellRecord(cell);
        // Bases 6 and 8 expect an empty name: a class without a picture gives none instead of
        // borrowing another.
        EXPECT_EQ(DescribeArea(area, battle.context.GetSettings()).terrainPicture, c.picture)
            << c.mainClass << " under " << c.overlayClass;
    }
}

TEST(AreaInfoTest, BuildingsShowTheirPictureAndTheCityItsLevelAndGarrison)
{
    BattleFixture battle(kPanelMap, PanelTables());
    const struct {
        int setting = 0;
        int column = 0;
        int row = 0;
        int style = 0;
        const char* picture = nullptr;
        const char* icon = nullptr;
    } cases[] = {
        {kCitySetting, 2, 1, 1, "area_city_1.png", "city_lv1.png"},
        {3, 5, 3, 2, "area_city_2.png", "city_lv3.png"},
        {kStableSetting, 1, 1, 1, "area_stable.png", ""},
        {8, 0, 1, 1, "area_factory.png", ""},
        {4, 3, 1, 1, "area_port.png", ""},
        {kWonderSetting, 0, 4, 1, "area_wonder.png", ""},
        {9, 1, 4, 1, "area_temple_1.png", ""},
        {9, 2, 4, 3, "area_temple_2.png", ""},
        {6, 3, 4, 1, "area_fort.png", ""},
    };
    // The buildings share one battle, so each case needs a cell of its own.
    for (const auto& c : cases) {
        CUnitArea& area = battle.AddBuilding(c.setting, c.column, c.row, battle.blue);
        // The style changes the picture of cities and temples only through a rule, not by copying
        // its number: the temple of style 3 expects "area_temple_2.png".
        area.GetBuilding()->SetStyle(c.style);
        const AreaInfo info = DescribeArea(area, battle.context.GetSettings());
        EXPECT_EQ(info.terrainPicture, c.picture);
        // Only the cities have a level icon; for the other buildings the name has to be empty.
        EXPECT_EQ(info.iconPicture, c.icon) << c.picture;
    }
}

TEST_F(GameFuncPanelTest, ACityListsItsGarrisonPopulationOutputAndRecovery)
{
    CUnitArea& city = battle->AddBuilding(kCitySetting, 2, 1, battle->blue);
    const CUnitBuilding& building = *city.GetBuilding();
    // Stops the test here if the city came without a garrison, since the expected values read its
    // hit points.
    ASSERT_NE(building.GetGarrison(), nullptr);
    panel.ShowAreaResource(&city);
    // Level 1 city centre: population 10, output 10, 5 and 2; the city recovers 20 %.
    const std::vector<std::string> expected = {std::to_string(building.GetGarrison()->GetHP()),
                                               std::to_string(building.GetPopulation()),
                                               "+10",
                                               "+5",
                                               "+2",
                                               "+" + std::to_string(building.GetHealPercent()) + "%"};
    // Garrison, population and recovery are read from the building, so they follow the fixture's
    // numbers. The three outputs are written out, which ties them to the first city level of the
    // tables.
    EXPECT_EQ(RowValues(), expected);
    EXPECT_TRUE(Find("img_area_icon")->IsVisible());
    EXPECT_TRUE(Find("gbox_areainfo")->IsVisible());
}

TEST_F(GameFuncPanelTest, OpenGroundListsItsPenaltiesAndTheFortificationsValue)
{
    // Forest (type 2): cavalry -20 %, artillery -10 %, ships -100 %.
    CUnitArea& forest = battle->Area(1, 3);
    // Only the base is set, so the overlay plays no part in the penalties.
    MapCellRecord cell;
    cell.baseTerrain = 2;
    forest.SetCellRecord(cell);
    panel.ShowAreaResource(&forest);
    // Infantry has no penalty in the forest and gets no row, so three rows remain.
    EXPECT_EQ(RowValues(), (std::vector<std::string>{"-20%", "-10%", "-100%"}));
    EXPECT_FALSE(Find("img_area_icon")->IsVisible());

    // A trench of no one's shows its own value (buff 81: 15) in the infantry defence row; the
    // rows stay in their order.
    forest.SetFortification(2);
    // The box is filled at the call and does not follow later changes of the area, so it has to be
    // shown again after the fortification is set.
    panel.ShowAreaResource(&forest);
    EXPECT_EQ(RowValues(), (std::vector<std::string>{"-20%", "-10%", "-100%", "+15%"}));
    EXPECT_TRUE(Find("img_area_icon")->IsVisible());

    // The box grows with its rows: the repeater's top, a row each, and room below.
    auto* rows = dynamic_cast<CRepeater*>(Find("rpt_areainfo"));
    // Four is the number of rows listed just above. Margin and row height are read from the
    // repeater, so the form's layout may change, while the 30 below the rows is fixed.
    EXPECT_FLOAT_EQ(Find("img_areainfo_bg")->GetHeight(),
                    rows->GetMargin().top + rows->GetItemHeight() * 4 + 30.0f);
}

TEST_F(GameFuncPanelTest, AFortificationWithoutASettingsRowShowsNoValueAndIsLogged)
{
    FixtureTables tables = PanelTables();
    // Replaces the whole table by one row, so fortification 4 has no settings to take a value
    // from.
    tables["json/FortificationSettings.json"] = R"([{"Id": 1, "Buffid": 81}])";
    BattleFixture sparse(kPanelMap, tables);
    // Binds the panel to the battle with the reduced table in place of the fixture's own.
    panel.Init(m_kernel.get(), m_form.Get(), &sparse.map, &sparse.countries);
    sparse.Area(1, 3).SetFortification(4);
    panel.ShowAreaResource(&sparse.Area(1, 3));
    // The plain's ship penalty is the only row.
    EXPECT_EQ(RowValues(), (std::vector<std::string>{"-100%"}));
    // The icon goes by the fortification on the area, not by its settings row, so it shows even
    // though the value is missing.
    EXPECT_TRUE(Find("img_area_icon")->IsVisible());
    EXPECT_TRUE(m_logCapture.Reported("fortification 4"));
}

TEST_F(GameFuncPanelTest, ADefenceArmyWithoutABuildingShowsAFortAndNoValues)
{
    battle->AddArmy(1, 3, CUnitArmy::DEFENSE, battle->blue);
    panel.ShowAreaResource(&battle->Area(1, 3));
    // Not even the plain's ship penalty is listed: an army of this type replaces the description
    // of the ground.
    EXPECT_TRUE(RowValues().empty());
    EXPECT_FALSE(Find("img_area_icon")->IsVisible());
    EXPECT_EQ(DescribeArea(battle->Area(1, 3), battle->context.GetSettings()).terrainPicture, "area_fort.png");
}

TEST_F(GameFuncPanelTest, ANullAreaIsLoggedAndChangesNothing)
{
    // A null area must neither open the box nor pass silently; the log has to say so.
    panel.ShowAreaResource(nullptr);
    EXPECT_FALSE(Find("gbox_areainfo")->IsVisible());
    EXPECT_TRUE(m_logCapture.Reported("no area"));
}

TEST_F(GameFuncPanelTest, EveryPictureThePanelNamesIsInTheCatalogue)
{
    std::vector<std::string> names = {
        "act_infantry.png", "act_calvary.png", "act_artillery.png", "act_navy.png", "btn_usewonder.png",
        "btn_wonder_disabled.png", "icon_fence.png", "icon_trench.png", "icon_coastal.png", "icon_bunker.png",
        "area_fort.png", "area_stable.png", "area_factory.png", "area_port.png", "area_wonder.png",
        "area_temple_1.png", "area_temple_2.png", "area_city_1.png", "area_city_2.png"};
    // The row icons are asked from the function that names them, so a new row is covered without
    // touching this list.
    for (int row = 0; row < NUM_AREA_INFO_ROWS; ++row)
        names.emplace_back(AreaInfoRowIcon(row));
    // Each level needs two pictures, one with the prefix "city" and one with "mcity".
    for (int level = 1; level <= CUnitBuilding::MAX_CITY_CENTRE_LEVEL; ++level) {
        names.push_back("city_lv" + std::to_string(level) + ".png");
        names.push_back("mcity_lv" + std::to_string(level) + ".png");
    }
    for (const char* ground : {"plain", "plain_forest", "sea", "reef", "desert", "desert_bush", "mountain",
                               "montane_forest", "boreal_forest", "snowfield"})
        names.push_back(std::string("area_") + ground + ".png");
    // The flags of the countries of the settings and of the map's extra flags.
    for (int country : {1, 2, 3, 4, 5, 6, 37, 38})
        names.push_back("flag_" + std::to_string(country) + ".png");
    // Zero is enough: the picture has to be known to the catalogue, not in use at the moment.
    for (const std::string& name : names)
        EXPECT_GE(CImageResource::Instance().GetImageUseCount(name), 0) << name;
}

// A screen that only shows the battle form, as the battle screen does.
class CBattleFormScreen : public CSceneFormBase {
public:
    CBattleFormScreen() : CSceneFormBase("TestBattleForm") {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    // The form is loaded on entry, so the screen has no controls to bind to before OnEntry has
    // returned true.
    bool OnEntry(const CVarSet&) override { return LoadForm("form_battle", true); }
};

TEST_F(GameFuncPanelTest, OnTheBattleScreenItReadsTheBattleThatRunsNow)
{
    // Declared before the entity because the battle keeps referring to it; the entity is released
    // at the end of the test, while the context still exists.
    CTestGameContext context{SampleTables()};
    CEntityWarReport warReport;
    context.warReport = &warReport;
    auto* running = dynamic_cast<CEntityBattle*>(
        m_kernel->AddEntity("Battle", std::make_unique<CEntityBattle>(context)));
    ASSERT_NE(running, nullptr);
    CBattleFormScreen screen;
    screen.SetKernel(m_kernel.get());
    ASSERT_TRUE(screen.OnEntry(CVarSet()));
    CGameFuncPanel onScreen;
    // This form of Init takes no map or countries. The panel has to find them through the battle
    // registered as "Battle" in the kernel.
    onScreen.Init(m_kernel.get(), &screen);
    onScreen.ShowAreaFunc(0);
    EXPECT_EQ(onScreen.GetShownCount(), 0) << "no battle loaded yet";

    // The test battle loads into a fresh world after the panel was bound: the panel sees it.
    running->NewBattle(CEntityBattle::MODE_TEST, 1);
    ASSERT_TRUE(running->InitBattle());
    CEntityCountry& countries = running->GetWorld().countries;
    // Gives the turn to the player's country, so that its armies count as own ones for the
    // buttons.
    countries.SetCurrentIndex(countries.GetCountryIndex(countries.GetPlayerCountry()));
    const CUnitArea* armyArea = nullptr;
    // Looks for an army that can move, since stationary types get other buttons. The loop keeps
    // the last match; which one it is does not matter.
    for (const CUnitArea* area : countries.GetPlayerCountry()->GetAreas()) {
        if (area->GetArmy() && !area->GetArmy()->IsStationaryType())
            armyArea = area;
    }
    ASSERT_NE(armyArea, nullptr);
    onScreen.ShowAreaFunc(armyArea->GetID());
    EXPECT_GT(onScreen.GetShownCount(), 0);
    EXPECT_TRUE(screen.GetForm()->FindChild("btn_unitinfo")->IsVisible());
    // The battle has to go before the local context and war report that it was built on.
    m_kernel->ReleaseEntity("Battle");
}

// Round, resources, population and the wonder.

TEST_F(GameFuncPanelTest, RoundAndResourcesShowTheirNumbers)
{
    panel.SetRound(12);
    m_kernel->SetInt("BattleMaterial", 340);
    m_kernel->SetInt("BattleIndustry", 0);
    m_kernel->SetInt("BattleKnowledge", -5);
    // UpdateResources reads the numbers from the kernel, so it has to come after they are set.
    // They cover a plain value, zero and a negative one, which keeps its sign.
    panel.UpdateResources();
    auto text = [this](const char* id) { return dynamic_cast<CLabel*>(Find(id))->GetString(); };
    EXPECT_EQ(text("lbl_round"), "12");
    EXPECT_EQ(text("lbl_res_material"), "340");
    EXPECT_EQ(text("lbl_res_industry"), "0");
    EXPECT_EQ(text("lbl_res_knowledge"), "-5");
}

TEST_F(GameFuncPanelTest, ThePopulationTurnsRedOnceItsArmiesCostIncome)
{
    // The city gives 10 population; each infantry takes 2. The tax table charges from 50 %.
    battle->AddBuilding(kCitySetting, 2, 1, battle->blue);
    auto* label = dynamic_cast<CLabel*>(Find("lbl_population"));
    const struct {
        int armies = 0;
        const char* text = nullptr;
        uint32_t color = 0;
    } cases[] = {{0, "0/10", 0xFFFFFFFFu}, {2, "4/10", 0xFFFFFFFFu}, {3, "6/10", 0xFF0000FFu},
                 {8, "16/10", 0xFF0000FFu}};
    // Counts on across the cases, so each case adds only the armies it lacks: 0, then 2, then 1,
    // then 5.
    int placed = 0;
    for (const auto& c : cases) {
        for (; placed < c.armies; ++placed) {
            // Fills row 3 from the left and then goes on in row 4: the eighth army, with placed at
            // 7, lands at (0, 4).
            const int column = placed % 7;
            const int row = 3 + placed / 7;
            battle->AddArmy(column, row, CUnitArmy::INFANTRY, battle->blue);
            battle->blue->AddArea(&battle->Area(column, row));
        }
        panel.UpdatePopulation();
        EXPECT_EQ(label->GetString(), c.text);
        // Two armies make 4/10, or 40 %, and stay white; three make 60 %, past the 50 % where the
        // charge starts, and turn the label red. The colour has red in its lowest byte, so
        // 0xFF0000FF is opaque red.
        EXPECT_EQ(label->GetColor(), c.color) << c.text;
    }
}

TEST_F(GameFuncPanelTest, WithoutPopulationTheRatioIsTheLargestAndTheLastRowApplies)
{
    // Nothing is built, so the maximum is 0. The ratio then counts as the highest instead of being
    // divided, and "0/0" is red where "0/10" is white.
    panel.UpdatePopulation();
    auto* label = dynamic_cast<CLabel*>(Find("lbl_population"));
    EXPECT_EQ(label->GetString(), "0/0");
    EXPECT_EQ(label->GetColor(), 0xFF0000FFu);
}

TEST_F(GameFuncPanelTest, TheWonderButtonShowsItsCoolDownOnADial)
{
    CUnitArea& wonder = battle->AddBuilding(kWonderSetting, 1, 2, battle->blue);
    wonder.GetBuilding()->SetWonderById(1);
    auto* button = dynamic_cast<CButton*>(Find("btn_usewonder"));
    auto* dial = dynamic_cast<CSectorImage*>(Find("img_wonder_cd"));

    battle->blue->SetWonderCoolDown(4);
    panel.ShowWonderButton(true);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_TRUE(Find("group_wonder_cd")->IsVisible());
    // The angle is in radians: 0.4 of a full turn is 0.4 x 6.283 = 2.513.
    EXPECT_NEAR(dial->angle, 2.513, 0.001);
    EXPECT_EQ(dynamic_cast<CLabel*>(Find("lbl_wonder_cd"))->GetString(), "4");

    battle->blue->SetWonderCoolDown(0);
    // Only the update is called, without asking for the button again: a finished cool-down enables
    // the visible button and takes the dial away.
    panel.UpdateWonderButton();
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_FALSE(Find("group_wonder_cd")->IsVisible());
}

TEST_F(GameFuncPanelTest, TheWonderButtonNeedsAReadyWonderAndNoneInEffect)
{
    auto* button = Find("btn_usewonder");
    panel.ShowWonderButton(true);
    EXPECT_FALSE(button->IsVisible()) << "no wonder";

    CUnitArea& wonder = battle->AddBuilding(kWonderSetting, 1, 2, battle->blue);
    wonder.GetBuilding()->SetWonderById(1);
    // The wonder is ready now, so the flag alone keeps the button hidden.
    panel.ShowWonderButton(false);
    EXPECT_FALSE(button->IsVisible()) << "not asked";
    panel.ShowWonderButton(true);
    EXPECT_TRUE(button->IsVisible());

    battle->blue->SetWonderUsed(wonder.GetBuilding()->GetWonder());
    panel.ShowWonderButton(true);
    EXPECT_FALSE(button->IsVisible()) << "a wonder in effect";

    // Clears the wonder in effect first, so that the damage is the only reason left for hiding the
    // button.
    battle->blue->SetWonderUsed(nullptr);
    wonder.GetBuilding()->DamageWonder();
    panel.ShowWonderButton(true);
    EXPECT_FALSE(button->IsVisible()) << "damaged";
}

TEST_F(GameFuncPanelTest, TheTurnButtonsAndTheComputersBoxFollowTheirFlags)
{
    // Each flag is the opposite of the opening state, so each call has to change something.
    panel.ShowSkipButton(true);
    panel.ShowEndButton(false);
    panel.ShowAIAction(true);
    EXPECT_TRUE(Find("btn_skip")->IsVisible());
    EXPECT_FALSE(Find("btn_end")->IsVisible());
    EXPECT_TRUE(Find("gbox_aiaction")->IsVisible());
    panel.SetAIActionFlag(2);
    // A picture that could not be found would be named in the log, so the silence shows that the
    // flag's picture was found.
    EXPECT_FALSE(m_logCapture.Reported("flag_2.png"));
}

// A form without the panel's controls: every operation degrades to nothing.
TEST_F(GameFuncPanelTest, AFormWithoutTheControlsIsLoggedAndLeftAlone)
{
    CSceneForm plain;
    ASSERT_TRUE(plain.Load(m_kernel.get(), "frm_test_plain", false));
    CGameFuncPanel bare;
    bare.Init(m_kernel.get(), plain.Get(), &battle->map, &battle->countries);
    // Init itself looks the controls up and logs the missing ones by id, before any operation is
    // called.
    EXPECT_TRUE(m_logCapture.Reported("btn_city"));
    // A real own city lets the calls below get past the checks for area and turn, to the point
    // where they need the controls.
    battle->AddBuilding(kCitySetting, 2, 1, battle->blue);
    bare.ShowAreaFunc(battle->Id(2, 1));
    bare.ShowAreaResource(&battle->Area(2, 1));
    bare.SetRound(3);
    bare.UpdateResources();
    bare.UpdatePopulation();
    bare.ShowWonderButton(true);
    bare.UpdateWonderButton();
    bare.SetAIActionFlag(1);
    bare.ShowSkipButton(true);
    bare.HideFuncButtons();
    EXPECT_EQ(bare.GetShownCount(), 0);

    // Here there is no form at all, as opposed to one that lacks the controls. The selection still
    // has to leave the count at 0.
    CGameFuncPanel formless;
    formless.Init(m_kernel.get(), nullptr, &battle->map, &battle->countries);
    formless.ShowAreaFunc(battle->Id(2, 1));
    formless.UpdatePopulation();
    EXPECT_EQ(formless.GetShownCount(), 0);

    // Bound again without a form, the panel lets go of the controls of the form it had.
    panel.Init(m_kernel.get(), nullptr, &battle->map, &battle->countries);
    // The first form still exists with its skip button hidden. If the panel had kept the old
    // controls, this call would show the button there and the check below would fail.
    panel.ShowSkipButton(true);
    panel.ShowAreaFunc(battle->Id(2, 1));
    EXPECT_FALSE(Find("btn_skip")->IsVisible());
    EXPECT_EQ(ShownButtons(), "");
}

} // namespace
