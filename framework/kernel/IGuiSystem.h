#pragma once

#include <string>

class CGUIActionManager;
class CKernel;
class IEventReceiver;

// The GUI system as the kernel and the game system use it; the GUI system, which links the GUI,
// implements it.
class IGuiSystem {
public:
    // Measures, arranges and places every root element at the kernel's resource size.
    virtual void LayoutRoots(CKernel* kernel) = 0;
    // A touch in design points (phase 0 began, 1 moved, 2 ended); true when an element took it.
    virtual bool DispatchTouch(int phase, int touchId, float x, float y) = 0;
    // Who gets the notifications that reach the GUI's root.
    virtual void SetEventReceiver(IEventReceiver* receiver) = 0;
    // Hands that receiver a notification of code 9 with the value and no sender.
    virtual void PostNotification(int value) = 0;
    // The kernel's screen metrics changed (a window was resized).
    virtual void OnScreenResized(CKernel* kernel) = 0;
    // The running UI animations of the screens; null before Init and after Exit.
    virtual CGUIActionManager* GetActionManager() const = 0;
    // Why the layout file gave no layouts, naming the file; empty when it loaded. Without layouts
    // no screen has a form, so the game opens none.
    virtual std::string GetLayoutFault() const { return {}; }

protected:
    ~IGuiSystem() = default;
};
