/*
 * Compiles a JSON battle description into a CBattleBody. Field tables say where each JSON key
 * lands in a fixed-layout byte record, and one generic writer checks and stores the values by
 * them. A Compiler handles one description: Run parses the text, loads the map and calls the
 * readers in a fixed order, since later ones use the header values, countries, owners and
 * buildings that earlier ones left in its members. The first problem is logged with its place in
 * the description and ends the run without a result.
 */
#include "tools/battletool/BattleDescription.h"

#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/data/SettingsTables.h"
#include "utility/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <set>

using namespace RecordBytes;

namespace {

// How a field is stored. Area fields take a [column, row] cell and store its area id; AreaPlusOne
// stores id + 1 (0 for none); Bits stores the value in `width` bits from `shift` of one byte.
enum class Kind { I8, U8, I16, U16, I32, U32, F32, Bool8, Bool32, Area16, Area32, AreaPlusOne16, AreaPlusOne32, Bits };

// One row of a field table, filled by position: {"damaged", Kind::Bits, 17, 1, 0, 7, 1} is a
// single value in byte 17, default 0, one bit wide from bit 7. Offsets count bytes from the start
// of the record; the elements of an array field follow each other without gaps.
struct Field {
    const char* key = nullptr;
    Kind kind{};
    int offset = 0;
    int count = 1;           // array fields take a list of up to count values
    // A double holds any 32-bit integer exactly, signed or unsigned, so one type serves all number
    // kinds. Defaults go through Store just as given values do.
    double defaultValue = 0; // written when the key is left out
    int shift = 0;           // Bits
    int width = 0;           // Bits
};

// Default for a cell that may be left out. The Area kinds store it as -1 (0xFFFF in 16 bits), the
// AreaPlusOne kinds as 0 because they add 1.
constexpr double kNoArea = -1;

// The offsets are the record layout, so changing one moves the value in the compiled battle. Bytes
// that no key reaches, such as 66 to 71 after the five 2-byte techChoices from 56, keep the zero
// the caller's fresh record starts with.
const Field kCountryFields[] = {
    {"id", Kind::I32, 0},
    {"setting", Kind::I32, 4},
    {"material", Kind::I32, 8},
    {"industry", Kind::I32, 12},
    {"knowledge", Kind::I32, 16},
    {"ai", Kind::Bool32, 20, 1, 1},
    {"side", Kind::I32, 24, 1, 4},
    {"defeatRule", Kind::I32, 28},
    {"hitPointFactor", Kind::F32, 32, 1, 1.0},
    {"incomeFactor", Kind::F32, 36, 1, 1.0},
    {"colour", Kind::U32, 40, 1, double(0x80808080u)},
    {"techTiers", Kind::I32, 44},
    {"techResearching", Kind::I32, 48},
    {"techRoundsLeft", Kind::I32, 52},
    {"techChoices", Kind::I16, 56, 5},
    {"techRounds", Kind::I16, 72, 5},
    {"cards", Kind::I32, 88, 6},
    {"technology", Kind::I32, 128, 39},
    {"strategyGroup", Kind::I32, 296},
    {"capital", Kind::AreaPlusOne32, 300, 1, kNoArea},
    {"populationBonus", Kind::I32, 304, 1, 100},
    {"passive", Kind::Bool8, 308},
    {"recruitSeaMode", Kind::U8, 309},
};

// Byte 15 is shared: recruitSeaMode takes bits 0 to 3, recruitDirection bits 4 to 6, and
// ReadBuildings sets bit 7. "owner" has no row, because ownership is kept per region cell and not
// in the record; ReadBuildings admits the key as an extra.
const Field kBuildingFields[] = {
    {"cell", Kind::Area16, 0},
    {"princess", Kind::I16, 2},
    {"building", Kind::U8, 4},
    {"style", Kind::U8, 5},
    {"wonder", Kind::I16, 6},
    {"resourceKind", Kind::U16, 8},
    {"resourceAmount", Kind::U16, 10},
    {"recruitTarget", Kind::AreaPlusOne16, 12, 1, kNoArea},
    {"recruitMode", Kind::U8, 14},
    {"recruitSeaMode", Kind::Bits, 15, 1, 0, 0, 4},
    {"recruitDirection", Kind::Bits, 15, 1, 0, 4, 3},
    {"aiValue", Kind::I8, 16},
    {"damaged", Kind::Bits, 17, 1, 0, 7, 1},
    {"facilities", Kind::U8, 18, 6},
    {"card", Kind::U16, 24},
    {"cardRounds", Kind::U8, 26},
    {"maxCityLevel", Kind::I8, 27},
};

// FillHitPoints looks up "level", "strength", "hp" and "maxHp" here by name and uses the result
// without a null check, so these keys must stay. The default 0 of the two hit point fields is
// replaced there when the keys are left out.
const Field kArmyFields[] = {
    {"cell", Kind::Area16, 0},
    {"kind", Kind::I8, 2},
    {"level", Kind::I8, 3},
    {"movementBonus", Kind::I8, 4},
    {"direction", Kind::U8, 5},
    {"movement", Kind::I8, 6},
    {"constructionRounds", Kind::U8, 7},
    {"exp", Kind::I16, 8},
    {"strength", Kind::I16, 10, 1, 100},
    {"hp", Kind::I16, 12},
    {"maxHp", Kind::I16, 14},
    {"general", Kind::I16, 16},
    {"generalRank", Kind::I8, 18},
    {"generalNobility", Kind::I8, 19},
    {"equipment", Kind::I16, 20, 3},
    {"skills", Kind::I8, 26, 5},
    {"pathLength", Kind::I8, 31},
    {"role", Kind::I8, 32},
    {"aiMode", Kind::U8, 33},
    {"aiSeaMode", Kind::U8, 34},
    {"aiPriority", Kind::I8, 35},
    {"aiTarget", Kind::Area16, 36, 1, kNoArea},
    {"aiConfig", Kind::U16, 38},
    {"burning", Kind::Bits, 40, 1, 0, 0, 2},
    {"burningCountry", Kind::Bits, 40, 1, 0, 2, 6},
    {"burningRounds", Kind::U8, 41},
    {"roundsLived", Kind::I16, 42},
    {"morale", Kind::I8, 44},
    {"moraleRounds", Kind::I8, 45},
    {"deathTrigger", Kind::I8, 46},
    {"flags", Kind::U8, 47},
    {"aiRange", Kind::U8, 48},
    {"chaosRounds", Kind::U8, 49},
    {"damageRounds", Kind::U8, 50},
    {"damagePercent", Kind::U8, 51},
};

// ReadAreas decodes the finished bytes with AreaStateRecord::Read, so these offsets have to match
// that function. Byte 6 is shared: two bits for fireLevel (0 to 3) and six for fireCountry (0 to
// 63).
const Field kAreaFields[] = {
    {"cell", Kind::Area16, 0},
    {"cityName", Kind::I16, 2},
    {"marker", Kind::U8, 4},
    {"trigger", Kind::I8, 5},
    {"fireLevel", Kind::Bits, 6, 1, 0, 0, 2},
    {"fireCountry", Kind::Bits, 6, 1, 0, 2, 6},
    {"fireTurns", Kind::U8, 7},
    {"fortification", Kind::U8, 8},
    {"buildingOffsetX", Kind::I8, 9},
    {"seaSite", Kind::I8, 10},
    {"buildingOffsetY", Kind::I8, 11},
};

const Field kArmyAIFields[] = {
    {"config", Kind::I32, 0},
    {"kind", Kind::I32, 4},
    {"round", Kind::I32, 8},
    {"value", Kind::I32, 12},
};

const Field kWeatherFields[] = {
    {"kind", Kind::I32, 0},
    {"value", Kind::I32, 4},
    {"round", Kind::I32, 8},
    {"rounds", Kind::I32, 12},
};

const Field kTriggerFields[] = {
    {"id", Kind::I32, 0},       {"next", Kind::I32, 4},      {"condition", Kind::I32, 8}, {"effect", Kind::I32, 12},
    {"subject", Kind::I32, 16}, {"country", Kind::I32, 20},  {"value", Kind::I32, 24},    {"reserved", Kind::I32, 28},
    {"round", Kind::I32, 32},   {"dialogue", Kind::I32, 36},
};

// Not interchangeable with kArmyFields even where the keys are the same: the cell and each skill
// take 32 bits here, against 16 and 8 there.
const Field kReinforcementFields[] = {
    {"cell", Kind::Area32, 0, 1, kNoArea},
    {"army", Kind::I32, 4},
    {"level", Kind::I16, 8},
    // The record keeps the facing exclusive-or 1; "storedDirection" is that stored byte.
    {"storedDirection", Kind::U8, 10},
    {"role", Kind::U8, 11},
    {"trigger", Kind::I16, 12},
    {"deathTrigger", Kind::I16, 14},
    {"aiMode", Kind::I16, 16},
    {"strength", Kind::I16, 18, 1, 100},
    {"aiSeaMode", Kind::I32, 20},
    {"aiConfig", Kind::I32, 24},
    {"general", Kind::I32, 28},
    {"generalRank", Kind::I32, 32},
    {"generalNobility", Kind::I32, 36},
    {"skills", Kind::I32, 40, 5},
    {"equipment", Kind::I32, 60, 3},
    {"country", Kind::I32, 72},
    {"round", Kind::I32, 76},
};

const Field kReinforcementCardFields[] = {
    {"card", Kind::I32, 0},
    {"country", Kind::I32, 4},
    {"round", Kind::I32, 8},
};

const Field kScheduleFields[] = {
    {"country", Kind::I32, 0},
    {"kind", Kind::I32, 4},
    {"round", Kind::I32, 8},
    {"id", Kind::I32, 12},
};

// A field table together with its length. The constructor is not explicit, so an array such as
// kArmyFields can be passed straight to a function and N is deduced from it. Only a pointer is
// held, which suffices because the tables live as long as the program.
struct FieldTable {
    const Field* fields = nullptr;
    size_t count = 0;
    template <size_t N> FieldTable(const Field (&table)[N]) : fields(table), count(N) {}
    // Returns null for a key the table lacks, which is how WriteFields finds unknown keys.
    const Field* Find(const std::string& key) const
    {
        for (size_t i = 0; i < count; ++i)
            if (key == fields[i].key)
                return &fields[i];
        return nullptr;
    }
};

// The state of one compilation. The map source and the settings are held by reference and must
// outlive the object, and Run moves the body out, so one object serves one run. The readers append
// to m_body as they go; after a failure it is left partly filled and Run does not return it.
class Compiler {
public:
    Compiler(const std::string& name, const CBattleDescription::MapSource& maps, const CSettingsTables& settings)
        : m_name(name), m_maps(maps), m_settings(settings)
    {
    }

