#pragma once

#include <optional>
#include <string>
#include <vector>

class CProperty;

// The kernel properties that the game's code reads and writes, each with the type the code uses.
// They come from the bundle's "global_data.xml": a missing or damaged file leaves some undefined,
// and the kernel stops on the first use of an undefined property, so the program checks them
// before it starts the systems.

// "Language (string)" for each property the game uses that is undefined or of another type, in
// the order of the list; empty when every one is there.
std::vector<std::string> FindMissingGameProperties(const CProperty& properties);

// The settings kept in "settings.cfg" that have a range: the battle speed (from 4 up, computer
// turns run faster), and the option switches of "ToggleFlag", of which only the hex grid's bit is
// known.
constexpr int kSlowestGameSpeed = 1;
constexpr int kFastestGameSpeed = 5;
constexpr int kHexGridToggleBit = 0;

// A value of "settings.cfg" brought into the range the game uses for the setting (a bit set keeps
// only its known bits); nothing when the value is in range or the setting has no range of its own.
std::optional<int> CorrectSavedSetting(const std::string& name, int value);
