// Every tutorial of the game's settings, run by a scripted player over stand-ins of the battle
// screen, its pop-ups and the sample battle's map, so a script and the screens it names cannot
// drift apart unnoticed.
#include "framework/battle/map/MapFile.h"
#include "framework/scenes/base/SceneFactory.h"
#include "framework/scenes/tutorial/TutorialScript.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/controls/Button.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/tutorial/TutorialFakes.h"
#include "tests/support/LogCapture.h"
#include "tools/maptool/MapDescription.h"
#include "utility/Json.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kData = HEXMARCH_DATA_DIR;
const std::string kBundle = HEXMARCH_BUNDLE_DIR;

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ShippedTutorial {
    int id = 0;
    std::string name;
    int stageId = 0;
};

void PrintTo(const ShippedTutorial& tutorial, std::ostream* out)
{
    *out << tutorial.name;
}

std::vector<ShippedTutorial> ReadTutorialRows()
{
    std::vector<ShippedTutorial> rows;
    CXmlDocument document;
    if (!document.Load((kData + "/config/def_tutorials.xml").c_str()))
        return rows;
    const CXmlNode root = document.FirstChild("tutorials");
    for (CXmlNode row = document.FirstChild(root, "tutorial"); !row.IsNull(); row = document.NextElement(row))
        rows.push_back({row.GetInt("id", 0), row.GetString("name", ""), row.GetInt("stageid", 0)});
    return rows;
}

// The screens a tutorial works on, with the controls their screens show in the battle. The
// forms of these screens come with the battle screen; until a form is in the layouts, these
// stand-ins are what the scripts are checked against, and once it is, FormsOfTheLayoutsHold
// checks the ids against it.
struct StandInScreen {
    const char* scene = nullptr;
    const char* form = nullptr;
    std::vector<const char*> buttons;
    // The list of the screen's items, each holding a "btn_item".
    const char* list = nullptr;
};

const std::vector<StandInScreen>& StandInScreens()
{
    static const std::vector<StandInScreen> screens = {
        {"SceneBattle", "form_battle", {"btn_pause", "btn_end", "btn_recruit_army", "btn_build", "btn_tactics"}},
        {"SceneBuildArmy", "form_build_army", {"btn_build"}, "rpt_armylist"},
        {"SceneBuildStructure", "form_build_structure", {"btn_build"}, "rpt_list"},
        {"SceneUseTactics", "form_use_tactics", {"btn_build"}, "rpt_list"},
    };
    return screens;
}

const StandInScreen* FindStandIn(const std::string& scene)
{
    for (const StandInScreen& screen : StandInScreens()) {
        if (scene == screen.scene)
            return &screen;
    }
    return nullptr;
}

// The sample battle's map: every land cell of the stage's map is an area.
void AddMapAreas(int stageId, FakeTutorialBattle& battle)
{
    const std::string stage = ReadText(kData + "/stage/stage" + std::to_string(stageId) + ".json");
    std::smatch source;
    ASSERT_TRUE(std::regex_search(stage, source, std::regex("\"mapSource\"\\s*:\\s*\"([a-z0-9_]+)\"")))
        << "stage " << stageId;
    const std::optional<CMapFile> map =
        CMapDescription::Parse(ReadText(kData + "/map/" + source[1].str() + ".txt"), source[1].str());
    ASSERT_TRUE(map.has_value());
    constexpr uint8_t kSea = 1;
    for (int row = 0; row < map->rows; ++row) {
        for (int column = 0; column < map->columns; ++column) {
            if (map->cells[size_t(row * map->columns + column)].baseTerrain != kSea)
                battle.AddCell(column, row);
        }
    }
}

// Who stands on the cells of the stage's battle: the player's armies and buildings.
struct StageCells {
    std::set<std::pair<int, int>> playerArmies;
    std::set<std::pair<int, int>> playerBuildings;
    std::set<std::pair<int, int>> enemyArmies;
};

