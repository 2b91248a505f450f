#pragma once

#include <string>
#include <vector>

class CKernel;
struct StageSetting;

// Where the player goes from a battle: a screen through the loading screen, its int arguments
// (then a bool when one is given) and whether the loading form shows. An empty screen name
// stays where it is.
struct BattleExit {
    std::string scene;
    std::vector<int> ints;
    bool hasFlag = false;
    bool flag = false;
    bool withForm = false;

    bool operator==(const BattleExit&) const = default;
};

// The map of the battle's mode that "leave" in the pause screen goes to: the conquest, the
// two-player lobby, the expedition list, or the campaign area or domination map of the stage.
// A stage or test battle without a stage row leads nowhere.
BattleExit PauseLeaveExit(int battleMode, const StageSetting* stage);
// The map that a finished battle goes to once its result has been seen.
BattleExit ResultExit(int battleMode, const StageSetting* stage, bool won);

// Switches to the exit. A map screen that is not built yet, or a battle that leads nowhere (its
// stage row is missing), goes to the main menu instead, which is logged: the player always gets
// out of the battle.
void GoThrough(CKernel* kernel, const BattleExit& exit);
