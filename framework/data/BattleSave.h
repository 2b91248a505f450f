#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Names and header of the battle saves. A save is outside input (it lives in the writable
// folder and may be damaged or foreign), so its header is decoded field by field from the bytes,
// never copied over a struct.

constexpr size_t kBattleSaveHeaderSize = 84;
constexpr int32_t kBattleSaveVersion = 4;
// "QORV" as a little-endian int32.
constexpr uint32_t kBattleSaveMagic = 0x56524F51;

// Battle modes that keep a save.
constexpr int kBattleModeCampaign = 1;
constexpr int kBattleModeConquest = 2;
constexpr int kBattleModeExpedition = 3;

// The 84-byte header at the start of a battle save (little-endian).
struct BattleSaveHeader {
    uint8_t magic[4] = {};     // 0: "QORV"
    int32_t version = 0;       // 4
    int32_t battleId = 0;      // 8
    int32_t battleMode = 0;    // 12
    int32_t playerCountry = 0; // 16: country setting id, 0 when none
    int32_t difficulty = 0;    // 20
    float cameraX = 0;         // 24
    float cameraY = 0;         // 28
    float cameraZoom = 0;      // 32
    int32_t turnCursor = 0;    // 36
    int32_t gameRound = 0;     // 40
    int32_t warReportSize = 0; // 52 (44..51 are zero)
    int32_t year = 0;          // 56
    int32_t month = 0;         // 60
    int32_t day = 0;           // 64
    int32_t hour = 0;          // 68
    int32_t minute = 0;        // 72
    // 77: the battle is over, won or lost (76, 78, 79 are zero). The battle writes its game-over
    // flag here, and a save of a finished battle is no battle to continue.
    uint8_t gameOver = 0;
    int32_t saveCode = 0; // 80: the stage save code the save was written under
};

// False when fewer than 84 bytes are given; the version is not judged here.
[[nodiscard]] bool DecodeBattleSaveHeader(const unsigned char* data, size_t size, BattleSaveHeader* header);

// What makes the decoded header not that of a battle save this game reads (the magic "QORV" and
// version 4), to follow the save's name; empty when nothing does. The save list and the battle
// that loads a save judge a save by this one check (and FindBattleSaveHeaderFault), so a save the
// list offers is never refused for its header when it loads.
std::string FindBattleSaveFormatFault(const BattleSaveHeader& header);

// Writes the 84 bytes; the bytes that no field names are zero and the magic is always "QORV".
void EncodeBattleSaveHeader(const BattleSaveHeader& header, unsigned char* out);

// "campaign.sav" (mode 1), "conquest<id>.sav" (2), "expedition.sav" (3); empty for any other
// mode, which keeps no save.
std::string BattleSaveFileName(int mode, int id);

// The battle body follows the save header; its own header keeps the battle's round limit at
// offset 56.
constexpr size_t kSavedRoundLimitOffset = kBattleSaveHeaderSize + 56;

// FindBattleSaveHeaderFault's answer for a save of a battle that ended.
inline constexpr const char* kBattleOverFault = "holds a battle that is over (its game-over flag is set)";

// What makes a save's header impossible to continue, naming the field: a battle mode that keeps
// no save, a mode or battle id that does not fit the save's name (for the game's own save names),
// a battle that is over (kBattleOverFault, whatever its round), or a round below 0 or past the
// battle's round limit (when the limit is known). Empty when nothing does. The save list and the
// loader both judge a save by this.
std::string FindBattleSaveHeaderFault(const BattleSaveHeader& header, const std::string& saveName,
                                      std::optional<int32_t> roundLimit);

// What stands at a battle save's name in the writable folder, judged by its header.
enum class BattleSaveState {
    // Nothing.
    Missing,
    // A save of a running battle: its header holds (its body is read by the battle).
    Running,
    // A sound save of a battle that ended, won or lost: no battle to continue, and nothing wrong.
    Over,
    // Anything else: no regular file, shorter than a header, of another format, or impossible.
    Damaged,
};

// Judges the save of that name by its header (and the round limit that follows it); the reason
// (to follow the save's name; kBattleOverFault for Over) goes to *fault when one is given, the
// header of a Running or Over save to *header. Nothing is logged.
BattleSaveState InspectBattleSave(const std::string& saveName, BattleSaveHeader* header, std::string* fault);

// Reads the header of the save of that name in the writable folder. True when the header is
// complete and neither FindBattleSaveFormatFault nor FindBattleSaveHeaderFault finds a fault. Otherwise
// false, with the reason (to follow the save's name) in *fault when one is given, or logged when
// none is and the save exists.
[[nodiscard]] bool ReadBattleSaveHeader(const std::string& saveName, BattleSaveHeader* header, std::string* fault = nullptr);
