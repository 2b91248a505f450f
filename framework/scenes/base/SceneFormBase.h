#pragma once

#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/scenes/base/SceneForm.h"
#include "framework/scenes/base/SceneGuiTable.h"
#include "utility/Assert.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// (kernel, command id, the reply's body bytes, their length, the screen that registered it).
using NetReplyHandler = void (*)(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);

// The base of the game's screens: a screen fills its tables in Init (GUI handlers by notify code
// and control id, server replies by command id, property callbacks, scene events), loads its form
// in OnEntry and finds its controls by id. Whatever it registered goes with it: a screen never
// unregisters anything by hand. Property callbacks and scene events get the screen as a
// CSceneBase pointer in their user data.
class CSceneFormBase : public CSceneBase {
public:
    ~CSceneFormBase() override;

    // Unloads the form.
    void OnExit() override { UnloadForm(); }
    // A notification goes to DispatchGuiEvent; anything else is not handled.
    bool OnGuiEvent(const CGuiEvent& event) override;
    bool IsOutsideForm(float x, float y) const override;
    // Shows the key through the form's title; only while a form is loaded.
    virtual void SetTitle(const std::string& textKey);
    // The server's time, in seconds since 1970, after RequestServerTime.
    virtual void OnServerTime(int64_t /*seconds*/) {}
    // RequestServerTime got no time: no server, or a failed answer.
    virtual void OnServerTimeUnavailable() {}

    CElement* GetForm() const { return m_form.Get(); }
    // Asks that a form is loaded. Null when no control has the id, and null (reported) when the
    // control under the id is not a T.
    template <class T> T* GetControl(const std::string& id) const
    {
        RK_ASSERT(nullptr != m_form.Get());
        return m_form.Control<T>(id);
    }

    void RegisterGuiEvent(int code, const std::string& key, GuiEventHandler handler);
    bool DispatchGuiEvent(int code, CElement* sender, int value);
    // One handler per command; a second registration keeps the first.
    void RegisterReplyHandler(int commandId, NetReplyHandler handler);
    bool DispatchNetReply(int commandId, const uint8_t* body, int length) override;
    // With the kernel (an int or float property calls it at once with its value), remembered
    // for removal.
    void AddPropCallBack(const char* name, PropertyCallback callback);

    bool LoadForm(const std::string& layoutId, bool centred);
    // After a form has loaded: what every form of a kind of screen shows from the start.
    virtual void OnFormLoaded() {}
    void UnloadForm() { m_form.Unload(); }
    void ShowForm(bool show);

    // Opens the message box over this screen; the answer comes back to the screen below the box
    // (normally this one) as notify code 9 with 10000 (confirm) or 10001 (cancel), and the box's
    // id is in the property "MsgBoxId". The body is a text key, or given as shown.
    void ShowMessageBox(int boxId, const char* titleKey, const char* bodyKey, bool okOnly);
    void ShowMessageBoxString(int boxId, const char* titleKey, const char* body, bool okOnly);
    // Asks the server for its time, silently; a good answer sets the kernel's server time and
    // calls OnServerTime, anything else (no server, a failed answer) OnServerTimeUnavailable.
    void RequestServerTime();

    // Closes the screen that received the click; screens register it for their close buttons.
    static void GuiEvent_OnBtnClose(CKernel* kernel, CElement* sender, CSceneBase* scene);

protected:
    explicit CSceneFormBase(std::string name) : CSceneBase(std::move(name)) {}

    CSceneForm& Form() { return m_form; }

private:
    static void OnServerTimeReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);

    CSceneForm m_form;
    CSceneGuiTable m_guiTable;
    std::unordered_map<int, NetReplyHandler> m_replyTable;
    std::vector<std::pair<std::string, PropertyCallback>> m_propCallbacks;
    bool m_serverTimeHandlerAdded = false;
};
