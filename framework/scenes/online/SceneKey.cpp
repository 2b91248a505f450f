/*
 * Sends a coupon code and gives what the server grants for it. Apply sends the code, covers the
 * screen with SceneConnect and sets m_waiting; the wait ends with a reply or with the time-out in
 * Update. The time-out leaves this screen open, so a reply can still come afterwards. An accepted
 * code is then honoured all the same, while a late refusal is ignored.
 */
#include "framework/scenes/online/SceneKey.h"

#include "framework/game/RequestSenders.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "framework/scenes/online/CouponGrant.h"
#include "gui/controls/EditBox.h"
#include "utility/Log.h"

namespace Protocol = Varnel::Protobuf;

bool CSceneKey::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_apply", GuiEvent_OnBtnApply);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "edit_key", GuiEvent_OnEditKey);
    RegisterReplyHandler(Protocol::Coupon, OnCouponReply);
    return true;
}

bool CSceneKey::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_key", true))
        return true;
    m_editKey = GetControl<CEditBox>("edit_key");
    if (m_editKey)
        m_editKey->SetMaxLength(kMaxCodeLength);
    return true;
}

void CSceneKey::OnExit()
{
    // The keyboard may have been opened on the edit box, so it is closed while the form still
    // exists. The pointer is cleared after the unload so that it cannot be used on a control that
    // is gone.
    GetKernel()->CloseKeyboard();
    UnloadForm();
    m_editKey = nullptr;
}

void CSceneKey::GuiEvent_OnBtnApply(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneKey*>(scene)->Apply();
}

void CSceneKey::GuiEvent_OnEditKey(CKernel* kernel, CElement*, CSceneBase* scene)
{
    if (CEditBox* edit = static_cast<CSceneKey*>(scene)->m_editKey)
        kernel->OpenKeyboard(edit);
}

void CSceneKey::Apply()
{
    CKernel* kernel = GetKernel();
    const std::string code = m_editKey ? m_editKey->GetText() : std::string();
    // Applying with nothing typed, or with no edit box in the form, works as closing the screen.
    if (code.empty()) {
        kernel->CloseSceneInstance(this);
        return;
    }
    // Without a server the request fails at once and its answer ends the wait.
    if (!SendCoupon(*kernel, code, this))
        LogInfo("coupon: the code could not be sent");
    m_waitTime = 0;
    m_waiting = true;
    kernel->OpenScene("SceneConnect", CVarSet());
}

void CSceneKey::Update(CKernel* kernel, float dt)
{
    if (!m_waiting)
        return;
    // Adds up frame times, so the limit is reached in the first update where the sum is at least
    // kWaitSeconds.
    m_waitTime += dt;
    if (m_waitTime < kWaitSeconds)
        return;
    m_waitTime = 0;
    // Cleared so that the time-out is told once, and so that OnReply sees a reply arriving after
    // it as late.
    m_waiting = false;
    kernel->CloseScene("SceneConnect");
    ShowMessageBox(0, "information", "connectingfail", true);
}

void CSceneKey::OnCouponReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase* scene)
{
    // Looked up first because the time-out may already have closed it.
    if (kernel->FindScene("SceneConnect"))
        kernel->CloseScene("SceneConnect");
    static_cast<CSceneKey*>(scene)->OnReply(body, length);
}

void CSceneKey::OnReply(const uint8_t* body, int length)
{
    CKernel* kernel = GetKernel();
    // Has to be read before m_waiting is cleared on the next line, or every reply would look late.
    const bool late = !m_waiting;
    m_waiting = false;
    m_waitTime = 0;
    Protocol::CouponArgs reply;
    const Protocol::ResultCode code = reply.ParseFromArray(body, length) ? reply.code() : Protocol::RequestFailed;
    if (code == Protocol::OK) {
        // Late or not, the server has spent the code: the grant is given, and this screen (with
        // the notice of the time-out above it) goes.
        kernel->CloseSceneInstance(this);
        // The braces fill CouponGrant by position: medals, general, gold, item code. All four are
        // ints, so reordering the struct would still compile and mix up the rewards. An item code
        // of 5003 means 3 of item 5.
        const int general = GiveCouponGrant(
            *kernel, {reply.medaladjust(), reply.commander(), reply.res1adjust(), reply.res2adjust()});
        // Zero means no general was newly added, so there is nothing to announce even though other
        // rewards may have been given.
        if (general != 0)
            CSceneHintNewHead::Announce(kernel, CSceneHintNewHead::KIND_GENERAL, general);
        return;
    }
    // The player has been told that no answer came; a refusal after that changes nothing.
    if (late)
        return;
    // Used and unknown codes have their own texts; any other failure, an unreadable body included,
    // gets the general one.
    if (code == Protocol::CouponCodeUsed)
        ShowMessageBox(0, "remind", "exchange_error_6", true);
    else if (code == Protocol::CouponCodeNotExist)
        ShowMessageBox(0, "remind", "exchange_error_5", true);
    else
        ShowMessageBox(0, "remind", "exchange_error_other", true);
}
