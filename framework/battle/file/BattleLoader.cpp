/*
 * Turns a parsed battle body into live battle objects and turns those objects back into a body.
 * Loading runs in stages that build on each other: map, countries, region links and owners, area
 * states, buildings with their garrisons, then armies and the remaining blocks. The first stage
 * that fails logs its reason and ends the load, with what was already built left in the world.
 * Saving walks the countries and then the region's cells, and takes back a move still under way so
 * that the saved areas and armies agree. Header fields the world does not supply travel between
 * the two in the battle records.
 */
#include "framework/battle/file/BattleLoader.h"

#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/Technology.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace RecordBytes;

namespace {

// Country record fields the loader itself reads or rewrites.
constexpr int kRecordSetting = 4;
// Zero marks a country played by a human; the loader tests for exactly 0 when it hands out
// expedition data and technologies.
constexpr int kRecordAIControlled = 20;
// This block covers bytes 44 to 87 of the record and is copied whole from the expedition record.
constexpr int kRecordCountryTech = 44;
constexpr int kRecordCountryTechSize = 44;
// One 32-bit level for each technology type, in type order.
constexpr int kRecordTechLevels = 128;

// Garrisons are saved only when they differ from the full garrison their building makes.
bool GarrisonNeedsRecord(const CUnitArmy& garrison)
{
    // A fallen garrison at 0 hit points also passes the first test, so it is recorded and does not
    // come back at full strength.
    return garrison.GetHP() < garrison.GetMaxHP() || garrison.GetStrengthPercent() != 100;
}

// The army walking between areas (one at most), or null.
const CUnitArmy* FindWalkingArmy(const CEntityMap& map)
{
    // The walking army is looked up through the area it is entering, not the one it left. An
    // incoming army with a negative walk start does not count as walking.
    for (int id = 0; id < map.GetNumAreas(); ++id) {
        const CUnitArmy* army = map.GetArea(id)->GetIncomingArmy();
        if (army && army->GetWalkStartArea() >= 0)
            return army;
    }
    return nullptr;
}

// A battle saved while an army walks is saved as it was before the move: the army stands in its
// walk-start area, which it owns, and the areas its move took have their earlier owners.
class MoveTakenBack {
public:
    // The undo data is kept by reference, so this object must not outlive the map. Without a
    // walking army every query below answers as if nothing had moved.
    MoveTakenBack(const CEntityMap& map, const CEntityCountry& countries)
        : m_army(FindWalkingArmy(map)), m_undo(map.GetUndo())
    {
        if (m_army)
            m_ownerIndex = countries.GetCountryIndex(m_army->GetOwner());
    }

    // The army that stood in the area before the move, or null.
    const CUnitArmy* ArmyStartingIn(const CUnitArea& area) const
    {
        return m_army && m_army->GetWalkStartArea() == area.GetID() ? m_army : nullptr;
    }

    // The area's owner index before the move.
    int OwnerBefore(const CUnitArea& area, int ownerNow) const
    {
        // The start area is settled first and without the undo data: it goes to the army's owner
        // even when no valid undo exists.
        if (ArmyStartingIn(area))
            return m_ownerIndex;
        // The undo data is used only when it belongs to this walk, which the matching start area
        // shows. Otherwise its owner changes could come from another move, and the present owner
        // stands.
        if (!m_army || !m_undo.IsValid() || m_undo.GetStart() != m_army->GetWalkStartArea())
            return ownerNow;
        for (const CMoveUndo::OwnerChange& change : m_undo.GetOwnerChanges()) {
            if (change.areaId == area.GetID())
                ownerNow = change.previousOwner;
        }
        return ownerNow;
    }

private:
    // Null when no army is walking.
    const CUnitArmy* m_army = nullptr;
    const CMoveUndo& m_undo;
    // Turn-order index of the walking army's owner, the same numbering the owner block uses; -1
    // without a walking army.
    int m_ownerIndex = -1;
};

// Does one load. It holds references to everything it is given, the name included, so it must not
// outlive the call that makes it.
class Loader {
public:
    Loader(const CBattleBody& body, CBattleBody::Form form, const BattleSetup& setup, IGameContext& context,
           CBattleWorld& world, BattleRecords& records, const std::string& name)
        : m_body(body), m_form(form), m_setup(setup), m_context(context), m_world(world), m_records(records),
          m_name(name)
    {
    }

