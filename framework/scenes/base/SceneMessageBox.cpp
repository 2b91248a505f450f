/*
 * Puts a question over another screen and hands the choice back to it. The confirm and cancel
 * buttons and the back key all end in Answer, which closes the box and passes the value to the
 * screen that the closing returns.
 */
#include "framework/scenes/base/SceneMessageBox.h"

#include "gui/controls/Label.h"
#include "utility/Var.h"

bool CSceneMessageBox::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_confirm", GuiEvent_OnBtnConfirm);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_cancel", GuiEvent_OnBtnCancel);
    return true;
}

bool CSceneMessageBox::OnEntry(const CVarSet& args)
{
    const bool okOnly = args.Count() < 1 || args.GetBool(0);
    // A form that is already loaded stays as it is, buttons included.
    if (GetForm() || !LoadForm("form_messagebox", true) || !GetForm())
        return true;
    if (!okOnly)
        return true;
    if (CElement* cancel = GetControl<CElement>("btn_cancel"))
        cancel->Hide();
    if (CElement* confirm = GetControl<CElement>("btn_confirm")) {
        // The margins are cleared so that those of the two-button layout do not carry over into
        // the centred one.
        confirm->SetMargin({0, 0, 0, 0});
        confirm->SetHAlign(GUI_ALIGN_CENTER);
    }
    return true;
}

bool CSceneMessageBox::OnBack(CKernel*)
{
    const CElement* cancel = GetForm() ? GetControl<CElement>("btn_cancel") : nullptr;
    // Without a form or a cancel button, going back counts as confirming.
    Answer(cancel && cancel->IsVisible() ? kCancel : kConfirm);
    return true;
}

void CSceneMessageBox::SetText(int boxId, const char* titleKey, const char* textKey)
{
    RK_ASSERT(NULL != GetForm());
    if (CLabel* info = SetHeader(boxId, titleKey))
        info->SetText(textKey ? textKey : "");
}

void CSceneMessageBox::SetString(int boxId, const char* titleKey, const char* text)
{
    RK_ASSERT(NULL != GetForm());
    if (CLabel* info = SetHeader(boxId, titleKey))
        info->SetString(text ? text : "");
}

CLabel* CSceneMessageBox::SetHeader(int boxId, const char* titleKey)
{
    // The answer says only 10000 or 10001, so this variable is what tells one box from another.
    GetKernel()->SetInt("MsgBoxId", boxId);
    SetTitle(titleKey ? titleKey : "");
    return GetControl<CLabel>("lbl_info");
}

void CSceneMessageBox::Answer(int value)
{
    CSceneBase* below = GetKernel()->CloseSceneInstance(this);
    // The null sender makes the value itself the key. A screen below of another kind, or none,
    // gets no answer.
    if (auto* screen = dynamic_cast<CSceneFormBase*>(below))
        screen->DispatchGuiEvent(GUI_NOTIFY_CODE, nullptr, value);
}

void CSceneMessageBox::GuiEvent_OnBtnConfirm(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneMessageBox*>(scene)->Answer(kConfirm);
}

void CSceneMessageBox::GuiEvent_OnBtnCancel(CKernel*, CElement*, CSceneBase* scene)
{
    auto* pThis = static_cast<CSceneMessageBox*>(scene);
    // Gone at once, not at the end of the frame: the answer may open another box.
    pThis->ShowForm(false);
    pThis->Answer(kCancel);
}