StageCells ReadStageCells(int stageId)
{
    StageCells cells;
    rapidjson::Document stage;
    const std::string text = ReadText(kData + "/stage/stage" + std::to_string(stageId) + ".json");
    if (!JsonParse(stage, text.c_str()) || !stage.IsObject())
        return cells;
    int player = -1;
    for (const auto& country : stage["countries"].GetArray()) {
        if (!country["ai"].GetBool())
            player = country["id"].GetInt();
    }
    const auto cellOf = [](const rapidjson::Value& record) {
        const auto& cell = record["cell"].GetArray();
        return std::make_pair(cell[0].GetInt(), cell[1].GetInt());
    };
    for (const auto& building : stage["buildings"].GetArray()) {
        if (building["owner"].GetInt() == player)
            cells.playerBuildings.insert(cellOf(building));
    }
    for (const auto& army : stage["armies"].GetArray()) {
        if (army.HasMember("owner"))
            (army["owner"].GetInt() == player ? cells.playerArmies : cells.enemyArmies).insert(cellOf(army));
    }
    return cells;
}

class ShippedTutorialTest : public testing::TestWithParam<ShippedTutorial> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTutorialScript(ScriptPath(), m_steps)) << ScriptPath();
        AddMapAreas(GetParam().stageId, m_rig.battle);
        for (const StandInScreen& screen : StandInScreens())
            m_forms[screen.scene] = BuildForm(screen);
    }

    std::string ScriptPath() const { return kBundle + "/tutorials/" + GetParam().name; }

    CElement* BuildForm(const StandInScreen& screen)
    {
        CElement* form = m_rig.gui.AddForm(screen.form);
        form->SetVisible(false);
        float x = 20;
        for (const char* id : screen.buttons) {
            m_rig.gui.AddButton(form, id, {x, 700, 90, 60});
            x += 110;
        }
        if (screen.list) {
            auto* list = new CRepeater;
            m_rig.gui.Add(form, list, screen.list, {100, 100, 600, 100});
            list->AddItems(6);
            for (int i = 0; i < 6; ++i)
                m_rig.gui.AddButton(list->GetItem(i), "btn_item", {float(i) * 100, 0, 90, 90});
        }
        return form;
    }

    void Show(const std::string& scene)
    {
        CElement* form = m_forms[scene];
        ASSERT_NE(form, nullptr) << "no stand-in for " << scene;
        form->SetVisible(true);
        m_rig.host->Push(scene, form);
        m_rig.gui.LayOut();
    }

    void Close(const std::string& scene)
    {
        m_rig.host->Pop(scene);
        if (CElement* form = m_forms[scene])
            form->SetVisible(false);
        m_rig.gui.LayOut();
    }

    // What the player does at a step that waits for him.
    void Act(const TutorialStep& step)
    {
        switch (step.command) {
        case TutorialCommand::WaitTouch:
            m_rig.Tap(500, 400);
            break;
        case TutorialCommand::WaitArea: {
            const int area = m_rig.battle.FindArea(step.gx, step.gy);
            ASSERT_GE(area, 0) << "no area at " << step.gx << "," << step.gy;
            const GuiRect rect = m_rig.battle.AreaRect(area);
            m_rig.Tap(rect.x + rect.w / 2, rect.y + rect.h / 2);
            break;
        }
        case TutorialCommand::WaitUi: {
            const CElement* control = m_rig.executor->FindControl(step.string, step.parent, step.repeater, step.index);
            ASSERT_NE(control, nullptr) << "no control " << step.string;
            EXPECT_FALSE(m_rig.TapCentre(*control)) << "the tap reaches " << step.string;
            // The pop-ups close on their action button.
            const std::string top = m_rig.host->screens.front().name;
            if (step.string == "btn_build" && top != "SceneBattle")
                Close(top);
            break;
        }
        case TutorialCommand::WaitEnterScene:
            Show(step.string);
            break;
        case TutorialCommand::WaitCloseScene:
            Close(step.string);
            break;
        default:
            break;
        }
    }

    TutorialRig m_rig;
    std::vector<TutorialStep> m_steps;
    std::map<std::string, CElement*> m_forms;
};

