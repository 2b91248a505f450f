#pragma once

class CKernel;

// The graphics device as the kernel's frame uses it. The kernel links no drawing code: the render
// system, which does, implements it.
class IFrameDevice {
public:
    virtual void BeginFrame() = 0;
    // Offset 0 and scale 1, so that screens and the GUI draw in design units after the map.
    virtual void ResetViewTransform() = 0;
    // The whole design area in the device's fade colour at alpha 0 to 1.
    virtual void FillScreen(float alpha) = 0;
    virtual void EndFrame() = 0;
    // The kernel's screen metrics changed (a window was resized).
    virtual void OnScreenResized(CKernel* kernel) = 0;

protected:
    ~IFrameDevice() = default;
};
