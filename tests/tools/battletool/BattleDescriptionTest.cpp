/*
 * Checks how a battle description in JSON becomes a battle body, and which faulty descriptions are
 * refused. The tests share a small text map and a few settings tables held here; Parse hands both
 * to the description parser, and Battle wraps a case's members in the minimal top level, so a case
 * spells out only what it is about. Results are read as raw record bytes at fixed offsets or, for
 * the division of land, as a string with one letter per cell. The last test builds the battles of
 * the source tree itself and reads the written bytes back.
 */
#include "tools/battletool/BattleDescription.h"

#include "framework/battle/file/RecordBytes.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tools/battletool/SourceSettings.h"
#include "tools/maptool/MapDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

using namespace RecordBytes;

// 6 x 4 cells; the city at (1, 1) claims its neighbours, the one at (4, 2) only itself.
const char* const kMap = "size 6 4\n"
                         "terrain . base=0\n"
                         "grid\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         "end\n"
                         "city 1 1 1\n"
                         "city 4 2 0\n";

// Takes the place of a lookup of map files and knows a single name. Another name gives no map,
// which the refusal case with the source "nowhere" counts on.
std::optional<CMapFile> FixtureMaps(const std::string& name)
{
    if (name != "fixture")
        return std::nullopt;
    return CMapDescription::Parse(kMap, "fixture.txt");
}

// The armies' settings the fixtures name: kinds 1, 2, 13 and 14, a variant of kind 2 for country
// setting 2, the city garrisons of buildings 1 and 3 and the works of kind 42 (type 6), each with
// hit points easy to add up.
const CSettingsTables& FixtureSettings()
{
    // The tables are built on first use and later calls answer the same ones, so a setting added
    // for one test is seen by the others. A level 2 for army type 2, for example, would break the
    // case that expects it to be missing.
    static const CSettingsTables tables = [] {
        // Levels are found by an army's Type and not by its kind: kinds 1 and 2 are both type 1
        // and share levels 1 and 2, while type 2 has level 1 only. A garrison is found through the
        // ArmyId of its building, so building 7, which has none, can raise no garrison.
        const std::map<std::string, std::string> texts = {
            {"json/ArmySettings.json", R"([
                {"Id": 1, "Name": "Foot", "Army": 1, "Type": 1, "HP": 100},
                {"Id": 2, "Name": "Line", "Army": 2, "Type": 1, "HP": 100},
                {"Id": 3, "Name": "Guard", "Army": 2, "Type": 1, "HP": 150, "Country": [2]},
                {"Id": 13, "Name": "Scouts", "Army": 13, "Type": 2, "HP": 120},
                {"Id": 14, "Name": "Lancers", "Army": 14, "Type": 2, "HP": 120},
                {"Id": 4101, "Name": "Garrison", "Army": 41, "Type": 5, "HP": 300},
                {"Id": 4103, "Name": "Garrison", "Army": 41, "Type": 5, "HP": 500},
                {"Id": 4201, "Name": "Works", "Army": 42, "Type": 6, "HP": 200}])"},
            {"json/ArmyLevelSettings.json", R"([
                {"Id": 101, "UpgradeId": 102, "Lv": 1, "ArmyType": 1, "HP": 0},
                {"Id": 102, "Lv": 2, "ArmyType": 1, "HP": 30},
                {"Id": 201, "Lv": 1, "ArmyType": 2, "HP": 0},
                {"Id": 501, "UpgradeId": 502, "Lv": 1, "ArmyType": 5, "HP": 0},
                {"Id": 502, "Lv": 2, "ArmyType": 5, "HP": 50},
                {"Id": 601, "Lv": 1, "ArmyType": 6, "HP": 0}])"},
            {"json/BuildingSettings.json", R"([
                {"Id": 1, "Type": 9, "Name": "building_city", "Level": 1, "ArmyId": 4101},
                {"Id": 3, "Type": 9, "Name": "building_city", "Level": 3, "ArmyId": 4103},
                {"Id": 7, "Type": 1, "Name": "building_stables", "Level": 1}])"},
        };
        CSettingsTables loaded;
        CSettingsReport report;
        loaded.LoadTables(
            [&](const char* name) -> std::unique_ptr<char[]> {
                // Tables are asked for by name, and those not in the map above are answered with
                // null.
                const auto text = texts.find(name);
                if (text == texts.end())
                    return nullptr;
                // The array carries no length, so the terminating zero has to be copied along with
                // the text, hence the plus one.
                auto copy = std::make_unique<char[]>(text->second.size() + 1);
                std::memcpy(copy.get(), text->second.c_str(), text->second.size() + 1);
                return copy;
            },
            report);
        return loaded;
    }();
    return tables;
}

