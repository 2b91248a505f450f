#include "framework/kernel/view/MotionSystem.h"

#include "core/effects/rkEffectManager.h"
#include "framework/kernel/IRotatedView.h"
#include "framework/kernel/Kernel.h"

namespace {

constexpr int kMapEffectLayer = 0;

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
        m_fightNumbers->Update(dt, dynamic_cast<const IRotatedView*>(kernel->GetEntity("Camera")));
}

void CMotionSystem::Render(CKernel* kernel)
{
    rkEffectManager::GetInstance().DrawLayer(kMapEffectLayer);
    if (m_fightNumbers)
        m_fightNumbers->Render(dynamic_cast<const IRotatedView*>(kernel->GetEntity("Camera")));
}

void CMotionSystem::AddFightNumber(const char* text, uint32_t colour, float x, float y, float delay)
{
    if (m_fightNumbers)
        m_fightNumbers->Add(text, colour, x, y, delay);
}
