#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "ch_battle.bin", the digests of the battle files of the bundle (not enciphered, little-endian):
//   offset 0, int32: record count N
//   offset 4, 16 bytes: MD5 of the bytes from offset 20 to the end followed by the suffix
//   offset 20: N records of 24 bytes {int32 kind, int32 id, 16-byte MD5 of the battle file}
// The packing tool writes it with the same code that the game reads it with.

constexpr const char* kBattleDigestFileName = "ch_battle.bin";
constexpr size_t kBattleDigestHeaderSize = 20;
constexpr size_t kBattleDigestRecordSize = 24;
// The kind of a conquest battle file; every other kind is a stage battle file.
constexpr int32_t kBattleDigestKindConquest = 2;
constexpr int32_t kBattleDigestKindStage = 1;

struct BattleDigest {
    int32_t kind = 0;
    int32_t id = 0;
    std::array<unsigned char, 16> digest{};
};

using BattleDigestSuffix = std::array<unsigned char, 14>;

// The project's suffix (a secret of the build: never print or log it).
const BattleDigestSuffix& GameBattleDigestSuffix();

// The battle file of a kind (or battle mode) and id: "stage/conquest%d.btl" for 2,
// "stage/stage%d.btl" for any other.
std::string BattleFileName(int kind, int id);

std::vector<unsigned char> EncodeBattleDigestIndex(const std::vector<BattleDigest>& records,
                                                   const BattleDigestSuffix& suffix);

// The records of an index, in file order. False, with the reason logged, when the index is too
// short or fails its digest; a count larger than the records present reads the complete ones.
[[nodiscard]] bool DecodeBattleDigestIndex(const unsigned char* data, size_t size, const BattleDigestSuffix& suffix,
                             std::vector<BattleDigest>* records);
