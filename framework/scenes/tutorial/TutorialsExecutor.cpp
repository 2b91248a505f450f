/*
 * Plays a tutorial script over the running game, one step at a time. Update drives it each frame:
 * the current step is performed and either moves the script on or keeps waiting, while the touch
 * handlers end the steps that wait for the player and hold back touches that do not fit the step.
 * Both sides share the step index, where -1 means that no script runs, touches pass freely and
 * Update turns to completing the tutorial. The box and the hand that point at things are images in
 * the GUI tree, so they are made, hidden and destroyed through its root.
 */
#include "framework/scenes/tutorial/TutorialsExecutor.h"

#include "gui/controls/Button.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The pulse is an opacity on a scale of 0 to 255 and its speed is in the same units per unit of
// dt: 255 down to 50 at 250 takes 0.82.
constexpr float kPulseMax = 255;
constexpr float kPulseMin = 50;
constexpr float kPulseSpeed = 250;
// Hand speed and travel are multiplied by the pixel ratio where they are used, so one way takes 15
// / 40 = 0.375 at any ratio.
constexpr float kHandSpeed = 40;
constexpr float kHandTravel = 15;
constexpr float kBoxGrowth = 5;
// The hand picture's tip sits at the middle of its bottom edge.
constexpr float kHandHalfWidth = 35;
constexpr float kHandHeight = 94;

// FindControl treats these two screens specially: it skips the talk and does not look below the
// battle.
const char* const kSceneTalk = "SceneTalk";
const char* const kSceneBattle = "SceneBattle";

// Screens the battle opens by itself that wait for the player: the turn start, a country entering
// the war or defeated, the result. Over them the player must be able to answer, and the script
// waits until they close.
constexpr std::array<std::string_view, 5> kBattlesOwnScreens{"SceneRoundTurn", "SceneCountryEnterWar",
                                                             "SceneCountryDefeated", "SceneConquestEvent",
                                                             "SceneGameResult"};

bool IsBattlesOwnScreen(const std::string& name)
{
    return std::find(kBattlesOwnScreens.begin(), kBattlesOwnScreens.end(), name) != kBattlesOwnScreens.end();
}

// Once the script has ended, a tap reads the talk on again.
constexpr const char* kReadOnPrompt = "talk_next";

// What the dialogue's prompt asks while the step waits: a talk that says "tap to go on" while
// only a marked cell or button answers leaves the player stuck. Empty: nothing for the player to
// do (a march, a screen of its own); null for a step that does not wait.
const char* TalkPromptOf(TutorialCommand command)
{
    switch (command) {
    case TutorialCommand::WaitTouch:
        return kReadOnPrompt;
    case TutorialCommand::WaitArea:
        return "talk_tap_area";
    case TutorialCommand::WaitUi:
        return "talk_press_button";
    case TutorialCommand::WaitAction:
    case TutorialCommand::WaitTime:
    case TutorialCommand::WaitEnterScene:
    case TutorialCommand::WaitReturnScene:
    case TutorialCommand::WaitCloseScene:
        return "";
    default:
        return nullptr;
    }
}

// "%d" in a control name stands for the counter; the name is never used as a format.
std::string WithCounter(const std::string& name, int counter)
{
    // Only the first "%d" is replaced: "item_%d" with counter 3 becomes "item_3". A name without
    // one comes back unchanged.
    const size_t at = name.find("%d");
    if (at == std::string::npos)
        return name;
    std::string result = name;
    result.replace(at, 2, std::to_string(counter));
    return result;
}

} // namespace

// The host must be set, as it is used without a check. Commanders lent earlier are cleared before
// the script can lend its own.
CTutorialsExecutor::CTutorialsExecutor(Ports ports, std::string tutorialName, std::string scriptPath)
    : m_ports(std::move(ports)), m_tutorialName(std::move(tutorialName)), m_scriptPath(std::move(scriptPath))
{
    m_ports.host->ClearLentCommanders();
    CreatePointers();
    // The script's own load logs why it was refused; without steps the executor runs none.
    (void)LoadScript(m_scriptPath);
}

