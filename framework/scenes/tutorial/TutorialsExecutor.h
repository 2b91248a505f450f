#pragma once

#include "framework/kernel/ITouch.h"
#include "framework/scenes/tutorial/TutorialPorts.h"
#include "framework/scenes/tutorial/TutorialScript.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CElement;
class CImage;
class CKernel;
class CSceneBase;
struct GuiRect;

// Runs one tutorial script over a battle: points at controls and map areas with a bobbing hand
// and a pulsing box, talks, opens screens, and holds the game at each waiting step, swallowing
// the touches the step does not ask for. Its owner (the battle screen) installs it as the
// kernel's touch hook, calls Update every frame until it answers true and deletes it.
//
// The pause, the options and the screens the battle opens by itself (the turn start, the result)
// always answer the player; while one of the battle's own is on top the script waits. While a
// step waits, an open talk says what for: a tap, the marked area or the marked button.
//
// A script that cannot be used does not hold the player: a damaged file, an unknown command or
// screen is refused when it loads (no step runs), a step that names a missing area or whose
// control does not show up within a while ends the tutorial, logged.
class CTutorialsExecutor : public ITouch {
public:
    // Seconds a waiting step looks for a control that is missing or hidden before it gives up.
    static constexpr float kMissingControlTimeout = 10.0f;

    // What the interpreter works with besides the script.
    struct Ports {
        std::unique_ptr<ITutorialHost> host;
        // Null when the owner runs no battle.
        ITutorialBattle* battle = nullptr;
        // The parent of the hand and the box; null once the GUI has gone.
        std::function<CElement*()> guiRoot;
        // Design points per layout point of the pointers' offsets (1 on tablets, 0.5 on phones).
        float pixelRatio = 1.0f;
    };

    // The game's: the tutorial of that id from the settings, its script "tutorials/<name>" from
    // the resources, the kernel's screens, and the owner's battle when the owner is one.
    CTutorialsExecutor(CKernel* kernel, CSceneBase* owner, int tutorialId);
    CTutorialsExecutor(Ports ports, std::string tutorialName, std::string scriptPath);
    ~CTutorialsExecutor() override;
    CTutorialsExecutor(const CTutorialsExecutor&) = delete;
    CTutorialsExecutor& operator=(const CTutorialsExecutor&) = delete;

    // One frame. True once the script has ended and the progression took the tutorial as done.
    bool Update(float dt);
    // The same script again from its first step, for a new battle.
    void Restart();

    bool OnTouchBegan(CKernel* kernel, int touchId, float x, float y) override;
    bool OnTouchMoved(CKernel* kernel, int touchId, float x, float y) override;
    bool OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;

    // Reads the steps; with at least one, the script starts at the first.
    [[nodiscard]] bool LoadScript(const std::string& path);
    // One interpreter step; true while no script runs.
    bool Run(float dt);
    // Ends the script and takes the pointers and the steps away.
    void Clear();
    // The control of a step, searched in the open screens from the top down to the battle screen.
    CElement* FindControl(const std::string& name, const std::string& parent, const std::string& repeater,
                          int index) const;

    bool IsRunning() const { return m_stepIndex >= 0; }
    // -1 when no script runs.
    int GetStepIndex() const { return m_stepIndex; }
    const std::vector<TutorialStep>& GetSteps() const { return m_steps; }
    // Null after Clear.
    CImage* GetBox() const { return m_box; }
    CImage* GetHand() const { return m_hand; }

private:
    enum class TouchPhase { Began, Moved, Ended };

    bool OnTouch(TouchPhase phase, int touchId, float x, float y);
    // The gate common to every touch: true to swallow, false to let through, empty to ask the step.
    std::optional<bool> CommonGate(float x, float y) const;
    bool OnWaitUiTouch(TouchPhase phase, const TutorialStep& step, int touchId, float x, float y);
    bool OnWaitAreaTouch(TouchPhase phase, const TutorialStep& step, float x, float y);
    // Performs the current step's command; true when it advanced.
    bool Perform(const TutorialStep& step, float dt);
    bool PerformControlCommand(const TutorialStep& step);
    bool PerformWaitUi(const TutorialStep& step, float dt);
    bool PerformDrawUiRect(const TutorialStep& step, float dt);
    bool PerformDrawRect(const TutorialStep& step);
    bool PerformAreaCommand(const TutorialStep& step);
    void Advance();
    // Ends the script while the game goes on: Clear, and the talk answers taps again.
    void EndScript();
    // Ends the script because a step can never be done, saying why.
    void GiveUp(const char* reason, const std::string& what);
    // Counts the frames a waiting step misses its control; true once it has waited too long.
    bool MissedTooLong(bool missing, float dt);
    CElement* FindStepControl(const TutorialStep& step) const;
    bool HitsControl(const std::string& name, float x, float y) const;
    const std::string& TopSceneName() const;
    int StepArea(const TutorialStep& step) const;

    void CreatePointers();
    void DestroyPointers();
    void HidePointers();
    void AnimatePointers(float dt);
    void DrawBox(GuiRect rect, float extraWidth, float extraHeight, float ratio);
    void PointHandAt(const GuiRect& rect, int handY);
    void PlacePointer(CImage* pointer, float x, float y) const;

    Ports m_ports;
    std::string m_tutorialName;
    std::string m_scriptPath;
    std::vector<TutorialStep> m_steps;
    int m_stepIndex = -1;
    int m_nameCounter = 0;

    CImage* m_box = nullptr;
    CImage* m_hand = nullptr;
    float m_boxPulse = 255;
    float m_boxDirection = 1;
    float m_handX = 0;
    float m_handY = 0;
    float m_handBaseY = 0;
    float m_handDirection = 1;

    bool m_controlPressed = false;
    int m_pressTouchId = 0;

    bool m_waitRunning = false;
    float m_waitCountdown = 0;
    float m_missingTime = 0;
    mutable std::string m_topSceneName;
};
