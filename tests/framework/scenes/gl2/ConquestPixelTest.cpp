// The conquest screens as the game draws them: the frames are checked for the map's and the
// windows' colours and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "core/SysFontText.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TextSystem.h"
#include "framework/kernel/view/FontManagerHooks.h"
#include "framework/kernel/view/GUISystem.h"
#include "framework/kernel/view/RenderSystem.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/scenes/SceneFactory.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "framework/scenes/conquest/SceneSelectConquest.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "platform/linux/rkSysFontRasterizer.h"
#include "tests/framework/scenes/ScenarioProgress.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gl/GLTestContext.h"
#include "tests/support/gl/OffscreenSuite.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kConquestFrameWidth = 1280;
constexpr int kConquestFrameHeight = 720;
constexpr int kNorthmarch = 3;

class ConquestPixels : public OffscreenSuite<kConquestFrameWidth, kConquestFrameHeight> {
protected:
    void SetUp() override
    {
        ASSERT_NE(s_context, nullptr) << "no offscreen OpenGL ES 2 context";
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
        SetSysFontRenderer(RenderSysFontText);
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); })
            .AddEntity("Camera", [] { return std::make_unique<CEntityCamera>(); })
            .AddEntity("WarReport", [] { return std::make_unique<CEntityWarReport>(); });
        registration.AddSystem("DataSystem", [] { return std::make_unique<CDataSystem>(); })
            .AddSystem("RenderSystem", [] { return std::make_unique<CRenderSystem>(); })
            .AddSystem("TextSystem", [] { return std::make_unique<CTextSystem>(FontManagerHooks()); })
            .AddSystem("GUISystem", [] { return std::make_unique<CGUISystem>(); })
            .AddSystem("SceneManager", [] { return std::make_unique<CSceneManager>(RegisterSceneCreators); })
            .AddSystem("GameSystem", [] {
                GameSystemHooks hooks;
                hooks.withScreens = false;
                return std::make_unique<CGameSystem>(hooks);
            });
        m_kernel = std::make_unique<CKernel>(registration);
        m_kernel->Init(kConquestFrameWidth, kConquestFrameHeight, 0, 2, nullptr, 1.0f);
        m_kernel->AddEntity("Resource", std::make_unique<CCommonRes>());
        m_progress = std::make_unique<CScenarioProgress>(*m_kernel);
        m_progress->Load({1}, {});
    }

    void TearDown() override
    {
        m_kernel->ReleaseAllEntities();
        m_progress.reset();
        m_context.reset();
        m_kernel.reset();
        SetSysFontRenderer(nullptr);
        rkFileUtils::SetInstance(nullptr);
    }

    std::vector<uint8_t> Frame(float dt = 1.0f / 60)
    {
        s_context->BindFrame();
        m_kernel->Update(dt);
        m_kernel->Render();
        return s_context->ReadPixels();
    }
    // Two seconds of frames, the last kept under the name.
    std::vector<uint8_t> Settle(const char* name, int frames = 120)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
        std::vector<uint8_t> frame = Frame();
        SaveFrame(name, frame, kConquestFrameWidth, kConquestFrameHeight);
        return frame;
    }
    void SwitchTo(const char* scene, bool withForm)
    {
        m_kernel->ShowLoading(scene, CVarSet(), withForm);
        for (int i = 0; i < 600 && m_kernel->IsLoading(); ++i)
            Frame();
    }
    // The running Northmarch conquest as the kernel's "Battle".
    CEntityBattle& Battle()
    {
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        auto* battle = dynamic_cast<CEntityBattle*>(m_kernel->AddEntity("Battle", NewGameBattle(*m_context)));
        m_kernel->SetInt("BattleMode", 2);
        m_kernel->SetInt("BattleIdent", kNorthmarch);
        battle->NewBattle(2, kNorthmarch);
        EXPECT_TRUE(battle->InitBattle());
        return *battle;
    }
    Pixel At(const std::vector<uint8_t>& frame, float designX, float designY) const
    {
        const float scale = float(kConquestFrameWidth) / float(m_kernel->GetDesignSize().width);
        return PixelAt(frame, kConquestFrameWidth, int(designX * scale), int(designY * scale));
    }
    static bool IsParchment(Pixel p) { return p.r > 200 && p.g > 180 && p.r > p.b + 20; }
    static bool IsDark(Pixel p) { return p.r < 90 && p.g < 90 && p.b < 120; }

    TempDirectory m_documents;
    std::unique_ptr<CKernel> m_kernel;
    std::unique_ptr<CScenarioProgress> m_progress;
    std::unique_ptr<CKernelGameContext> m_context;
};