CTutorialsExecutor::~CTutorialsExecutor()
{
    Clear();
}

// A busy talk holds everything up, the countdowns and the pointer animation included. Once Run
// reports that there is nothing to perform, the result is that of CompleteTutorial, which is asked
// again on each later call.
bool CTutorialsExecutor::Update(float dt)
{
    if (m_ports.host->IsTalkBusy())
        return false;
    if (!Run(dt))
        return false;
    return m_ports.host->CompleteTutorial();
}

// Starts again from the first step by reading the script file anew. Pointers that still exist are
// reused, and those destroyed by the end of the script are made again.
void CTutorialsExecutor::Restart()
{
    CreatePointers();
    HidePointers();
    // The script's own load logs why it was refused; without steps the executor runs none.
    (void)LoadScript(m_scriptPath);
}

bool CTutorialsExecutor::LoadScript(const std::string& path)
{
    // The state is reset before loading, so a refused script leaves the index at -1 and nothing
    // runs. An empty script also keeps -1 but counts as loaded.
    m_stepIndex = -1;
    m_controlPressed = false;
    m_waitRunning = false;
    m_missingTime = 0;
    if (!LoadTutorialScript(path, m_steps))
        return false;
    // Screen names are checked for the whole script up front, so a wrong one stops the tutorial
    // before its first step and not in the middle.
    for (const TutorialStep& step : m_steps) {
        if (NamesScene(step.command) && !m_ports.host->IsKnownScene(step.string)) {
            LogError("the tutorial script %s is refused: the step \"%s\" names the unknown screen \"%s\"", path.c_str(),
                     step.name.c_str(), step.string.c_str());
            m_steps.clear();
            return false;
        }
    }
    if (!m_steps.empty())
        m_stepIndex = 0;
    return true;
}

// Empties the step list, so a reference to a step is dangling after this call.
void CTutorialsExecutor::Clear()
{
    m_stepIndex = -1;
    m_controlPressed = false;
    DestroyPointers();
    m_steps.clear();
}

// Returns true when there is no step to perform or the owner screen is not ready, and false while
// the script is under way. At most one step is performed per call.
bool CTutorialsExecutor::Run(float dt)
{
    if (m_stepIndex < 0 || !m_ports.host->IsOwnerReady())
        return true;
    // Comes before the checks below so that visible pointers keep moving while the camera travels
    // or the battle plays.
    AnimatePointers(dt);
    ITutorialBattle* battle = m_ports.battle;
    if (battle && battle->HasMap() && battle->IsCameraMoving())
        return false;
    // The script speaks only while the player can act: while the battle starts the player's turn
    // (whose start screen then comes over everything) or plays a command or the computer's turn,
    // a talk or a pointer would stand beside what the battle shows.
    if (battle && battle->HasMap() && battle->IsPlaying())
        return false;
    if (IsBattlesOwnScreen(TopSceneName()))
        return false;
    Perform(m_steps[size_t(m_stepIndex)], dt);
    // Perform may have ended the script and emptied the list, so the index is checked again. The
    // prompt is taken from the step that is current now: when "show text" has just moved on to
    // "wait area", the talk already asks for the area.
    if (m_stepIndex >= 0) {
        if (const char* prompt = TalkPromptOf(m_steps[size_t(m_stepIndex)].command))
            m_ports.host->SetTalkPrompt(prompt);
    }
    return false;
}

// Resets what belongs to a single step, so the next one starts with a fresh countdown and timeout.
// Running off the end hides the pointers but keeps the step list, so the caller's reference to its
// step stays valid, unlike after EndScript.
void CTutorialsExecutor::Advance()
{
    m_waitRunning = false;
    m_missingTime = 0;
    m_controlPressed = false;
    if (++m_stepIndex >= int(m_steps.size())) {
        m_stepIndex = -1;
        HidePointers();
        m_ports.host->SetTalkPrompt(kReadOnPrompt);
    }
}

