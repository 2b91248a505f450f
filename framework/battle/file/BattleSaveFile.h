#pragma once

#include "framework/battle/file/BattleBody.h"
#include "framework/data/BattleSave.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A battle save as it lies in the writable folder: the 84-byte save header, the battle body in
// its save form and, in conquest battles, the running war-report log (8 bytes per action).
struct CBattleSaveFile {
    BattleSaveHeader header;
    CBattleBody body;
    std::vector<uint8_t> warReport;

    // The save in the bytes, or nothing with the reason logged under the name: a wrong magic or
    // version, a war-report size that is negative, not whole actions or larger than what follows
    // the header, or a body that its own checks refuse.
    [[nodiscard]] static std::optional<CBattleSaveFile> Parse(const uint8_t* data, size_t size, const std::string& name);
    // Reads the save of that name from the writable folder; nothing (logged) when it cannot.
    [[nodiscard]] static std::optional<CBattleSaveFile> Load(const std::string& saveName);

    // The file's bytes; the header's war-report size is that of the log.
    std::vector<uint8_t> Serialize() const;
    // Writes the save of that name into the writable folder through a synced temporary file, so
    // that a failed write leaves the old save standing; false (logged) on failure.
    [[nodiscard]] bool Save(const std::string& saveName) const;
};
