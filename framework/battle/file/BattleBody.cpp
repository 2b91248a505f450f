/*
 * Turns the bytes of a battle body into typed blocks and back. Parse reads the header, repairs a
 * few fields, and compares the size that ExpectedSize computes from the counts with the real one
 * before it reads a single block; after that it checks the values that refer to other blocks.
 * Serialize takes fresh counts from the vectors and writes the blocks in the order Parse reads
 * them. A new or changed block therefore has to be matched in Parse, Serialize, ExpectedSize and
 * CountedHeader alike.
 */
#include "framework/battle/file/BattleBody.h"

#include "framework/battle/map/MapFile.h"
#include "framework/battle/file/RecordBytes.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <cstring>

using namespace RecordBytes;

namespace {

// Reads the blocks in order; the caller has checked that the body holds every byte asked for.
class BlockReader {
public:
    explicit BlockReader(const uint8_t* data) : m_p(data) {}

    // The count must not be negative, as the conversion to size_t would make it huge; ExpectedSize
    // has refused such headers before a reader exists.
    template <size_t N> void Records(std::vector<std::array<uint8_t, N>>& out, int32_t count)
    {
        out.resize(size_t(count));
        for (auto& record : out)
            Take(record.data(), N);
    }
    // Bytes are widened without sign and the cast to T restores it: FF FF becomes 65535, then -1
    // when T is int16_t.
    template <typename T> void Values(std::vector<T>& out, int32_t count)
    {
        out.resize(size_t(count));
        for (auto& value : out)
            value = T(FromBytes(Next(sizeof(T)), sizeof(T)));
    }
    void Take(void* out, size_t length) { std::memcpy(out, Next(length), length); }
    int32_t Int32() { return GetI32(Next(4), 0); }
    // The next bytes, which the reader then passes.
    const uint8_t* Next(size_t length)
    {
        // The pointer goes into the caller's buffer and is not checked against its end, so the
        // exact size comparison in Parse must come first.
        const uint8_t* p = m_p;
        m_p += length;
        return p;
    }

private:
    static uint32_t FromBytes(const uint8_t* bytes, size_t width)
    {
        // Any width other than 1 or 2 is read as four bytes, so Values suits types of 1, 2 or 4
        // bytes only.
        return width == 1 ? GetU8(bytes, 0) : width == 2 ? GetU16(bytes, 0) : GetU32(bytes, 0);
    }
    const uint8_t* m_p = nullptr;
};

// The reader's counterpart: it appends to a vector it does not own, which must outlive it.
class BlockWriter {
public:
    explicit BlockWriter(std::vector<uint8_t>& out) : m_out(out) {}

    template <size_t N> void Records(const std::vector<std::array<uint8_t, N>>& records)
    {
        for (const auto& record : records)
            Put(record.data(), N);
    }
    template <typename T> void Values(const std::vector<T>& values)
    {
        for (T value : values)
            Value(value);
    }
    template <typename T> void Value(T value)
    {
        // The low bytes come first, so the first sizeof(T) of the four are the value in its own
        // width; T may not be wider than 4 bytes.
        uint8_t bytes[4];
        PutU32(bytes, 0, uint32_t(value));
        Put(bytes, sizeof(T));
    }
    void Put(const void* data, size_t length)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + length);
    }

private:
    std::vector<uint8_t>& m_out;
};

} // namespace

int CBattleBody::ArmyRecordArea(const ArmyRecord& record)
{
    return GetI16(record.data(), 0);
}

int CBattleBody::ArmyRecordKind(const ArmyRecord& record)
{
    return GetI8(record.data(), 2);
}

int CBattleBody::ArmyRecordHP(const ArmyRecord& record)
{
    return GetI16(record.data(), 12);
}

int CBattleBody::ArmyRecordMaxHP(const ArmyRecord& record)
{
    return GetI16(record.data(), 14);
}

// True for hit points from 1 up to the maximum: 100 of 100 passes, 0 of 100 and 120 of 100 do not.
bool CBattleBody::ArmyRecordStartsStanding(const ArmyRecord& record)
{
    const int hp = ArmyRecordHP(record);
    return hp > 0 && hp <= ArmyRecordMaxHP(record);
}