void CTutorialsExecutor::EndScript()
{
    Clear();
    m_ports.host->SetTalkPrompt(kReadOnPrompt);
}

// Logs first, because EndScript resets the index and empties the list. The text in what may itself
// be a member of the current step, so it must not be used after that.
void CTutorialsExecutor::GiveUp(const char* reason, const std::string& what)
{
    LogError("the tutorial %s ends at step %d (\"%s\"): %s \"%s\"", m_tutorialName.c_str(), m_stepIndex + 1,
             m_steps[size_t(m_stepIndex)].name.c_str(), reason, what.c_str());
    EndScript();
}

// Adds up the time something has been missing without a break; one frame in which it is found sets
// the sum back to 0.
bool CTutorialsExecutor::MissedTooLong(bool missing, float dt)
{
    m_missingTime = missing ? m_missingTime + dt : 0;
    return m_missingTime >= kMissingControlTimeout;
}

// Returns false while the step still waits and true once it is done or the script has ended. Cases
// that break out of the switch fall through to the Advance at the end, whereas the helpers
// returned directly advance by themselves. "wait touch" is ended by OnTouch, never here.
bool CTutorialsExecutor::Perform(const TutorialStep& step, float dt)
{
    ITutorialHost& host = *m_ports.host;
    switch (step.command) {
    case TutorialCommand::WaitTouch:
        return false;
    case TutorialCommand::WaitUi:
        return PerformWaitUi(step, dt);
    case TutorialCommand::WaitEnterScene: {
        const std::span<const TutorialScreen> screens = host.GetScreens();
        if (std::none_of(screens.begin(), screens.end(), [&](const TutorialScreen& s) { return s.name == step.string; }))
            return false;
        break;
    }
    case TutorialCommand::WaitReturnScene:
        // Being on top is not enough while a screen change is pending, as the top screen may be
        // about to change.
        if (TopSceneName() != step.string || host.HasPendingSceneChange())
            return false;
        break;
    case TutorialCommand::WaitCloseScene: {
        const std::span<const TutorialScreen> screens = host.GetScreens();
        if (std::any_of(screens.begin(), screens.end(), [&](const TutorialScreen& s) { return s.name == step.string; }))
            return false;
        break;
    }
    case TutorialCommand::WaitTime:
        // The first frame only starts the countdown and takes no time off. With time 1 and frames
        // of 0.5 it stands at 1, 0.5 and 0, so the step ends on the third frame; with time 0 it
        // ends at once.
        if (!m_waitRunning) {
            m_waitRunning = true;
            m_waitCountdown = step.time;
        } else {
            m_waitCountdown -= dt;
        }
        if (m_waitCountdown > 0)
            return false;
        break;
    case TutorialCommand::RandSeed:
        SetGameSeed(step.id);
        break;
    case TutorialCommand::NewTask:
        break;
    case TutorialCommand::AddGeneral:
        host.LendGeneral(step.commander);
        break;
    case TutorialCommand::AddPrincess:
        host.LendPrincess(step.commander);
        break;
    case TutorialCommand::EnterScene:
        host.OpenScene(step.string);
        break;
    case TutorialCommand::CloseScene:
        host.CloseScene(step.string);
        break;
    case TutorialCommand::ShowText:
        host.ShowTalk(step.commander, step.textIds);
        break;
    case TutorialCommand::HideText:
        // Without the talk on top there is nothing to move on, and the step simply passes.
        if (TopSceneName() == kSceneTalk)
            host.NextDialogue();
        break;
    case TutorialCommand::DisableScroll:
    case TutorialCommand::ScrollToEndH:
    case TutorialCommand::ScrollToEndV:
    case TutorialCommand::DisableUi:
    case TutorialCommand::EnableUi:
        // A control missing here costs only this step, with a warning, while the waiting and
        // framing steps keep looking and end the script after a timeout.
        if (!PerformControlCommand(step))
            LogWarning("the tutorial %s finds no control \"%s\" for \"%s\"; the step is skipped", m_tutorialName.c_str(),
                       step.string.c_str(), step.name.c_str());
        break;
    case TutorialCommand::DrawUiRect:
        return PerformDrawUiRect(step, dt);
    case TutorialCommand::DrawRect:
        return PerformDrawRect(step);
    case TutorialCommand::ClearRect:
        if (m_box)
            m_box->SetVisible(false);
        break;
    case TutorialCommand::MoveToArea:
    case TutorialCommand::WaitArea:
    case TutorialCommand::SelArea:
    case TutorialCommand::UnselArea:
        return PerformAreaCommand(step);
    case TutorialCommand::WaitAction:
        // Without a battle there is no action to wait for.
        if (m_ports.battle && m_ports.battle->HasMap() && !m_ports.battle->IsPlayerReady())
            return false;
        break;
    case TutorialCommand::Finish:
        EndScript();
        return true;
    case TutorialCommand::Exit: {
        // The name is copied because EndScript destroys the step that holds it.
        const std::string scene = step.string;
        EndScript();
        host.ShowLoading(scene);
        return true;
    }
    }
    Advance();
    return true;
}

