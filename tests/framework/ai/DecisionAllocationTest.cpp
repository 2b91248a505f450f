// The computer players decide one action a frame during a battle: once their lists and path
// finders have grown to the map, a decision allocates nothing. This program counts every
// allocation through the replaceable global operator new (which hands on to malloc, so the
// sanitizers still see every block).
#include "tests/framework/ai/DecisionFixture.h"
#include "tests/framework/battle/CommandFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {


// Allocations made by the decisions after the first few.
long AllocationsOfLaterDecisions(DecisionWorld& w, int battleMode)
{
    constexpr int kWarmUp = 10;
    constexpr int kCounted = 20;
    long counted = 0;
    for (int i = 0; i < kWarmUp + kCounted; ++i) {
        // The same position every time: what was proposed is forgotten, nothing is carried out.
        w.ai.Reset();
        g_allocations = 0;
        g_counting = i >= kWarmUp;
        w.ai.Think(0, battleMode);
        g_counting = false;
        counted += g_allocations;
    }
    return counted;
}

// Keeps a probe's block alive, so that its allocation cannot be left out.
std::vector<int>* volatile g_probe = nullptr;

TEST(ActionAIAllocations, ADecisionOnAPreparedPositionAllocatesNothing)
{
    // The count sees what the program allocates, whoever's allocator lies beneath.
    g_allocations = 0;
    g_counting = true;
    g_probe = new std::vector<int>(16);
    g_counting = false;
    delete g_probe;
    ASSERT_EQ(g_allocations, 2);

    const struct {
        const char* what;
        int strategy;
        int mode;
        int aiMode;
    } cases[] = {
        {"holding armies in a conquest, no production", 201, CEntityBattle::MODE_CONQUEST, 0},
        {"advancing armies in a stage, no production", 201, CEntityBattle::MODE_STAGE, 1},
        {"guarding armies", 201, CEntityBattle::MODE_STAGE, 3},
        {"retreating armies", 201, CEntityBattle::MODE_STAGE, 4},
        {"production of every kind, then the armies", 208, CEntityBattle::MODE_CONQUEST, 2},
    };
    for (const auto& c : cases) {
        DecisionWorld w(kCommandMap);
        w.Build(1, 1, w.blue);
        w.Follow({c.strategy});
        for (int column : {0, 2}) {
            CUnitArmy& army = w.Station(column, 2, CUnitArmy::INFANTRY, w.blue, 3);
            army.SetActed(false);
            army.SetAIMode(c.aiMode);
            army.SetAIRange(4);
        }
        w.Station(4, 1, CUnitArmy::CAVALRY, w.red, 3);
        w.Station(5, 2, CUnitArmy::ARTILLERY, w.red, 3);
        // The position must keep the planner busy: some army acts.
        ASSERT_NE(w.ai.Think(0, c.mode), nullptr) << c.what;
        EXPECT_EQ(AllocationsOfLaterDecisions(w, c.mode), 0) << c.what;
    }
}

} // namespace