TEST_F(ConquestPixels, TheChoiceListsTheConquestsBesideTheWorldMap)
{
    SwitchTo("SceneSelectConquest", false);
    auto* selection = dynamic_cast<CSceneSelectConquest*>(m_kernel->FindScene("SceneSelectConquest"));
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->SelectConquest(2));
    const std::vector<uint8_t> frame = Settle("conquest_select");
    // The list's parchment panel on the left, the world map's land or sea on the right.
    EXPECT_TRUE(IsParchment(At(frame, 30, 400)));
}

TEST_F(ConquestPixels, TheConquestsMapShowsItsLandsWithTheCountriesFlags)
{
    m_kernel->SetInt("BattleIdent", kNorthmarch);
    SwitchTo("SceneConquest", true);
    auto* map = dynamic_cast<CSceneConquest*>(m_kernel->FindScene("SceneConquest"));
    ASSERT_NE(map, nullptr);
    const std::vector<uint8_t> frame = Settle("conquest_map");
    const KernelSize design = m_kernel->GetDesignSize();
    EXPECT_FALSE(IsDark(At(frame, float(design.width) / 2, float(design.height) / 2))) << "the map is drawn";
}

TEST_F(ConquestPixels, TheCountryAndEventPopupsOverTheirScreens)
{
    CEntityBattle& battle = Battle();
    CUnitCountry* country = battle.GetWorld().countries.GetCountry(0);
    const ConquerCountrySetting* setting = country->GetConquerCountrySetting();
    ASSERT_NE(setting, nullptr);
    ASSERT_FALSE(setting->events.empty());
    m_kernel->SetInt("GameRound", setting->events.begin()->first);
    CVarSet chosen;
    chosen.AddPointer(country);
    chosen.AddInt(kNorthmarch);
    ASSERT_NE(m_kernel->OpenScene("SceneConquestCountry", chosen), nullptr);
    const std::vector<uint8_t> countryFrame = Settle("conquest_country");
    const KernelSize design = m_kernel->GetDesignSize();
    EXPECT_TRUE(IsParchment(At(countryFrame, float(design.width) / 2 - 180, float(design.height) / 2 + 100)));
    m_kernel->CloseSceneInstance(m_kernel->FindScene("SceneConquestCountry"));
    Frame();

    CVarSet event;
    event.AddPointer(country);
    ASSERT_NE(m_kernel->OpenScene("SceneConquestEvent", event), nullptr);
    const std::vector<uint8_t> eventFrame = Settle("conquest_event");
    EXPECT_TRUE(IsParchment(At(eventFrame, float(design.width) / 2 + 200, float(design.height) / 2 + 80)));
}

TEST_F(ConquestPixels, TheWarCourseAndTheClosingStory)
{
    auto* reports = dynamic_cast<CEntityWarReport*>(m_kernel->GetEntity("WarReport"));
    reports->ResetLog();
    reports->AddAction(1, WarReportAction::ENTERED_WAR, 2, 0);
    reports->AddAction(5, WarReportAction::CITY_TAKEN, 1, 10);
    reports->AddAction(7, WarReportAction::CONQUEST_EVENT, 3, 4);
    reports->AddAction(8, WarReportAction::COUNTRY_DEFEATED, 1, 2);
    ASSERT_TRUE(reports->FinishReport(1000, kNorthmarch, 1));
    reports->ResetLog();
    reports->AddAction(2, WarReportAction::CITY_TAKEN, 3, 11);
    ASSERT_TRUE(reports->FinishReport(300, 2, 3));
    ASSERT_NE(m_kernel->OpenScene("SceneConquestWarCourse", CVarSet()), nullptr);
    const std::vector<uint8_t> course = Settle("conquest_war_course");
    const KernelSize design = m_kernel->GetDesignSize();
    EXPECT_TRUE(IsParchment(At(course, float(design.width) / 2 - 250, float(design.height) / 2 + 150)));
    m_kernel->CloseSceneInstance(m_kernel->FindScene("SceneConquestWarCourse"));
    Frame();

    m_kernel->SetInt("BattleMode", 2);
    CVarSet story;
    story.AddInt(1);
    ASSERT_NE(m_kernel->OpenScene("SceneConquestVictory", story), nullptr);
    // Past the typing: the whole story and the close button.
    const std::vector<uint8_t> victory = Settle("conquest_victory", 9 * 60);
    EXPECT_TRUE(IsParchment(At(victory, float(design.width) / 2, float(design.height) / 2 + 200)));
}

} // namespace
