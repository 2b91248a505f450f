#include "framework/data/BattleSave.h"

#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <cstring>

namespace {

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
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

bool DecodeBattleSaveHeader(const unsigned char* data, size_t size, BattleSaveHeader* header)
{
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

bool ReadBattleSaveHeader(const std::string& saveName, BattleSaveHeader* header)
{
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(saveName);
    rkFile file;
    if (path.empty() || !file.Open(path.c_str(), "rb"))
        return false;
    unsigned char bytes[kBattleSaveHeaderSize];
    if (!file.Read(bytes, sizeof(bytes))) {
        LogWarning("battle save %s is damaged: shorter than its %zu-byte header", saveName.c_str(),
                   kBattleSaveHeaderSize);
        return false;
    }
    DecodeBattleSaveHeader(bytes, sizeof(bytes), header);
    return header->version == kBattleSaveVersion;
}
