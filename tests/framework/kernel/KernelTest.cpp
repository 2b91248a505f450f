/*
 * Checks the order in which a kernel initialises, updates, draws, releases and shuts down its
 * systems and entities, and the layout it picks for a screen. The fakes write each call to a
 * shared CallLog, and the tests compare its lines, often filtered by a prefix such as "update:".
 * KernelFrameTest starts from a running kernel with a cleared log, while the life tests build
 * their own kernel to see construction and destruction. Updates go by name, whereas drawing and
 * shutdown go by creation order, so the expected lists differ on purpose. The layout tests run one
 * body over a table of screens.
 */
#include "framework/kernel/Kernel.h"

#include "tests/framework/kernel/KernelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A running kernel of fake systems, with "Property" and "Camera" added as entities in that order.
class KernelFrameTest : public testing::Test {
protected:
    KernelFrameTest() : m_kernel(FakeSystems({"TimerSystem", "GameSystem", "GUISystem", "AdSystem"}, m_log))
    {
        // Init comes before the entities are added, so the systems are already running when
        // "Property" and "Camera" join.
        m_kernel.Init(1334, 750, 0, 0, nullptr, 2.0f);
        m_property = AddFake("Property");
        m_camera = AddFake("Camera");
        // Removes the lines of the setup, so that each test sees just what it causes itself.
        m_log.Clear();
    }

    FakeEntity* AddFake(const std::string& name)
    {
        // AddEntity returns the object the kernel holds under that name, which for a repeated name
        // is the earlier one. The cast relies on that object being a FakeEntity.
        return static_cast<FakeEntity*>(m_kernel.AddEntity(name, std::make_unique<FakeEntity>(name, m_log)));
    }

    // Must stay above m_kernel: members are built in this order and destroyed in reverse, and the
    // fakes inside the kernel write to the log until they are deleted.
    CallLog m_log;
    CKernel m_kernel;
    FakeEntity* m_property = nullptr;
    FakeEntity* m_camera = nullptr;
};

TEST_F(KernelFrameTest, SystemsThenEntitiesUpdateInByteOrderOfTheirNames)
{
    m_kernel.Update(0.016f);
    // Upper-case letters sort before lower-case ones: "GUISystem" comes before "GameSystem".
    EXPECT_THAT(m_log.With("update:"),
                ElementsAre("AdSystem", "GUISystem", "GameSystem", "TimerSystem", "Camera", "Property"));
}

TEST_F(KernelFrameTest, EntitiesDrawInCreationOrderUnderTheGui)
{
    m_kernel.Render();
    // Creation order puts "Property" first, although "Camera" updates first. Of the four fake
    // systems, GUISystem alone is drawn.
    EXPECT_THAT(m_log.With("render:"), ElementsAre("Property", "Camera", "GUISystem"));
}

TEST(KernelDrawTest, EntitiesThenMotionEffectsThenScreensThenTheGui)
{
    CallLog log;
    CKernelRegistration registration = FakeSystems({"GUISystem", "MotionSystem", "AudioSystem"}, log);
    registration.AddSystem("SceneManager",
                           [&log] { return std::make_unique<CSceneManager>(FakeScreens({"SceneMain"}, log)); });
    registration.AddEntity("Map", FakeFactory("Map", log));
    CKernel kernel(registration);
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    kernel.OpenScene("SceneMain", CVarSet());
    kernel.Update(0.016f);
    kernel.Render();
    // "AudioSystem" is registered as well but has no line here, because being a system does not by
    // itself mean being drawn.
    EXPECT_THAT(log.With("render:"), ElementsAre("Map", "MotionSystem", "SceneMain", "GUISystem"));
}

TEST_F(KernelFrameTest, EntitiesRunOnScaledTimeAndSystemsDoNot)
{
    m_kernel.SetTimeScale(2.5f);
    m_kernel.Update(0.02f);
    EXPECT_FLOAT_EQ(static_cast<FakeEntity*>(m_kernel.GetSystem("GameSystem"))->lastDt, 0.02f);
    // The camera gets 0.02 * 2.5 = 0.05 seconds, while the system above still gets the unscaled
    // 0.02.
    EXPECT_FLOAT_EQ(m_camera->lastDt, 0.05f);
}

