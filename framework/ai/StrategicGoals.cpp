#include "framework/ai/StrategicGoals.h"

#include "framework/ai/WalkMemory.h"

#include <algorithm>
#include <climits>

void CStrategicGoals::Reserve(size_t areas)
{
    m_goals.reserve(areas);
    m_open.reserve(areas);
}

int CStrategicGoals::ScoreOf(const Goal& goal, const Scoring& scoring, bool reached, int cost)
{
    switch (goal.kind) {
    case Kind::SeaEmpty:
        return goal.base - 120;
    case Kind::SeaOccupied:
        if (!reached)
            return goal.base / 10 - 120;
        return goal.base + (cost >= 91 ? 30 : 120 - cost);
    case Kind::Land:
        break;
    }
    if (!reached)
        return goal.base / 10 - 120;
    if (scoring.conquest && cost >= scoring.costLimit)
        return goal.base * 3600 / ((cost + 30) * (cost + 30));
    return goal.base;
}

int CStrategicGoals::MostWhenReached(const Goal& goal, const Scoring& scoring, int leastCost)
{
    if (goal.kind != Kind::Land || !scoring.conquest)
        return ScoreOf(goal, scoring, true, leastCost);
    // Beyond the limit a worth of at least 0 shrinks as the cost grows, and a negative one grows
    // towards 0; below it the worth is the base.
    if (goal.base < 0)
        return 0;
    if (leastCost >= scoring.costLimit)
        return ScoreOf(goal, scoring, true, leastCost);
    return std::max(goal.base, ScoreOf(goal, scoring, true, scoring.costLimit));
}

bool CStrategicGoals::SameWhenReached(const Goal& goal, const Scoring& scoring, int leastCost, int mostCost)
{
    switch (goal.kind) {
    case Kind::SeaEmpty:
        return true;
    case Kind::SeaOccupied:
        // Its score falls with the cost: equal at both ends, equal between.
        return ScoreOf(goal, scoring, true, leastCost) == ScoreOf(goal, scoring, true, mostCost);
    case Kind::Land:
        break;
    }
    if (!scoring.conquest || mostCost < scoring.costLimit)
        return true;
    return goal.base >= 0 && leastCost >= scoring.costLimit &&
           ScoreOf(goal, scoring, true, leastCost) == ScoreOf(goal, scoring, true, mostCost);
}

void CStrategicGoals::Weigh(Weighed& weighed, const CWalkMemory& walk, const Scoring& scoring)
{
    const Goal& goal = weighed.goal;
    if (goal.position < 0) {
        weighed.known = true;
        weighed.score = ScoreOf(goal, scoring, false, 0);
        return;
    }
    const CWalkMemory::CostBounds bounds = walk.GetCostBounds(goal.position);
    if (bounds.final) {
        weighed.known = true;
        weighed.score = ScoreOf(goal, scoring, bounds.reached, bounds.least);
        return;
    }
    if (goal.kind == Kind::SeaEmpty ||
        (bounds.reached && SameWhenReached(goal, scoring, bounds.least, bounds.most))) {
        weighed.known = true;
        weighed.score = ScoreOf(goal, scoring, true, bounds.most);
        return;
    }
    // Not reached yet, it may never be.
    weighed.upper = MostWhenReached(goal, scoring, bounds.least);
    if (!bounds.reached)
        weighed.upper = std::max(weighed.upper, ScoreOf(goal, scoring, false, 0));
}

int CStrategicGoals::Choose(CWalkMemory& walk, const Scoring& scoring, int& score)
{
    int best = -1;
    score = kNoScore;
    m_open.clear();
    for (size_t i = 0; i < m_goals.size(); ++i) {
        m_goals[i].known = false;
        m_open.push_back(int(i));
    }
    int walked = 0;
    for (;;) {
        for (int i : m_open) {
            Weighed& weighed = m_goals[size_t(i)];
            Weigh(weighed, walk, scoring);
            if (weighed.known && (weighed.score > score || (weighed.score == score && best >= 0 && i < best))) {
                score = weighed.score;
                best = i;
            }
        }
        // A goal still unknown matters while it could score more, or as much and come first. The
        // best score only grows and the most a goal can score only falls: a goal that does not
        // matter now never will.
        size_t kept = 0;
        for (int i : m_open) {
            const Weighed& weighed = m_goals[size_t(i)];
            if (!weighed.known && (weighed.upper > score || (weighed.upper == score && best >= 0 && i < best)))
                m_open[kept++] = i;
        }
        m_open.resize(kept);
        if (m_open.empty())
            return best;
        // Farther by a third of what was walked: weighing the goals again costs less than the
        // walk, and the walk goes little beyond what the choice needs.
        const int further = std::max(1, walked / 3);
        for (int step = 0; step < further && walk.WalkFurther(); ++step)
            ++walked;
    }
}