std::optional<CBattleBody> Parse(const std::string& json)
{
    // Nothing is read from disk under this name; it is there for the error messages, and the
    // refusal test looks for it in the log.
    return CBattleDescription::Parse(json, "test.json", FixtureMaps, FixtureSettings());
}

// A description of the fixture map with the given members added to the minimal top level.
std::string Battle(const std::string& members)
{
    // The fixed part ends in a comma, so members must hold at least one member and must not end in
    // a comma itself.
    return R"({"map": 3, "mapSource": "fixture", "victory": 1, "roundLimit": 20, )" + members + "}";
}

// Country 7 comes first and so has index 0 in the owner lists; country 9 has index 1. Country 9
// gives only its id and setting, which leaves the rest of its record to show the defaults.
const char* const kCountries = R"("countries": [{"id": 7, "setting": 2, "ai": false, "side": 1, "capital": [1, 1],
                                                "technology": [1, 2, 3], "hitPointFactor": 1.5},
                                               {"id": 9, "setting": 4}])";

// Fills one battle with records of many kinds and reads the values back at their byte offsets, so
// a field that moves, changes its width or takes another default is noticed.
TEST(BattleDescription, WritesRecordsFieldByField)
{
    const std::optional<CBattleBody> body = Parse(Battle(std::string(kCountries) + R"(,
        "target": 6, "stars": [[12, 5], [-1, 2]], "region": [1, 0, 4, 3], "noMapText": true,
        "buildings": [{"cell": [1, 1], "building": 3, "owner": 7, "facilities": [2, 1], "recruitDirection": 5,
                       "recruitSeaMode": 2, "damaged": true},
                      {"cell": [4, 2], "building": 1}],
        "armies": [{"cell": [1, 1], "kind": 41, "level": 2},
                   {"cell": [2, 2], "kind": 13, "owner": 9, "level": 1, "movement": 4, "aiTarget": [3, 0], "skills": [1, 0, 2],
                    "burning": 2, "burningCountry": 9}],
        "areas": [{"cell": [4, 2], "marker": 1, "cityName": -2, "fireLevel": 1, "fireCountry": 3}],
        "marked": [[0, 3]],
        "princesses": [{"value": 5, "country": 7}],
        "strategyOverrides": [{"country": 9, "strategy": 14}],
        "strategySchedule": [{"country": 9, "kind": 2, "round": 6, "id": 3}],
        "triggers": [{"id": 4, "condition": 2, "round": 3, "dialogue": 8}],
        "reinforcements": [{"army": 14, "country": 9, "round": 5}],
        "reinforcementCards": [{"card": 3, "country": 7, "round": 2}])"));
    ASSERT_TRUE(body);
    const BattleHeader& h = body->header;
    EXPECT_EQ(h.formatMarker, 1);
    EXPECT_EQ(h.mapId, 3);
    EXPECT_EQ(h.victoryType, 1);
    EXPECT_EQ(h.roundLimit, 20);
    EXPECT_EQ(h.targetValue, 6);
    EXPECT_EQ(h.stars[0], (StarCondition{12, 5}));
    EXPECT_EQ(h.stars[1], (StarCondition{-1, 2}));
    // Only two conditions are given, so the third stays zero; the -1 in the second is kept as it
    // stands.
    EXPECT_EQ(h.stars[2], (StarCondition{0, 0}));
    EXPECT_EQ(h.noMapText, 1);
    EXPECT_EQ(h.stationaryHitPointPercent, 100);
    // The region [1, 0, 4, 3] is first column, first row, columns and rows. It covers columns 1 to
    // 4 and rows 0 to 2, leaving out the map's two outer columns and its last row.
    EXPECT_EQ(h.startColumn, 1);
    EXPECT_EQ(h.columns, 4);

    ASSERT_EQ(body->countries.size(), 2u);
    const uint8_t* player = body->countries[0].data();
    EXPECT_EQ(GetI32(player, 0), 7);
    EXPECT_EQ(GetI32(player, 4), 2);
    EXPECT_EQ(GetI32(player, 20), 0) << "not AI-controlled";
    EXPECT_EQ(GetI32(player, 24), 1);
    EXPECT_EQ(GetF32(player, 32), 1.5f);
    EXPECT_EQ(GetF32(player, 36), 1.0f) << "income factor defaults to 1";
    EXPECT_EQ(GetU32(player, 40), 0x80808080u) << "the default colour";
    // The technology levels are four bytes each from offset 128, counted from type 0, so the third
    // value of [1, 2, 3] lies at 136. The fourth was not given and reads as 0.
    EXPECT_EQ(GetI32(player, 128 + 8), 3) << "technology level of type 2";
    EXPECT_EQ(GetI32(player, 128 + 12), 0);
    // Area 0 is a real cell, so storing the area plus one leaves 0 free to mean no capital, as
    // country 9 shows below.
    EXPECT_EQ(GetI32(player, 300), 1 + 6 + 1) << "capital (1, 1) is area 7, stored plus one";
    EXPECT_EQ(GetI32(player, 304), 100) << "population bonus defaults to 100";
    const uint8_t* computer = body->countries[1].data();
    EXPECT_EQ(GetI32(computer, 20), 1);
    EXPECT_EQ(GetI32(computer, 24), 4) << "side defaults to everybody's enemy";
    EXPECT_EQ(GetI32(computer, 300), 0) << "no capital";

    // The region is 4 x 3 from column 1: region cell i is (1 + i % 4, i / 4).
    ASSERT_EQ(body->owners.size(), 12u);
    // Owners are indexes into the list of countries, with -1 for none, and not country ids. The
    // links hold area numbers counted over the whole map even though the list covers only the
    // region: column + 6 * row, so (4, 2) is 4 + 12 = 16.
    EXPECT_EQ(body->owners[4], 0) << "(1, 1) belongs to the building's owner, index 0";
    EXPECT_EQ(body->owners[9], 1) << "(2, 2) belongs to the army's owner, index 1";
    EXPECT_EQ(body->owners[11], -1) << "(4, 2): an unclaimed building";
    EXPECT_EQ(body->links[0], 7) << "(1, 0) lies in the city at (1, 1)";
    EXPECT_EQ(body->links[11], 16) << "(4, 2) is its own city";
    EXPECT_EQ(body->links[3], -1) << "(4, 0) belongs to no city";

    ASSERT_EQ(body->buildings.size(), 2u);
    const uint8_t* city = body->buildings[0].data();
    EXPECT_EQ(GetI16(city, 0), 7);
    EXPECT_EQ(GetU8(city, 4), 3);
    // Bit 7 says that a direction was given, the direction sits in the bits from 4 up and the sea
    // mode in the low ones: 0x80 + 0x50 + 2 = 0xD2.
    EXPECT_EQ(GetU8(city, 15), 0x80 | 5 << 4 | 2) << "direction, valid bit and sea mode share a byte";
    EXPECT_EQ(GetU8(city, 17), 0x80) << "damaged";
    EXPECT_EQ(GetU8(city, 18), 2);
    EXPECT_EQ(GetU8(city, 19), 1);
    EXPECT_EQ(GetU8(body->buildings[1].data(), 15), 0) << "no direction given, no valid bit";

    ASSERT_EQ(body->armies.size(), 2u);
    EXPECT_EQ(CBattleBody::ArmyRecordKind(body->armies[0]), 41);
    const uint8_t* scouts = body->armies[1].data();
    // The cell is stored as its area number on the whole map, 2 + 2 * 6 = 14, and not as its place
    // in the region, which is 9. The AI target (3, 0) becomes 3 in the same way.
    EXPECT_EQ(GetI16(scouts, 0), 14);
    EXPECT_EQ(GetI8(scouts, 6), 4);
    EXPECT_EQ(GetI16(scouts, 10), 100) << "full strength by default";
    EXPECT_EQ(GetI16(scouts, 36), 3);
    EXPECT_EQ(GetI16(body->armies[0].data(), 36), -1) << "no AI target by default";
    // The skills [1, 0, 2] take one byte each from offset 26, so the third is at 28.
    EXPECT_EQ(GetI8(scouts, 26), 1);
    EXPECT_EQ(GetI8(scouts, 28), 2);
    // The fire's level takes the two lowest bits and the country the ones above: 2 + 9 * 4 = 38.
    EXPECT_EQ(GetU8(scouts, 40), 2 | 9 << 2);

    ASSERT_EQ(body->areaStates.size(), 1u);
    EXPECT_EQ(body->areaStates[0].areaId, 16);
    EXPECT_EQ(body->areaStates[0].cityNameIndex, -2);
    EXPECT_EQ(body->areaStates[0].fireLevel, 1);
    EXPECT_EQ(body->areaStates[0].fireCountry, 3);
    // Marked cells are not held to the region: (0, 3) lies outside it and is still stored, as 0 +
    // 3 * 6 = 18.
    EXPECT_EQ(body->markedAreas, std::vector<int32_t>{18});
    EXPECT_EQ(body->placedPrincesses, (std::vector<CBattleBody::PlacedPrincess>{{5, 7}}));
    EXPECT_EQ(body->strategyOverrides, (std::vector<CBattleBody::StrategyOverride>{{9, 14}}));
    ASSERT_EQ(body->strategySchedule.size(), 1u);
    EXPECT_EQ(GetI32(body->strategySchedule[0].data(), 4), 2);
    ASSERT_EQ(body->triggerEvents.size(), 1u);
    EXPECT_EQ(GetI32(body->triggerEvents[0].data(), 36), 8);
    ASSERT_EQ(body->reinforcements.size(), 1u);
    EXPECT_EQ(GetI32(body->reinforcements[0].data(), 0), -1) << "no cell: the country's pool";
    EXPECT_EQ(GetI32(body->reinforcements[0].data(), 72), 9);
    ASSERT_EQ(body->reinforcementEntries.size(), 1u);
    EXPECT_EQ(GetI32(body->reinforcementEntries[0].data(), 8), 2);

    // What the tool writes, the game reads.
    const std::vector<uint8_t> bytes = body->Serialize(CBattleBody::Form::File);
    const std::optional<CBattleBody> read =
        CBattleBody::Parse(bytes.data(), bytes.size(), CBattleBody::Form::File, "written");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->armies, body->armies);
}

