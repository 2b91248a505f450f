#include "tests/framework/battle/CommandFixture.h"

#include <algorithm>

namespace {

// The rows go in before the last closing bracket, after a comma, so the table must already hold a
// row: [a] becomes [a, b]. Text without a bracket makes insert throw.
void Append(FixtureTables& tables, const char* name, const std::string& rows)
{
    std::string& text = tables[name];
    text.insert(text.rfind(']'), ", " + rows);
}

// Changes the first match only, and the text must match character for character, spaces included.
// When it is not found, replace throws std::out_of_range, so a changed standard row cannot
// silently leave a price out.
void Replace(FixtureTables& tables, const char* name, const std::string& from, const std::string& to)
{
    std::string& text = tables[name];
    text.replace(text.find(from), from.size(), to);
}

} // namespace

const char* const kCommandMap = "size 7 5\n"
                                "grid\n"
                                ". . . . . . .\n"
                                ". . . . . . .\n"
                                ". . . . . . .\n"
                                ". . . ~ ~ . .\n"
                                ". . . ~ ~ . .\n"
                                "end\n"
                                "city 1 1 1\n"
                                "city 5 1 1\n";

// The added rows refer to each other by id, so renumbering one means following its chain: wonder
// 11 names skill 9201, which names buff 90, and princess 31 names skill 9204, which names buffs 93
// and 94.
FixtureTables CommandTables()
{
    FixtureTables tables = StandardTables();
    // Discounts: wonder buffs 54 (building), 53 (card), 48 (recruit level); princess buffs 101
    // (building) and 94 (facility); the infantry tower's structure price.
    Append(tables, "json/BuffSettings.json",
           R"({"Id": 90, "Type": 54, "DamageNum": 20}, {"Id": 91, "Type": 53, "DamageNum": 50},
              {"Id": 92, "Type": 48, "DamageNum": 2}, {"Id": 93, "Type": 101, "DamageNum": 10},
              {"Id": 94, "Type": 94, "DamageNum": 50}, {"Id": 95, "Type": 110, "DamageNum": 50},
              {"Id": 96, "Type": 108}, {"Id": 97, "Type": 109})");
    Append(tables, "json/SkillSettings.json",
           R"({"Id": 9201, "Type": 35, "Lv": 1, "BuffId": [90]}, {"Id": 9202, "Type": 36, "Lv": 1, "BuffId": [91]},
              {"Id": 9203, "Type": 37, "Lv": 1, "BuffId": [92]}, {"Id": 9204, "Type": 38, "Lv": 1, "BuffId": [93, 94]})");
    Append(tables, "json/WonderSettings.json",
           R"({"Id": 11, "Type": 1, "Lv": 1, "SkillId": 9201, "CoolDown": 2},
              {"Id": 12, "Type": 1, "Lv": 1, "SkillId": 9202, "CoolDown": 2},
              {"Id": 13, "Type": 1, "Lv": 1, "SkillId": 9203, "CoolDown": 2})");
    Append(tables, "json/PrincessSettings.json", R"({"Id": 31, "Type": 3, "Lv": 1, "SkillId": 9204, "GeneralId": 8})");
    Replace(tables, "json/FortificationSettings.json", R"({"Id": 2, "Buffid": 81})",
            R"({"Id": 2, "Buffid": 81, "StageCostMaterial": 99, "StageCostIndustry": 51,
                "ConquerCostMaterial": 10, "ConquerCostIndustry": 20})");
    // The match takes in the closing brace, so the prices land inside the row's object.
    Replace(tables, "json/ArmySettings.json", R"("HP": 300, "Mobility": 0},)",
            R"("HP": 300, "Mobility": 0, "StageCostMaterial": 70, "StageCostIndustry": 30},)");
    // This match ends in the middle of the row, so the new text must end in a comma for the fields
    // that follow.
    Replace(tables, "json/FacilitySettings.json", R"({"Id": 101, "Type": 1, "Level": 1,)",
            R"({"Id": 101, "Type": 1, "Level": 1, "StageCostMaterial": 40, "StageCostIndustry": 20,)");
    Append(tables, "json/BuildingSettings.json",
           R"({"Id": 7, "Type": 2, "Level": 1, "StageCostMaterial": 50, "StageCostIndustry": 10, "CityOnly": 1},
              {"Id": 8, "Type": 2, "Level": 1, "StageCostMaterial": 99, "StageCostIndustry": 51})");
    // Assigned whole, not appended, so these three are the only cards whatever the standard tables
    // hold.
    tables["json/CardSettings.json"] =
        R"([{"Id": 11, "Lv": 1, "Type": 1, "BuffId": 96, "DevelopTime": 2, "StageCostKnowledge": 30},
            {"Id": 12, "Lv": 1, "Type": 2, "BuffId": 97, "DevelopTime": 2, "StageCostKnowledge": 30},
            {"Id": 13, "Lv": 2, "Type": 3, "BuffId": 96, "Friend": 2, "StageCostKnowledge": 30}])";
    Append(tables, "json/ItemSettings.json", R"({"Id": 701, "Type": 2, "Limit": 10, "Unit": 1, "BuffId": 95})");
    return tables;
}

CommandWorld::CommandWorld() : CommandWorld(CommandTables())
{
}

// The base has already built the map and both countries. A city's building must be set before its
// facility level, which is reached through GetBuilding.
CommandWorld::CommandWorld(const FixtureTables& tables) : BattleFixture(kCommandMap, tables)
{
    BlueCity().SetBuilding(MakeBuilding(1, 1, 1));
    Own(BlueCity(), blue);
    BlueCity().GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
    RedCity().SetBuilding(MakeBuilding(1, 5, 1));
    Own(RedCity(), red);
    blue->SetMaterial(1000);
    blue->SetIndustry(1000);
    blue->SetKnowledge(1000);
    // Stays after the facility is set and the city is listed for blue, so that the refresh finds
    // both.
    blue->RefreshUnlockedFacilityLevels();
}

// Leaving the old owner's list first keeps the area out of two lists, and giving it to its present
// owner again does not list it twice. A null country leaves it unowned.
void CommandWorld::Own(CUnitArea& area, CUnitCountry* country)
{
    if (area.GetOwner())
        area.GetOwner()->RemoveArea(&area);
    area.SetOwner(country);
    if (country)
        country->AddArea(&area);
}

bool CommandWorld::Run(const BattleCommand& command, bool silent)
{
    return blue->ExecuteCommand(command, silent, false);
}

// Names must match exactly. Nothing is cleared here, so events recorded during the set-up count as
// well.
int CommandWorld::CountEvents(const std::string& name) const
{
    return int(std::count_if(context.events.begin(), context.events.end(),
                             [&name](const auto& event) { return event.first == name; }));
}

// With frames at 0 the fight is over at once and the result is true. With 2 it is false, the first
// UpdateFight leaves one frame, and the second returns true.
bool FakeFight::Attack(int attackerArea, int targetArea, bool)
{
    attacks.emplace_back(attackerArea, targetArea);
    framesLeft = frames;
    return frames == 0;
}

// Each focus restarts the travel: with travelFrames at 2, IsCameraMoving answers true twice and
// then false.
void FakeCamera::Focus(int first, int second)
{
    focused.emplace_back(first, second);
    movingFrames = travelFrames;
}
