/*
 * Routes what reaches a screen to the handlers it registered: GUI notifications through one table,
 * server replies through another. Handlers are plain functions, so each gets the screen back as an
 * argument. The screen also owns its form and the list of its property callbacks, which the
 * destructor uses to take them back from the kernel.
 */
#include "framework/scenes/base/SceneFormBase.h"

#include "framework/kernel/GuiEvent.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/scenes/base/SceneMessageBox.h"
#include "gui/elements/Form.h"
#include "utility/Log.h"
#include "utility/Var.h"

CSceneFormBase::~CSceneFormBase()
{
    // Removal passes the same name, function and CSceneBase pointer as AddPropCallBack did, so the
    // kernel stops calling into a destroyed screen.
    if (CKernel* kernel = GetKernel()) {
        for (const auto& [name, callback] : m_propCallbacks)
            kernel->RemovePropCallBack(name.c_str(), callback, static_cast<CSceneBase*>(this));
    }
}

bool CSceneFormBase::OnGuiEvent(const CGuiEvent& event)
{
    if (event.type != GUI_EVENT_NOTIFY)
        return false;
    return DispatchGuiEvent(event.code, event.sender, event.value);
}

bool CSceneFormBase::IsOutsideForm(float x, float y) const
{
    const CElement* form = m_form.Get();
    // Without a form no point counts as outside, so the answer is false.
    return form && !form->HitTestTree(x, y);
}

void CSceneFormBase::SetTitle(const std::string& textKey)
{
    if (auto* form = dynamic_cast<CForm*>(m_form.Get()))
        form->SetTitle(textKey);
}

void CSceneFormBase::RegisterGuiEvent(int code, const std::string& key, GuiEventHandler handler)
{
    m_guiTable.Register(code, key, handler);
}

bool CSceneFormBase::DispatchGuiEvent(int code, CElement* sender, int value)
{
    return m_guiTable.Dispatch(GetKernel(), this, code, sender, value);
}

void CSceneFormBase::RegisterReplyHandler(int commandId, NetReplyHandler handler)
{
    m_replyTable.emplace(commandId, handler);
}

bool CSceneFormBase::DispatchNetReply(int commandId, const uint8_t* body, int length)
{
    const auto found = m_replyTable.find(commandId);
    // A null handler counts as none, so the reply is reported as unhandled.
    if (found == m_replyTable.end() || !found->second)
        return false;
    found->second(GetKernel(), commandId, body, length, this);
    return true;
}

void CSceneFormBase::AddPropCallBack(const char* name, PropertyCallback callback)
{
    // The kernel refuses a pair it has already; remembering it twice would remove it twice.
    if (GetKernel()->AddPropCallBack(name, callback, static_cast<CSceneBase*>(this)))
        m_propCallbacks.emplace_back(name, callback);
}

bool CSceneFormBase::LoadForm(const std::string& layoutId, bool centred)
{
    if (!m_form.Load(GetKernel(), layoutId, centred))
        return false;
    OnFormLoaded();
    return true;
}

void CSceneFormBase::ShowForm(bool show)
{
    // Hiding keeps the form loaded; its controls can still be found.
    if (CElement* form = m_form.Get())
        show ? form->Show() : form->Hide();
}

namespace {

CSceneMessageBox* OpenMessageBox(CKernel* kernel, bool okOnly)
{
    CVarSet args;
    args.AddBool(okOnly);
    auto* box = dynamic_cast<CSceneMessageBox*>(kernel->OpenScene("SceneMessageBox", args));
    // A box that opened without its form has nowhere to show text, so it counts as failed and the
    // callers skip setting any.
    if (!box || !box->GetForm()) {
        LogError("the message box could not be shown");
        return nullptr;
    }
    return box;
}

} // namespace

void CSceneFormBase::ShowMessageBox(int boxId, const char* titleKey, const char* bodyKey, bool okOnly)
{
    if (CSceneMessageBox* box = OpenMessageBox(GetKernel(), okOnly))
        box->SetText(boxId, titleKey, bodyKey);
}

void CSceneFormBase::ShowMessageBoxString(int boxId, const char* titleKey, const char* body, bool okOnly)
{
    if (CSceneMessageBox* box = OpenMessageBox(GetKernel(), okOnly))
        box->SetString(boxId, titleKey, body);
}

void CSceneFormBase::RequestServerTime()
{
    if (!m_serverTimeHandlerAdded) {
        // Registered before the request goes out, so that the reply finds its handler; the flag
        // keeps later requests from registering again.
        RegisterReplyHandler(Varnel::Protobuf::GetUTCTime, OnServerTimeReply);
        m_serverTimeHandlerAdded = true;
    }
    if (GetKernel()->SendRequest(Varnel::Protobuf::GetUTCTime, nullptr, this, true))
        return;
    LogInfo("\"%s\" asked for the server's time, but the game has no server connection", GetName().c_str());
    // Runs before RequestServerTime returns, so a screen must be ready for this call while it is
    // still asking.
    OnServerTimeUnavailable();
}

void CSceneFormBase::OnServerTimeReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase* scene)
{
    Varnel::Protobuf::IntRtArgs reply;
    // Parsing is tested first, so the code is read only from a reply that could be decoded.
    if (!reply.ParseFromArray(body, length) || reply.code() != Varnel::Protobuf::OK) {
        static_cast<CSceneFormBase*>(scene)->OnServerTimeUnavailable();
        return;
    }
    // The kernel's clock is set first, so OnServerTime can already rely on it.
    kernel->SetServerTime(reply.value());
    static_cast<CSceneFormBase*>(scene)->OnServerTime(reply.value());
}

void CSceneFormBase::GuiEvent_OnBtnClose(CKernel* kernel, CElement*, CSceneBase* scene)
{
    kernel->CloseSceneInstance(scene);
}
