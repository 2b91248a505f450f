// The main menu of a daily pack's owner, with the daily button and its red dot, and the daily
// reward pop-up that has paid, as the game draws them; the frames are kept in HEXMARCH_FRAME_DIR.
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsReport.h"
#include "framework/game/KernelGameContext.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/scenes/front/SceneDailyReward.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "utility/Var.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RewardPixels : public ScenePixels {
protected:
    void SetUp() override
    {
        ScenePixels::SetUp();
        CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
        rapidjson::Document rows;
        rows.Parse(R"([{"Id": 16, "Dollars": 4.99, "DailyMedals": 20}])");
        CSettingsReport report;
        data->LoadPaySettings(rows, *data, report);
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *data);
        m_context->SetCorps(&m_corps);
        m_corps.Init(m_context.get(), true);
        m_kernel->AddEntity("Progress", std::make_unique<CEntityProgress>(*m_context));
        dynamic_cast<CEntityPurchase&>(*m_kernel->GetEntity("Purchase"))
            .AddProductCount(CEntityPurchase::DAILY_REWARD_PRODUCT);
    }
    void TearDown() override
    {
        m_kernel->ReleaseAllEntities();
        ScenePixels::TearDown();
    }

    std::unique_ptr<CKernelGameContext> m_context;
    CCorps m_corps;
};

bool IsCrimson(Pixel p)
{
    return p.r > 150 && p.r > p.g + 70 && p.r > p.b + 50;
}

TEST_F(RewardPixels, TheOwnersMenuShowsTheDailyButtonWithItsDotAndThePopUpShowsThePaidMedals)
{
    // Through the loading screen, as every road reaches the menu: its buttons come in after it.
    m_kernel->ShowLoading("SceneMain", CVarSet(), false);
    for (int frame = 0; frame < 600 && m_kernel->IsLoading(); ++frame)
        Frame();
    const std::vector<uint8_t> menu = Settle("reward_menu_daily_button", 150);
    const CElement* dot = Top()->GetControl<CElement>("img_vipremind");
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(dot->IsVisible());
    EXPECT_TRUE(IsCrimson(At(menu, dot, 0.5f, 0.5f))) << "the red dot of a reward waiting today";

    auto* daily = dynamic_cast<CSceneDailyReward*>(m_kernel->OpenScene("SceneDailyReward", CVarSet()));
    ASSERT_NE(daily, nullptr);
    Frame();
    daily->OnServerTime(m_kernel->GetServerTime());
    const std::vector<uint8_t> paid = Settle("reward_daily_paid");
    const CElement* medals = daily->GetControl<CElement>("gbox_medal");
    ASSERT_NE(medals, nullptr);
    EXPECT_TRUE(medals->IsVisible());
    EXPECT_TRUE(IsPaper(At(paid, daily->GetForm(), 0.05f, 0.5f))) << "the pop-up's paper";
}

} // namespace
