#pragma once

#include "gui/GuiEvent.h"

class CKernel;

// Until the game's screens exist, the window shows the GUI's sample forms: the value controls with
// the edit box (typing goes through the window's keyboard), the scrolling list beside them, and the
// sample pop-up sliding in over both. A click on the pop-up closes it.
class CWindowDemo final : public IEventReceiver {
public:
    // The kernel's GUI system must be running; the demo takes the GUI's notifications.
    void Show(CKernel& kernel);
    int OnEvent(const CGuiEvent& event) override;

private:
    CElement* m_popup = nullptr;
};