    std::optional<CBattleBody> Run(const std::string& json);

private:
    // Logs the message under the description's name and the place in it, and returns false in
    // every case, so callers can write return Fail(...) or put it after ||. In the format
    // attribute the hidden this is argument 1, which makes the format the third.
    bool Fail(const std::string& where, const char* format, ...) __attribute__((format(printf, 3, 4)));

    bool ReadHeader(const rapidjson::Value& root);
    bool ReadRegion(const rapidjson::Value& root);
    bool ReadCountries(const rapidjson::Value& list);
    bool ReadBuildings(const rapidjson::Value& list);
    bool ReadArmies(const rapidjson::Value& list);
    bool ReadAreas(const rapidjson::Value& list);
    bool DivideLand(const rapidjson::Value& root);
    bool ReadMarked(const rapidjson::Value& list);
    bool ReadPairs(const rapidjson::Value& list, const char* what, const char* first, const char* second,
                   std::vector<std::pair<int32_t, int32_t>>& out);
    template <size_t N>
    bool ReadRecords(const rapidjson::Value& list, const char* what, const FieldTable& table,
                     std::vector<std::array<uint8_t, N>>& out);

    // Writes the object's fields into the record (of the table's layout); the keys in `extra`
    // are allowed and left to the caller.
    bool WriteFields(const rapidjson::Value& object, const std::string& where, const FieldTable& table, uint8_t* record,
                     std::initializer_list<const char*> extra = {});
    bool WriteValue(const Field& field, const rapidjson::Value& value, const std::string& where, uint8_t* record,
                    int index);
    bool Store(const Field& field, double value, const std::string& where, uint8_t* record, int index);
    // The area id of a [column, row] cell on the map; -1 (failed) otherwise.
    bool CellToArea(const rapidjson::Value& value, const std::string& where, int& id);
    bool Int(const rapidjson::Value& object, const char* key, const std::string& where, int& out, bool required,
             int defaultValue = 0);
    // Region cell of an area, -1 when the area is not in the region.
    int RegionCell(int areaId) const;
    // Area id of a region cell.
    int AreaOfRegionCell(int cell) const;
    bool IsLand(int areaId) const;
    bool SetOwner(int areaId, int countryId, const std::string& where);
    // The army setting the record becomes in the game: its kind's setting for the owner's country,
    // or the garrison of the city on its cell (owner unused); null (failed) when there is none.
    const ArmySetting* ArmySettingOf(int kind, int owner, int areaId, const std::string& where);
    // Writes the hit points the description leaves out and refuses an army that would not start
    // with 0 < hp <= max hp.
    bool FillHitPoints(const rapidjson::Value& army, const std::string& where, const ArmySetting& setting,
                       CBattleBody::ArmyRecord& record);

