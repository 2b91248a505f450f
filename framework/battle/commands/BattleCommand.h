#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One battle action as a record: what every action of the player, the computer players and the
// peer becomes. It is plain data (24 bytes on the wire: six little-endian int32), so a peer can
// send it and a battle can be replayed from its commands.
struct BattleCommand {
    enum Type : int32_t {
        NONE = 0,
        MOVE = 1,
        STAY = 2,
        ATTACK = 3,
        END_ARMY_ACTION = 4,
        FACILITY = 5,
        BUILDING = 6,
        DESTROY_BUILDING = 7,
        FORTIFICATION = 8,
        RECRUIT = 9,
        MAKE_CARD = 10,
        ASSIGN_GENERAL = 11,
        PLACE_PRINCESS = 12,
        RESEARCH = 13,
        REPAIR_WONDER = 14,
        DISBAND_ARMY = 15,
        USE_WONDER = 16,
        USE_CARD = 17,
        USE_ITEM = 18,
        BEGIN_TURN = 19,
        END_TURN = 20,
        UNDO_MOVE = 21,
    };
    static constexpr int SIZE = 24;
    using Bytes = std::array<uint8_t, SIZE>;

    // Recruit sources (mode of RECRUIT).
    static constexpr int RECRUIT_NORMAL = 0;
    static constexpr int RECRUIT_AREA_LIST = 1;
    static constexpr int RECRUIT_COUNTRY_POOL = 2;
    // Card source (mode of USE_CARD): the country's reinforcement card list.
    static constexpr int CARD_FROM_REINFORCEMENT = 2;

    int32_t type = NONE;
    // First area: the source of a move, an attack or a card; the producing city of a card.
    int32_t a = 0;
    // Second area: the destination or target; the area of a one-area command (senders fill both
    // with it).
    int32_t b = 0;
    // Setting id of what is built, recruited, produced, researched, placed, played or used.
    int32_t c = 0;
    // Reserved, 0.
    int32_t d = 0;
    // Mode: the recruit source or the card source.
    int32_t e = 0;

    bool operator==(const BattleCommand&) const = default;

    Bytes ToBytes() const
    {
        Bytes bytes{};
        const int32_t fields[] = {type, a, b, c, d, e};
        for (int i = 0; i < 6; ++i) {
            const uint32_t v = uint32_t(fields[i]);
            for (int k = 0; k < 4; ++k)
                bytes[std::size_t(4 * i + k)] = uint8_t(v >> (8 * k));
        }
        return bytes;
    }
    static BattleCommand FromBytes(const Bytes& bytes)
    {
        int32_t fields[6];
        for (int i = 0; i < 6; ++i) {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v |= uint32_t(bytes[std::size_t(4 * i + k)]) << (8 * k);
            fields[i] = int32_t(v);
        }
        return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    }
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
    // A battle was set up: forget what was planned and make ready for its map.
    virtual void Reset() {}
};
