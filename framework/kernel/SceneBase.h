#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/IEvent.h"
#include "framework/kernel/SceneEventRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

class CVarSet;
struct CGuiEvent;

// Base of every screen. The scene manager creates a screen by name, sets its kernel, calls Init
// and OnEntry, keeps it in its list while it is open and pops it with OnExit, Exit and delete.
class CSceneBase : public IEntity, public IEvent {
public:
    // Leaves nothing behind: its timers and scene-event registrations go with it.
    ~CSceneBase() override;

    // Called right after Init with the arguments given to the open.
    virtual bool OnEntry(const CVarSet& args) = 0;
    virtual void OnExit() {}
    // The loading screen has revealed this screen.
    virtual void OnLoadingFinished() {}
    // Screens above this one were popped; the name is the last popped screen's.
    virtual void OnReturn(const std::string& /*poppedName*/) {}

    void OnZoom(CKernel*, float, float) override {}
    void OnTouchBegan(CKernel*, int, float, float) override {}
    void OnTouchMoved(CKernel*, int, float, float) override {}
    void OnTouchEnded(CKernel*, int, float, float) override {}
    // Asked when a touch begins outside the form and its visible parts; false hands the touch to
    // OnTouchBegan as well. A popup closes itself here; the base stops the touch.
    bool OnTouchOutsideForm(CKernel*) override { return true; }
    // True when the screen has a form and the point (design points) misses it and every visible
    // part of it. A screen without a form has nothing to miss.
    virtual bool IsOutsideForm(float /*x*/, float /*y*/) const { return false; }
    // Closes this screen.
    bool OnBack(CKernel* kernel) override;
    void OnPause(CKernel*) override {}
    void OnResume(CKernel*) override {}
    // The screen changed size (a resized window). Forms are laid out again by the GUI; a screen
    // that sizes or places something itself from the screen's size does it again here.
    virtual void OnScreenResized(CKernel*) {}

    // A server answer (or RequestFailed) for a request this screen sent; true when the screen
    // has a handler for the command.
    virtual bool DispatchNetReply(int /*commandId*/, const uint8_t* /*body*/, int /*length*/) { return false; }
    // GUI notifications for this screen; true when handled.
    virtual bool OnGuiEvent(const CGuiEvent&) { return false; }
    // Asked while a request that shows the connecting overlay is in flight: true holds clicks and
    // code events back from this screen until it is answered.
    virtual bool BlockInputWhileBusy(CKernel*) { return true; }

    const std::string& GetName() const { return m_name; }
    // Unique for the run: a new screen made where a closed one lay in memory has another serial,
    // so an answer meant for the closed one never reaches it.
    uint64_t GetSerial() const { return m_serial; }
    bool IsClosing() const { return m_closing; }
    void SetClosing() { m_closing = true; }
    // The name of the top screen when the screens were last all closed.
    const std::string& GetPrevSceneName() const { return m_prevSceneName; }
    void SetPrevSceneName(const std::string& name) { m_prevSceneName = name; }

    // Listens to a named event fired through the kernel, with this screen as user data.
    void RegisterEvent(const char* eventName, SceneEventCallback callback);

protected:
    explicit CSceneBase(std::string name) : m_name(std::move(name)) {}

private:
    static uint64_t NextSerial();

    std::string m_name;
    uint64_t m_serial = NextSerial();
    std::string m_prevSceneName;
    bool m_closing = false;
    std::vector<std::string> m_eventNames;
};
