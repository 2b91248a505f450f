#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CLabel;

// The message box "SceneMessageBox": a title, a text and one or two buttons. Its answer goes to
// the screen below it as notify code 9: 10000 to confirm, 10001 to cancel; the close button
// closes it without an answer.
class CSceneMessageBox : public CSceneFormBase {
public:
    static constexpr int kConfirm = 10000;
    static constexpr int kCancel = 10001;

    CSceneMessageBox() : CSceneFormBase("SceneMessageBox") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One bool, OK only (true when absent): then the cancel button is hidden and the confirm
    // button sits in the middle.
    bool OnEntry(const CVarSet& args) override;
    // Cancels when the cancel button shows, else confirms.
    bool OnBack(CKernel* kernel) override;

    // The box's id goes to "MsgBoxId"; the text is a text key (SetText) or shown as given
    // (SetString). Asks that the form is loaded.
    void SetText(int boxId, const char* titleKey, const char* textKey);
    void SetString(int boxId, const char* titleKey, const char* text);

private:
    // Sets the id and the title; the label that shows the text, when the form has one.
    CLabel* SetHeader(int boxId, const char* titleKey);
    // Closes the box and sends the answer to the screen below, if there is one.
    void Answer(int value);

    static void GuiEvent_OnBtnConfirm(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancel(CKernel* kernel, CElement* sender, CSceneBase* scene);
};
