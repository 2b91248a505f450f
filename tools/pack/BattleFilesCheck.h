#pragma once

#include "framework/battle/file/BattleBody.h"

#include <filesystem>
#include <vector>

// The battle files of a bundle (stage/*.btl) as the game starts them: each must parse as a battle
// file, and every army it places, a city's garrison too, must start standing, 0 < hp <= max hp
// (an army without strength falls to the first blow). Each problem is logged with its file and
// army; the result is their number.
int CheckBattleFiles(const std::filesystem::path& bundle);

// The battle files of the bundle that parse, in name order.
std::vector<CBattleBody> ReadBattleFiles(const std::filesystem::path& bundle);