TEST_P(ShippedTutorialTest, RunsToItsEndWithAScriptedPlayer)
{
    LogCapture log;
    m_rig.Start("");
    m_rig.host->knownScenes.clear();
    for (const SceneFactoryEntry& entry : GetSceneFactoryTable())
        m_rig.host->knownScenes.insert(entry.name);
    m_rig.folder.Write("tutorials/test", ReadText(ScriptPath()));
    m_rig.executor->Restart();
    Show("SceneBattle");
    ASSERT_EQ(m_rig.Step(), 0) << "the script loads with the game's screen names";

    std::set<int> visited;
    bool ended = false;
    for (int frame = 0; frame < 5000 && !ended; ++frame) {
        const int step = m_rig.Step();
        if (step >= 0) {
            visited.insert(step);
            Act(m_steps[size_t(step)]);
            if (HasFatalFailure())
                return;
            visited.insert(m_rig.Step());
        }
        ended = m_rig.Frames(1, 0.1f);
    }
    ASSERT_TRUE(ended) << "stuck at step " << m_rig.Step() + 1;
    visited.erase(-1);
    EXPECT_EQ(visited.size(), m_steps.size()) << "every step ran";
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("the tutorial"), std::string::npos) << line;
}

TEST_P(ShippedTutorialTest, NamesOnlyWhatTheGameHas)
{
    const std::string strings = ReadText(kData + "/stringtable_en.ini");
    std::set<std::string> scenes;
    for (const SceneFactoryEntry& entry : GetSceneFactoryTable())
        scenes.insert(entry.name);
    bool seeded = false;
    for (const TutorialStep& step : m_steps) {
        seeded = seeded || step.command == TutorialCommand::RandSeed;
        if (NamesScene(step.command)) {
            EXPECT_TRUE(scenes.count(step.string)) << step.name << " " << step.string;
        }
        if (step.command == TutorialCommand::EnterScene || step.command == TutorialCommand::WaitEnterScene) {
            EXPECT_NE(FindStandIn(step.string), nullptr) << step.string << " needs a stand-in here";
        }
        for (int id : step.textIds)
            EXPECT_NE(strings.find("\ndialogue_" + std::to_string(id) + "="), std::string::npos) << "text " << id;
        if (step.command == TutorialCommand::ShowText) {
            EXPECT_GE(step.commander, 1) << "a line needs its general";
        }
    }
    EXPECT_TRUE(seeded) << "the battle must play the same every time";
    EXPECT_EQ(m_steps.back().command, TutorialCommand::Finish);
}