// Returns false only when the control is not found. A control that is no scroll viewer is left as
// it is by the scroll commands, and the step still counts as done.
bool CTutorialsExecutor::PerformControlCommand(const TutorialStep& step)
{
    CElement* control = FindStepControl(step);
    if (!control)
        return false;
    switch (step.command) {
    case TutorialCommand::DisableScroll:
        if (auto* viewer = dynamic_cast<CScrollViewer*>(control))
            viewer->SetScrollMode(SCROLL_NONE);
        break;
    case TutorialCommand::ScrollToEndH:
    case TutorialCommand::ScrollToEndV:
        // The first argument picks the direction: 0 for horizontal, 1 for vertical.
        if (auto* viewer = dynamic_cast<CScrollViewer*>(control))
            viewer->ScrollToEnd(step.command == TutorialCommand::ScrollToEndH ? 0 : 1, true);
        break;
    case TutorialCommand::DisableUi:
        // The player should see the control as it is, only not answering.
        if (auto* button = dynamic_cast<CButton*>(control))
            button->SetGrayWhenDisabled(false);
        control->SetEnabled(false);
        break;
    default:
        control->SetEnabled(true);
        break;
    }
    return true;
}

// With waitVisible set, the step ends here as soon as that control shows; otherwise it ends in
// OnWaitUiTouch when the target is released. This method then only shows the hand and watches for
// a target that never appears.
bool CTutorialsExecutor::PerformWaitUi(const TutorialStep& step, float dt)
{
    if (m_hand)
        m_hand->SetVisible(true);
    const bool targetMissing = !FindStepControl(step);
    if (!step.waitVisible.empty()) {
        CElement* shown = FindControl(step.waitVisible, "", "", -1);
        if (shown && shown->IsVisible()) {
            HidePointers();
            Advance();
            return true;
        }
        // The timeout runs only while both controls are missing. If either is there, the player
        // may still get on.
        if (MissedTooLong(targetMissing && !shown, dt))
            GiveUp("neither the control nor the one it waits for shows", step.waitVisible);
        return false;
    }
    if (MissedTooLong(targetMissing, dt))
        GiveUp("the control never shows", step.string);
    return false;
}

// Tries again each frame until the control is found, then frames it once and moves on. The box
// does not follow a control that moves later.
bool CTutorialsExecutor::PerformDrawUiRect(const TutorialStep& step, float dt)
{
    CElement* control = FindStepControl(step);
    if (!control) {
        if (MissedTooLong(true, dt))
            GiveUp("the control to frame never shows", step.string);
        return false;
    }
    GuiRect rect = control->GetScreenRectangle();
    // The script's x and y shift the frame in screen units, while w and h are extra size that
    // DrawBox multiplies by the pixel ratio.
    rect.x += float(step.x);
    rect.y += float(step.y);
    DrawBox(rect, float(step.w), float(step.h), m_ports.pixelRatio);
    // The hand appears only where a press is expected. DrawBox worked on its own copy, so rect is
    // still the frame without the added border.
    if (dynamic_cast<CButton*>(control) || !step.waitVisible.empty())
        PointHandAt(rect, step.handY);
    Advance();
    return true;
}

