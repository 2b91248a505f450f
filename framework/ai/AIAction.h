#pragma once

#include <cstdint>

// The one action a computer player chose for its country; the battle flow turns it into one or
// two battle commands. -1 means none in every area and id field.
struct AIAction {
    // What the battle is asked to do.
    enum Code : int32_t {
        // No action chosen yet.
        NONE = 0x10000,
        // The army in area moves to target; area equal to target means it stays.
        MOVE = 0x10010,
        // The army in area attacks target.
        ATTACK = 0x10020,
        // The army in area moves to target, then attacks second.
        MOVE_ATTACK = 0x10030,
        // Builds the building of setting id on area.
        BUILD = 0x10040,
        // Builds the fortification of type id on area.
        FORTIFY = 0x10050,
        // Recruits the army setting id in the city area; mode names the source (0 ordinary, 1 the
        // area's reinforcement list, 2 the country's reinforcement pool).
        RECRUIT = 0x10060,
        // The army in the city area moves to target, then the army setting id is recruited in
        // the city (second); mode as for RECRUIT.
        MOVE_RECRUIT = 0x10070,
        // Plays the tactical card id from the city area onto target; mode 2 a card of the
        // country's reinforcement cards, 0 a held card.
        CARD = 0x10080,
        // Builds the facility of setting id in the city area.
        FACILITY = 0x10090,
        // Ends the acting army's action.
        END_ACTION = 0x10100,
        // Nothing to do: no such country, or it is defeated.
        NOTHING = 0x10110,
        // Uses the wonder id.
        WONDER = 0x10120,
    };

    int32_t id = -1;
    int32_t area = -1;
    int32_t target = -1;
    int32_t second = -1;
    int32_t code = NONE;
    // Copied into the command's reserved field; always 0.
    int32_t reserved = 0;
    // Copied into the command's mode field (recruit or card source).
    int32_t mode = 0;

    void Reset() { *this = AIAction(); }
};
