#pragma once

#include "framework/online/rkGameKitDelegate.h"

#include <string>

// The local player of this desktop's game centre: "player.profile" in the documents folder, an id
// made once ("L:" and 32 hexadecimal digits) and an alias, as "key=value" lines. The player may
// edit the alias in the file; the id stays with the documents folder.
namespace PlayerProfile {

constexpr const char* kFileName = "player.profile";

enum class LoadResult { Loaded, Missing, Damaged };

// Reads the profile. A file that holds no valid id, or an alias that is empty after cleaning, is
// damaged: it is logged and left where it is for the player to mend.
LoadResult Load(const std::string& path, rkPlayerInfo& out);
// Writes the profile atomically, readable by its owner alone; false (logged) on failure.
[[nodiscard]] bool Save(const std::string& path, const rkPlayerInfo& profile);
// A new player id; empty when no random source could be read.
std::string NewPlayerId();
// The alias kept for a text: control characters dropped, blanks trimmed, at most 32 characters
// (whole UTF-8 sequences); empty when nothing is left.
std::string CleanAlias(const std::string& text);
// The user's full name from the password database, else the login name, else "Player".
std::string UserAlias();

} // namespace PlayerProfile