bool CTutorialsExecutor::PerformDrawRect(const TutorialStep& step)
{
    const int area = StepArea(step);
    float x = 0;
    float y = 0;
    float zoom = 1;
    // StepArea gives 0 or more only with a battle and a map, which makes the battle pointer usable
    // here. Without an area no box is drawn and the script goes on.
    if (area >= 0 && m_ports.battle->ProjectArea(area, x, y, zoom)) {
        // Offsets and size grow with the camera: a w of 40 at zoom 1.5 is 60 on the screen.
        const GuiRect rect{x + float(step.x) * zoom, y + float(step.y) * zoom, float(step.w) * zoom, float(step.h) * zoom};
        DrawBox(rect, 0, 0, m_ports.pixelRatio);
    }
    Advance();
    return true;
}

// Moving, selecting and unselecting take one frame and pass even when the cell has no area. "wait
// area" stays current until OnWaitAreaTouch sees the right tap, and gives up at once if such a tap
// could not come.
bool CTutorialsExecutor::PerformAreaCommand(const TutorialStep& step)
{
    ITutorialBattle* battle = m_ports.battle;
    if (!battle || !battle->HasMap()) {
        // Nothing to point at; a tap on an area could never come.
        if (step.command == TutorialCommand::WaitArea) {
            GiveUp("there is no battle map for the area", std::to_string(step.gx) + "," + std::to_string(step.gy));
            return true;
        }
        Advance();
        return true;
    }
    const int area = StepArea(step);
    switch (step.command) {
    case TutorialCommand::MoveToArea:
        if (area >= 0)
            battle->FocusArea(area);
        break;
    case TutorialCommand::WaitArea:
        if (area < 0) {
            GiveUp("the map has no area at the cell", std::to_string(step.gx) + "," + std::to_string(step.gy));
            return true;
        }
        // This runs every frame, so the pointer is set only while the map points nowhere.
        if (battle->GetPointerArea() < 0)
            battle->SetPointerArea(area);
        return false;
    case TutorialCommand::SelArea:
        if (area >= 0)
            battle->SelectArea(area);
        break;
    default:
        battle->ClearSelection();
        break;
    }
    Advance();
    return true;
}

int CTutorialsExecutor::StepArea(const TutorialStep& step) const
{
    ITutorialBattle* battle = m_ports.battle;
    return battle && battle->HasMap() ? battle->FindArea(step.gx, step.gy) : -1;
}

// Returns a reference to a member that the next call overwrites, so copy the name to keep it. It
// is empty when no screen is open.
const std::string& CTutorialsExecutor::TopSceneName() const
{
    const std::span<const TutorialScreen> screens = m_ports.host->GetScreens();
    if (screens.empty())
        m_topSceneName.clear();
    else
        m_topSceneName = screens.front().name;
    return m_topSceneName;
}

CElement* CTutorialsExecutor::FindStepControl(const TutorialStep& step) const
{
    return FindControl(step.string, step.parent, step.repeater, step.index);
}

