/*
 * Forwards the kernel's frame calls to the shared graphics device and keeps no state of its own.
 * Start-up and a screen resize both go through InitDevice, which reads the sizes, orientation and
 * layout flags afresh, so the kernel must hold its new metrics before OnScreenResized is called.
 */
#include "framework/kernel/view/RenderSystem.h"

#include "core/graphics/rkGraphics.h"
#include "framework/kernel/Kernel.h"

namespace {

void InitDevice(const CKernel& kernel)
{
    const KernelSize design = kernel.GetDesignSize();
    const KernelSize screen = kernel.GetScreenSize();
    rkGraphics::GetInstance().Init(design.width, design.height, kernel.GetOrientation(), screen.width, screen.height,
                                   kernel.IsRetina(), kernel.IsPadLayout());
}

} // namespace

bool CRenderSystem::Init(CKernel* kernel)
{
    InitDevice(*kernel);
    return true;
}

bool CRenderSystem::Exit(CKernel*)
{
    rkGraphics::GetInstance().Release();
    return true;
}

void CRenderSystem::BeginFrame()
{
    rkGraphics::GetInstance().BeginFrame();
}

void CRenderSystem::ResetViewTransform()
{
    // No offset and a scale of 1 on both axes.
    rkGraphics::GetInstance().SetViewTransform(0, 0, 1, 1);
}

void CRenderSystem::FillScreen(float alpha)
{
    rkGraphics::GetInstance().FillScreen(alpha);
}

void CRenderSystem::EndFrame()
{
    rkGraphics::GetInstance().EndFrame();
}

void CRenderSystem::OnScreenResized(CKernel* kernel)
{
    InitDevice(*kernel);
}