TEST_F(KernelFrameTest, ChildTreesFollowTheirParentInChildOrder)
{
    // The grandchild is added before the second child, and the walk goes depth first: "Camera.1.1"
    // comes before "Camera.2".
    FakeEntity* first = m_camera->AddFakeChild("Camera.1");
    first->AddFakeChild("Camera.1.1");
    m_camera->AddFakeChild("Camera.2");
    m_kernel.Update(0.01f);
    m_kernel.Render();
    EXPECT_THAT(m_log.With("update:"), ElementsAre("AdSystem", "GUISystem", "GameSystem", "TimerSystem", "Camera",
                                                   "Camera.1", "Camera.1.1", "Camera.2", "Property"));
    EXPECT_THAT(m_log.With("render:"),
                ElementsAre("Property", "Camera", "Camera.1", "Camera.1.1", "Camera.2", "GUISystem"));
}

TEST_F(KernelFrameTest, ReleasingAnEntityExitsItsChildrenInChildOrder)
{
    m_camera->AddFakeChild("Camera.1");
    m_camera->AddFakeChild("Camera.2");
    EXPECT_EQ(m_kernel.ReleaseEntity("Camera"), 1);
    // The parent is exited and deleted before its first child exits, so a child's Exit must not
    // use its parent.
    EXPECT_THAT(m_log.Lines(), ElementsAre("exit:Camera", "delete:Camera", "exit:Camera.1", "delete:Camera.1",
                                           "exit:Camera.2", "delete:Camera.2"));
}

TEST_F(KernelFrameTest, AnEntityAddedTwiceIsSharedUntilItsLastRelease)
{
    auto duplicate = std::make_unique<FakeEntity>("Camera", m_log);
    EXPECT_EQ(m_kernel.AddEntity("Camera", std::move(duplicate)), m_camera);
    EXPECT_THAT(m_log.Lines(), ElementsAre("delete:Camera")) << "the object passed in is deleted, never initialised";
    m_log.Clear();

    // Two adds need two releases. The first returns 1 and leaves the entity in place, the second
    // returns 1 and frees it, and a third finds nothing and returns 0.
    EXPECT_EQ(m_kernel.ReleaseEntity("Camera"), 1);
    EXPECT_EQ(m_kernel.GetEntity("Camera"), m_camera);
    EXPECT_THAT(m_log.Lines(), IsEmpty());

    EXPECT_EQ(m_kernel.ReleaseEntity("Camera"), 1);
    EXPECT_EQ(m_kernel.GetEntity("Camera"), nullptr);
    EXPECT_THAT(m_log.Lines(), ElementsAre("exit:Camera", "delete:Camera"));
    EXPECT_EQ(m_kernel.ReleaseEntity("Camera"), 0);
    EXPECT_THAT(m_kernel.GetEntityNames(), ElementsAre("Property"));
}

TEST_F(KernelFrameTest, AnEntityReleasedDuringTheWalkIsFreedAfterIt)
{
    // "Camera" updates first and releases both itself and "Property", which has not had its turn.
    m_camera->onUpdate = [](CKernel* kernel) {
        // The running lambda is stored in the camera itself, so deleting the camera right here
        // would destroy the function while it executes.
        kernel->ReleaseEntity("Camera");
        kernel->ReleaseEntity("Property");
    };
    m_kernel.Update(0.01f);
    EXPECT_THAT(m_log.With("update:"), ElementsAre("AdSystem", "GUISystem", "GameSystem", "TimerSystem", "Camera"));
    // Both are freed in the order of their release. "Property" was released before its turn, which
    // is why it has no update line above.
    EXPECT_THAT(m_log.With("delete:"), ElementsAre("Camera", "Property"));
    EXPECT_EQ(m_log.Lines().back(), "delete:Property") << "nothing is freed before the walk ends";
    EXPECT_THAT(m_kernel.GetEntityNames(), IsEmpty());
}

TEST_F(KernelFrameTest, AnEntityAddedDuringTheWalkJoinsTheNextFrame)
{
    m_camera->onUpdate = [this](CKernel*) {
        // The action runs in both frames. Without this check the second frame would add "Aaa"
        // again and raise its count of uses.
        if (!m_kernel.GetEntity("Aaa"))
            AddFake("Aaa");
    };
    m_kernel.Update(0.01f);
    EXPECT_THAT(m_log.With("update:"),
                ElementsAre("AdSystem", "GUISystem", "GameSystem", "TimerSystem", "Camera", "Property"));
    m_log.Clear();
    m_kernel.Update(0.01f);
    // By name "Aaa" sorts before "Camera", so in its first frame it is the first entity to update.
    EXPECT_THAT(m_log.With("update:"),
                ElementsAre("AdSystem", "GUISystem", "GameSystem", "TimerSystem", "Aaa", "Camera", "Property"));
}