    std::string m_name;
    const CBattleDescription::MapSource& m_maps;
    const CSettingsTables& m_settings;
    // Set by Run before the first reader is called. Its cells and cityLinks are indexed by area
    // id, not by region cell.
    CMapFile m_map;
    CHexGrid m_grid;
    CBattleBody m_body;
    // The inverse of AreaOfRegionCell, filled by ReadRegion; an area without an entry lies outside
    // the region.
    std::map<int, int> m_regionCellOfArea;
    std::map<int, int> m_countryIndex;   // country id -> turn-order index
    std::map<int, int> m_countrySetting; // country id -> country setting id
    std::map<int, int> m_buildingOfArea; // area id -> building setting id
    // Serves to refuse a second building on a cell and a garrison without a building.
    std::set<int> m_buildingAreas;
    // Garrisons are not entered, so a city can hold its garrison and one other army.
    std::set<int> m_armyAreas;
};

bool Compiler::Fail(const std::string& where, const char* format, ...)
{
    // vsnprintf cuts longer messages at 511 characters and still ends them with a zero.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    LogError("%s: %s: %s", m_name.c_str(), where.c_str(), message);
    return false;
}

std::optional<CBattleBody> Compiler::Run(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) {
        Fail("offset " + std::to_string(document.GetErrorOffset()), "%s",
             rapidjson::GetParseError_En(document.GetParseError()));
        return std::nullopt;
    }
    if (!document.IsObject()) {
        Fail("top", "a battle description is a JSON object");
        return std::nullopt;
    }
    // A new top-level key has to be entered here as well as read below, or the loop refuses it.
    static const char* const kKeys[] = {"map",
                                        "mapSource",
                                        "region",
                                        "victory",
                                        "roundLimit",
                                        "target",
                                        "stars",
                                        "battleAge",
                                        "noMapText",
                                        "stationaryHitPointPercent",
                                        "countries",
                                        "buildings",
                                        "armies",
                                        "areas",
                                        "armyAI",
                                        "weather",
                                        "triggers",
                                        "reinforcements",
                                        "reinforcementCards",
                                        "marked",
                                        "princesses",
                                        "strategyOverrides",
                                        "strategySchedule",
                                        "divideLand"};
    // Checked before anything is read: a misspelt optional key would otherwise pass unnoticed and
    // its list would count as empty.
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string key = member->name.GetString();
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* known) { return key == known; })) {
            Fail("top", "unknown key \"%s\"", key.c_str());
            return std::nullopt;
        }
    }
    if (!document.HasMember("mapSource") || !document["mapSource"].IsString()) {
        Fail("mapSource", "the name of the map's description is missing");
        return std::nullopt;
    }
    // Needed before the readers run: the map's size bounds the cells, and its terrain and city
    // links steer DivideLand.
    std::optional<CMapFile> map = m_maps(document["mapSource"].GetString());
    if (!map) {
        Fail("mapSource", "map \"%s\" cannot be read", document["mapSource"].GetString());
        return std::nullopt;
    }
    m_map = std::move(*map);
    m_grid = CHexGrid(m_map.columns, m_map.rows, true);
    // Stands for any list that is left out, so the readers see zero entries and need no case of
    // their own.
    static const rapidjson::Value kEmpty(rapidjson::kArrayType);
    auto list = [&](const char* key) -> const rapidjson::Value& {
        return document.HasMember(key) ? document[key] : kEmpty;
    };
    std::vector<std::pair<int32_t, int32_t>> princesses;
    std::vector<std::pair<int32_t, int32_t>> overrides;
    // The chain stops at the first failure, so no reader works on data an earlier one refused. The
    // order matters: ReadRegion sizes the owners that SetOwner writes, ReadCountries fills the
    // indices it looks up, ReadBuildings registers the cities that garrisons need, and DivideLand
    // starts from the cells that buildings and armies have claimed.
    const bool ok =
        ReadHeader(document) && ReadRegion(document) && ReadCountries(list("countries")) &&
        ReadBuildings(list("buildings")) && ReadArmies(list("armies")) && DivideLand(document) &&
        ReadAreas(list("areas")) && ReadRecords(list("armyAI"), "armyAI", kArmyAIFields, m_body.armyAI) &&
        ReadRecords(list("weather"), "weather", kWeatherFields, m_body.weather) &&
        ReadRecords(list("triggers"), "triggers", kTriggerFields, m_body.triggerEvents) &&
        ReadRecords(list("reinforcements"), "reinforcements", kReinforcementFields, m_body.reinforcements) &&
        ReadRecords(list("reinforcementCards"), "reinforcementCards", kReinforcementCardFields,
                    m_body.reinforcementEntries) &&
        ReadMarked(list("marked")) && ReadPairs(list("princesses"), "princesses", "value", "country", princesses) &&
        ReadPairs(list("strategyOverrides"), "strategyOverrides", "country", "strategy", overrides) &&
        ReadRecords(list("strategySchedule"), "strategySchedule", kScheduleFields, m_body.strategySchedule);
    if (!ok)
        return std::nullopt;
    for (const auto& [value, country] : princesses)
        m_body.placedPrincesses.push_back({value, country});
    for (const auto& [country, strategy] : overrides)
        m_body.strategyOverrides.push_back({country, strategy});
    // m_body is a member, so without std::move the return would copy it.
    return std::move(m_body);
}

