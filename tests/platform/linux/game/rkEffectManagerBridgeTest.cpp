/*
 * Tests how a kernel makes, starts and stops effects through the bridge installed in it. The
 * kernel hands a file name to the bridge, and the effect ends up either on a layer of the global
 * effect manager or with the caller. Most checks therefore count the effects on a layer, after
 * advancing the manager by hand where particles must be born or die. The weather output is tested
 * on top of the same path, and a last test shows a kernel with no bridge.
 */
#include "platform/linux/game/rkEffectManagerBridge.h"

#include "core/effects/rkEffect.h"
#include "core/effects/rkEffectDef.h"
#include "core/effects/rkEffectLibrary.h"
#include "core/effects/rkEffectManager.h"
#include "core/effects/rkParticleEmitter.h"
#include "framework/game/KernelWeatherOutput.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

// The kernel with the shell's effect bridge, reading the effects of the repository's data folder.
class EffectBridgeTest : public testing::Test {
protected:
    // The kernel is built from an empty registration, before the file utilities are installed in
    // the body. That order works because effect files are read only when a test asks for an
    // effect.
    EffectBridgeTest() : m_kernel(CKernelRegistration())
    {
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, m_documents.Path()}));
        m_kernel.SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
    }
    ~EffectBridgeTest() override
    {
        // The manager and the library are global and outlive the fixture. Without clearing,
        // effects left on a layer would be counted by the next test.
        rkEffectManager::GetInstance().Clear();
        rkEffectLibrary::GetInstance().Clear();
        rkFileUtils::SetInstance(nullptr);
    }

    TempDirectory m_documents;
    CKernel m_kernel;
};

TEST_F(EffectBridgeTest, TheKernelMakesEffectsOfTheEffectFolderOnALayerOrForItsCaller)
{
    rkEffectManager& manager = rkEffectManager::GetInstance();
    rkEffect* rain = m_kernel.AddEffect(2, "effect_rain.xml");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(manager.GetEffectCount(2), 1);
    EXPECT_TRUE(rain->IsAutoRemove());

    rkEffectPtr snow = m_kernel.CreateEffect("effect_snow.xml");
    ASSERT_NE(snow, nullptr);
    EXPECT_GT(snow->GetEmitterCount(), 0);
    // The sum is still 1 because the rain on layer 2 is the only effect the manager holds.
    EXPECT_EQ(manager.GetEffectCount(0) + manager.GetEffectCount(1) + manager.GetEffectCount(2), 1)
        << "a created effect belongs to its caller, not to a layer";
}

TEST_F(EffectBridgeTest, AnEffectThatCannotBeLoadedIsNullAndReported)
{
    LogCapture log;
    EXPECT_EQ(m_kernel.AddEffect(0, "effect_missing.xml"), nullptr);
    EXPECT_EQ(m_kernel.CreateEffect("effect_missing.xml"), nullptr);
    // Callers pass the bare file name; the reported path shows that the effect folder is put in
    // front of it.
    EXPECT_TRUE(log.Reported("effect/effect_missing.xml"));
    EXPECT_EQ(rkEffectManager::GetInstance().GetEffectCount(0), 0);
}

TEST_F(EffectBridgeTest, ALayerEffectIsStartedAndStoppedThroughTheBridgeWhileItIsOnItsLayer)
{
    rkEffectManager& manager = rkEffectManager::GetInstance();
    IEffectBridge& bridge = *m_kernel.GetEffectBridge();
    rkEffect* rain = m_kernel.AddEffect(0, "effect_rain.xml");
    ASSERT_NE(rain, nullptr);
    // The last two numbers set the size of the emitting area: 1500 is read back below as the first
    // shape size.
    bridge.StartEffect(rain, 100.0f, 50.0f, 0.5f, 1500.0f, 900.0f);
    EXPECT_TRUE(rain->GetEmitter(0).IsEmitting());
    EXPECT_FLOAT_EQ(rain->GetEmitter(0).GetDefinition()->shapeSize[0], 1500.0f);
    manager.Update(0.5f);
    EXPECT_GT(rain->GetEmitter(0).GetLiveCount(), 0);

    bridge.StopEffect(rain, false);
    EXPECT_FALSE(rain->GetEmitter(0).IsEmitting());
    EXPECT_EQ(manager.GetEffectCount(0), 1) << "its particles are left to finish";

    rkEffect* snow = m_kernel.AddEffect(0, "effect_snow.xml");
    ASSERT_NE(snow, nullptr);
    bridge.StartEffect(snow, 0.0f, 0.0f, 1.0f, 10.0f, 10.0f);
    // Stopping with true removes the effect at once, taking the layer from two effects to one,
    // whereas false above only ended the emission.
    bridge.StopEffect(snow, true);
    EXPECT_EQ(manager.GetEffectCount(0), 1) << "cleared, it leaves its layer at once";
    // The pointer is stale now: the bridge must not touch it.
    bridge.StartEffect(snow, 0.0f, 0.0f, 1.0f, 10.0f, 10.0f);
    bridge.StopEffect(snow, true);
    EXPECT_EQ(manager.GetEffectCount(0), 1);
}

TEST_F(EffectBridgeTest, TheWeatherShowsOneEffectAtATimeOnTheLowestLayer)
{
    rkEffectManager& manager = rkEffectManager::GetInstance();
    CKernelWeatherOutput output(m_kernel);
    output.StartEffect("effect_rain.xml");
    ASSERT_EQ(manager.GetEffectCount(0), 1);
    // The rain needs time to produce drops; they are what keeps it on the layer after the snow
    // replaces it.
    manager.Update(0.5f);
    output.StartEffect("effect_snow.xml");
    EXPECT_EQ(manager.GetEffectCount(0), 2) << "the rain's drops are left to fall";
    // Only the current effect, the snow, is cleared; the rain was already stopped when the snow
    // started and finishes by itself.
    output.StopEffect(true);
    EXPECT_EQ(manager.GetEffectCount(0), 1) << "the snow is cleared away at once";
    // At most 300 steps of 0.1 seconds, or 30 simulated seconds, so an effect that never dies
    // fails the check below instead of hanging the test.
    for (int frame = 0; frame < 300 && manager.GetEffectCount(0) > 0; ++frame)
        manager.Update(0.1f);
    EXPECT_EQ(manager.GetEffectCount(0), 0) << "the stopped rain dies once its drops have fallen";
    // Nothing is left to stop, and this kernel has no audio system: nothing happens.
    output.StopEffect(true);
    output.PlaySound("audio/sfx_snow.wav", false);
    output.StopLoopingSounds();
}

TEST(EffectBridgeWithoutShell, AKernelWithoutBridgeMakesNoEffect)
{
    // This test does without the fixture, whose constructor would install a bridge. With none,
    // both calls must answer null.
    CKernel kernel{CKernelRegistration()};
    EXPECT_EQ(kernel.AddEffect(0, "effect_rain.xml"), nullptr);
    EXPECT_EQ(kernel.CreateEffect("effect_rain.xml"), nullptr);
}

} // namespace
