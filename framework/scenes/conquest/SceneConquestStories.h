#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <string>

class CLabel;
class CRepeater;

// The war course: one row per finished conquest the war report keeps, newest first, and the
// chosen one's course told season by season. Opened without arguments.
class CSceneConquestWarCourse : public CSceneFormBase {
public:
    CSceneConquestWarCourse();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    // The report (by its index in the war report) shown; -1 for none.
    int GetShownReport() const { return m_shown; }
    // Shows the report's course; nothing when it is shown already or is no report.
    void ShowReport(int reportIndex);

private:
    static void GuiEvent_OnBtnSel(CKernel* kernel, CElement* sender, CSceneBase* scene);

    CRepeater* m_rows = nullptr;
    int m_shown = -1;
};

// The closing story of a won conquest or campaign: its picture, title and text, which types itself
// out. "btn_finish" shows the whole text at once; "btn_close" (enabled once the text is whole)
// closes the story and the victory screen under it. Back does nothing. Argument: the story's
// number.
class CSceneConquestVictory : public CSceneFormBase {
public:
    static constexpr float kTypingSeconds = 8;
    static constexpr float kFinishDelay = 2;

    CSceneConquestVictory();

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    bool OnBack(CKernel*) override { return true; }

    // "conquest", "campaign", or empty when the layout's own story stays.
    const std::string& GetKind() const { return m_kind; }

private:
    static void GuiEvent_OnBtnFinish(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnClose(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // The whole text is shown: the close button takes over from the finish button.
    void Finish();
    std::string StoryText() const;

    std::string m_kind;
    int m_story = 0;
    CLabel* m_text = nullptr;
};
