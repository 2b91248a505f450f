#pragma once

#include "framework/battle/commands/BattleHooks.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"

#include "tests/framework/battle/BattleFixture.h"

#include <string>
#include <vector>

// The standard settings with prices: fortification 2 costs {99, 51} (conquest {10, 20}), the stable
// (building 6, an army structure) costs what its tower costs, the farm level 1 costs {40, 20},
// cards cost 30 knowledge, and the discount buffs, wonders and princesses the cost rules read.
FixtureTables CommandTables();

// The map of the command world below, for other worlds over the same ground.
extern const char* const kCommandMap;

// A 7 x 5 map: blue's city of level 1 at (1, 1) with an academy, red's at (5, 1), each with the
// cells around it; sea in the lower middle. Blue has plenty of every resource.
//   . . . . . . .
//   . c . . . c .
//   . . . . . . .
//   . . . ~ ~ . .
//   . . . ~ ~ . .
class CommandWorld : public BattleFixture {
public:
    CommandWorld();
    // Over other tables than CommandTables.
    explicit CommandWorld(const FixtureTables& tables);

    CUnitArea& BlueCity() const { return Area(1, 1); }
    CUnitArea& RedCity() const { return Area(5, 1); }
    // Gives the country the area (listed).
    void Own(CUnitArea& area, CUnitCountry* country);
    // Carries the command out for blue without animation; its result.
    bool Run(const BattleCommand& command, bool silent = true);
    int CountEvents(const std::string& name) const;
};

// An army of the owner's, on an area it owns, that has not acted yet this turn.
inline CUnitArmy& ReadyArmy(CommandWorld& w, int column, int row, int type, CUnitCountry* owner, int movement = 3)
{
    w.Own(w.Area(column, row), owner);
    CUnitArmy& army = w.AddArmy(column, row, type, owner, movement);
    army.SetActed(false);
    return army;
}

// A table case's set-up that leaves the world as it is.
inline const auto kNoSetUp = [](CommandWorld&) {};

// A fight that plays for a number of frames before it is over, recording the attacks.
class FakeFight : public IBattleFight {
public:
    bool Attack(int attackerArea, int targetArea, bool) override;
    bool UpdateFight(float) override { return --framesLeft <= 0; }

    int frames = 0;
    int framesLeft = 0;
    std::vector<std::pair<int, int>> attacks;
};

// A camera that keeps moving for a number of frames after each focus.
class FakeCamera : public IMapCamera {
public:
    void FocusArea(int id) override { Focus(id, id); }
    void FocusAreas(int first, int second) override { Focus(first, second); }
    // Each question is a frame of the camera's travel.
    bool IsCameraMoving() const override { return movingFrames > 0 && movingFrames-- > 0; }
    void Focus(int first, int second);

    int travelFrames = 0;
    mutable int movingFrames = 0;
    std::vector<std::pair<int, int>> focused;
};