// The maximum is the setting's hit points, scaled by the strength, plus what the level adds. Kind
// 1 at level 2 has 100 + 30 = 130, and with strength 50 it has 50 + 30 = 80, since the level's
// share is not scaled. For country 7, kind 2 starts from its variant's 150, so level 2 gives 180.
TEST(BattleDescription, ArmiesLeftWithoutHitPointsTakeThemFromTheSettings)
{
    // Country 7 plays country setting 2, which has its own variant of kind 2; country 9 does not.
    const struct {
        const char* what = nullptr;
        const char* army = nullptr;
        int hp = 0;
        int maxHp = 0;
    } cases[] = {
        {"the kind's setting at level 1", R"({"cell": [2, 2], "kind": 1, "owner": 9, "level": 1})", 100, 100},
        {"the level adds its own", R"({"cell": [2, 2], "kind": 1, "owner": 9, "level": 2})", 130, 130},
        {"the owner's variant of the kind", R"({"cell": [2, 2], "kind": 2, "owner": 7, "level": 2})", 180, 180},
        {"the plain setting for another country", R"({"cell": [2, 2], "kind": 2, "owner": 9, "level": 1})", 100,
         100},
        {"the strength scales the setting's share", R"({"cell": [2, 2], "kind": 1, "owner": 9, "level": 2,
                                                      "strength": 50})",
         80, 80},
        {"the works take the battle's percent", R"({"cell": [2, 2], "kind": 42, "owner": 9, "level": 1})", 100, 100},
        {"the city's garrison by its building", R"({"cell": [1, 1], "kind": 41, "level": 2})", 550, 550},
        {"hit points given keep the settings' maximum", R"({"cell": [2, 2], "kind": 1, "owner": 9, "level": 1,
                                                          "hp": 40})",
         40, 100},
        {"both given are kept", R"({"cell": [2, 2], "kind": 1, "owner": 9, "level": 1, "hp": 7, "maxHp": 9})", 7, 9},
    };
    for (const auto& c : cases) {
        // Each case is set into the same battle, with a stationary percent of 50 and building 3 at
        // (1, 1). The percent halves the works of kind 42 from 200 to 100 but leaves the garrison
        // alone: building 3 leads to army 4103, and 500 + 50 for level 2 gives 550.
        const std::optional<CBattleBody> body =
            Parse(Battle(std::string(kCountries) + R"(, "stationaryHitPointPercent": 50,
                "buildings": [{"cell": [1, 1], "building": 3, "owner": 7}], "armies": [)" + c.army + "]"));
        ASSERT_TRUE(body) << c.what;
        ASSERT_EQ(body->armies.size(), 1u) << c.what;
        // The current hit points are at offset 12 and the maximum at 14, 16 bits each. When only
        // "hp" is given, the maximum still comes from the settings, so 40 is stored beside 100.
        EXPECT_EQ(GetI16(body->armies[0].data(), 12), c.hp) << c.what;
        EXPECT_EQ(GetI16(body->armies[0].data(), 14), c.maxHp) << c.what;
    }
}