TEST_F(KernelFrameTest, AnEntityReleasedWhileDrawingIsFreedAfterTheDraw)
{
    m_property->onRender = [](CKernel* kernel) { kernel->ReleaseEntity("Camera"); };
    m_kernel.Render();
    // "Property" draws first and releases "Camera" before its turn, so there is no
    // "render:Camera". The release is completed when the entities are done, before the GUI draws.
    EXPECT_THAT(m_log.Lines(), ElementsAre("render:Property", "exit:Camera", "delete:Camera", "render:GUISystem"));
}

TEST_F(KernelFrameTest, ShutdownReleasesEntitiesBackwardsThenSystemsBackwards)
{
    m_kernel.Shutdown();
    // "Property" was created before "Camera", and the systems were registered from TimerSystem to
    // AdSystem; both groups exit from last to first.
    EXPECT_THAT(m_log.With("exit:"),
                ElementsAre("Camera", "Property", "AdSystem", "GUISystem", "GameSystem", "TimerSystem"));
    EXPECT_EQ(m_kernel.GetState(), CKernel::Stopped);
    EXPECT_EQ(m_kernel.GetSystem("GameSystem"), nullptr);
    m_log.Clear();
    // Shutdown leaves the kernel stopped, and an update of a stopped kernel reaches nobody.
    m_kernel.Update(0.01f);
    EXPECT_THAT(m_log.Lines(), IsEmpty());
}

TEST(KernelLifeTest, SystemsInitialiseInRegistrationOrderAndEntitiesWhenAdded)
{
    CallLog log;
    CKernelRegistration registration;
    registration.AddSystem("AudioSystem", FakeFactory("AudioSystem", log))
        .AddEntity("Property", FakeFactory("Property", log))
        .AddSystem("RenderSystem", FakeFactory("RenderSystem", log))
        .AddSystem("GUISystem", FakeFactory("GUISystem", log));
    CKernel kernel(registration);
    // The entity was registered between two systems, yet it is initialised by the constructor,
    // ahead of all of them.
    EXPECT_THAT(log.Lines(), ElementsAre("init:Property")) << "systems wait for Init";
    EXPECT_EQ(kernel.GetState(), CKernel::Stopped);
    kernel.Update(0.01f);
    EXPECT_THAT(log.With("update:"), IsEmpty()) << "a stopped kernel runs no frame";

    kernel.Init(1334, 750, 0, 0, nullptr, 2.0f);
    EXPECT_THAT(log.With("init:"), ElementsAre("Property", "AudioSystem", "RenderSystem", "GUISystem"));
    EXPECT_THAT(kernel.GetSystemNames(), ElementsAre("AudioSystem", "RenderSystem", "GUISystem"));
    EXPECT_EQ(kernel.GetState(), CKernel::Running);
}

TEST(KernelLifeTest, NothingOnTheConstructionPathCanReachTheKernelBeingBuilt)
{
    EXPECT_DEATH(
        {
            CallLog log;
            CKernelRegistration registration;
            registration.AddEntity("Property", [&log] {
                auto entity = std::make_unique<FakeEntity>("Property", log);
                // This hook runs inside the kernel's constructor, when the global instance is not
                // set yet, so Instance() must stop the program instead of returning a half-built
                // kernel.
                entity->onInit = [](CKernel*) { CKernel::Instance(); };
                return entity;
            });
            CKernel::CreateInstance(registration);
        },
        "g_instance != nullptr");
}