int CBattleBody::BuildingRecordArea(const BuildingRecord& record)
{
    return GetI16(record.data(), 0);
}

int CBattleBody::BuildingRecordSetting(const BuildingRecord& record)
{
    return GetU8(record.data(), 4);
}

int CBattleBody::CountryRecordId(const CountryRecord& record)
{
    return GetI32(record.data(), 0);
}

int CBattleBody::CountryRecordSetting(const CountryRecord& record)
{
    return GetI32(record.data(), 4);
}

int CBattleBody::CountryRecordCardTargets(const CountryRecord& record)
{
    return GetI32(record.data(), int(CARD_TARGET_COUNT_OFFSET));
}

// The exact byte length a header calls for, or -1 when a count is negative or the region is too
// large. Parse holds it against the input, Serialize against its own output.
int64_t CBattleBody::ExpectedSize(const BattleHeader& h, Form form)
{
    const int32_t counts[] = {h.countryCount,
                              h.columns,
                              h.rows,
                              h.cellCount,
                              h.areaStateCount,
                              h.buildingCount,
                              h.armyCount,
                              h.armyAICount,
                              h.triggerEventCount,
                              h.weatherCount,
                              h.reinforcementCount,
                              h.table1Count,
                              h.table2Count,
                              h.markedAreaCount,
                              h.cardTargetCount,
                              h.placedPrincessCount,
                              h.strategyOverrideCount,
                              h.strategyScheduleCount,
                              h.reinforcementEntryCount};
    for (int32_t count : counts)
        if (count < 0)
            return -1;
    // A region of more cells than a map holds would let the cell block's term run past 2^63.
    if (int64_t(h.columns) * h.rows > CMapFile::MAX_CELLS)
        return -1;
    // Every other count is below 2^31 and every record below 2^9 bytes, so no term or sum of
    // these terms comes near 2^63.
    auto n = [](int32_t count) { return int64_t(count); };
    // The country records are the only block whose record size depends on the form.
    int64_t size = int64_t(BattleHeader::SIZE) + n(h.countryCount) * int64_t(CountrySize(form));
    // Only a body with map id 0 carries its own map cells; any other id leaves this block out.
    if (h.mapId == 0)
        size += n(h.columns) * n(h.rows) * int64_t(sizeof(MapCellRecord));
    // One link and one owner per cell take 3 bytes together.
    size += 3 * n(h.cellCount);
    size += int64_t(AreaStateRecord::SIZE) * n(h.areaStateCount) + 12 * n(h.reinforcementEntryCount);
    // One building and two armies, for example, add 28 + 2 * 52 = 132 bytes.
    size += 28 * n(h.buildingCount) + 52 * n(h.armyCount);
    size += 16 * (n(h.armyAICount) + n(h.weatherCount) + n(h.strategyScheduleCount));
    size += 44 * n(h.triggerEventCount) + 80 * n(h.reinforcementCount);
    size += 8 * (n(h.table1Count) + n(h.table2Count) + n(h.placedPrincessCount) + n(h.strategyOverrideCount));
    size += 4 * (n(h.markedAreaCount) + n(h.cardTargetCount));
    return size;
}

