#pragma once

#include "framework/data/DataSystem.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityProgress.h"
#include "protobuf/Game.pb.h"

#include <memory>
#include <utility>
#include <vector>

// The player's progress in a screen test's kernel: a fresh corps and the progress stores as
// entities, filled from a record of unlocked campaigns and held stages. The kernel's entities must
// be released before it goes.
class CScenarioProgress {
public:
    explicit CScenarioProgress(CKernel& kernel)
        : m_context(std::make_unique<CKernelGameContext>(kernel, *CDataSystem::FromKernel(kernel))), m_kernel(kernel)
    {
        m_context->SetCorps(&m_corps);
        m_corps.Init(m_context.get(), true);
        kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(*m_context));
    }

    // Campaigns unlocked and (stage id, stars) held.
    void Load(const std::vector<int>& campaigns, const std::vector<std::pair<int, int>>& stages)
    {
        Game::ProtoBuf::ProgressArgs record;
        for (int campaign : campaigns)
            record.add_campaigns(campaign);
        for (const auto& [id, stars] : stages) {
            Game::ProtoBuf::StageArgs* stage = record.add_stages();
            stage->set_id(id);
            stage->set_star(stars);
        }
        dynamic_cast<CEntityProgress*>(m_kernel.GetEntity("Progress"))->Load(record);
    }

    CCorps& Corps() { return m_corps; }

private:
    std::unique_ptr<CKernelGameContext> m_context;
    CCorps m_corps;
    CKernel& m_kernel;
};
