/*
 * Checks that effects asked of the kernel are read from XML files through the bridge installed in
 * it. AddEffect puts the effect on a numbered layer of the shared rkEffectManager and gives back a
 * raw pointer, while CreateEffect gives back an rkEffectPtr that is on none of the layers counted
 * here. The fixture installs the file utilities and the bridge before a test and empties the
 * shared manager and library after it.
 */
#include "platform/linux/rkEffectManagerBridge.h"

#include "core/rkEffect.h"
#include "core/rkEffectLibrary.h"
#include "core/rkEffectManager.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

// The kernel with the shell's effect bridge, reading the effects of the repository's data folder.
class EffectBridgeTest : public testing::Test {
protected:
    EffectBridgeTest() : m_kernel(CKernelRegistration())
    {
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_DATA_DIR, m_documents.Path()}));
        m_kernel.SetEffectBridge(std::make_unique<rkEffectManagerBridge>());
    }
    ~EffectBridgeTest() override
    {
        // Both singletons live on after the fixture, so an effect left here would still be counted
        // by GetEffectCount in a later test.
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
    EXPECT_EQ(manager.GetEffectCount(0) + manager.GetEffectCount(1) + manager.GetEffectCount(2), 1)
        << "a created effect belongs to its caller, not to a layer";
}

TEST_F(EffectBridgeTest, AnEffectThatCannotBeLoadedIsNullAndReported)
{
    LogCapture log;
    EXPECT_EQ(m_kernel.AddEffect(0, "effect_missing.xml"), nullptr);
    EXPECT_EQ(m_kernel.CreateEffect("effect_missing.xml"), nullptr);
    // The reported path shows that "effect/" is put before the bare file name the caller gave.
    EXPECT_TRUE(log.Reported("effect/effect_missing.xml"));
    EXPECT_EQ(rkEffectManager::GetInstance().GetEffectCount(0), 0);
}

TEST(EffectBridgeWithoutShell, AKernelWithoutBridgeMakesNoEffect)
{
    CKernel kernel{CKernelRegistration()};
    EXPECT_EQ(kernel.AddEffect(0, "effect_rain.xml"), nullptr);
    EXPECT_EQ(kernel.CreateEffect("effect_rain.xml"), nullptr);
}

} // namespace
