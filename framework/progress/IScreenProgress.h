#pragma once

#include <utility>
#include <vector>

// What the screens ask of the progression, which the kernel entity "Progress" answers when it
// offers this interface (CGame::GetScreenProgress). Until it does, the screens log the question
// and go without.
class IScreenProgress {
public:
    // The tutorial the player is at; 0 for none.
    virtual int GetCurrentTutorialId() const = 0;
    // Grants the reward of a new version once: fills (item type, count) pairs and answers true.
    virtual bool GiveVersionReward(std::vector<std::pair<int, int>>& rewards) = 0;

protected:
    ~IScreenProgress() = default;
};