TEST(BattleDescription, RefusesFaultyDescriptions)
{
    // A std::string lets the cases below join the countries to a literal with a plus.
    const std::string countries = kCountries;
    const struct {
        // The limits follow from the fixtures. The map has columns 0 to 5 and rows 0 to 3, so the
        // region [0, 3, 2, 2] would need a row 4 and the cell [6, 0] a seventh column. A fire
        // level has two bits, so 4 is the first value refused. Kind 1 at level 1 has 100 hit
        // points, so 101 is one too many.
        const char* what = nullptr;
        std::string json;
        // A part of the expected message, so the wording around it may change. An army without
        // "level" counts as level 0, which is itself refused; a case that leaves the level out
        // still has to report the fault it is about.
        const char* reason = nullptr;
    } cases[] = {
        {"not JSON", "{\"map\": ", "offset"},
        {"not an object", "[1]", "JSON object"},
        {"an unknown top-level key", Battle(countries + R"(, "armys": [])"), "unknown key \"armys\""},
        {"an unknown field",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "hitpoints": 3}])"),
         "unknown key \"hitpoints\""},
        {"an unknown map", R"({"map": 3, "mapSource": "nowhere", "victory": 1, "roundLimit": 5})", "nowhere"},
        {"no map source", R"({"map": 3, "victory": 1, "roundLimit": 5})", "mapSource"},
        {"map id 0", R"({"map": 0, "mapSource": "fixture", "victory": 1, "roundLimit": 5})", "map id"},
        {"a victory type out of range", R"({"map": 3, "mapSource": "fixture", "victory": 5, "roundLimit": 5})",
         "victory type 5"},
        {"a missing round limit", R"({"map": 3, "mapSource": "fixture", "victory": 1})", "roundLimit"},
        {"a region off the map", Battle(R"("region": [0, 3, 2, 2])"), "do not lie on"},
        {"a region wider than the map", Battle(R"("region": [4, 0, 7, 2])"), "do not lie on"},
        {"a cell off the map", Battle(countries + R"(, "armies": [{"cell": [6, 0], "kind": 1, "owner": 7}])"),
         "off the"},
        {"a cell outside the region",
         Battle(countries + R"(, "region": [0, 0, 2, 2], "armies": [{"cell": [3, 3], "kind": 1, "owner": 7}])"),
         "outside the region"},
        {"a cell that is no pair", Battle(countries + R"(, "marked": [[1]])"), "[column, row]"},
        {"an unknown owner", Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 8}])"), "owner 8"},
        {"an army without owner", Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1}])"), "owner"},
        {"a garrison without building", Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 41}])"),
         "needs a building"},
        {"two armies on one cell",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "level": 1},
                                            {"cell": [2, 2], "kind": 2, "owner": 7, "level": 1}])"),
         "second army"},
        {"army and building of different owners",
         Battle(countries + R"(, "buildings": [{"cell": [1, 1], "building": 1, "owner": 7}],
                               "armies": [{"cell": [1, 1], "kind": 1, "owner": 9}])"),
         "another country"},
        {"an army kind out of range", Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 43, "owner": 7}])"),
         "army kind 43"},
        {"a value too large for its byte",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "level": 300}])"),
         "outside -128..127"},
        {"a fraction where a whole number goes",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "level": 1.5}])"), "whole number"},
        {"too many list entries", Battle(R"("countries": [{"id": 1, "setting": 1, "cards": [1, 2, 3, 4, 5, 6, 7]}])"),
         "up to 6"},
        {"a repeated country id", Battle(R"("countries": [{"id": 1, "setting": 1}, {"id": 1, "setting": 2}])"),
         "given twice"},
        {"a country without setting", Battle(R"("countries": [{"id": 1}])"), "\"setting\" is missing"},
        {"bits out of range", Battle(countries + R"(, "areas": [{"cell": [0, 0], "fireLevel": 4}])"), "outside 0..3"},
        {"four star conditions", Battle(R"("stars": [[1, 1], [1, 1], [1, 1], [1, 1]])"), "up to three"},
        {"an army without strength",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "level": 1, "hp": 0}])"),
         "hit points 0 of 100"},
        {"an army stronger than its maximum",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "level": 1, "hp": 101}])"),
         "hit points 101 of 100"},
        {"a maximum of nothing",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7, "level": 1, "maxHp": 0}])"),
         "0 < hp <= max hp"},
        {"an army at level 0", Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 1, "owner": 7}])"),
         "army type 1 has no level 0"},
        {"a level the settings lack",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 13, "owner": 7, "level": 2}])"),
         "army type 2 has no level 2"},
        {"a kind the settings lack",
         Battle(countries + R"(, "armies": [{"cell": [2, 2], "kind": 24, "owner": 7, "level": 1}])"),
         "army kind 24 has no setting for country setting 2"},
        {"a garrison of a building that raises none",
         Battle(countries + R"(, "buildings": [{"cell": [1, 1], "building": 7, "owner": 7}],
                               "armies": [{"cell": [1, 1], "kind": 41, "level": 1}])"),
         "building 7 raises no garrison"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a message of an earlier one from passing for this
        // one's.
        LogCapture log;
        EXPECT_FALSE(Parse(c.json)) << c.what;
        // When the reason is not found, the last line logged is shown instead. The check for an
        // empty list is needed because back() must not be called on one.
        EXPECT_TRUE(log.Reported(c.reason)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().back());
        EXPECT_TRUE(log.Reported("test.json")) << c.what;
    }
}