// Searches the open screens from the top. With parent P, repeater R, index 2 and name "btn", it
// finds P in a screen, R under P, item 2 of R and then "btn" inside that item. Without a parent
// the search starts at the repeater, and without both at the control itself. The counter is put
// into the control's name only, not into parent or repeater.
CElement* CTutorialsExecutor::FindControl(const std::string& name, const std::string& parent,
                                          const std::string& repeater, int index) const
{
    const std::string target = WithCounter(name, m_nameCounter);
    const std::string& first = !parent.empty() ? parent : !repeater.empty() ? repeater : target;
    CElement* base = nullptr;
    for (const TutorialScreen& screen : m_ports.host->GetScreens()) {
        if (screen.name == kSceneTalk)
            continue;
        if (screen.form)
            base = screen.form->FindVisibleChild(first);
        if (base && index >= 0) {
            if (!parent.empty())
                base = base->FindVisibleChild(repeater);
            if (!base)
                continue;
            auto* list = dynamic_cast<CRepeater*>(base);
            if (list && list->GetItemCount() > index)
                base = list->GetItem(index);
        }
        // Screens below the battle are never searched, even when the battle has no match.
        if (base || screen.name == kSceneBattle)
            break;
    }
    if (!base)
        return nullptr;
    // Without parent and repeater, the first search was already for the control itself.
    return parent.empty() && repeater.empty() ? base : base->FindVisibleChild(target);
}

// Controls of the talk screen never count, because FindControl skips it.
bool CTutorialsExecutor::HitsControl(const std::string& name, float x, float y) const
{
    const CElement* control = FindControl(name, "", "", -1);
    return control && control->HitTest(x, y);
}

bool CTutorialsExecutor::OnTouchBegan(CKernel*, int touchId, float x, float y)
{
    return OnTouch(TouchPhase::Began, touchId, x, y);
}

bool CTutorialsExecutor::OnTouchMoved(CKernel*, int touchId, float x, float y)
{
    return OnTouch(TouchPhase::Moved, touchId, x, y);
}

bool CTutorialsExecutor::OnTouchEnded(CKernel*, int touchId, float x, float y)
{
    return OnTouch(TouchPhase::Ended, touchId, x, y);
}

// Decides touches that do not depend on the step: false lets the touch through to the game, true
// swallows it, and no value leaves it to the step. The pause button is checked before the camera
// so that it answers while the camera moves.
std::optional<bool> CTutorialsExecutor::CommonGate(float x, float y) const
{
    if (m_stepIndex < 0)
        return false;
    // The pause and the options always answer, so the player can leave the tutorial.
    const std::string& top = TopSceneName();
    if (top == "ScenePause" || top == "SceneOption" || IsBattlesOwnScreen(top))
        return false;
    if (top == kSceneBattle && HitsControl("btn_pause", x, y))
        return false;
    if (m_ports.battle && m_ports.battle->HasMap() && m_ports.battle->IsCameraMoving())
        return true;
    return std::nullopt;
}

bool CTutorialsExecutor::OnTouch(TouchPhase phase, int touchId, float x, float y)
{
    if (const std::optional<bool> gate = CommonGate(x, y))
        return *gate;
    // The index is valid here, since CommonGate has already answered for a script that is not
    // running.
    const TutorialStep& step = m_steps[size_t(m_stepIndex)];
    switch (step.command) {
    case TutorialCommand::WaitTouch:
        // Only lifting the finger moves the script on, so one tap counts once. Lifting it over the
        // close button does not count.
        if (phase == TouchPhase::Ended && !HitsControl("winbtn_close", x, y)) {
            Advance();
            m_ports.host->PlaySound("sfx_click.wav");
        }
        return true;
    case TutorialCommand::WaitUi:
        return OnWaitUiTouch(phase, step, touchId, x, y);
    case TutorialCommand::WaitArea:
        return OnWaitAreaTouch(phase, step, x, y);
    // Touches go through here, because the player may have to open or close the screen the step
    // waits for.
    case TutorialCommand::WaitEnterScene:
    case TutorialCommand::WaitReturnScene:
    case TutorialCommand::WaitCloseScene:
        return false;
    // All other steps, such as a timed wait, swallow touches so that the player cannot disturb the
    // script.
    default:
        return true;
    }
}

