#include "framework/battle/file/BattleSaveFile.h"

#include "framework/battle/file/BinaryFile.h"
#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <filesystem>
#include <system_error>

namespace {

// Far above any battle: the largest map's cells with every block full come to a few megabytes.
constexpr size_t kLargestSave = 64u << 20;
constexpr int32_t kWarReportActionSize = 8;

// A save at the name that this game cannot read (its header, or the whole battle when the header
// holds) is moved aside, never written over: the player may still want it. Only a file is moved;
// a folder there makes the write fail, and a FIFO or a link is replaced by the save. False when the
// damaged save stays in the way.
bool MoveDamagedSaveAside(const std::string& saveName, const std::string& path)
{
    std::string fault;
    BattleSaveState state = InspectBattleSave(saveName, nullptr, &fault);
    if (state == BattleSaveState::Running && !CBattleSaveFile::Load(saveName)) {
        state = BattleSaveState::Damaged;
        fault = "does not load";
    }
    std::error_code error;
    if (state != BattleSaveState::Damaged || !std::filesystem::is_regular_file(path, error))
        return true;
    const std::string aside = MoveDamagedFileAside(path);
    if (aside.empty()) {
        LogError("battle save %s %s; it is kept and not written over", saveName.c_str(), fault.c_str());
        return false;
    }
    LogWarning("battle save %s %s: it was moved aside to %s", saveName.c_str(), fault.c_str(), aside.c_str());
    return true;
}

} // namespace

std::optional<CBattleSaveFile> CBattleSaveFile::Parse(const uint8_t* data, size_t size, const std::string& name)
{
    CBattleSaveFile save;
    if (!DecodeBattleSaveHeader(data, size, &save.header)) {
        LogError("battle save %s: %zu bytes are shorter than the %zu-byte header", name.c_str(), size,
                 kBattleSaveHeaderSize);
        return std::nullopt;
    }
    const BattleSaveHeader& h = save.header;
    const size_t afterHeader = size - kBattleSaveHeaderSize;
    if (const std::string fault = FindBattleSaveFormatFault(h); !fault.empty()) {
        LogError("battle save %s %s", name.c_str(), fault.c_str());
        return std::nullopt;
    }
    if (h.warReportSize < 0 || h.warReportSize % kWarReportActionSize != 0 || size_t(h.warReportSize) > afterHeader) {
        LogError("battle save %s: a war report of %d bytes does not fit the %zu bytes after the header", name.c_str(),
                 h.warReportSize, afterHeader);
        return std::nullopt;
    }
    const size_t bodySize = afterHeader - size_t(h.warReportSize);
    const uint8_t* body = data + kBattleSaveHeaderSize;
    std::optional<CBattleBody> parsed = CBattleBody::Parse(body, bodySize, CBattleBody::Form::Save, name);
    if (!parsed)
        return std::nullopt;
    if (const std::string fault = FindBattleSaveHeaderFault(h, name, parsed->header.roundLimit); !fault.empty()) {
        LogError("battle save %s %s", name.c_str(), fault.c_str());
        return std::nullopt;
    }
    save.body = std::move(*parsed);
    save.warReport.assign(body + bodySize, body + bodySize + h.warReportSize);
    return save;
}

std::optional<CBattleSaveFile> CBattleSaveFile::Load(const std::string& saveName)
{
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(saveName);
    if (path.empty()) {
        LogError("battle save %s: not a save name", saveName.c_str());
        return std::nullopt;
    }
    const std::optional<std::vector<uint8_t>> bytes = ReadBinaryFile(path, kLargestSave);
    if (!bytes)
        return std::nullopt;
    return Parse(bytes->data(), bytes->size(), saveName);
}

std::vector<uint8_t> CBattleSaveFile::Serialize() const
{
    BattleSaveHeader h = header;
    h.warReportSize = int32_t(warReport.size());
    std::vector<uint8_t> out(kBattleSaveHeaderSize);
    EncodeBattleSaveHeader(h, out.data());
    const std::vector<uint8_t> bodyBytes = body.Serialize(CBattleBody::Form::Save);
    out.insert(out.end(), bodyBytes.begin(), bodyBytes.end());
    out.insert(out.end(), warReport.begin(), warReport.end());
    return out;
}

bool CBattleSaveFile::Save(const std::string& saveName) const
{
    const std::string path = rkFileUtils::GetInstance()->GetWritablePath(saveName);
    if (path.empty()) {
        LogError("battle save %s: not a save name", saveName.c_str());
        return false;
    }
    if (!MoveDamagedSaveAside(saveName, path))
        return false;
    const std::vector<uint8_t> bytes = Serialize();
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