// One row of land ('.') and sea ('~'); the owners read as 'a' (country 7), 'b' (country 9) and '-'.
std::optional<CBattleBody> DivideStrip(const std::string& row, const std::string& cities, const std::string& claims)
{
    // The map is a single row as wide as the string. The cells are joined without the blanks that
    // kMap puts between them, so the tests need the grid to be read either way. The cities come
    // after the grid as whole lines, each with its own line end.
    const std::string map = "size " + std::to_string(row.size()) + " 1\nterrain . base=0\nterrain ~ base=1\ngrid\n" +
                            row + "\nend\n" + cities;
    // The source's name is ignored, so the description gets this strip whatever it asks for.
    auto maps = [&](const std::string&) { return CMapDescription::Parse(map, "strip.txt"); };
    // The fixed part ends in a comma here too, so claims must hold at least one member. No region
    // is given, and the owners come out as one entry per cell of the strip.
    const std::string json = R"({"map": 3, "mapSource": "strip", "victory": 1, "roundLimit": 20, "divideLand": true,
        "countries": [{"id": 7, "setting": 2}, {"id": 9, "setting": 4}], )" +
                             claims + "}";
    return CBattleDescription::Parse(json, "test.json", maps, FixtureSettings());
}

std::string OwnersOf(const CBattleBody& body)
{
    std::string owners;
    // An owner is an index into the countries, so 0 gives 'a' and 1 gives 'b'; a negative one is
    // land or sea that nobody owns.
    for (const int8_t owner : body.owners)
        owners += owner < 0 ? '-' : char('a' + owner);
    return owners;
}