// Reads a whole number of 32 signed bits. A missing key sets out to the default and fails only if
// the key is required. IsInt refuses 5.0, which is parsed as a floating-point number, and
// 3000000000, which does not fit.
bool Compiler::Int(const rapidjson::Value& object, const char* key, const std::string& where, int& out, bool required,
                   int defaultValue)
{
    if (!object.HasMember(key)) {
        out = defaultValue;
        return !required || Fail(where, "\"%s\" is missing", key);
    }
    const rapidjson::Value& value = object[key];
    if (!value.IsInt())
        return Fail(where, "\"%s\" is not a whole number", key);
    out = value.GetInt();
    return true;
}

// The numbers are collected in locals first and go into the header only when all have been read
// and the map id and victory type are in range. The hit point percentage has to be in place before
// ReadArmies, because FillHitPoints computes with it; left out, it is 100.
bool Compiler::ReadHeader(const rapidjson::Value& root)
{
    BattleHeader& h = m_body.header;
    h.formatMarker = 1;
    int mapId = 0;
    int victory = 0;
    int roundLimit = 0;
    int target = 0;
    int age = 0;
    int percent = 0;
    if (!Int(root, "map", "top", mapId, true) || !Int(root, "victory", "top", victory, true) ||
        !Int(root, "roundLimit", "top", roundLimit, true) || !Int(root, "target", "top", target, false) ||
        !Int(root, "battleAge", "top", age, false) ||
        !Int(root, "stationaryHitPointPercent", "top", percent, false, 100))
        return false;
    if (mapId < 1)
        return Fail("map", "a battle file names the map id of a map setting (1 or more)");
    if (victory < 0 || victory > 4)
        return Fail("victory", "victory type %d is not 0..4", victory);
    h.mapId = mapId;
    h.victoryType = victory;
    h.roundLimit = roundLimit;
    h.targetValue = target;
    h.battleAge = age;
    h.stationaryHitPointPercent = percent;
    if (root.HasMember("noMapText")) {
        if (!root["noMapText"].IsBool())
            return Fail("noMapText", "true or false");
        h.noMapText = root["noMapText"].GetBool() ? 1 : 0;
    }
    if (root.HasMember("stars")) {
        const rapidjson::Value& stars = root["stars"];
        if (!stars.IsArray() || stars.Size() > BattleHeader::STAR_CONDITIONS)
            return Fail("stars", "a list of up to three [type, target] pairs");
        for (rapidjson::SizeType i = 0; i < stars.Size(); ++i) {
            const rapidjson::Value& pair = stars[i];
            // The range is checked before the cast to 16 bits, which would turn 40000 into -25536.
            if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsInt() || !pair[1].IsInt() ||
                pair[0].GetInt() < std::numeric_limits<int16_t>::min() ||
                pair[0].GetInt() > std::numeric_limits<int16_t>::max() ||
                pair[1].GetInt() < std::numeric_limits<int16_t>::min() ||
                pair[1].GetInt() > std::numeric_limits<int16_t>::max())
                return Fail("stars[" + std::to_string(i) + "]", "a [type, target] pair of 16-bit numbers");
            h.stars[i] = {int16_t(pair[0].GetInt()), int16_t(pair[1].GetInt())};
        }
    }
    return true;
}

// Without "region" the battle takes the size of the whole map. Besides the header this fills the
// per-cell links and owners and the lookup from area to region cell, so it must run before
// anything that calls RegionCell or SetOwner.
bool Compiler::ReadRegion(const rapidjson::Value& root)
{
    BattleHeader& h = m_body.header;
    h.columns = m_map.columns;
    h.rows = m_map.rows;
    if (root.HasMember("region")) {
        const rapidjson::Value& region = root["region"];
        if (!region.IsArray() || region.Size() != 4 || !region[0].IsInt() || !region[1].IsInt() || !region[2].IsInt() ||
            !region[3].IsInt())
            return Fail("region", "[start column, start row, columns, rows]");
        h.startColumn = region[0].GetInt();
        h.startRow = region[1].GetInt();
        h.columns = region[2].GetInt();
        h.rows = region[3].GetInt();
    }
    // Rows must fit the map, but start column plus width may pass its right edge: on 10 columns, a
    // start at 8 with 4 columns covers 8, 9, 0 and 1. More columns than the map has are refused,
    // since an area would then have two region cells.
    if (h.startColumn < 0 || h.startRow < 0 || h.columns < 1 || h.rows < 1 || h.startColumn >= m_map.columns ||
        h.columns > m_map.columns || h.startRow + h.rows > m_map.rows)
        return Fail("region", "%d x %d cells at (%d, %d) do not lie on the %d x %d map", h.columns, h.rows,
                    h.startColumn, h.startRow, m_map.columns, m_map.rows);
    // Region cells run row by row; a region past the right edge wraps onto the first columns.
    const int cells = h.columns * h.rows;
    // Both lists use -1 for none; among the owners 0 is already the first country's index.
    m_body.links.assign(size_t(cells), -1);
    m_body.owners.assign(size_t(cells), -1);
    for (int i = 0; i < cells; ++i) {
        const int id = AreaOfRegionCell(i);
        m_regionCellOfArea[id] = i;
        // A link that is no valid area id is stored as -1. A valid one may still lead to a city
        // outside the region, so DivideLand asks RegionCell before using it.
        const int link = m_map.cityLinks[size_t(id)];
        m_body.links[size_t(i)] = int16_t(m_grid.IsValidID(link) ? link : -1);
    }
    return true;
}

