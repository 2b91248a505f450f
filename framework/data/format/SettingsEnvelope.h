#pragma once

#include "framework/data/format/SettingsCipher.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// The stored form of a settings table:
//   offset 0, 16 bytes: MD5 of the plaintext followed by the cipher's integrity constant
//   offset 16, 4 bytes: unused (written as zero, ignored when read)
//   offset 20: AES-256-CBC of the plaintext with PKCS#7 padding
// The packing tool seals the tables with the same code that the game opens them with.

constexpr size_t kSettingsEnvelopeHeaderSize = 20;

std::vector<unsigned char> SealSettingsEnvelope(std::string_view plaintext, const SettingsCipher& cipher);

// The plaintext of a stored table followed by a zero byte, with its length in *length when asked;
// null when the envelope is refused (too short, truncated, does not decrypt, fails its digest).
// A refusal is logged with the table's name.
[[nodiscard]] std::unique_ptr<char[]> OpenSettingsEnvelope(const char* name, const unsigned char* data, size_t size,
                                             const SettingsCipher& cipher, size_t* length = nullptr);
