#pragma once

class CKernel;

// A hook that sees touches before the GUI and the screens (the running tutorial). A true result
// keeps the touch from everybody else.
class ITouch {
public:
    // The kernel deletes a hook still installed at shutdown through this interface.
    virtual ~ITouch() = default;
    virtual bool OnTouchBegan(CKernel* kernel, int touchId, float x, float y) = 0;
    virtual bool OnTouchMoved(CKernel* kernel, int touchId, float x, float y) = 0;
    virtual bool OnTouchEnded(CKernel* kernel, int touchId, float x, float y) = 0;
};