int Compiler::RegionCell(int areaId) const
{
    const auto it = m_regionCellOfArea.find(areaId);
    return it == m_regionCellOfArea.end() ? -1 : it->second;
}

// Numbers cells along each row first. In a region 4 columns wide that starts at (8, 2), cell 6 is
// column 8 + 6 % 4 = 10 and row 2 + 6 / 4 = 3; on a map of 10 columns that column wraps to 0.
int Compiler::AreaOfRegionCell(int cell) const
{
    const BattleHeader& h = m_body.header;
    return m_grid.GetAreaID(h.startColumn + cell % h.columns, h.startRow + cell / h.columns);
}

// Indexes the map's cells directly, so the id must be a valid one.
bool Compiler::IsLand(int areaId) const
{
    return m_map.cells[size_t(areaId)].baseTerrain != CTerrainTable::SEA_TERRAIN;
}

// Takes map coordinates, not coordinates within the region, and does not wrap: on 10 columns,
// column 10 is refused. Whether the cell lies in the region is left to the caller. On failure id
// keeps its old value.
bool Compiler::CellToArea(const rapidjson::Value& value, const std::string& where, int& id)
{
    if (!value.IsArray() || value.Size() != 2 || !value[0].IsInt() || !value[1].IsInt())
        return Fail(where, "a cell is [column, row]");
    const int column = value[0].GetInt();
    const int row = value[1].GetInt();
    if (column < 0 || row < 0 || column >= m_map.columns || row >= m_map.rows)
        return Fail(where, "cell (%d, %d) is off the %d x %d map", column, row, m_map.columns, m_map.rows);
    id = m_grid.GetAreaID(column, row);
    return true;
}

// Fills one record in two passes: first all keys are checked, then the table is walked and each
// field is written from the object or from its default. The record must come in zeroed, because
// gaps, unused bits and the tail of a short list are left as they are.
bool Compiler::WriteFields(const rapidjson::Value& object, const std::string& where, const FieldTable& table,
                           uint8_t* record, std::initializer_list<const char*> extra)
{
    if (!object.IsObject())
        return Fail(where, "a record is a JSON object");
    // Without this pass a misspelt key would go unnoticed, as its field would simply get the
    // default.
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string key = member->name.GetString();
        if (!table.Find(key) && std::none_of(extra.begin(), extra.end(), [&](const char* e) { return key == e; }))
            return Fail(where, "unknown key \"%s\"", key.c_str());
    }
    for (size_t i = 0; i < table.count; ++i) {
        const Field& field = table.fields[i];
        const std::string at = where + "." + field.key;
        if (!object.HasMember(field.key)) {
            for (int n = 0; n < field.count; ++n)
                if (!Store(field, field.defaultValue, at, record, n))
                    return false;
            continue;
        }
        const rapidjson::Value& value = object[field.key];
        if (field.count > 1) {
            // A shorter list is accepted: "skills": [3, 5] sets bytes 26 and 27 of an army and
            // leaves the other three at 0.
            if (!value.IsArray() || value.Size() > rapidjson::SizeType(field.count))
                return Fail(at, "a list of up to %d values", field.count);
            for (rapidjson::SizeType n = 0; n < value.Size(); ++n)
                if (!WriteValue(field, value[n], at, record, int(n)))
                    return false;
        } else if (!WriteValue(field, value, at, record, 0)) {
            return false;
        }
    }
    return true;
}

// Checks that the JSON type suits the field's kind and passes the value on as a double; number
// ranges are left to Store. For array fields index picks the element.
bool Compiler::WriteValue(const Field& field, const rapidjson::Value& value, const std::string& where, uint8_t* record,
                          int index)
{
    switch (field.kind) {
    case Kind::Area16:
    case Kind::Area32:
    case Kind::AreaPlusOne16:
    case Kind::AreaPlusOne32: {
        // JSON null is accepted and means no area: id stays -1.
        int id = -1;
        if (!value.IsNull() && !CellToArea(value, where, id))
            return false;
        return Store(field, id, where, record, index);
    }
    case Kind::Bool8:
    case Kind::Bool32:
        if (!value.IsBool())
            return Fail(where, "true or false");
        return Store(field, value.GetBool() ? 1 : 0, where, record, index);
    case Kind::F32:
        if (!value.IsNumber())
            return Fail(where, "a number");
        return Store(field, value.GetDouble(), where, record, index);
    default:
        // One-bit flags read as true or false too.
        if (field.kind == Kind::Bits && field.width == 1 && value.IsBool())
            return Store(field, value.GetBool() ? 1 : 0, where, record, index);
        // Both tests are needed, since 18446744073709551615 fails IsInt64 but passes IsUint64.
        // Numbers that large lose digits as a double, which does no harm: the kinds that get here
        // hold 32 bits at most, so Store refuses them as out of range.
        if (!value.IsInt64() && !value.IsUint64())
            return Fail(where, "a whole number");
        return Store(field, value.IsInt64() ? double(value.GetInt64()) : double(value.GetUint64()), where, record,
                     index);
    }
}