TEST(BattleDescription, DividesTheLandAmongTheCountries)
{
    // Country 7's city at the strip's first cell, country 9's at its seventh.
    const std::string ends =
        R"("buildings": [{"cell": [0, 0], "building": 1, "owner": 7}, {"cell": [6, 0], "building": 1, "owner": 9}])";
    // Distance decides first and the order of claims breaks a tie. With cities at cells 0 and 6,
    // cell 3 is three steps from both and goes to country 7, claimed first, so the strip reads
    // "aaaabbb". An army's cell counts as a claim just as a building's does.
    const struct {
        const char* what = nullptr;
        const char* row = nullptr;
        // A city line gives column, row and reach: "city 4 0 2" holds cells 2 to 6. Cell 2 is
        // nearer to country 7's building at cell 1 than to the city at 4, but it goes to country 9
        // with the rest of the city. Only a cell with an army of its own stands out, as cell 6
        // does in "aabbbba".
        const char* cities = nullptr;
        std::string claims;
        // Sea cells stay '-' and block the spread. In ".~....." cell 2 is only two steps from
        // country 7's city but lies across the water, so country 9 gets it. An island that no
        // claim reaches over land goes by plain distance instead: in ".~.~..." cell 2 is two steps
        // from cell 0 and four from cell 6.
        const char* owners = nullptr;
    } cases[] = {
        {"halfway between two cities", ".......", "", ends, "aaaabbb"},
        {"a tie to the first claimed", ".....", "",
         R"("buildings": [{"cell": [0, 0], "building": 1, "owner": 7}, {"cell": [4, 0], "building": 1, "owner": 9}])",
         "aaabb"},
        {"an army claims too", ".....", "",
         R"("buildings": [{"cell": [0, 0], "building": 1, "owner": 7}],
            "armies": [{"cell": [4, 0], "kind": 2, "owner": 9, "level": 1}])",
         "aaabb"},
        {"a city's land goes with the city", ".......", "city 4 0 2\n",
         R"("buildings": [{"cell": [1, 0], "building": 1, "owner": 7}, {"cell": [4, 0], "building": 1, "owner": 9}])",
         "aabbbbb"},
        {"an army keeps its cell in another's city", ".......", "city 4 0 2\n",
         R"("buildings": [{"cell": [1, 0], "building": 1, "owner": 7}, {"cell": [4, 0], "building": 1, "owner": 9}],
            "armies": [{"cell": [6, 0], "kind": 2, "owner": 7, "level": 1}])",
         "aabbbba"},
        {"land spreads over land, not across the sea", ".~.....", "", ends, "a-bbbbb"},
        {"an island goes to the nearest claim", ".~.~...", "", ends, "a-a-bbb"},
        {"an unowned city's land is divided too", ".......", "city 3 0 1\n",
         R"("buildings": [{"cell": [0, 0], "building": 1, "owner": 7}, {"cell": [3, 0], "building": 1},
                          {"cell": [6, 0], "building": 1, "owner": 9}])",
         "aaaabbb"},
    };
    for (const auto& c : cases) {
        const std::optional<CBattleBody> body = DivideStrip(c.row, c.cities, c.claims);
        ASSERT_TRUE(body) << c.what;
        EXPECT_EQ(OwnersOf(*body), c.owners) << c.what;
    }
}

