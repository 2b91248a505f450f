#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/IFrameDevice.h"

// The kernel system "RenderSystem": sets the graphics device up over the kernel's screen metrics
// at start-up, releases it at the end, and begins and ends the kernel's frames on it. It needs a
// current GL context from Init to Exit.
class CRenderSystem : public IEntity, public IFrameDevice {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    void BeginFrame() override;
    void ResetViewTransform() override;
    void FillScreen(float alpha) override;
    void EndFrame() override;
    void OnScreenResized(CKernel* kernel) override;
};
