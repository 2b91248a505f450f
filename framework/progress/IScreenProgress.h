#pragma once

#include <utility>
#include <vector>

// What the screens ask of the progression, which the kernel entity "Progress" answers
// (CGame::GetScreenProgress). A kernel without it (a screen test's) leaves the screens to log the
// question and go without.
class IScreenProgress {
public:
    // The tutorial the player is at; 0 for none.
    virtual int GetCurrentTutorialId() const = 0;
    // Grants the reward of a new version once: pays it, fills (item type, count) pairs and answers
    // true.
    virtual bool GiveVersionReward(std::vector<std::pair<int, int>>& rewards) = 0;

protected:
    ~IScreenProgress() = default;
};