// A tap with no army of the player's selected must find one of his armies, where the stage put it or
// where an earlier tap marched it, or open ground that he then builds on (a building stands on a
// city's land, never in the city); with an army selected, a tap is a place to go (the march ends
// with the army selected there) or an enemy (the attack ends the selection), never one of his
// armies, which would only drop the selection; the areas the script selects are his buildings.
TEST_P(ShippedTutorialTest, PointsAtThePlayersArmiesAndBuildingsOfTheStage)
{
    const StageCells stage = ReadStageCells(GetParam().stageId);
    ASSERT_FALSE(stage.playerArmies.empty());
    std::set<std::pair<int, int>> armies = stage.playerArmies;
    std::optional<std::pair<int, int>> selectedArmy;
    // Whether the script presses the Build button before the player's next action.
    const auto buildsNext = [&](size_t from) {
        for (size_t i = from; i < m_steps.size() && m_steps[i].command != TutorialCommand::WaitAction; ++i) {
            if (m_steps[i].command == TutorialCommand::WaitUi && m_steps[i].string == "btn_build")
                return true;
        }
        return false;
    };
    for (size_t index = 0; index < m_steps.size(); ++index) {
        const TutorialStep& step = m_steps[index];
        const std::pair<int, int> cell{step.gx, step.gy};
        if (step.command == TutorialCommand::SelArea) {
            EXPECT_TRUE(stage.playerBuildings.count(cell)) << "sel area " << step.gx << "," << step.gy;
            selectedArmy.reset();
        }
        if (step.command == TutorialCommand::UnselArea)
            selectedArmy.reset();
        if (step.command != TutorialCommand::WaitArea)
            continue;
        const std::string where = "wait area " + std::to_string(step.gx) + "," + std::to_string(step.gy);
        if (!selectedArmy) {
            if (armies.count(cell)) {
                selectedArmy = cell;
                continue;
            }
            EXPECT_FALSE(stage.playerBuildings.count(cell) || stage.enemyArmies.count(cell))
                << where << " selects neither an army nor open ground";
            EXPECT_TRUE(buildsNext(index)) << where << ": open ground is selected to build on";
            continue;
        }
        EXPECT_FALSE(armies.count(cell)) << where << " taps an army of the player's while one is selected";
        if (stage.enemyArmies.count(cell)) {
            selectedArmy.reset();
            continue;
        }
        armies.erase(*selectedArmy);
        armies.insert(cell);
        selectedArmy = cell;
    }
}

std::string NameOf(const testing::TestParamInfo<ShippedTutorial>& info)
{
    std::string name = info.param.name.substr(0, info.param.name.find('.'));
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTutorialTest, testing::ValuesIn(ReadTutorialRows()), NameOf);

// Collects the ids under an element of a layout file, and the templates its place holders take.
void CollectIds(const CXmlDocument& document, const CXmlNode& node, std::set<std::string>& ids,
                std::set<std::string>& templates)
{
    for (CXmlNode child = document.FirstChild(node); !child.IsNull(); child = document.NextElement(child)) {
        if (!child.IsElement())
            continue;
        ids.insert(child.GetString("id", ""));
        if (const std::string used = child.GetString("templateid", ""); !used.empty())
            templates.insert(used);
        CollectIds(document, child, ids, templates);
    }
}

TEST(ShippedTutorialLayoutTest, FormsOfTheLayoutsHoldTheControlsTheTutorialsPress)
{
    std::map<std::string, std::set<std::string>> forms;
    std::map<std::string, std::set<std::string>> templatesOf;
    for (const auto& entry : std::filesystem::directory_iterator(kData + "/layout")) {
        if (entry.path().extension() != ".xml")
            continue;
        CXmlDocument document;
        ASSERT_TRUE(document.Load(entry.path().c_str()));
        const CXmlNode layouts = document.FirstChild("Layouts");
        for (CXmlNode form = document.FirstChild(layouts); !form.IsNull(); form = document.NextElement(form)) {
            if (!form.IsElement())
                continue;
            const std::string id = form.GetString("id", "");
            CollectIds(document, form, forms[id], templatesOf[id]);
        }
    }
    // A place holder's controls are its template's, and those of the templates it takes in turn.
    const std::function<void(const std::string&, std::set<std::string>&)> addTemplates =
        [&](const std::string& id, std::set<std::string>& ids) {
            for (const std::string& name : templatesOf[id]) {
                ids.insert(forms[name].begin(), forms[name].end());
                addTemplates(name, ids);
            }
        };
    for (auto& [id, ids] : forms)
        addTemplates(id, ids);
    ASSERT_FALSE(forms.empty());
    for (const StandInScreen& screen : StandInScreens()) {
        const auto form = forms.find(screen.form);
        if (form == forms.end())
            continue; // the screen's layout is not in the game yet: its stand-in holds the ids
        for (const char* id : screen.buttons)
            EXPECT_TRUE(form->second.count(id)) << screen.form << " lacks " << id;
        if (screen.list) {
            EXPECT_TRUE(form->second.count(screen.list)) << screen.form << " lacks " << screen.list;
        }
    }
}

} // namespace
