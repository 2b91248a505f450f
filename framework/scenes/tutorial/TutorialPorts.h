#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CElement;

// An open screen as the tutorial searches it: its name and its form (null without one).
struct TutorialScreen {
    std::string name;
    CElement* form = nullptr;
};

// What a running tutorial reaches besides the GUI tree and the battle: the screens and the
// kernel's services. The game answers through CKernelTutorialHost over its kernel.
class ITutorialHost {
public:
    virtual ~ITutorialHost() = default;

    // The screen that runs the tutorial is still there and has its form.
    virtual bool IsOwnerReady() const = 0;
    // The open screens, the top one first; good until the next call. The tutorial asks every
    // frame, so the list is kept by the host rather than made anew.
    virtual std::span<const TutorialScreen> GetScreens() const = 0;
    // A screen name the game can open.
    virtual bool IsKnownScene(const std::string& name) const = 0;
    virtual bool HasPendingSceneChange() const = 0;
    virtual void OpenScene(const std::string& name) = 0;
    virtual void CloseScene(const std::string& name) = 0;
    // Closes every screen and opens the named one through the loading screen.
    virtual void ShowLoading(const std::string& name) = 0;

    // The dialogue screen is showing lines that the player has not read to the end.
    virtual bool IsTalkBusy() const = 0;
    // The general's lines on the dialogue screen, found open or opened; nothing for a general the
    // settings do not know.
    virtual void ShowTalk(int general, const std::vector<int>& textIds) = 0;
    // The dialogue screen on top moves to its next line.
    virtual void NextDialogue() = 0;
    // The open dialogue screen tells the player what the script waits for (a text key; empty for
    // nothing to do); nothing without one.
    virtual void SetTalkPrompt(std::string_view textKey) = 0;
    virtual void PlaySound(const char* name) = 0;

    // The generals and princesses lent for the tutorial; ids the settings do not know lend nothing.
    virtual void ClearLentCommanders() = 0;
    virtual void LendGeneral(int id) = 0;
    virtual void LendPrincess(int id) = 0;
    // The running tutorial is done: the progression moves on when the tutorial's condition holds.
    virtual bool CompleteTutorial() = 0;
};

// The battle under a running tutorial: the map (which may be missing) and the battle screen's
// selection. The battle screen gives it to the tutorial.
class ITutorialBattle {
public:
    virtual ~ITutorialBattle() = default;

    virtual bool HasMap() const = 0;
    virtual bool IsCameraMoving() const = 0;
    // The area of the map cell; -1 for a cell outside the map or without area.
    virtual int FindArea(int column, int row) const = 0;
    // The area in play under the screen point; -1 for none.
    virtual int GetAreaAtScreen(float x, float y) const = 0;
    // The area's centre on the screen (in the GUI's screen units) and the camera's zoom; false for
    // an area that is not there.
    virtual bool ProjectArea(int areaId, float& x, float& y, float& zoom) const = 0;
    // Brings the area into view.
    virtual void FocusArea(int areaId) = 0;
    // The area the map points the player at; -1 for none.
    virtual int GetPointerArea() const = 0;
    virtual void SetPointerArea(int areaId) = 0;
    virtual void SelectArea(int areaId) = 0;
    virtual void ClearSelection() = 0;
    // The tap on an area, as the battle screen handles it.
    virtual void OnAreaClicked(int areaId) = 0;
    // The country at the turn cursor is played by the player and has no command running.
    virtual bool IsPlayerReady() const = 0;
    // The battle plays on by itself: a command of the country at the turn cursor runs (the start
    // of a turn among them) or the computer plays its turn. False before the first round.
    virtual bool IsPlaying() const = 0;
};