// Writes one value at the field's offset plus index times the element size. For the integer kinds
// the range check has to come before the cast, because converting a double that does not fit is
// undefined in C++. The area kinds and Bits ignore index, so they suit only fields with a count of
// 1.
bool Compiler::Store(const Field& field, double value, const std::string& where, uint8_t* record, int index)
{
    // Fail runs only when the comparison is false, so the lambda either returns true or logs and
    // returns false.
    auto inRange = [&](double low, double high) {
        return (value >= low && value <= high) || Fail(where, "%g is outside %g..%g", value, low, high);
    };
    switch (field.kind) {
    case Kind::I8:
        if (!inRange(-128, 127))
            return false;
        PutU8(record, field.offset + index, uint8_t(int8_t(value)));
        return true;
    case Kind::U8:
    case Kind::Bool8:
        if (!inRange(0, 255))
            return false;
        PutU8(record, field.offset + index, uint8_t(value));
        return true;
    case Kind::I16:
        if (!inRange(-32768, 32767))
            return false;
        PutU16(record, field.offset + 2 * index, uint16_t(int16_t(value)));
        return true;
    case Kind::U16:
        if (!inRange(0, 65535))
            return false;
        PutU16(record, field.offset + 2 * index, uint16_t(value));
        return true;
    case Kind::I32:
    case Kind::Bool32:
        if (!inRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            return false;
        PutI32(record, field.offset + 4 * index, int32_t(value));
        return true;
    case Kind::U32:
        if (!inRange(0, std::numeric_limits<uint32_t>::max()))
            return false;
        PutU32(record, field.offset + 4 * index, uint32_t(value));
        return true;
    case Kind::F32:
        PutF32(record, field.offset + 4 * index, float(value));
        return true;
    case Kind::Area16:
        PutU16(record, field.offset, uint16_t(int16_t(value)));
        return true;
    case Kind::Area32:
        PutI32(record, field.offset, int32_t(value));
        return true;
    case Kind::AreaPlusOne16:
        // Area 0 becomes 1 and -1 becomes 0, so a zeroed field means no area.
        PutU16(record, field.offset, uint16_t(int16_t(value + 1)));
        return true;
    case Kind::AreaPlusOne32:
        PutI32(record, field.offset, int32_t(value + 1));
        return true;
    case Kind::Bits: {
        if (!inRange(0, (1 << field.width) - 1))
            return false;
        // Replaces the field's own bits and keeps the rest of the byte. For burningCountry 5
        // (shift 2, width 6) the mask is 63 << 2 = 252 and the bits are 5 << 2 = 20; with burning
        // 2 already stored the byte becomes 22.
        const uint8_t mask = uint8_t(((1 << field.width) - 1) << field.shift);
        const uint8_t bits = uint8_t(int(value) << field.shift);
        record[field.offset] = uint8_t((record[field.offset] & ~mask) | bits);
        return true;
    }
    }
    return false;
}

// A country's place in the list becomes its index, and owners are stored as that index; the id
// only serves to name the country within the description. With ids 7 and 3 in this order, "owner":
// 3 is stored as 1.
bool Compiler::ReadCountries(const rapidjson::Value& list)
{
    if (!list.IsArray())
        return Fail("countries", "a list of countries");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = "countries[" + std::to_string(i) + "]";
        int id = 0;
        int setting = 0;
        if (!list[i].IsObject())
            return Fail(where, "a record is a JSON object");
        // Both keys are also in the table, but there a missing one would get the default 0. Here
        // they are required, and the lookup maps need them as numbers.
        if (!Int(list[i], "id", where, id, true) || !Int(list[i], "setting", where, setting, true))
            return false;
        // emplace does not overwrite an existing entry and reports it, which is how a repeated id
        // is found.
        if (!m_countryIndex.emplace(id, int(i)).second)
            return Fail(where, "country id %d is given twice", id);
        m_countrySetting[id] = setting;
        if (m_countryIndex.size() > 127)
            return Fail(where, "a battle has at most 127 countries (owners are signed bytes)");
        CBattleBody::CountryRecord record{};
        if (!WriteFields(list[i], where, kCountryFields, record.data()))
            return false;
        m_body.countries.push_back(record);
    }
    return true;
}

// Gives a region cell to a country, turning the id into its index. A second claim by the same
// country is accepted, so a city and an army of its owner can share a cell; a claim by another
// country fails. ReadRegion and ReadCountries must have run.
bool Compiler::SetOwner(int areaId, int countryId, const std::string& where)
{
    const auto country = m_countryIndex.find(countryId);
    if (country == m_countryIndex.end())
        return Fail(where, "owner %d is no country of the battle", countryId);
    const int cell = RegionCell(areaId);
    if (cell < 0)
        return Fail(where, "the cell lies outside the region");
    int8_t& owner = m_body.owners[size_t(cell)];
    if (owner >= 0 && owner != country->second)
        return Fail(where, "the cell already belongs to another country");
    owner = int8_t(country->second);
    return true;
}

// Besides writing the records this notes each building's area and setting id, from which
// ReadArmies later finds the garrison's army setting.
bool Compiler::ReadBuildings(const rapidjson::Value& list)
{
    if (!list.IsArray())
        return Fail("buildings", "a list of buildings");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = "buildings[" + std::to_string(i) + "]";
        CBattleBody::BuildingRecord record{};
        int owner = 0;
        int setting = 0;
        if (!WriteFields(list[i], where, kBuildingFields, record.data(), {"owner"}) ||
            !Int(list[i], "owner", where, owner, false) || !Int(list[i], "building", where, setting, true))
            return false;
        // The table gives a cell that is left out the default 0, which would pass for area 0, so
        // its absence is caught here.
        if (!list[i].HasMember("cell"))
            return Fail(where, "\"cell\" is missing");
        if (setting < 1)
            return Fail(where, "building setting id %d", setting);
        // Bit 7 marks the recruit direction as valid; written whenever one is given.
        if (list[i].HasMember("recruitDirection"))
            record[15] |= 0x80;
        // Read back from the record, so the duplicate check uses the id that is stored.
        const int area = CBattleBody::BuildingRecordArea(record);
        if (!m_buildingAreas.insert(area).second)
            return Fail(where, "a second building on one cell");
        m_buildingOfArea[area] = setting;
        // A building without an owner stands unclaimed.
        if (list[i].HasMember("owner") && !SetOwner(area, owner, where))
            return false;
        // SetOwner has already checked this for an owned building; an unclaimed one still needs
        // it.
        if (RegionCell(area) < 0)
            return Fail(where, "the cell lies outside the region");
        m_body.buildings.push_back(record);
    }
    return true;
}

