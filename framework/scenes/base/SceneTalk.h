#pragma once

#include "framework/scenes/base/ITalkScene.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class CGUIActionManager;
class CImage;
class CLabel;

// "SceneTalk": a general speaks over the battle, one line at a time; a tap (or the back key)
// shows the next line. After the last line the pending trigger event of the battle goes on (and
// may speak again here); when none does, the box slides away, the screen closes and the battle
// resumes. In the auto-play mode the lines go on by themselves.
class CSceneTalk : public CSceneFormBase, public ITalkScene {
public:
    static constexpr float kSlideSeconds = 0.15f;
    static constexpr float kAutoLineSeconds = 1.5f;

    CSceneTalk() : CSceneFormBase("SceneTalk") {}

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;
    bool OnBack(CKernel* kernel) override;

    void ShowTalk(const std::string& photo, const std::string& name, const std::vector<int>& dialogueIds) override;
    void NextDialogue() override;
    void SetPrompt(std::string_view textKey) override;
    // The camera glides or the box slides: taps wait.
    bool IsBusy() const;
    // The text key of the line shown now.
    const std::string& GetLineKey() const { return m_lineKey; }
    // The text key of the prompt at the foot of the box; empty while none shows.
    const std::string& GetPromptKey() const { return m_promptKey; }

    // By default a tap reads on.
    static constexpr const char* kReadOnPrompt = "talk_next";

private:
    void ShowSpeaker(const std::string& photo, const std::string& name);
    void ShowLine(int dialogueId);
    void Slide(float fromY, float toY);
    void ShowBattleForm(bool shown);
    void ShowPrompt();

    CGUIActionManager* m_actions = nullptr;
    bool m_finished = false;
    bool m_boxIn = false;
    CElement* m_box = nullptr;
    CImage* m_photo = nullptr;
    CLabel* m_content = nullptr;
    CLabel* m_name = nullptr;
    CLabel* m_prompt = nullptr;
    std::string m_promptKey = kReadOnPrompt;
    std::deque<int> m_queue;
    std::string m_lineKey;
    float m_idle = 0.0f;
};

// The text key of a dialogue line, "dialogue_<id>".
std::string DialogueKey(int dialogueId);
