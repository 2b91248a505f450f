#pragma once

#include <cstdint>

class CEntityBattle;

// A short fingerprint of a battle's state and of the game generator's position. Two devices that
// play one battle in step have the same fingerprint after the same command.
int32_t BattleDigest(const CEntityBattle& battle);