// There are two cases. A garrison must not name an owner, needs a building on its cell and is not
// counted as the army there. Any other army must name an owner, claims the cell for it through
// SetOwner and has to be the only such army on the cell.
bool Compiler::ReadArmies(const rapidjson::Value& list)
{
    if (!list.IsArray())
        return Fail("armies", "a list of armies");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = "armies[" + std::to_string(i) + "]";
        CBattleBody::ArmyRecord record{};
        int kind = 0;
        if (!WriteFields(list[i], where, kArmyFields, record.data(), {"owner"}) ||
            !Int(list[i], "kind", where, kind, true))
            return false;
        if (!list[i].HasMember("cell"))
            return Fail(where, "\"cell\" is missing");
        // The record's signed byte would take -128 to 127, so the table's own check does not limit
        // the kind to this range.
        if (kind < 1 || kind > 42)
            return Fail(where, "army kind %d is not 1..42", kind);
        const int area = CBattleBody::ArmyRecordArea(record);
        int owner = 0;
        if (kind == CBattleBody::GARRISON_KIND) {
            if (list[i].HasMember("owner"))
                return Fail(where, "a garrison takes the owner of its building");
            if (!m_buildingAreas.count(area))
                return Fail(where, "a garrison needs a building on its cell");
        } else {
            if (!Int(list[i], "owner", where, owner, true) || !SetOwner(area, owner, where))
                return false;
            if (!m_armyAreas.insert(area).second)
                return Fail(where, "a second army on one cell");
        }
        const ArmySetting* setting = ArmySettingOf(kind, owner, area, where);
        if (!setting || !FillHitPoints(list[i], where, *setting, record))
            return false;
        m_body.armies.push_back(record);
    }
    return true;
}

// Relies on checks made in ReadArmies: a garrison's area has a building, and SetOwner has accepted
// any other army's owner. Without them the [] lookups would insert an entry of 0 and ask for a
// setting with that id.
const ArmySetting* Compiler::ArmySettingOf(int kind, int owner, int areaId, const std::string& where)
{
    if (kind == CBattleBody::GARRISON_KIND) {
        const int buildingId = m_buildingOfArea[areaId];
        const BuildingSetting* building = m_settings.GetBuildingSetting(buildingId);
        const ArmySetting* garrison = building ? m_settings.GetArmySetting(building->armyId) : nullptr;
        if (!garrison)
            Fail(where, "building %d raises no garrison in the settings", buildingId);
        return garrison;
    }
    const int country = m_countrySetting[owner];
    const ArmySetting* setting = m_settings.GetArmySettingByCountry(kind, country);
    if (!setting)
        Fail(where, "army kind %d has no setting for country setting %d", kind, country);
    return setting;
}

// Works on the record WriteFields has filled, so level and strength already hold the given values
// or their defaults, 0 and 100. The maximum is settled first, because hit points that are left out
// are copied from it.
bool Compiler::FillHitPoints(const rapidjson::Value& army, const std::string& where, const ArmySetting& setting,
                             CBattleBody::ArmyRecord& record)
{
    const FieldTable fields(kArmyFields);
    const int levelAt = fields.Find("level")->offset;
    const int strengthAt = fields.Find("strength")->offset;
    const int hpAt = fields.Find("hp")->offset;
    const int maxHpAt = fields.Find("maxHp")->offset;
    uint8_t* r = record.data();
    const int level = GetI8(r, levelAt);
    // The type selects the level setting below, so one outside the known range is refused first.
    if (setting.type < ARMY_TYPE_FIRST || setting.type > ARMY_TYPE_LAST)
        return Fail(where, "army setting %d has type %d, outside %d..%d", setting.id, setting.type, ARMY_TYPE_FIRST,
                    ARMY_TYPE_LAST);
    const ArmyLevelSetting* levelSetting = m_settings.GetArmyLevelSetting(setting.type, level);
    if (!levelSetting)
        return Fail(where, "army type %d has no level %d", setting.type, level);
    // The JSON object is asked and not the record, where a missing key and a given 0 look the
    // same.
    if (!army.HasMember("maxHp")) {
        const long long full = CUnitArmy::SettingsMaxHP(setting, *levelSetting, GetI16(r, strengthAt),
                                                        m_body.header.stationaryHitPointPercent);
        // Compared before the value is narrowed: 33000 would be stored as -32536.
        if (full > std::numeric_limits<int16_t>::max())
            return Fail(where, "%lld hit points by the settings do not fit the record", full);
        PutU16(r, maxHpAt, uint16_t(int16_t(full)));
    }
    if (!army.HasMember("hp"))
        PutU16(r, hpAt, GetU16(r, maxHpAt));
    // Given and computed values are checked alike. With "maxHp": 80 and no "hp" the army starts at
    // 80 of 80; with "hp": 90 it is refused.
    const int hp = GetI16(r, hpAt);
    const int maxHp = GetI16(r, maxHpAt);
    if (hp < 1 || hp > maxHp)
        return Fail(where, "hit points %d of %d: an army starts with 0 < hp <= max hp", hp, maxHp);
    return true;
}