TEST(BattleDescription, DividesOnlyTheRegionAndOnlyWhenAsked)
{
    const char* const claims = R"("countries": [{"id": 7, "setting": 2}, {"id": 9, "setting": 4}],
        "buildings": [{"cell": [1, 1], "building": 1, "owner": 7}, {"cell": [4, 2], "building": 1, "owner": 9}])";
    const std::optional<CBattleBody> divided =
        Parse(Battle(std::string(claims) + R"(, "divideLand": true, "region": [1, 1, 4, 2])"));
    ASSERT_TRUE(divided);
    // The string covers the region only, as two rows of four: columns 1 to 4 of row 1, then the
    // same columns of row 2. The buildings' own cells are the first letter and the last.
    EXPECT_EQ(OwnersOf(*divided), "aaabaaab");
    const std::optional<CBattleBody> kept = Parse(Battle(std::string(claims) + R"(, "divideLand": false)"));
    ASSERT_TRUE(kept);
    // Without the division only the two buildings' cells have an owner, which leaves 24 - 2 = 22.
    // The land of the city at (1, 1) is not handed out with it.
    EXPECT_EQ(std::count(kept->owners.begin(), kept->owners.end(), int8_t(-1)), 22);

    // One capture serves both refusals below, as they are told apart by different messages.
    LogCapture log;
    EXPECT_FALSE(Parse(Battle(std::string(claims) + R"(, "divideLand": 1)")));
    EXPECT_TRUE(log.Reported("true or false"));
    // The division has to start from at least one owned cell; the only building here has no owner,
    // so the description is refused.
    EXPECT_FALSE(DivideStrip("...", "", R"("buildings": [{"cell": [1, 0], "building": 1}])"));
    EXPECT_TRUE(log.Reported("no country holds a cell"));
}