// Lets a press through only if it begins on the target, and follows that one finger. Presses
// elsewhere or by a second finger are swallowed, and so is the release once the finger has slid
// off the target.
bool CTutorialsExecutor::OnWaitUiTouch(TouchPhase phase, const TutorialStep& step, int touchId, float x, float y)
{
    const CElement* target = FindStepControl(step);
    const bool onTarget = target && target->HitTest(x, y);
    switch (phase) {
    case TouchPhase::Began:
        if (m_controlPressed || !onTarget)
            return true;
        m_controlPressed = true;
        m_pressTouchId = touchId;
        return false;
    case TouchPhase::Moved:
        // Sliding off cancels the press, and sliding back does not restore it; a new press is
        // needed.
        if (m_controlPressed && touchId == m_pressTouchId && !onTarget)
            m_controlPressed = false;
        return false;
    case TouchPhase::Ended:
        if (!m_controlPressed || touchId != m_pressTouchId)
            return true;
        m_controlPressed = false;
        // With waitVisible set, a release does not end the step; PerformWaitUi does so when the
        // awaited control shows.
        if (step.waitVisible.empty() && onTarget) {
            HidePointers();
            Advance();
        }
        return false;
    }
    return true;
}

// Swallows every touch and passes the right tap on itself through OnAreaClicked, so taps on other
// areas have no effect.
bool CTutorialsExecutor::OnWaitAreaTouch(TouchPhase phase, const TutorialStep& step, float x, float y)
{
    ITutorialBattle* battle = m_ports.battle;
    if (phase != TouchPhase::Ended || !battle || !battle->HasMap())
        return true;
    const int area = battle->GetAreaAtScreen(x, y);
    // The test for 0 or more matters: a tap beside the map and a cell without area both give -1
    // and would otherwise count as a match.
    if (area >= 0 && area == StepArea(step)) {
        battle->SetPointerArea(-1);
        battle->OnAreaClicked(area);
        Advance();
    }
    return true;
}

// Without a GUI root the pointers stay null, which the methods that use them check for. An
// existing image is kept, so calling this again adds no second one.
void CTutorialsExecutor::CreatePointers()
{
    CElement* root = m_ports.guiRoot ? m_ports.guiRoot() : nullptr;
    if (!root)
        return;
    const auto make = [root](CImage*& image, const char* id, const char* picture, int drawMode) {
        if (image)
            return;
        image = new CImage;
        image->InitWithImage(id, GuiThickness{}, drawMode, picture);
        // Aligned to the top left, the images are positioned by the left and top margin alone,
        // which PlacePointer relies on.
        image->SetHAlign(GUI_ALIGN_LEFT);
        image->SetVAlign(GUI_ALIGN_TOP);
        image->SetVisible(false);
        root->AddChild(image, false);
    };
    make(m_box, "tutorial_box", "tutorial_box.png", GUI_DRAW_EXTEND);
    make(m_hand, "tutorial_hand", "tutorial_hand.png", GUI_DRAW_PLAIN);
}

void CTutorialsExecutor::DestroyPointers()
{
    // The GUI deletes its tree when it goes: then the pointers have gone with it.
    CElement* root = m_ports.guiRoot ? m_ports.guiRoot() : nullptr;
    // Going through the members' addresses lets the loop set them to null, so a second call finds
    // nothing to destroy.
    for (CImage** pointer : {&m_box, &m_hand}) {
        if (root && *pointer)
            root->DestroyChild(*pointer);
        *pointer = nullptr;
    }
}

void CTutorialsExecutor::HidePointers()
{
    for (CImage* pointer : {m_box, m_hand}) {
        if (pointer)
            pointer->SetVisible(false);
    }
}

