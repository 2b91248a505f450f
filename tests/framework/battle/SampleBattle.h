#pragma once

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/game/HeadlessBattleHost.h"
#include "framework/progress/EntityStage.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/battle/ScriptedBattle.h"

#include <optional>
#include <string>

// The computer players' action codes the scripted turns use: move, and attack.
constexpr int kMoveAction = 0x10010;
constexpr int kAttackAction = 0x10020;

// A battle over the game's sample settings, with the bundle the build made (maps and battle
// files) and documents of its own, a stage store, a war report, scripted computer players and
// the headless host.
struct SampleBattle {
    SampleBattle();

    // The battle of (mode, id) set up from its battle file; false when it does not load.
    bool New(int mode, int id);
    // A battle from a description (JSON) over the sample map "riverbend", as a test battle.
    bool FromDescription(const std::string& json);

    TestGameFolders folders{HEXMARCH_BUNDLE_DIR};
    CTestGameContext context{SampleTables()};
    CEntityWarReport warReport;
    CEntityStage stage{context};
    CEntityBattle battle{context};
    CScriptedBattle script{battle};
    CHeadlessBattleHost host{battle};
    int saves = 0;
};
