#pragma once

class CUnitCountry;
struct DialogueDef;

// What the battle flow asks of the battle screen: notices, the end of a turn the computer played
// for the player, the result, and whether the flow may go on.
class IBattleScreen {
public:
    virtual ~IBattleScreen() = default;

    // No screen change is pending and the battle screen is on top.
    virtual bool IsBattleOnTop() const = 0;
    // "SceneCountryDefeated" with the country that has just lost its last area.
    virtual void ShowCountryDefeated(CUnitCountry& country) = 0;
    // "SceneConquestEvent" with the country whose turn starts with a conquest event.
    virtual void ShowConquestEvent(CUnitCountry& country) = 0;
    // The function panel shows the flag of the country acting now.
    virtual void SetAIActionFlag(int countrySettingId) = 0;
    // The player's turn, played by the computer, is over.
    virtual void EndTurn() = 0;
    virtual void ShowGameResult() = 0;
    // "SceneTalk" speaks the dialogue; once its last line has been shown the screen resumes the
    // pending trigger event.
    virtual void ShowDialogue(const DialogueDef& dialogue) = 0;
};