void CTutorialsExecutor::AnimatePointers(float dt)
{
    if (m_box && m_box->IsVisible()) {
        // The pulse is clamped at each end before it turns round: at 250 and rising, a dt of 0.04
        // would give 260, so it becomes 255 and falls from then on.
        m_boxPulse += m_boxDirection * kPulseSpeed * dt;
        if (m_boxPulse > kPulseMax) {
            m_boxPulse = kPulseMax;
            m_boxDirection = -1;
        } else if (m_boxPulse < kPulseMin) {
            m_boxPulse = kPulseMin;
            m_boxDirection = 1;
        }
        m_box->SetAlpha(float(int(m_boxPulse)) / 255.0f);
    }
    if (m_hand && m_hand->IsVisible()) {
        const float ratio = m_ports.pixelRatio;
        m_handY += ratio * m_handDirection * kHandSpeed * dt;
        // The hand swings between its base and a point below it; at pixel ratio 2 the travel is 30
        // at a speed of 80.
        if (m_handY >= m_handBaseY + kHandTravel * ratio) {
            m_handY = m_handBaseY + kHandTravel * ratio;
            m_handDirection = -1;
        } else if (m_handY <= m_handBaseY) {
            m_handY = m_handBaseY;
            m_handDirection = 1;
        }
        PlacePointer(m_hand, m_handX, m_handY);
    }
}

// Takes screen units and works on its own copy of the rectangle. With x 100, w 50 and ratio 2, the
// border of 10 gives x 90 and w 70; an extraWidth of 4 adds 8 more, making 78.
void CTutorialsExecutor::DrawBox(GuiRect rect, float extraWidth, float extraHeight, float ratio)
{
    if (!m_box)
        return;
    if (CElement* root = m_box->GetParent())
        root->BringToFront(m_box);
    const float growth = kBoxGrowth * ratio;
    // The box never starts beyond the left or top edge of the screen. Its size is not reduced for
    // that, so it reaches further to the other side instead.
    rect.x = std::max(0.0f, rect.x - growth);
    rect.y = std::max(0.0f, rect.y - growth);
    rect.w += 2 * growth;
    rect.h += 2 * growth;
    if (extraWidth != 0 || extraHeight != 0) {
        rect.w += extraWidth * ratio;
        rect.h += extraHeight * ratio;
    }
    PlacePointer(m_box, rect.x, rect.y);
    // The size needs the same conversion to layout units that PlacePointer makes for the position.
    const float scale = CGuiManager::GetUIScale();
    m_box->SetSize(rect.w / scale, rect.h / scale);
    m_box->SetAlpha(1);
    m_box->SetVisible(true);
    // Starts at full opacity. The first animation step overshoots the maximum, is clamped and
    // turns the pulse downwards.
    m_boxPulse = kPulseMax;
    m_boxDirection = 1;
}

// Centres the hand over the control with its tip slightly inside: for y 200 at ratio 1 the hand's
// top is at 200 - 94 + 5 = 111 and its tip at 205. For y 50 that would be -39, so with height 40
// it goes below, to 50 + 40 - 5 = 85.
void CTutorialsExecutor::PointHandAt(const GuiRect& rect, int handY)
{
    if (!m_hand)
        return;
    const float inset = kBoxGrowth * m_ports.pixelRatio;
    m_handX = rect.x + rect.w / 2 - kHandHalfWidth;
    m_handY = rect.y - kHandHeight + inset + float(handY);
    float flip = 1;
    if (m_handY < 0) {
        // No room above: the hand points up at the control from below.
        m_handY = rect.y + rect.h - inset + float(handY);
        flip = -1;
    }
    // Set each time, because an earlier step may have left the hand flipped.
    m_hand->SetScaleY(flip);
    // AnimatePointers swings the hand from this height, so it must be stored after the side has
    // been chosen.
    m_handBaseY = m_handY;
    m_handDirection = 1;
    PlacePointer(m_hand, m_handX, m_handY);
    m_hand->SetVisible(true);
    if (CElement* root = m_hand->GetParent())
        root->BringToFront(m_hand);
}

void CTutorialsExecutor::PlacePointer(CImage* pointer, float x, float y) const
{
    // Screen units to the layout units of the margin.
    const float scale = CGuiManager::GetUIScale();
    pointer->SetMargin(GuiThickness{x / scale, y / scale, 0, 0});
}