    // Builds the world in dependency order; with mapOnly the armies and side blocks are left out,
    // but army schedules, marked areas and city links are still loaded.
    bool Run(bool mapOnly)
    {
        // The reset matters for the tables: a body with short tables fills only their first
        // entries, and the rest must not keep values of an earlier battle.
        m_records = BattleRecords();
        m_records.header = m_body.header;
        m_context.SetInt("BattleAge", m_body.header.battleAge);
        // The order is fixed by what each step looks up: countries need the map's areas for card
        // targets, the region needs the countries to resolve owner indices, and buildings need the
        // owners already set so that garrisons get theirs.
        if (!LoadMap() || !LoadCountries() || !LoadRegion() || !LoadAreaStates() || !LoadBuildings())
            return false;
        // The armies find their schedules by id from their first turn on.
        for (const CBattleBody::ArmyAIRecord& bytes : m_body.armyAI) {
            const ArmyAIRecord record = ArmyAIRecord::Read(bytes.data());
            if (!m_world.armyAIConfig.AddRecord(record))
                LogWarning("Battle file: army schedule %d repeats an entry of round %d; the copy is left out",
                           record.configId, record.round);
        }
        // Armies come after the buildings, because a garrison record is loaded into the garrison
        // its building has already made.
        if (!mapOnly && !LoadArmies())
            return false;
        if (!mapOnly && !LoadSideBlocks())
            return false;
        for (int32_t id : m_body.markedAreas) {
            CUnitArea* area = m_world.map.GetArea(id);
            if (!area)
                return Fail("marked area %d is no area of the map", id);
            area->SetMarked(true);
        }
        // Neither a battle file nor a save lists a city's outer buildings: they are found again.
        m_world.map.LinkAreasToCities();
        m_world.countries.SetCurrentIndex(0);
        return true;
    }

private:
    // The format attribute counts the hidden object pointer as argument 1, hence 2 and 3. The
    // result is always false, so a caller can log and leave in one return statement; messages
    // longer than 255 characters are cut.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char message[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(message), format, args);
        va_end(args);
        LogError("battle %s: %s", m_name.c_str(), message);
        return false;
    }

    bool LoadMap()
    {
        const BattleHeader& h = m_body.header;
        const MapDef* def = m_context.GetSettings().GetMapDef(h.mapId);
        if (!def)
            return Fail("map id %d has no map setting", h.mapId);
        if (!m_world.map.Init(h.mapId, def, {h.startColumn, h.startRow, h.columns, h.rows}))
            return Fail("map %d cannot be set up", h.mapId);
        // Only map id 0 brings its own tiles. There must be exactly one record for each area of
        // the grid, since the tiles are handed over as one block with no ids.
        if (h.mapId == 0) {
            if (int(m_body.cells.size()) != m_world.map.GetNumAreas())
                return Fail("%zu cell records for a grid of %d cells", m_body.cells.size(), m_world.map.GetNumAreas());
            m_world.areas.SetMapTiles(m_body.cells.data(), int(m_body.cells.size()));
        }
        return true;
    }

    // The technology levels a country of the player brings from the corps.
    bool TakesCorpsTechnology(bool human) const
    {
        // Two-player battles are excluded because their technologies come from the session players
        // instead.
        return human && m_setup.mode != CEntityBattle::MODE_TEST && m_setup.mode != CEntityBattle::MODE_TWO_PLAYER && m_context.GetCorps() &&
               m_context.GetCorps()->GetTechnology();
    }

    ISessionPlayer* SessionPlayerOf(int countryId) const
    {
        return m_setup.mode == CEntityBattle::MODE_TWO_PLAYER && m_setup.session ? m_setup.session->FindPlayerByCountry(countryId)
                                                                 : nullptr;
    }

