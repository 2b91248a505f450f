#pragma once

#include "framework/scenes/tutorial/TutorialPorts.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/elements/Element.h"
#include "tests/support/TempDirectory.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CButton;

// The open screens and the kernel's services as a tutorial sees them, kept by the test: the
// screens are a list, top first, and every call is recorded as a "what:argument" line.
class FakeTutorialHost : public ITutorialHost {
public:
    bool IsOwnerReady() const override { return ownerReady; }
    std::span<const TutorialScreen> GetScreens() const override { return screens; }
    bool IsKnownScene(const std::string& name) const override { return knownScenes.count(name) != 0; }
    bool HasPendingSceneChange() const override { return pendingChange; }
    void OpenScene(const std::string& name) override { calls.push_back("open:" + name); }
    void CloseScene(const std::string& name) override { calls.push_back("close:" + name); }
    void ShowLoading(const std::string& name) override { calls.push_back("loading:" + name); }
    bool IsTalkBusy() const override { return talkBusy; }
    void ShowTalk(int general, const std::vector<int>& textIds) override;
    void NextDialogue() override { calls.push_back("next line"); }
    void SetTalkPrompt(std::string_view textKey) override { talkPrompt = textKey; }
    void PlaySound(const char* name) override { calls.push_back(std::string("sound:") + name); }
    void ClearLentCommanders() override { calls.push_back("clear lent"); }
    void LendGeneral(int id) override { calls.push_back("general:" + std::to_string(id)); }
    void LendPrincess(int id) override { calls.push_back("princess:" + std::to_string(id)); }
    bool CompleteTutorial() override
    {
        calls.push_back("complete");
        return completeAnswer;
    }

    void Push(const std::string& name, CElement* form) { screens.insert(screens.begin(), {name, form}); }
    void Pop(const std::string& name);
    bool Called(const std::string& call) const;

    bool ownerReady = true;
    bool pendingChange = false;
    bool talkBusy = false;
    bool completeAnswer = true;
    // What the dialogue's prompt was last set to.
    std::string talkPrompt = "(never set)";
    std::set<std::string> knownScenes{"SceneBattle", "SceneTalk", "ScenePause", "SceneOption", "SceneCity",
                                      "SceneMain"};
    std::vector<TutorialScreen> screens;
    std::vector<std::string> calls;
};

// A battle map whose areas are cells given by the test, each with its rectangle on the screen.
class FakeTutorialBattle : public ITutorialBattle {
public:
    bool HasMap() const override { return hasMap; }
    bool IsCameraMoving() const override { return cameraMoving; }
    int FindArea(int column, int row) const override;
    int GetAreaAtScreen(float x, float y) const override;
    bool ProjectArea(int areaId, float& x, float& y, float& zoom) const override;
    void FocusArea(int areaId) override { calls.push_back("focus:" + std::to_string(areaId)); }
    int GetPointerArea() const override { return pointerArea; }
    void SetPointerArea(int areaId) override { pointerArea = areaId; }
    void SelectArea(int areaId) override { calls.push_back("select:" + std::to_string(areaId)); }
    void ClearSelection() override { calls.push_back("unselect"); }
    void OnAreaClicked(int areaId) override { calls.push_back("click:" + std::to_string(areaId)); }
    bool IsPlayerReady() const override { return playerReady; }
    bool IsPlaying() const override { return playing; }

    // The area id is the cell's row * 100 + column; its rectangle is 80 x 72 at (column * 80, row * 72).
    void AddCell(int column, int row);
    GuiRect AreaRect(int areaId) const;

    bool hasMap = true;
    bool cameraMoving = false;
    bool playerReady = true;
    bool playing = false;
    int pointerArea = -1;
    float zoom = 1;
    std::set<int> areas;
    std::vector<std::string> calls;
};

// A GUI tree of code-made elements at the UI scale 1, 1000 x 800 points: forms are children of
// the root, controls are placed by margin and size.
class FakeGuiTree {
public:
    FakeGuiTree();
    ~FakeGuiTree();

    CElement* AddForm(const std::string& id);
    CButton* AddButton(CElement* parent, const std::string& id, GuiRect rect);
    CElement* AddPlain(CElement* parent, const std::string& id, GuiRect rect);
    void Add(CElement* parent, CElement* child, const std::string& id, GuiRect rect);
    // Measures, arranges and places the tree, as the GUI's layout pass does each frame.
    void LayOut();

    CElement& Root() { return *m_root; }

private:
    std::unique_ptr<CElement> m_root;
};

// An interpreter over the fakes, with its script written to a temporary file.
struct TutorialRig {
    FakeGuiTree gui;
    FakeTutorialBattle battle;
    FakeTutorialHost* host = nullptr;
    TempDirectory folder;
    std::unique_ptr<CTutorialsExecutor> executor;

    // The steps are the script's children.
    void Start(const std::string& steps, bool withBattle = true);
    std::string ScriptPath() const { return folder.File("tutorials/test"); }
    // Frames of the given time, until the interpreter reports the end (true) or the frames run out.
    bool Frames(int count, float dt = 1.0f / 60);
    bool Touch(int phase, float x, float y, int touchId = 1);
    // A touch that begins and ends at the point; true when either part was swallowed.
    bool Tap(float x, float y, int touchId = 1);
    bool TapCentre(const CElement& control, int touchId = 1);
    int Step() const { return executor->GetStepIndex(); }
};
