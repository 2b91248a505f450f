#pragma once

#include "framework/data/DataSystem.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "protobuf/Game.pb.h"

#include <memory>
#include <string>
#include <vector>

// The kernel's game context with a clock the test sets: the shop's rotation runs on it.
class CFixedClockContext : public CKernelGameContext {
public:
    using CKernelGameContext::CKernelGameContext;
    int64_t GetServerTime() const override { return now; }

    int64_t now = 1'800'000'000;
};

// The player's headquarters in a screen test's kernel: a new corps with its banks, the progress
// stores and the headquarters entity that saves them into the test's documents folder. The
// kernel's entities must be released before it goes.
class CHeadquartersFixture {
public:
    explicit CHeadquartersFixture(CKernel& kernel)
        : m_context(std::make_unique<CFixedClockContext>(kernel, *CDataSystem::FromKernel(kernel)))
    {
        m_context->SetCorps(&m_corps);
        m_corps.Init(m_context.get(), true);
        kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(*m_context));
        kernel.AddEntity("Headquarters",
                         std::make_unique<CEntityHeadquarters>(*m_context, [] { return std::string("test-device"); }));
        m_progress = dynamic_cast<CEntityProgress*>(kernel.GetEntity("Progress"));
        m_headquarters = dynamic_cast<CEntityHeadquarters*>(kernel.GetEntity("Headquarters"));
        m_headquarters->Load();
    }

    // The campaigns the progress record holds unlocked.
    void UnlockCampaigns(const std::vector<int>& campaigns)
    {
        Game::ProtoBuf::ProgressArgs record;
        for (int campaign : campaigns)
            record.add_campaigns(campaign);
        m_progress->Load(record);
    }

    CCorps& Corps() { return m_corps; }
    CFixedClockContext& Context() { return *m_context; }

private:
    std::unique_ptr<CFixedClockContext> m_context;
    CCorps m_corps;
    CEntityProgress* m_progress = nullptr;
    CEntityHeadquarters* m_headquarters = nullptr;
};
