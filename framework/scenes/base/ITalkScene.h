#pragma once

#include <string>
#include <string_view>
#include <vector>

// The dialogue screen "SceneTalk" as the shared helpers start a dialogue on it.
class ITalkScene {
public:
    virtual void ShowTalk(const std::string& photo, const std::string& name, const std::vector<int>& dialogueIds) = 0;
    // Lines are still being shown that the player has not read to the end.
    virtual bool IsBusy() const = 0;
    virtual void NextDialogue() = 0;
    // What the line at the foot of the box asks of the player, as a text key; empty hides it.
    virtual void SetPrompt(std::string_view textKey) = 0;

protected:
    ~ITalkScene() = default;
};