    // The technologies a country takes over: its two-player session player's corps', or for the
    // player's country the corps'. Null: the record's own.
    const CTechnology* TechnologyOf(ISessionPlayer* player, bool human) const
    {
        // A session player without a corps gives null, so the record's levels stay; the search
        // does not fall back to the local corps.
        if (player)
            return player->GetCorps() ? player->GetCorps()->GetTechnology() : nullptr;
        return TakesCorpsTechnology(human) ? m_context.GetCorps()->GetTechnology() : nullptr;
    }

    bool LoadCountries()
    {
        // Runs on across all countries, because the card-target block is one list with each
        // country's share following the last. It stays in range because Parse refuses a save whose
        // shares do not add up to the block.
        size_t cardTarget = 0;
        for (const CBattleBody::CountryRecord& stored : m_body.countries) {
            // The changes below go into a copy; the body itself stays as it was parsed.
            CBattleBody::CountryRecord record = stored;
            uint8_t* r = record.data();
            const int countryId = CBattleBody::CountryRecordId(record);
            // These replacements are for a fresh battle only. A save keeps the setting, technology
            // block and control flag it was written with.
            if (m_form == CBattleBody::Form::File) {
                // The human's country takes its setting and technology block from the expedition
                // record, while its id and other fields stay those of the battle file.
                if (m_setup.mode == CEntityBattle::MODE_EXPEDITION && GetI32(r, kRecordAIControlled) == 0 &&
                    m_setup.expeditionRecord) {
                    const uint8_t* expedition = m_setup.expeditionRecord->data();
                    PutI32(r, kRecordSetting, GetI32(expedition, kRecordSetting));
                    std::memcpy(r + kRecordCountryTech, expedition + kRecordCountryTech, kRecordCountryTechSize);
                }
                // This must come before the technologies are chosen, as that choice reads the same
                // flag: the picked country would otherwise count as AI-controlled and miss the
                // corps' levels.
                if (m_setup.mode == CEntityBattle::MODE_CONQUEST && countryId == m_setup.playerCountryId)
                    PutI32(r, kRecordAIControlled, 0);
            }
            // In a two-player battle each player's country brings that player's technologies.
            ISessionPlayer* player = SessionPlayerOf(countryId);
            // This applies to both forms, so a resumed battle also gets the levels the corps has
            // now, written over the saved ones. Type 3, for example, goes to byte 128 + 12 = 140.
            if (const CTechnology* technology = TechnologyOf(player, GetI32(r, kRecordAIControlled) == 0)) {
                for (int type = 0; type < CTechnology::TYPE_COUNT; ++type)
                    PutI32(r, kRecordTechLevels + 4 * type, technology->GetLevel(type));
            }
            CUnitCountry* country = m_world.countries.CreateCountry();
            const int settingId = GetI32(r, kRecordSetting);
            if (!country->Init(&m_world.map, settingId, countryId))
                return Fail("country %d has no country setting %d", countryId, settingId);
            country->SetSessionPlayer(player);
            // Only the local player's country is given the session as its peer.
            if (player && player->IsLocal())
                country->SetPeer(m_setup.session);
            if (m_form == CBattleBody::Form::File) {
                if (!country->SetCountryInfo(r))
                    return Fail("the record of country %d is refused", countryId);
                // Applied after the record, so the conquest setting has the last word on camp and
                // war entry round.
                if (m_setup.mode == CEntityBattle::MODE_CONQUEST)
                    ApplyConquestCamp(*country);
            } else {
                if (!country->LoadFullRecord(r))
                    return Fail("the record of country %d is refused", countryId);
                // The count comes from the record itself and says how many entries of the shared
                // list belong to this country.
                const int targets = CBattleBody::CountryRecordCardTargets(record);
                for (int i = 0; i < targets; ++i) {
                    const int32_t areaId = m_body.cardTargets[cardTarget++];
                    if (!m_world.map.GetArea(areaId))
                        return Fail("card target %d of country %d is no area", areaId, countryId);
                    country->AddCardTargetArea(areaId);
                }
            }
        }
        return true;
    }

