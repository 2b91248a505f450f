// The coupon and migration screens and the cloud save without an account as the game draws them,
// kept in HEXMARCH_FRAME_DIR to be looked at; the cloud save's other states are drawn by its window
// walk.
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ScenePixels, TheCouponScreenIsAPaperWindowWithADarkFieldAndAGoldButton)
{
    ASSERT_NE(m_kernel->OpenScene("SceneKey", CVarSet()), nullptr);
    const std::vector<uint8_t> frame = Settle("scenes_key");
    const Pixel field = At(frame, Top()->GetControl<CElement>("edit_key"), 0.5f, 0.5f);
    EXPECT_LT(field.r + field.g + field.b, 300) << "a dark field to type in";
    EXPECT_TRUE(IsPaper(At(frame, Top()->GetControl<CElement>("lbl_key_desc"), 0.02f, 0.9f)));
    const Pixel apply = At(frame, Top()->GetControl<CElement>("btn_apply"), 0.1f, 0.5f);
    EXPECT_GT(apply.r, apply.b + 60) << "gold redeem button";
}

TEST_F(ScenePixels, TheMigrationScreenOffersToDeleteOrToMove)
{
    ASSERT_NE(m_kernel->OpenScene("SceneMigration", CVarSet()), nullptr);
    const std::vector<uint8_t> frame = Settle("scenes_migration");
    const Pixel move = At(frame, Top()->GetControl<CElement>("btn_migrate"), 0.5f, 0.15f);
    EXPECT_GT(move.r, move.b + 60) << "gold move button";
    const Pixel remove = At(frame, Top()->GetControl<CElement>("btn_delete"), 0.5f, 0.15f);
    EXPECT_GT(remove.b, remove.r) << "blue delete button";
}

TEST_F(ScenePixels, TheCloudSaveWithoutAnAccountShowsOnlyItsNotice)
{
    ASSERT_NE(m_kernel->OpenScene("SceneCloudStorage", CVarSet()), nullptr);
    const std::vector<uint8_t> frame = Settle("scenes_cloud_signin");
    ASSERT_TRUE(Top()->GetControl<CElement>("gbox_needlogin")->IsVisible());
    EXPECT_FALSE(Top()->GetControl<CElement>("gbox_main")->IsVisible());
    EXPECT_TRUE(IsPaper(At(frame, Top()->GetControl<CElement>("lbl_needlogin"), 0.02f, 0.95f)));
}

} // namespace