// Gives the whole body or nothing: each failure is logged with the battle's name and returns
// nullopt. The steps build on each other, since the repaired cell count enters the expected size
// and the matching size is what permits the unchecked reads.
std::optional<CBattleBody> CBattleBody::Parse(const uint8_t* data, size_t size, Form form, const std::string& name)
{
    if (!data || size < BattleHeader::SIZE) {
        LogError("battle %s: %zu bytes are shorter than the %zu-byte header", name.c_str(), size, BattleHeader::SIZE);
        return std::nullopt;
    }
    CBattleBody body;
    BattleHeader& h = body.header;
    h = BattleHeader::Read(data);
    // A missing or negative percentage counts as 100, and a later Serialize writes that 100.
    if (h.stationaryHitPointPercent < 1)
        h.stationaryHitPointPercent = 100;
    if (h.formatMarker < 1) {
        LogError("battle %s: format marker %d is not a battle body", name.c_str(), h.formatMarker);
        return std::nullopt;
    }
    if (h.columns < 1 || h.rows < 1 || int64_t(h.columns) * h.rows > CMapFile::MAX_CELLS || h.startColumn < 0 ||
        h.startRow < 0) {
        LogError("battle %s: the region of %d x %d cells at (%d, %d) is no region of a map", name.c_str(), h.columns,
                 h.rows, h.startColumn, h.startRow);
        return std::nullopt;
    }
    // The region check has already bounded this product by CMapFile::MAX_CELLS, so it comes before
    // the plain 32-bit multiplication.
    const int32_t regionCells = h.columns * h.rows;
    // A count below 1 stands for the region itself: 20 x 10 cells with a count of 0 give 200. This
    // has to precede ExpectedSize, which uses the count.
    if (h.cellCount < 1)
        h.cellCount = regionCells;
    // More cells than the region has are accepted, and all of them are read.
    if (h.cellCount < regionCells) {
        LogError("battle %s: %d link and owner cells do not cover the region's %d", name.c_str(), h.cellCount,
                 regionCells);
        return std::nullopt;
    }
    const int64_t expected = ExpectedSize(h, form);
    if (expected < 0) {
        LogError("battle %s: a block count is negative", name.c_str());
        return std::nullopt;
    }
    // Both a shortfall and trailing bytes are refused, so the reader ends exactly at the end of
    // the data.
    if (expected != int64_t(size)) {
        LogError("battle %s: %zu bytes where the header's counts make %lld", name.c_str(), size,
                 static_cast<long long>(expected));
        return std::nullopt;
    }

    BlockReader in(data + BattleHeader::SIZE);
    body.countries.resize(size_t(h.countryCount));
    for (CountryRecord& record : body.countries) {
        // Where the form's size is smaller than the record, the bytes it does not supply stay 0.
        record.fill(0);
        in.Take(record.data(), CountrySize(form));
    }
    if (h.mapId == 0) {
        body.cells.resize(size_t(regionCells));
        // Copied as raw memory, so the layout of MapCellRecord is the file format and must not
        // change.
        in.Take(body.cells.data(), body.cells.size() * sizeof(MapCellRecord));
    }
    in.Values(body.links, h.cellCount);
    in.Values(body.owners, h.cellCount);
    body.areaStates.resize(size_t(h.areaStateCount));
    for (AreaStateRecord& record : body.areaStates)
        record = AreaStateRecord::Read(in.Next(AreaStateRecord::SIZE));
    in.Records(body.buildings, h.buildingCount);
    in.Records(body.armies, h.armyCount);
    in.Records(body.armyAI, h.armyAICount);
    in.Records(body.weather, h.weatherCount);
    in.Records(body.triggerEvents, h.triggerEventCount);
    in.Records(body.reinforcements, h.reinforcementCount);
    in.Records(body.table1, h.table1Count);
    in.Records(body.table2, h.table2Count);
    in.Values(body.markedAreas, h.markedAreaCount);
    body.placedPrincesses.resize(size_t(h.placedPrincessCount));
    for (PlacedPrincess& entry : body.placedPrincesses) {
        // The value comes before the country here, while the strategy overrides below store the
        // country first.
        entry.value = in.Int32();
        entry.countryId = in.Int32();
    }
    body.strategyOverrides.resize(size_t(h.strategyOverrideCount));
    for (StrategyOverride& entry : body.strategyOverrides) {
        entry.countryId = in.Int32();
        entry.strategyId = in.Int32();
    }
    in.Records(body.strategySchedule, h.strategyScheduleCount);
    in.Records(body.reinforcementEntries, h.reinforcementEntryCount);
    in.Values(body.cardTargets, h.cardTargetCount);

    for (size_t i = 0; i < body.owners.size(); ++i) {
        // Owners are indices into the country block, not country ids: with 3 countries, 2 passes
        // and 3 is refused.
        if (body.owners[i] >= h.countryCount) {
            LogError("battle %s: cell %zu is owned by country index %d of %d", name.c_str(), i, body.owners[i],
                     h.countryCount);
            return std::nullopt;
        }
    }
    // In a save the countries share one block of card targets, each record giving its own number
    // of them. Counts of 2, 0 and 3 need a block of exactly 5.
    if (form == Form::Save) {
        int64_t targets = 0;
        for (const CountryRecord& record : body.countries) {
            const int count = CountryRecordCardTargets(record);
            // Checked per country because the sum could hide it: 3 and -1 would match a block of
            // 2.
            if (count < 0) {
                LogError("battle %s: country %d has %d card targets", name.c_str(), CountryRecordId(record), count);
                return std::nullopt;
            }
            targets += count;
        }
        if (targets != h.cardTargetCount) {
            LogError("battle %s: the countries name %lld card targets, the block holds %d", name.c_str(),
                     static_cast<long long>(targets), h.cardTargetCount);
            return std::nullopt;
        }
    }
    return body;
}

