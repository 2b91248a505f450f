#pragma once

#include <cstdint>

// One battle action as a record: what every action of the player, the computer players and the
// peer becomes (24 bytes: type, two areas, an id, a reserved value and a mode).
struct BattleCommand {
    enum Type : int32_t {
        NONE = 0,
        MOVE = 1,
        ATTACK = 3,
        END_ARMY_ACTION = 4,
        FACILITY = 5,
        BUILDING = 6,
        FORTIFICATION = 8,
        RECRUIT = 9,
        USE_WONDER = 16,
        USE_CARD = 17,
        BEGIN_TURN = 19,
    };

    int32_t type = NONE;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    int32_t e = 0;

    bool operator==(const BattleCommand&) const = default;
};

// A computer player's decision: the action code (0x10000..0x10120) with its areas and values.
struct BattleAction {
    int32_t id = 0;
    int32_t area = 0;
    int32_t target = 0;
    int32_t second = 0;
    int32_t code = 0;
    int32_t reserved = 0;
    int32_t mode = 0;
};

class CUnitCountry;

// Where the battle flow's commands are carried out and followed until done. The countries carry
// them out; a battle without one has every command done at once and changing nothing.
class IBattleCommands {
public:
    virtual ~IBattleCommands() = default;
    virtual void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) = 0;
    virtual void Update(CUnitCountry& country, float dt) = 0;
    virtual bool IsDone(const CUnitCountry& country) const = 0;
};

// The computer players: the next action of the country at the turn cursor, false when it has
// none left this turn.
class IBattleActions {
public:
    virtual ~IBattleActions() = default;
    virtual bool Think(int turnCursor, int mode, BattleAction& action) = 0;
    // A battle was set up: forget what was planned.
    virtual void Reset() {}
};