    void ApplyConquestCamp(CUnitCountry& country)
    {
        // Found by battle and country setting, not by country id. A country without such an entry
        // keeps what its record gave it.
        const ConquerCountrySetting* setting =
            m_context.GetSettings().GetConquerCountrySetting(m_setup.battleId, country.GetSettingId());
        if (!setting)
            return;
        country.SetCamp(setting->camp);
        country.SetWarEntryRound(setting->warRound);
        if (country.GetCountryId() != m_setup.playerCountryId)
            return;
        // The player's own country is at war from the start.
        if (setting->camp == 2) {
            country.SetCamp(1);
            country.SetSide(1);
        } else if (setting->camp == 4) {
            country.SetCamp(3);
            country.SetSide(2);
        }
        country.SetWarEntryRound(0);
    }

    // Gives every cell of the region its city link and its owner; it needs all countries to exist,
    // in the order of their records.
    bool LoadRegion()
    {
        const BattleHeader& h = m_body.header;
        // Cells run row by row inside the region. With 10 columns starting at column 5, row 2,
        // cell 23 is column 5 + 3 = 8, row 2 + 2 = 4. Padding entries past columns x rows are not
        // read.
        for (int i = 0; i < h.columns * h.rows; ++i) {
            CUnitArea* area = m_world.map.GetAreaByCell(h.startColumn + i % h.columns, h.startRow + i / h.columns);
            if (!area)
                return Fail("region cell %d lies off the %d x %d grid", i, m_world.map.GetGrid().GetColumns(),
                            m_world.map.GetGrid().GetRows());
            const int link = m_body.links[size_t(i)];
            CUnitArea* city = link < 0 ? nullptr : m_world.map.GetArea(link);
            if (link >= 0 && !city)
                return Fail("region cell %d links to area %d, which is none", i, link);
            area->SetCityLink(city);
            // The owner is a position in turn order, not a country id. Parse has refused indices
            // at or beyond the country count, and one country was created per record, so the
            // lookup finds one.
            const int owner = m_body.owners[size_t(i)];
            if (owner >= 0) {
                // Ownership is kept on both sides, in the area and in the country's list of areas,
                // and both have to be set together.
                CUnitCountry* country = m_world.countries.GetCountry(owner);
                area->SetOwner(country);
                country->AddArea(area);
            }
        }
        return true;
    }

    bool LoadAreaStates()
    {
        for (const AreaStateRecord& record : m_body.areaStates) {
            if (!m_world.areas.ApplyStateRecord(record))
                return Fail("area state of area %d, which is none", record.areaId);
        }
        return true;
    }

    bool LoadBuildings()
    {
        // An area holds one building at most; a second record is refused rather than replacing the
        // first.
        for (const CBattleBody::BuildingRecord& record : m_body.buildings) {
            const int areaId = CBattleBody::BuildingRecordArea(record);
            CUnitArea* area = m_world.map.GetArea(areaId);
            if (!area)
                return Fail("a building stands on area %d, which is none", areaId);
            if (area->GetBuilding())
                return Fail("a second building on area %d", areaId);
            std::unique_ptr<CUnitBuilding> building = CUnitBuilding::CreateFromRecord(m_context, record, area);
            if (!building)
                return Fail("the building %d of area %d is refused", CBattleBody::BuildingRecordSetting(record),
                            areaId);
            // The area takes over the building here; until then a refused record leaves nothing
            // behind on the area.
            area->SetBuilding(std::move(building));
            // The garrison the building made belongs to the area's owner.
            area->SetOwner(area->GetOwner());
        }
        return true;
    }

