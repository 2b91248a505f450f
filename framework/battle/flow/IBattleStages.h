#pragma once

#include <utility>
#include <vector>

// What a settled battle paid.
struct BattlePrize {
    int gold = 0;
    int medals = 0;
    int generalId = 0;
    int princessId = 0;
    std::vector<std::pair<int, int>> items; // (item id, count)
};

// The stage store as a battle settles with it: a won stage or conquest pays its prize into the
// corps, and a battle that starts takes a new save code, which its saves carry. The progression's
// stage store implements it.
class IBattleStages {
public:
    virtual ~IBattleStages() = default;
    // A won stage (stars 1..3): pays the corps and keeps the best stars; the prize says what was
    // paid.
    virtual void CompleteStage(int stageId, int stars, BattlePrize& prize) = 0;
    // A won conquest: pays the country's prize graded by the score.
    virtual void CompleteConquest(int conquestId, int countrySettingId, int score, BattlePrize& prize) = 0;
    // A new code for the battle of (mode, id), which ties its save to it.
    virtual void NewSaveCode(int mode, int id) = 0;
    // 0 when the battle has none.
    virtual int GetSaveCode(int mode, int id) const = 0;
};
