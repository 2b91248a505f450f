#pragma once

// Small values the shell keeps for the player between runs: "key=value" lines in
// "userdefaults.ini" in the documents folder. Each call reads the file and each change is written
// at once, so nothing is cached. Keys come from the code; a line that is not "key=value" is
// skipped. Main thread only.
#include <string>

class rkUserDefaults {
public:
    static constexpr const char* kFileName = "userdefaults.ini";

    // False when the key is unset or the file cannot be read.
    static bool GetBool(const char* key);
    // Keeps every other key; false, logged, when the file cannot be written.
    [[nodiscard]] static bool SetBool(const char* key, bool value);
    // 0 when the key is unset, unreadable or not a whole number.
    static int GetInt(const char* key);
    [[nodiscard]] static bool SetInt(const char* key, int value);

private:
    [[nodiscard]] static bool SetText(const char* key, const std::string& value);
};