TEST(KernelLifeTest, TheGameKernelIsBuiltOnceAndCanBeBuiltAgainAfterDestruction)
{
    CallLog log;
    EXPECT_FALSE(CKernel::HasInstance());
    // The reference is valid until DestroyInstance is called.
    CKernel& first = CKernel::CreateInstance(FakeSystems({"GameSystem"}, log));
    EXPECT_EQ(&CKernel::Instance(), &first);
    CKernel::DestroyInstance();
    EXPECT_FALSE(CKernel::HasInstance());
    // Init was never called, so there is no "init:" line, yet the system is still exited before it
    // is deleted.
    EXPECT_THAT(log.Lines(), ElementsAre("exit:GameSystem", "delete:GameSystem"));
    CKernel::CreateInstance(FakeSystems({"GameSystem"}, log));
    EXPECT_TRUE(CKernel::HasInstance());
    // The instance is global and its fake system refers to the local log, so it has to go before
    // the test returns. It would otherwise also be found by later tests in the same process.
    CKernel::DestroyInstance();
}

// One row of the layout table: the first three fields are the input to Init, the others are what
// the kernel must report afterwards.
struct LayoutCase {
    int layoutClass = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    KernelSize design;
    KernelSize resource;
    SafeAreaInsets insets;
    bool pad = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& layout, std::ostream* os)
{
    *os << "class " << layout.layoutClass << " at " << layout.screenWidth << "x" << layout.screenHeight;
}

class KernelLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(KernelLayoutTest, InitPicksTheLayoutOfTheClass)
{
    const LayoutCase& layout = GetParam();
    // The braces matter: with round brackets this line would declare a function instead of a
    // kernel.
    CKernel kernel{CKernelRegistration()};
    kernel.Init(layout.screenWidth, layout.screenHeight, 0, layout.layoutClass, "", 2.0f);
    EXPECT_EQ(kernel.GetDesignSize().width, layout.design.width);
    EXPECT_EQ(kernel.GetDesignSize().height, layout.design.height);
    EXPECT_EQ(kernel.GetResourceSize().width, layout.resource.width);
    EXPECT_EQ(kernel.GetResourceSize().height, layout.resource.height);
    EXPECT_EQ(kernel.GetScreenSize().width, layout.screenWidth);
    EXPECT_EQ(kernel.GetSafeAreaInsets().left, layout.insets.left);
    EXPECT_EQ(kernel.GetSafeAreaInsets().right, layout.insets.right);
    EXPECT_EQ(kernel.GetSafeAreaInsets().bottom, layout.insets.bottom);
    EXPECT_EQ(kernel.IsPadLayout(), layout.pad);
    // Init was given an empty layout file name, which selects this default.
    EXPECT_EQ(kernel.GetLayoutFile(), "layout.xml");
}

// Classes 0 to 3 have design heights 375, 390, 900 and 900, and the width follows the screen's
// shape, rounded down: 390 * 2436 / 1125 gives 844. For the 600x800 screen the width stays at 375
// * 4 / 3 = 500 and the height becomes 500 * 800 / 600 = 666. The resource size doubles the
// rounded design size for classes 0 and 1, hence 1332 and not 1333, and equals it for 2 and 3. A
// screen height of 0 gives width 0.
INSTANTIATE_TEST_SUITE_P(Classes, KernelLayoutTest,
                         testing::Values(LayoutCase{0, 1334, 750, {667, 375}, {1334, 750}, {0, 0, 0, 0}, false},
                                         LayoutCase{1, 2436, 1125, {844, 390}, {1688, 780}, {62, 0, 62, 27}, false},
                                         LayoutCase{2, 2048, 1536, {1200, 900}, {1200, 900}, {0, 0, 0, 0}, true},
                                         LayoutCase{3, 2388, 1668, {1288, 900}, {1288, 900}, {0, 0, 0, 14}, true},
                                         // Narrower than 4:3: as wide as 4:3, and taller.
                                         LayoutCase{2, 700, 800, {1200, 1371}, {1200, 1371}, {0, 0, 0, 0}, true},
                                         LayoutCase{0, 600, 800, {500, 666}, {1000, 1332}, {0, 0, 0, 0}, false},
                                         LayoutCase{0, 800, 0, {0, 375}, {0, 750}, {0, 0, 0, 0}, false}));

TEST(KernelLifeTest, InitKeepsANamedLayoutFile)
{
    CKernel kernel{CKernelRegistration()};
    kernel.Init(1334, 750, 0, 0, "layout_test.xml", 1.0f);
    EXPECT_EQ(kernel.GetLayoutFile(), "layout_test.xml");
    // The last argument of Init is 1.0 here, which does not count as retina.
    EXPECT_FALSE(kernel.IsRetina());
}

} // namespace
