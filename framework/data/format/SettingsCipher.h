#pragma once

#include <array>

// The secrets of the settings-table envelope. The game and the packing tool take them from the
// project's configuration (GameSettingsCipher); tests build other ones to show what a foreign
// key does. Never print or log them.
struct SettingsCipher {
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 16> vector{};
    // Appended, in memory only, to a table's plaintext before its digest is taken.
    std::array<unsigned char, 4> integrityConstant{};
};

const SettingsCipher& GameSettingsCipher();
