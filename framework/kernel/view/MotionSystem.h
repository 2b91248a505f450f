#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/IFightNumbers.h"
#include "framework/kernel/view/FightNumbers.h"

#include <cstdint>
#include <memory>

// The kernel system "MotionSystem": ticks every particle effect, draws effect layer 0 under the
// screens (the GUI draws layer 2 itself) and owns the fight numbers. The kernel draws it after
// every entity.
class CMotionSystem : public IEntity, public IFightNumbers {
public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    void AddFightNumber(const char* text, uint32_t colour, float x, float y, float delay) override;
    // Null outside Init and Exit.
    CFightNumbers* GetFightNumbers() const { return m_fightNumbers.get(); }

private:
    std::unique_ptr<CFightNumbers> m_fightNumbers;
};
