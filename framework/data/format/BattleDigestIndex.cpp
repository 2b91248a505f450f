/*
 * Builds and reads a binary index of battle file digests, and forms the names of those files. The
 * index starts with a record count and an MD5 digest, followed by fixed-size records. The digest
 * covers the records and then a suffix, so encoder and decoder must use the same suffix. The count
 * lies outside it, so the decoder checks that against the records present.
 */
#include "framework/data/format/BattleDigestIndex.h"

#include "settings/GameSettings.h"
#include "utility/Log.h"
#include "utility/MD5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// A setting of another length stops the build here instead of changing the digests.
static_assert(sizeof(GameSettings::Data::BattleDigestSuffix) == 14, "BattleDigestSuffix must be 14 bytes");

namespace {

void PutInt32(unsigned char* out, int32_t value)
{
    // Shifting an unsigned value writes the low byte first on any machine: 258 becomes 02 01 00
    // 00.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int32_t GetInt32(const unsigned char* in)
{
    uint32_t bits = 0;
    // Without the cast the byte would be promoted to int, and 0x80 or more shifted by 24 would not
    // fit.
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Two updates hash the same as the joined bytes, so no combined buffer is needed. The length must
// fit in 32 bits.
void DigestOfRecords(const unsigned char* records, size_t length, const BattleDigestSuffix& suffix,
                     unsigned char digest[CMD5::kDigestSize])
{
    CMD5::Context context;
    CMD5::Update(context, records, static_cast<uint32_t>(length));
    CMD5::Update(context, suffix.data(), static_cast<uint32_t>(suffix.size()));
    CMD5::Final(digest, context);
}

} // namespace

const BattleDigestSuffix& GameBattleDigestSuffix()
{
    // Filled on the first call; later calls return the same object.
    static const BattleDigestSuffix suffix = [] {
        BattleDigestSuffix result;
        std::copy_n(GameSettings::Data::BattleDigestSuffix, result.size(), result.begin());
        return result;
    }();
    return suffix;
}

std::string BattleFileName(int kind, int id)
{
    // Any kind other than conquest gets the stage name: id 12 gives "stage/stage12.btl".
    const char* format = kind == kBattleDigestKindConquest ? "stage/conquest%d.btl" : "stage/stage%d.btl";
    char name[64];
    std::snprintf(name, sizeof(name), format, id);
    return name;
}

std::vector<unsigned char> EncodeBattleDigestIndex(const std::vector<BattleDigest>& records,
                                                   const BattleDigestSuffix& suffix)
{
    std::vector<unsigned char> index(kBattleDigestHeaderSize + kBattleDigestRecordSize * records.size(), 0);
    PutInt32(index.data(), static_cast<int32_t>(records.size()));
    unsigned char* out = index.data() + kBattleDigestHeaderSize;
    for (const BattleDigest& record : records) {
        PutInt32(out, record.kind);
        PutInt32(out + 4, record.id);
        std::memcpy(out + 8, record.digest.data(), record.digest.size());
        out += kBattleDigestRecordSize;
    }
    // Has to come after the loop, since it hashes the finished records. The result goes right
    // behind the four-byte count.
    DigestOfRecords(index.data() + kBattleDigestHeaderSize, index.size() - kBattleDigestHeaderSize, suffix,
                    index.data() + 4);
    return index;
}

bool DecodeBattleDigestIndex(const unsigned char* data, size_t size, const BattleDigestSuffix& suffix,
                             std::vector<BattleDigest>* records)
{
    // Cleared first, so a failed decode leaves the list empty.
    records->clear();
    if (size < kBattleDigestHeaderSize) {
        LogError("%s is too short: %zu bytes", kBattleDigestFileName, size);
        return false;
    }
    unsigned char digest[CMD5::kDigestSize];
    DigestOfRecords(data + kBattleDigestHeaderSize, size - kBattleDigestHeaderSize, suffix, digest);
    if (std::memcmp(digest, data + 4, CMD5::kDigestSize) != 0) {
        LogError("%s fails its digest check (damaged or altered)", kBattleDigestFileName);
        return false;
    }
    const int32_t count = GetInt32(data);
    // The division drops an incomplete record at the end.
    const size_t present = (size - kBattleDigestHeaderSize) / kBattleDigestRecordSize;
    if (count < 0 || static_cast<size_t>(count) > present)
        LogWarning("%s announces %d records but holds %zu complete ones", kBattleDigestFileName, count, present);
    // With three complete records, a count of 5 reads three, a count of 2 reads two, and a
    // negative count reads none; decoding still succeeds.
    const size_t used = count < 0 ? 0 : std::min(static_cast<size_t>(count), present);
    for (size_t i = 0; i < used; ++i) {
        const unsigned char* in = data + kBattleDigestHeaderSize + kBattleDigestRecordSize * i;
        BattleDigest record;
        record.kind = GetInt32(in);
        record.id = GetInt32(in + 4);
        std::memcpy(record.digest.data(), in + 8, record.digest.size());
        records->push_back(record);
    }
    return true;
}
