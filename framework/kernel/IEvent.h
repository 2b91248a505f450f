#pragma once

class CKernel;

// Input and life-cycle notices of the game system and the screens. Coordinates are design-space
// points. Nobody deletes through this interface, so its destructor is protected.
class IEvent {
public:
    // A pinch-zoom step; the first value is read by no implementation.
    virtual void OnZoom(CKernel* kernel, float unused, float delta) = 0;
    virtual void OnTouchBegan(CKernel* kernel, int touchId, float x, float y) = 0;
    virtual void OnTouchMoved(CKernel* kernel, int touchId, float x, float y) = 0;
    virtual void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) = 0;
    // Asked of the top screen when a touch begins outside its form; true stops the touch there.
    virtual bool OnTouchOutsideForm(CKernel* kernel) = 0;
    virtual bool OnBack(CKernel* kernel) = 0;
    // The application goes to the background, and comes back.
    virtual void OnPause(CKernel* kernel) = 0;
    virtual void OnResume(CKernel* kernel) = 0;

protected:
    ~IEvent() = default;
};