    bool LoadArmies()
    {
        for (const CBattleBody::ArmyRecord& record : m_body.armies) {
            const int areaId = CBattleBody::ArmyRecordArea(record);
            CUnitArea* area = m_world.map.GetArea(areaId);
            if (!area)
                return Fail("an army stands on area %d, which is none", areaId);
            // An army a battle starts with but no strength would fall to the first blow.
            if (m_form == CBattleBody::Form::File && !CBattleBody::ArmyRecordStartsStanding(record))
                return Fail("the army of kind %d on area %d starts with hit points %d of %d, not 0 < hp <= max hp",
                            CBattleBody::ArmyRecordKind(record), areaId, CBattleBody::ArmyRecordHP(record),
                            CBattleBody::ArmyRecordMaxHP(record));
            // Garrison records are handled before the owner and occupancy checks, because a
            // garrison does not take the area's army place: an area may have both a garrison and
            // an army.
            if (CBattleBody::ArmyRecordKind(record) == CBattleBody::GARRISON_KIND) {
                CUnitArmy* garrison = area->GetCityGarrison();
                if (!garrison)
                    return Fail("a garrison record for area %d, which has no garrison", areaId);
                // The record is read into the garrison that already exists; no army is created.
                if (!garrison->LoadRecord(record))
                    return Fail("the garrison of area %d is refused", areaId);
                continue;
            }
            // The owner was set from the owner block in LoadRegion. It is required here because
            // its control flag decides the army's mode further down.
            CUnitCountry* owner = area->GetOwner();
            if (!owner)
                return Fail("an army stands on area %d, which has no owner", areaId);
            if (area->GetArmy())
                return Fail("a second army on area %d", areaId);
            CUnitArmy* army = CUnitArmy::PlaceFromRecord(m_context, record, *area);
            if (!army)
                return Fail("the army of area %d is refused", areaId);
            // Only in a new battle are the armies of human-played countries put into mode 1;
            // armies of a save stay as their records left them.
            if (m_form == CBattleBody::Form::File && !owner->IsAIControlled())
                army->SetAIMode(1);
        }
        return true;
    }

    // The blocks kept for the rules that read them later, and those the countries take.
    bool LoadSideBlocks()
    {
        // Copies the blocks that need no area lookup. Of these, only a reinforcement with an army
        // number out of range fails the load.
        m_world.triggerEvents.SetPendingTrigger(m_body.header.pendingTriggerId, m_body.header.pendingTriggerCountry);
        for (const CBattleBody::TriggerEventRecord& bytes : m_body.triggerEvents)
            m_world.triggerEvents.AddRecord(TriggerEventRecord::Read(bytes));
        for (const CBattleBody::WeatherRecord& bytes : m_body.weather) {
            const WeatherRecord record = WeatherRecord::Read(bytes);
            m_world.weather.AddWeather(record.kind, record.value, record.firstRound, record.rounds);
        }
        for (const CBattleBody::ReinforcementRecord& bytes : m_body.reinforcements) {
            // The army number picks the settings of the army a record becomes, wherever it is
            // deployed: it is checked here once.
            const ReinforcementRecord record = ReinforcementRecord::Read(bytes);
            if (record.army < ARMY_FIRST || record.army > ARMY_LAST)
                return Fail("a reinforcement of country %d names army %d, outside %d..%d", record.countryId,
                            record.army, ARMY_FIRST, ARMY_LAST);
            m_world.reinforcements.AddRecord(record);
        }
        for (const CBattleBody::ReinforcementEntry& bytes : m_body.reinforcementEntries)
            m_world.reinforcements.AddCardEntry(ReinforcementEntry::Read(bytes));
        // Only the first twenty entries of each table count; the rest are read past.
        std::copy_n(m_body.table1.begin(), std::min<size_t>(m_body.table1.size(), CBattleBody::TABLE_ENTRIES),
                    m_records.table1.begin());
        // With 25 stored entries the first 20 are copied; with 5, those five are copied and the
        // later ones keep the defaults set at the start of Run.
        std::copy_n(m_body.table2.begin(), std::min<size_t>(m_body.table2.size(), CBattleBody::TABLE_ENTRIES),
                    m_records.table2.begin());
        // Entries for countries that are not in the battle are left out.
        for (const CBattleBody::PlacedPrincess& entry : m_body.placedPrincesses) {
            if (CUnitCountry* country = m_world.countries.FindCountry(entry.countryId))
                country->AddPlacedPrincess(entry.value);
        }
        for (const CBattleBody::StrategyOverride& entry : m_body.strategyOverrides) {
            if (CUnitCountry* country = m_world.countries.FindCountry(entry.countryId))
                country->GetStrategy().AddOverride(entry.strategyId);
        }
        for (const CBattleBody::ScheduleEntry& bytes : m_body.strategySchedule) {
            const CCountryStrategy::ScheduleEntry entry = CCountryStrategy::ScheduleEntry::Read(bytes.data());
            CUnitCountry* country = m_world.countries.FindCountry(entry.countryId);
            // A repeated schedule entry costs only a warning, unlike a bad area id, and the entry
            // added first is the one that stays.
            if (country && !country->GetStrategy().AddSchedule(entry))
                LogWarning(
                    "Battle file: country %d's strategy schedule repeats an entry of round %d; the copy is left out",
                    entry.countryId, entry.round);
        }
        return true;
    }

