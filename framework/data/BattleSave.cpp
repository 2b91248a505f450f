/*
 * Translates the 84-byte header of a battle save between bytes and a struct, and judges whether
 * the save can be continued. The encoder and decoder go through the same small integer and float
 * helpers, so their offsets have to stay in step. InspectBattleSave opens the file, decodes the
 * header, then runs the format check and the field check, each of which answers with a text that
 * is empty when nothing is wrong. That text alone decides the returned state, and
 * ReadBattleSaveHeader narrows the result to running battles.
 */
#include "framework/data/BattleSave.h"

#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds the value byte by byte, lowest byte first, so the result does not depend on the byte
// order of the machine or on alignment. The bytes 51 4f 52 56 give 0x56524f51. The caller must
// make sure that offset + 3 lies inside the data.
int32_t Int32At(const unsigned char* data, size_t offset)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(data[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

float FloatAt(const unsigned char* data, size_t offset)
{
    const uint32_t bits = static_cast<uint32_t>(Int32At(data, offset));
    // Copying the bits with memcpy keeps the exact float pattern without reading an integer
    // through a float pointer, which the language does not allow.
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void PutInt32(unsigned char* out, size_t offset, int32_t value)
{
    // The value is made unsigned before the shift, so negative numbers have a well-defined
    // pattern: -1 is written as four ff bytes.
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
}

void PutFloat(unsigned char* out, size_t offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutInt32(out, offset, static_cast<int32_t>(bits));
}

} // namespace

bool DecodeBattleSaveHeader(const unsigned char* data, size_t size, BattleSaveHeader* header)
{
    // This one check covers all the reads below, since the last field starts at 80 and ends at
    // byte 83.
    if (!data || size < kBattleSaveHeaderSize)
        return false;
    BattleSaveHeader decoded;
    std::memcpy(decoded.magic, data, sizeof(decoded.magic));
    decoded.version = Int32At(data, 4);
    decoded.battleId = Int32At(data, 8);
    decoded.battleMode = Int32At(data, 12);
    decoded.playerCountry = Int32At(data, 16);
    decoded.difficulty = Int32At(data, 20);
    decoded.cameraX = FloatAt(data, 24);
    decoded.cameraY = FloatAt(data, 28);
    decoded.cameraZoom = FloatAt(data, 32);
    decoded.turnCursor = Int32At(data, 36);
    decoded.gameRound = Int32At(data, 40);
    decoded.warReportSize = Int32At(data, 52);
    decoded.year = Int32At(data, 56);
    decoded.month = Int32At(data, 60);
    decoded.day = Int32At(data, 64);
    decoded.hour = Int32At(data, 68);
    decoded.minute = Int32At(data, 72);
    decoded.gameOver = data[77];
    decoded.saveCode = Int32At(data, 80);
    *header = decoded;
    return true;
}

std::string FindBattleSaveFormatFault(const BattleSaveHeader& header)
{
    if (static_cast<uint32_t>(Int32At(header.magic, 0)) != kBattleSaveMagic) {
        char begins[64];
        // Printed in hex because the bytes of a foreign file may not be printable characters.
        std::snprintf(begins, sizeof(begins), "%02x %02x %02x %02x", header.magic[0], header.magic[1],
                      header.magic[2], header.magic[3]);
        return std::string("is no battle save: it begins with ") + begins + ", not \"QORV\"";
    }
    // Only an exact match passes, so a save of a lower version is refused just like one of a
    // higher version.
    if (header.version != kBattleSaveVersion)
        return "is of version " + std::to_string(header.version) + "; this game reads version " +
               std::to_string(kBattleSaveVersion);
    return {};
}

void EncodeBattleSaveHeader(const BattleSaveHeader& header, unsigned char* out)
{
    // Clearing first makes the gaps at 44 to 51, 76, 78 and 79 zero; out must have room for all 84
    // bytes.
    std::memset(out, 0, kBattleSaveHeaderSize);
    PutInt32(out, 0, static_cast<int32_t>(kBattleSaveMagic));
    // Unlike the magic, the version comes from the caller: a header left at its default 0 would be
    // refused by FindBattleSaveFormatFault.
    PutInt32(out, 4, header.version);
    PutInt32(out, 8, header.battleId);
    PutInt32(out, 12, header.battleMode);
    PutInt32(out, 16, header.playerCountry);
    PutInt32(out, 20, header.difficulty);
    PutFloat(out, 24, header.cameraX);
    PutFloat(out, 28, header.cameraY);
    PutFloat(out, 32, header.cameraZoom);
    PutInt32(out, 36, header.turnCursor);
    PutInt32(out, 40, header.gameRound);
    PutInt32(out, 52, header.warReportSize);
    PutInt32(out, 56, header.year);
    PutInt32(out, 60, header.month);
    PutInt32(out, 64, header.day);
    PutInt32(out, 68, header.hour);
    PutInt32(out, 72, header.minute);
    out[77] = header.gameOver;
    PutInt32(out, 80, header.saveCode);
}

// The id matters for a conquest only: mode 2 with id 3 gives "conquest3.sav", while a campaign has
// one name for all ids. The empty answer also serves FindBattleSaveHeaderFault as its test for a
// mode without a save.
std::string BattleSaveFileName(int mode, int id)
{
    switch (mode) {
    case kBattleModeCampaign:
        return "campaign.sav";
    case kBattleModeConquest:
        return "conquest" + std::to_string(id) + ".sav";
    case kBattleModeExpedition:
        return "expedition.sav";
    default:
        return {};
    }
}

std::string FindBattleSaveHeaderFault(const BattleSaveHeader& header, const std::string& saveName,
                                      std::optional<int32_t> roundLimit)
{
    const int mode = header.battleMode;
    if (BattleSaveFileName(mode, header.battleId).empty())
        return "has battle mode " + std::to_string(mode) + ", which keeps no save (1 campaign, 2 conquest, 3 expedition)";
    // A copy under a name of its own may hold any battle; the game's own names say which one.
    const bool gameName = saveName == BattleSaveFileName(kBattleModeCampaign, 0) ||
                          saveName == BattleSaveFileName(kBattleModeExpedition, 0) ||
                          (saveName.rfind("conquest", 0) == 0 && saveName.size() > 12 &&
                           saveName.compare(saveName.size() - 4, 4, ".sav") == 0);
    // For example, "conquest3.sav" holding mode 2 and battle id 5 makes "conquest5.sav" and is
    // refused. The length test above asks for more than 12 characters because "conquest" and
    // ".sav" take up 12 by themselves.
    if (gameName && BattleSaveFileName(mode, header.battleId) != saveName)
        return "has battle mode " + std::to_string(mode) + " and battle id " + std::to_string(header.battleId) +
               ", which do not fit its name (they make " + BattleSaveFileName(mode, header.battleId) + ")";
    // Before the rounds: a battle lost to its round limit was saved as the round after it began.
    if (header.gameOver != 0)
        return kBattleOverFault;
    if (header.gameRound < 0)
        return "has round " + std::to_string(header.gameRound) + ", before the battle's first";
    // The limit itself is still allowed: with a limit of 30, round 30 passes and round 31 is
    // refused.
    if (roundLimit && header.gameRound > *roundLimit)
        return "has round " + std::to_string(header.gameRound) + ", past the battle's round limit of " +
               std::to_string(*roundLimit);
    return {};
}

BattleSaveState InspectBattleSave(const std::string& saveName, BattleSaveHeader* header, std::string* fault)
{
    std::string reason;
    BattleSaveHeader read;
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(saveName);
    rkFile file;
    if (path.empty()) {
        reason = "is not a save name";
    } else if (!file.Open(path.c_str(), "rb")) {
        reason = file.GetOpenError();
    } else {
        // The header and, when the file holds it, the battle's round limit.
        unsigned char bytes[kSavedRoundLimitOffset + 4] = {};
        const int64_t size = file.GetSize();
        // The buffer is 84 + 56 + 4 = 144 bytes. A file of 84 to 143 bytes is still judged by its
        // header, just without a round limit.
        const bool withLimit = size >= int64_t(sizeof(bytes));
        if (!file.Read(bytes, withLimit ? sizeof(bytes) : kBattleSaveHeaderSize) ||
            !DecodeBattleSaveHeader(bytes, kBattleSaveHeaderSize, &read)) {
            reason = "is damaged: shorter than its " + std::to_string(kBattleSaveHeaderSize) + "-byte header";
        } else {
            // Magic and version come first, because the field offsets mean something only in a
            // save of this format.
            reason = FindBattleSaveFormatFault(read);
            if (reason.empty())
                reason = FindBattleSaveHeaderFault(read, saveName,
                                                   withLimit ? std::optional<int32_t>(Int32At(bytes, kSavedRoundLimitOffset))
                                                             : std::nullopt);
        }
    }
    // Written in every case, so a running battle sets *fault to an empty text.
    if (fault)
        *fault = reason;
    if (reason.empty() || reason == kBattleOverFault) {
        // For a missing or damaged save *header keeps what it held before.
        if (header)
            *header = read;
        return reason.empty() ? BattleSaveState::Running : BattleSaveState::Over;
    }
    return reason == rkFile::MISSING ? BattleSaveState::Missing : BattleSaveState::Damaged;
}

// Here header must not be null, and a battle that is over counts as a failure. On success *fault
// is left as it was, so callers should go by the return value and not by the text.
bool ReadBattleSaveHeader(const std::string& saveName, BattleSaveHeader* header, std::string* fault)
{
    std::string reason;
    BattleSaveHeader read;
    if (InspectBattleSave(saveName, &read, &reason) == BattleSaveState::Running) {
        *header = read;
        return true;
    }
    if (fault)
        *fault = reason;
    else if (reason != rkFile::MISSING)
        LogWarning("battle save %s %s", saveName.c_str(), reason.c_str());
    return false;
}