// Runs the tool's path from text to bytes over the battle sources in the source tree, with their
// real maps and settings in place of the fixtures. A change to the format or the settings that
// breaks one of them shows here.
TEST(SampleBattles, EveryBattleSourceBuildsAndReadsBack)
{
    const std::filesystem::path sources = std::filesystem::path(HEXMARCH_SOURCE_DIR) / "data";
    CSettingsTables settings;
    LoadSourceSettings(sources.string(), settings);
    int battles = 0;
    auto maps = [&](const std::string& name) -> std::optional<CMapFile> {
        // A description names its map without folder or ending, so the name "x" is read from
        // data/map/x.txt. A file that is not there reads as empty text, which is then the map
        // parser's to judge.
        const std::filesystem::path path = sources / "map" / (name + ".txt");
        return CMapDescription::Parse(ReadWholeFile(path.string()), path.string());
    };
    for (const auto& entry : std::filesystem::directory_iterator(sources / "stage")) {
        const std::string name = entry.path().filename().string();
        // The file's name goes along as the source name for messages, and the settings loaded
        // above are shared by the whole loop.
        const std::optional<CBattleBody> body = CBattleDescription::Parse(ReadWholeFile(entry.path()), name, maps, settings);
        // The body is used just below, so a failure here ends the test at the first source that
        // does not build.
        ASSERT_TRUE(body) << name;
        const std::vector<uint8_t> bytes = body->Serialize(CBattleBody::Form::File);
        EXPECT_TRUE(CBattleBody::Parse(bytes.data(), bytes.size(), CBattleBody::Form::File, name)) << name;
        ++battles;
    }
    // The loop would also pass over an empty folder without testing anything, so the count is
    // checked. It is a lower bound, which lets battles be added without touching the test.
    EXPECT_GE(battles, 5) << "the test battle, three stages and a conquest";
}

} // namespace