    const CBattleBody& m_body;
    CBattleBody::Form m_form{};
    const BattleSetup& m_setup;
    IGameContext& m_context;
    CBattleWorld& m_world;
    BattleRecords& m_records;
    const std::string& m_name;
};

} // namespace

// On false the reason has been logged under the name, and the world may be partly filled, so it is
// not fit for play.
bool CBattleLoader::Load(const CBattleBody& body, CBattleBody::Form form, bool mapOnly, const BattleSetup& setup,
                         IGameContext& context, CBattleWorld& world, BattleRecords& records, const std::string& name)
{
    return Loader(body, form, setup, context, world, records, name).Run(mapOnly);
}

// Builds a body in the save form, with full country records. The world is only read: a walking
// army is taken back in the saved data, not on the map.
CBattleBody CBattleLoader::Save(const CBattleWorld& world, const BattleRecords& records)
{
    CBattleBody body;
    const CEntityMap& map = world.map;
    const PlayableRegion& region = map.GetPlayableRegion();
    BattleHeader& h = body.header;
    // Starting from the header of the load keeps the fields not set below, such as victory type,
    // round limit and star conditions. Map, region and pending trigger are then taken from the
    // world.
    h = records.header;
    // Parse refuses a marker below 1.
    h.formatMarker = 1;
    h.mapId = map.GetMapID();
    h.startColumn = region.startColumn;
    h.startRow = region.startRow;
    h.columns = region.columnCount;
    h.rows = region.rowCount;

    const CEntityCountry& countries = world.countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        const CUnitCountry* country = countries.GetCountry(i);
        // Starts zeroed, so bytes the country does not write are stored as 0.
        CBattleBody::CountryRecord record{};
        country->SaveFullRecord(record.data());
        body.countries.push_back(record);
        // Appended country by country in record order, which is how LoadCountries deals the shared
        // list out again.
        for (int areaId : country->GetCardTargetAreas())
            body.cardTargets.push_back(areaId);
        std::vector<int> princesses;
        country->GetPlacedPrincesses(princesses);
        // Each entry carries the country id because, unlike card targets, these blocks are matched
        // to their country by id on loading.
        for (int group : princesses)
            body.placedPrincesses.push_back({group, country->GetCountryId()});
        for (int strategyId : country->GetStrategy().GetOverrideIds())
            body.strategyOverrides.push_back({country->GetCountryId(), strategyId});
        for (const CCountryStrategy::ScheduleEntry& entry : country->GetStrategy().GetSchedule()) {
            CBattleBody::ScheduleEntry bytes{};
            entry.Write(bytes.data());
            body.strategySchedule.push_back(bytes);
        }
    }
    if (h.mapId == 0) {
        body.cells.resize(size_t(map.GetNumAreas()));
        world.areas.GetMapTiles(body.cells.data(), map.GetNumAreas());
    }

    // The link and owner blocks are padded to a multiple of eight cells.
    const int cells = h.columns * h.rows;
    // A region of 10 x 7 has 70 cells: 77 / 8 gives 9, times 8 is 72, so two padding entries
    // follow.
    const int padded = (cells + 7) / 8 * 8;
    // The -1 means no city and no owner; it stays for the padding and for cells without an area.
    body.links.assign(size_t(padded), -1);
    body.owners.assign(size_t(padded), -1);
    // Garrisons are collected during the walk and written after it, so their records follow those
    // of all armies standing on areas.
    std::vector<std::pair<int, const CUnitArmy*>> garrisons;
    // Made once before the loop, since finding the walking army takes a scan of the whole map.
    const MoveTakenBack moveTakenBack(map, countries);
    for (int i = 0; i < cells; ++i) {
        const CUnitArea* area = map.GetAreaByCell(h.startColumn + i % h.columns, h.startRow + i / h.columns);
        if (!area)
            continue;
        if (const CUnitArea* city = area->GetCityLink())
            body.links[size_t(i)] = int16_t(city->GetID());
        // The index is looked up by country, since areas point to their owner while the file
        // stores turn-order positions.
        const int owner = area->GetOwner() ? countries.GetCountryIndex(area->GetOwner()) : -1;
        body.owners[size_t(i)] = int8_t(moveTakenBack.OwnerBefore(*area, owner));
        if (area->HasState())
            body.areaStates.push_back(area->WriteStateRecord());
        if (const CUnitBuilding* building = area->GetBuilding()) {
            CBattleBody::BuildingRecord record{};
            building->SaveRecord(record);
            body.buildings.push_back(record);
        }
        const CUnitArmy* army = area->GetArmy();
        // The walking army is written only when no other army stands in its start area, as an area
        // can load just one army.
        const CUnitArmy* walking = army ? nullptr : moveTakenBack.ArmyStartingIn(*area);
        if (army || walking) {
            CBattleBody::ArmyRecord record{};
            if (army)
                army->SaveRecord(record);
            else
                walking->SaveWalkStartRecord(record, area->IsSea());
            // The area id is set from the cell being saved, so the record names the area where
            // LoadArmies must place the army.
            PutU16(record.data(), 0, uint16_t(area->GetID()));
            body.armies.push_back(record);
        }
        // The garrison is checked separately from the army, so one area can give two army records.
        if (const CUnitArmy* garrison = area->GetCityGarrison(); garrison && GarrisonNeedsRecord(*garrison))
            garrisons.emplace_back(area->GetID(), garrison);
        if (area->IsMarked())
            body.markedAreas.push_back(area->GetID());
    }
    // The kind byte set below is what sends these records down the garrison branch of LoadArmies;
    // with another kind they would be placed as ordinary armies.
    for (const auto& [areaId, garrison] : garrisons) {
        CBattleBody::ArmyRecord record{};
        garrison->SaveRecord(record);
        PutU16(record.data(), 0, uint16_t(areaId));
        // Whatever army a city raises as its garrison, the record restores the garrison.
        PutU8(record.data(), 2, CBattleBody::GARRISON_KIND);
        body.armies.push_back(record);
    }

    // The schedules are flattened into one list. Each record carries its schedule's id, by which
    // loading groups them again.
    for (const auto& [id, config] : world.armyAIConfig.GetConfigs()) {
        for (const ArmyAIRecord& record : config.GetRecords()) {
            CBattleBody::ArmyAIRecord bytes{};
            record.Write(bytes.data());
            body.armyAI.push_back(bytes);
        }
    }
    const CEntityTriggerEvent& triggers = world.triggerEvents;
    h.pendingTriggerId = triggers.GetPendingTriggerId();
    h.pendingTriggerCountry = triggers.GetPendingCountryId();
    for (int i = 0; i < triggers.GetTriggerEventCount(); ++i)
        body.triggerEvents.push_back(triggers.GetTriggerEventByIndex(i).Write());
    for (int i = 0; i < world.weather.GetWeatherCount(); ++i)
        body.weather.push_back(world.weather.GetWeatherByIndex(i).Write());
    // The order comes from the reinforcement object itself, here and for the card entries below.
    for (const ReinforcementRecord& record : world.reinforcements.GetRecordsInSaveOrder())
        body.reinforcements.push_back(record.Write());
    for (const ReinforcementEntry& entry : world.reinforcements.GetCardEntriesInSaveOrder())
        body.reinforcementEntries.push_back(entry.Write());
    // Both tables are written at full length, even when the body they were loaded from held fewer
    // entries.
    body.table1.assign(records.table1.begin(), records.table1.end());
    body.table2.assign(records.table2.begin(), records.table2.end());
    // Must stay last: the header's counts are taken from the blocks, so a block filled after this
    // would not be counted.
    body.UpdateCounts();
    return body;
}
