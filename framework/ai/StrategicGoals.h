#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CWalkMemory;

// The goals a strategic march weighs, and the choice among them. A goal's score follows from
// whether the army's walk reaches the area it would strike the goal from, and at what cost; the
// walk is taken only as far as it takes to know which goal scores best, the first of equals
// winning, as when every goal's cost is known.
class CStrategicGoals {
public:
    enum class Kind : uint8_t {
        // A goal on land: unreached, a tenth of its worth and less; in a conquest, farther than the
        // cost limit, its worth shrinks with the square of the cost.
        Land,
        // An occupied goal a navy sails to: the cheaper to reach, the more it is worth.
        SeaOccupied,
        // An empty goal a navy sails to: worth the same however it is reached.
        SeaEmpty,
    };
    struct Goal {
        int area = -1;
        // Where the army would strike from; -1 for nowhere.
        int position = -1;
        // The score before what the walk adds.
        int base = 0;
        Kind kind = Kind::Land;
    };
    // How far a conquest's land goals may lie before their worth shrinks; none outside a conquest.
    struct Scoring {
        bool conquest = false;
        int costLimit = 0;
    };

    // Room for a goal per area, so that no decision grows the list.
    void Reserve(size_t areas);
    void Clear() { m_goals.clear(); }
    void Add(const Goal& goal) { m_goals.push_back({goal}); }

    // The index of the goal that scores highest, the first of equals, and above kNoScore; -1 when
    // none does. The walk is the one the memory last searched.
    int Choose(CWalkMemory& walk, const Scoring& scoring, int& score);
    const Goal& Get(int index) const { return m_goals[size_t(index)].goal; }

    static int ScoreOf(const Goal& goal, const Scoring& scoring, bool reached, int cost);
    static constexpr int kNoScore = -10000000;

private:
    struct Weighed {
        Goal goal;
        // Known once the walk tells enough of the goal's position; else at most upper.
        bool known = false;
        int score = 0;
        int upper = 0;
    };
    // Weighs the goal by what the walk made so far tells.
    static void Weigh(Weighed& weighed, const CWalkMemory& walk, const Scoring& scoring);
    // The most the goal can score when reached at this cost or more.
    static int MostWhenReached(const Goal& goal, const Scoring& scoring, int leastCost);
    // Whether reaching it at any cost between the two scores the same.
    static bool SameWhenReached(const Goal& goal, const Scoring& scoring, int leastCost, int mostCost);

    std::vector<Weighed> m_goals;
    // The goals whose score is not known yet and that could still be chosen.
    std::vector<int> m_open;
};
