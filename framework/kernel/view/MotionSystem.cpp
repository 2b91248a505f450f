/*
 * Passes the kernel's update and draw calls on to the shared effect manager and to the fight
 * numbers this system owns. The numbers exist from Init to Exit, and outside that span the calls
 * that need them do nothing.
 */
#include "framework/kernel/view/MotionSystem.h"

#include "core/effects/rkEffectManager.h"
#include "framework/kernel/IRotatedView.h"
#include "framework/kernel/Kernel.h"

namespace {

constexpr int kMapEffectLayer = 0;

// The map's view the fight numbers follow; null without a camera.
const IRotatedView* MapView(CKernel* kernel)
{
    // The cast gives null for a missing entity as well as for one without a rotated view. The
    // lookup is repeated in each call, so no camera pointer is kept between frames.
    return dynamic_cast<const IRotatedView*>(kernel->GetEntity("Camera"));
}

} // namespace

bool CMotionSystem::Init(CKernel*)
{
    m_fightNumbers = std::make_unique<CFightNumbers>();
    m_fightNumbers->Init();
    return true;
}

bool CMotionSystem::Exit(CKernel*)
{
    m_fightNumbers.reset();
    return true;
}

void CMotionSystem::Update(CKernel* kernel, float dt)
{
    rkEffectManager::GetInstance().Update(dt);
    if (m_fightNumbers)
        m_fightNumbers->Update(dt, MapView(kernel));
}

void CMotionSystem::Render(CKernel* kernel)
{
    rkEffectManager::GetInstance().DrawLayer(kMapEffectLayer);
    if (m_fightNumbers)
        m_fightNumbers->Render(MapView(kernel));
}

void CMotionSystem::AddFightNumber(const char* text, uint32_t colour, float x, float y, float delay)
{
    if (m_fightNumbers)
        m_fightNumbers->Add(text, colour, x, y, delay);
}
