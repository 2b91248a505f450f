#pragma once

class CUnitArea;

// One area's side of one strike of a fight: what the army and the city garrison standing there
// took, whether the strike against it missed, and what the strike made from it did. A damage of -1
// marks a second-exchange strike that was called off: it is neither shown nor applied.
struct StrikeResult {
    static constexpr int OUTCOME_HIT = 0;
    static constexpr int OUTCOME_MISS = 2;
    static constexpr int CANCELLED = -1;

    CUnitArea* area = nullptr;
    int armyDamage = 0;
    int garrisonDamage = 0;
    int outcome = OUTCOME_HIT;
    // The strike made FROM this area was critical.
    bool critical = false;
    // The general's skill that fired while this area's army struck (83, 68 or 76), 0 none.
    int offensiveProc = 0;
    // The general's skill that fired while this area's army was struck (65 or 90), 0 none.
    int defensiveProc = 0;
    // When an extra strike shows on the map.
    float delay = 0.0f;

    // Areas set, every number 0.
    void Reset(CUnitArea* strikeArea) { *this = StrikeResult{strikeArea}; }
};