// Gives unclaimed land of the region an owner in three passes: by city link, by spreading over
// land, and by distance. Cells that have an owner keep it, and unclaimed sea stays unclaimed. It
// has to follow ReadArmies, because the cells of buildings and armies are the starting points.
bool Compiler::DivideLand(const rapidjson::Value& root)
{
    if (!root.HasMember("divideLand"))
        return true;
    if (!root["divideLand"].IsBool())
        return Fail("divideLand", "true or false");
    if (!root["divideLand"].GetBool())
        return true;
    std::vector<int8_t>& owners = m_body.owners;
    const int cells = int(owners.size());
    // Looks at the owners as they are now, so a cell claimed earlier in a pass is no longer free.
    auto unclaimedLand = [&](int cell) { return owners[size_t(cell)] < 0 && IsLand(AreaOfRegionCell(cell)); };
    // The land of an owned city is its owner's.
    for (int cell = 0; cell < cells; ++cell) {
        if (!unclaimedLand(cell))
            continue;
        // The link counts only if the city lies in the region and has an owner; otherwise the cell
        // waits for the later passes.
        const int city = m_map.cityLinks[size_t(AreaOfRegionCell(cell))];
        const int cityCell = m_grid.IsValidID(city) ? RegionCell(city) : -1;
        if (cityCell >= 0 && owners[size_t(cityCell)] >= 0)
            owners[size_t(cell)] = owners[size_t(cityCell)];
    }
    // Then the land spreads step by step over land from every claimed land cell at once, so each
    // country's border runs halfway between its cells and its neighbours'.
    std::vector<int> claimed;
    // The list is taken before the spreading and in ascending order. It may hold sea cells, for
    // example under an army: these do not start the spreading but do count as nearest cells in the
    // last pass.
    for (int cell = 0; cell < cells; ++cell) {
        if (owners[size_t(cell)] >= 0)
            claimed.push_back(cell);
    }
    // First in, first out, so cells one step away are all handled before those two steps away. A
    // cell equally far from two starting cells goes to the one with the lower number, which was
    // queued first.
    std::deque<int> front;
    for (const int cell : claimed) {
        if (IsLand(AreaOfRegionCell(cell)))
            front.push_back(cell);
    }
    while (!front.empty()) {
        const int cell = front.front();
        front.pop_front();
        for (int side = 0; side < NUM_ADJACENT_AREAS; ++side) {
            const int next = m_grid.GetAdjacentAreaID(AreaOfRegionCell(cell), side);
            // Neighbours off the map or outside the region both end as -1, so the spreading stops
            // at the region's edge.
            const int nextCell = next < 0 ? -1 : RegionCell(next);
            if (nextCell < 0 || !unclaimedLand(nextCell))
                continue;
            // The owner is set when the cell is queued, not when it is taken out, so no cell is
            // queued twice.
            owners[size_t(nextCell)] = owners[size_t(cell)];
            front.push_back(nextCell);
        }
    }
    // Land no step over land reaches (an island) goes to the nearest claimed cell.
    for (int cell = 0; cell < cells; ++cell) {
        if (!unclaimedLand(cell))
            continue;
        // Fails only if there is land left to give away; an unclaimed region of nothing but sea
        // passes. It also keeps min_element from an empty list, whose end iterator must not be
        // dereferenced.
        if (claimed.empty())
            return Fail("divideLand", "no country holds a cell of the region to divide the land from");
        const int area = AreaOfRegionCell(cell);
        // min_element returns the first of several equals, so on a tie the claimed cell with the
        // lowest number decides.
        const int nearest = *std::min_element(claimed.begin(), claimed.end(), [&](int a, int b) {
            return m_grid.GetAreaDistance(area, AreaOfRegionCell(a)) <
                   m_grid.GetAreaDistance(area, AreaOfRegionCell(b));
        });
        owners[size_t(cell)] = owners[size_t(nearest)];
    }
    return true;
}

// The shared writer produces bytes, while the body keeps area states as AreaStateRecord objects,
// so each record is written to a buffer and then decoded.
bool Compiler::ReadAreas(const rapidjson::Value& list)
{
    if (!list.IsArray())
        return Fail("areas", "a list of area states");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = "areas[" + std::to_string(i) + "]";
        uint8_t bytes[AreaStateRecord::SIZE] = {};
        if (!WriteFields(list[i], where, kAreaFields, bytes))
            return false;
        if (!list[i].HasMember("cell"))
            return Fail(where, "\"cell\" is missing");
        m_body.areaStates.push_back(AreaStateRecord::Read(bytes));
    }
    return true;
}

// Keeps the area ids in the order given, repeated ones included. Unlike an area field, an entry
// here cannot be null, because CellToArea is called directly.
bool Compiler::ReadMarked(const rapidjson::Value& list)
{
    if (!list.IsArray())
        return Fail("marked", "a list of cells");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        int id = -1;
        if (!CellToArea(list[i], "marked[" + std::to_string(i) + "]", id))
            return false;
        m_body.markedAreas.push_back(id);
    }
    return true;
}

// Reads records of exactly two whole numbers. Since both keys are required and the object may have
// only two members, there is no room for an unknown key: {"value": 1, "contry": 2} fails because
// "country" is missing.
bool Compiler::ReadPairs(const rapidjson::Value& list, const char* what, const char* first, const char* second,
                         std::vector<std::pair<int32_t, int32_t>>& out)
{
    if (!list.IsArray())
        return Fail(what, "a list of records");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string where = std::string(what) + "[" + std::to_string(i) + "]";
        const rapidjson::Value& object = list[i];
        if (!object.IsObject() || object.MemberCount() != 2)
            return Fail(where, "a record of \"%s\" and \"%s\"", first, second);
        int a = 0;
        int b = 0;
        if (!Int(object, first, where, a, true) || !Int(object, second, where, b, true))
            return false;
        out.emplace_back(a, b);
    }
    return true;
}

// N is deduced from the body's vector, so the record size follows that type and the table's
// offsets must lie within it. A record is appended only once all its fields are written.
template <size_t N>
bool Compiler::ReadRecords(const rapidjson::Value& list, const char* what, const FieldTable& table,
                           std::vector<std::array<uint8_t, N>>& out)
{
    if (!list.IsArray())
        return Fail(what, "a list of records");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        std::array<uint8_t, N> record{};
        if (!WriteFields(list[i], std::string(what) + "[" + std::to_string(i) + "]", table, record.data()))
            return false;
        out.push_back(record);
    }
    return true;
}

} // namespace

// Makes a new Compiler for each call, so nothing of a failed description carries over to the next.
// The name is used only in log messages; an empty result means that the reason has been logged.
std::optional<CBattleBody> CBattleDescription::Parse(const std::string& json, const std::string& name,
                                                     const MapSource& maps, const CSettingsTables& settings)
{
    return Compiler(name, maps, settings).Run(json);
}
