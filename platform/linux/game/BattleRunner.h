#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class CBattleReport;
class CEntityBattle;
class IBattleActions;
class CKernel;

// What the game plays headless: a battle file of the bundle by mode and id, or a battle save to
// continue, with every country played by the computer.
struct BattleRunOptions {
    // 1 campaign stage, 2 conquest, 3 expedition, 5 the test battle.
    int mode = 2;
    int battleId = 1;
    // Continues this battle save of the documents folder instead of starting the battle file.
    std::string saveName;
    // The country of a conquest that the player holds (played by the computer).
    int playerCountryId = 1;
    // The seed of the game's dice and of the computer players; without one the clock chooses it.
    std::optional<int32_t> seed;
    // The battle is stopped once this round has been played; without one, once it has played
    // DEFAULT_ROUNDS rounds.
    std::optional<int> roundCap;
    // Only the battle with its seed and the result are printed, not every round.
    bool quiet = false;
    // Who plans the countries' actions; null: the battle's own computer players (the benchmark
    // times them through this).
    IBattleActions* actions = nullptr;
    // Set (by a signal handler) to stop the battle after the round being played.
    const volatile std::sig_atomic_t* interrupted = nullptr;
};

// "conquest<N>", "stage<N>" or "fortest" sets the battle's mode and id; false for another name.
[[nodiscard]] bool ParseBattleName(const std::string& name, BattleRunOptions& options);

// Plays one battle without a screen on the game's kernel: it registers the battle as the kernel
// entity "Battle" over the kernel's properties and settings tables, lets the computer play every
// country ("PlayMode" 2) and prints who plays what, the goal, a line or two per round of what
// happened, the standings and the result with why the battle ended.
class CBattleRunner {
public:
    static constexpr int DEFAULT_ROUNDS = 200;

    enum class Status {
        Won,
        Lost,
        // The round cap came before the end (or before the round the battle starts from).
        RoundCapped,
        // No round passed within the frames a round may take.
        Stalled,
        // Stopped from outside (SIGINT or SIGTERM) before the end.
        Interrupted,
        // The battle could not be set up (logged).
        Failed,
    };
    struct Outcome {
        Status status = Status::Failed;
        // The round the battle was in when the run began (1 for a new battle).
        int firstRound = 0;
        // The last round played, whole or in part (firstRound - 1 when none was).
        int lastRound = 0;
        // The round cap that applied.
        int roundCap = 0;
        int stars = 0;
        int32_t seed = 0;
        // The battle ended because its round limit passed, not by a side's victory or defeat.
        bool roundLimitReached = false;
    };

    CBattleRunner(CKernel& kernel, std::FILE* out) : m_kernel(kernel), m_out(out) {}

    Outcome Run(const BattleRunOptions& options);

    static const char* StatusName(Status status);

private:
    void PrintLines(const std::vector<std::string>& lines) const;
    // "result: lost after 30 rounds: the round limit of 30 rounds was reached".
    std::string DescribeResult(const Outcome& outcome, const CBattleReport& report) const;

    CKernel& m_kernel;
    std::FILE* m_out = nullptr;
};
