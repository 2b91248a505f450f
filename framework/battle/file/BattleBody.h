#pragma once

#include "framework/battle/file/AreaStateRecord.h"
#include "framework/battle/file/BattleHeader.h"
#include "framework/battle/map/MapCellRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The body of a battle file or a battle save: the header, then its counted blocks of fixed-size
// records in this order: countries, cells (only for map id 0), links, owners, area states,
// buildings, armies, army AI, weather, trigger events, reinforcements, table 1, table 2, marked
// areas, placed princesses, strategy overrides, strategy schedule, reinforcement entries and card
// targets. The records stay in their stored bytes; the battle objects that own each layout read
// them.
//
// Battle files come from the bundle and saves from the writable folder, where they may have been
// edited, so Parse trusts nothing: every count and size is checked before a byte is read, and a
// body that fails is refused whole with the reason logged under its name.
class CBattleBody {
public:
    // A battle file holds 312-byte country records; a battle save 436-byte ones (the first 312
    // bytes as in the file, then the running state).
    enum class Form { File, Save };

    static constexpr size_t FILE_COUNTRY_SIZE = 312;
    static constexpr size_t SAVE_COUNTRY_SIZE = 436;
    // Offset, in a save's country record, of the country's number of card-target areas.
    static constexpr size_t CARD_TARGET_COUNT_OFFSET = 400;
    // The battle keeps this many entries of each of its two tables.
    static constexpr int TABLE_ENTRIES = 20;

    using CountryRecord = std::array<uint8_t, SAVE_COUNTRY_SIZE>; // zero past 312 in the file form
    using BuildingRecord = std::array<uint8_t, 28>;
    using ArmyRecord = std::array<uint8_t, 52>;
    using ArmyAIRecord = std::array<uint8_t, 16>;
    using WeatherRecord = std::array<uint8_t, 16>;
    using TriggerEventRecord = std::array<uint8_t, 44>;
    using ReinforcementRecord = std::array<uint8_t, 80>;
    using ReinforcementEntry = std::array<uint8_t, 12>;
    using TableEntry = std::array<uint8_t, 8>;
    using ScheduleEntry = std::array<uint8_t, 16>;

    struct PlacedPrincess {
        int32_t value = 0;
        int32_t countryId = 0;
        bool operator==(const PlacedPrincess&) const = default;
    };
    struct StrategyOverride {
        int32_t countryId = 0;
        int32_t strategyId = 0;
        bool operator==(const StrategyOverride&) const = default;
    };

    // The army kind of an army record (byte 2); kind 41 restores the garrison of the area's city.
    static constexpr int GARRISON_KIND = 41;
    static int ArmyRecordArea(const ArmyRecord& record);
    static int ArmyRecordKind(const ArmyRecord& record);
    static int ArmyRecordHP(const ArmyRecord& record);
    static int ArmyRecordMaxHP(const ArmyRecord& record);
    // A battle file's army starts standing: 0 < hp <= max hp. (A save may hold a city's fallen
    // garrison, at 0.)
    static bool ArmyRecordStartsStanding(const ArmyRecord& record);
    static int BuildingRecordArea(const BuildingRecord& record);
    static int BuildingRecordSetting(const BuildingRecord& record);
    static int CountryRecordId(const CountryRecord& record);
    static int CountryRecordSetting(const CountryRecord& record);
    static int CountryRecordCardTargets(const CountryRecord& record);

    // The header as read, with a hit-point percent below 1 read as 100 and a cell count below 1
    // as columns x rows. Serialize writes the counts from the blocks instead of these.
    BattleHeader header;
    std::vector<CountryRecord> countries;
    std::vector<MapCellRecord> cells;
    // One entry per region cell (and as many more as the header's cell count says): the id of the
    // cell's city area (-1 none) and the turn-order index of its owner (negative none).
    std::vector<int16_t> links;
    std::vector<int8_t> owners;
    std::vector<AreaStateRecord> areaStates;
    std::vector<BuildingRecord> buildings;
    std::vector<ArmyRecord> armies;
    std::vector<ArmyAIRecord> armyAI;
    std::vector<WeatherRecord> weather;
    std::vector<TriggerEventRecord> triggerEvents;
    std::vector<ReinforcementRecord> reinforcements;
    std::vector<TableEntry> table1;
    std::vector<TableEntry> table2;
    std::vector<int32_t> markedAreas;
    std::vector<PlacedPrincess> placedPrincesses;
    std::vector<StrategyOverride> strategyOverrides;
    std::vector<ScheduleEntry> strategySchedule;
    std::vector<ReinforcementEntry> reinforcementEntries;
    // Save form: the card-target areas of every country in turn, each country's share being the
    // count in its record.
    std::vector<int32_t> cardTargets;

    // The body, or nothing with the reason logged under the name. Refused: a body shorter than
    // the header, a format marker below 1, a negative count, a region of no cells or more than a
    // map may have, a cell count below the region's, a length other than the counts demand
    // (exactly), an owner index at or beyond the country count and, in the save form, card-target
    // counts that do not add up to the card-target block.
    [[nodiscard]] static std::optional<CBattleBody> Parse(const uint8_t* data, size_t size, Form form, const std::string& name);

    // The bytes of the body in the form; the header's counts are those of the blocks. Links and
    // owners must have the same length; in the save form the countries' card-target counts must
    // add up to the card-target block.
    std::vector<uint8_t> Serialize(Form form) const;

    // The header with the counts of the blocks, and the same set in place.
    BattleHeader CountedHeader() const;
    void UpdateCounts();

    // The length the header's counts demand, or -1 when a count is negative or the region holds
    // more cells than any map.
    static int64_t ExpectedSize(const BattleHeader& header, Form form);

    static size_t CountrySize(Form form) { return form == Form::File ? FILE_COUNTRY_SIZE : SAVE_COUNTRY_SIZE; }

    bool operator==(const CBattleBody&) const = default;
};