void CBattleBody::UpdateCounts()
{
    // Needed only by code that reads the header's counts after changing the vectors; Serialize
    // counts for itself.
    header = CountedHeader();
}

BattleHeader CBattleBody::CountedHeader() const
{
    // Works on a copy, so the map id, region and other settings stay as they are and only the
    // counts are replaced. The cell count comes from the links alone.
    BattleHeader h = header;
    h.countryCount = int32_t(countries.size());
    h.cellCount = int32_t(links.size());
    h.areaStateCount = int32_t(areaStates.size());
    h.buildingCount = int32_t(buildings.size());
    h.armyCount = int32_t(armies.size());
    h.armyAICount = int32_t(armyAI.size());
    h.weatherCount = int32_t(weather.size());
    h.triggerEventCount = int32_t(triggerEvents.size());
    h.reinforcementCount = int32_t(reinforcements.size());
    h.table1Count = int32_t(table1.size());
    h.table2Count = int32_t(table2.size());
    h.markedAreaCount = int32_t(markedAreas.size());
    h.placedPrincessCount = int32_t(placedPrincesses.size());
    h.strategyOverrideCount = int32_t(strategyOverrides.size());
    h.strategyScheduleCount = int32_t(strategySchedule.size());
    h.reinforcementEntryCount = int32_t(reinforcementEntries.size());
    h.cardTargetCount = int32_t(cardTargets.size());
    return h;
}

std::vector<uint8_t> CBattleBody::Serialize(Form form) const
{
    // The header has one count for links and owners, so vectors of different lengths could not be
    // read back.
    RK_ASSERT(links.size() == owners.size());
    RK_ASSERT(header.mapId != 0 || cells.size() == size_t(header.columns) * size_t(header.rows));
    const BattleHeader h = CountedHeader();

    // The vector starts with the header's bytes in place, so everything the writer appends follows
    // them.
    std::vector<uint8_t> out(BattleHeader::SIZE);
    h.Write(out.data());
    out.reserve(size_t(ExpectedSize(h, form)));
    BlockWriter writer(out);
    for (const CountryRecord& record : countries)
        writer.Put(record.data(), CountrySize(form));
    if (h.mapId == 0)
        writer.Put(cells.data(), cells.size() * sizeof(MapCellRecord));
    writer.Values(links);
    writer.Values(owners);
    for (const AreaStateRecord& record : areaStates) {
        uint8_t bytes[AreaStateRecord::SIZE];
        // Goes through the record's own Write because the struct in memory is not the 12-byte
        // form: the fire level and country share one byte there.
        record.Write(bytes);
        writer.Put(bytes, sizeof(bytes));
    }
    writer.Records(buildings);
    writer.Records(armies);
    writer.Records(armyAI);
    writer.Records(weather);
    writer.Records(triggerEvents);
    writer.Records(reinforcements);
    writer.Records(table1);
    writer.Records(table2);
    writer.Values(markedAreas);
    for (const PlacedPrincess& entry : placedPrincesses) {
        writer.Value(entry.value);
        writer.Value(entry.countryId);
    }
    for (const StrategyOverride& entry : strategyOverrides) {
        writer.Value(entry.countryId);
        writer.Value(entry.strategyId);
    }
    writer.Records(strategySchedule);
    writer.Records(reinforcementEntries);
    writer.Values(cardTargets);
    // Catches a block written here but not counted in ExpectedSize, or the reverse, which Parse
    // would refuse on loading.
    RK_ASSERT(int64_t(out.size()) == ExpectedSize(h, form));
    return out;
}
