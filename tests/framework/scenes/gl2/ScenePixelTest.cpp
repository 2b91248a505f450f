// The loading form, the message box, a tip and a reward claim as the game draws them: each frame
// is checked for the colours that make it readable and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/kernel/SceneManager.h"
#include "framework/scenes/SceneClaim.h"
#include "framework/scenes/SceneLoading.h"
#include "framework/scenes/SceneTip.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>


namespace {

TEST_F(ScenePixels, TheLoadingFormShowsTheTitleOverTheBlackVeil)
{
    ASSERT_TRUE(m_kernel->ShowLoading("TestBackdrop", CVarSet(), true));
    auto* loading = static_cast<CSceneLoading*>(m_kernel->GetSceneManager()->GetLoadingScene());
    for (int i = 0; i < 60 && !loading->IsWaiting(); ++i)
        Frame(0.02f);
    ASSERT_TRUE(loading->IsWaiting());
    const std::vector<uint8_t> frame = Frame(0.0f);
    SaveFrame("scenes_loading", frame, kPixelWidth, kPixelHeight);

    // Black veil at the corners, gold lettering of the title at its middle row.
    const Pixel corner = PixelAt(frame, kPixelWidth, 4, kPixelHeight / 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 30);
    const CElement* title = loading->GetForm()->FindChild("img_title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->GetScreenRectangle().w, 300.0f) << "the title picture was not found";
    const Pixel ribbon = At(frame, title, 0.12f, 0.5f);
    EXPECT_GT(ribbon.b, ribbon.r) << "navy ribbon";
}

TEST_F(ScenePixels, AMessageBoxIsAPaperWindowOverTheDimmedScreen)
{
    Top()->ShowMessageBox(2, "warning", "tips_5", false);
    const std::vector<uint8_t> frame = Settle("scenes_messagebox");
    const CElement* info = Top()->GetControl<CElement>("lbl_info");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(IsPaper(At(frame, info, 0.02f, 0.95f)));
    const Pixel confirm = At(frame, Top()->GetControl<CElement>("btn_confirm"), 0.1f, 0.5f);
    EXPECT_GT(confirm.r, confirm.b + 60) << "gold confirm button";

    Top()->OnBack(m_kernel.get());
    Top()->ShowMessageBox(3, "remind", "tips_6", true);
    Settle("scenes_messagebox_ok_only");
    const CElement* button = Top()->GetControl<CElement>("btn_confirm");
    const GuiRect& window = Top()->GetForm()->GetScreenRectangle();
    const GuiRect& rect = button->GetScreenRectangle();
    EXPECT_NEAR(rect.x + rect.w / 2, window.x + window.w / 2, 1.0f) << "the one button sits in the middle";
}

TEST_F(ScenePixels, ATipSizesItselfToItsText)
{
    CSceneBase* tip = m_kernel->OpenScene("SceneTip", CVarSet());
    CSceneTip::ShowTip2(tip, "remind", "tips_7", 300, 200, true, true, 0, 0);
    const std::vector<uint8_t> frame = Settle("scenes_tip");
    const CElement* form = static_cast<CSceneTip*>(tip)->GetForm();
    EXPECT_GT(form->GetArrangedSize().w, 200.0f);
    EXPECT_LT(form->GetArrangedSize().w, 900.0f);
    const Pixel slip = At(frame, form, 0.5f, 0.9f);
    EXPECT_LT(slip.r + slip.g + slip.b, 300) << "a dark slip";
}

TEST_F(ScenePixels, AClaimListsItsRewards)
{
    auto* claim = dynamic_cast<CSceneClaim*>(m_kernel->OpenScene("SceneClaim", CVarSet()));
    ASSERT_NE(claim, nullptr);
    claim->SetTitle("version_reward");
    claim->SetRewards({{101, 3000}, {102, 25}, {601, 2}});
    Settle("scenes_claim");
    EXPECT_FLOAT_EQ(claim->GetForm()->GetArrangedSize().w, 600.0f);
}

} // namespace
