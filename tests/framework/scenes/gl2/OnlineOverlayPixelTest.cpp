// The game server's overlays as the game draws them, kept in HEXMARCH_FRAME_DIR to be looked at.
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

namespace {

// Opens the retry popup, the connecting notice and the account warning by their scene names, one
// in each test, and checks their colours. Settle draws and keeps the frame, and Top() then gives
// the scene whose controls tell where to sample. The controls are looked up only after the scene
// has settled, so their boxes match the frame.
TEST_F(ScenePixels, TheRetryPopupIsAPaperWindowWithAGoldRetryButton)
{
    CVarSet args;
    args.AddInt(400);
    ASSERT_NE(m_kernel->OpenScene("SceneRetryConn", args), nullptr);
    const std::vector<uint8_t> frame = Settle("scenes_retryconn");
    const CElement* info = Top()->GetControl<CElement>("lbl_info");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(IsPaper(At(frame, info, 0.02f, 0.95f)));
    const Pixel retry = At(frame, Top()->GetControl<CElement>("btn_retry"), 0.1f, 0.5f);
    EXPECT_GT(retry.r, retry.b + 60) << "gold retry button";
}

TEST_F(ScenePixels, TheConnectingNoticeIsADarkSlipInTheMiddle)
{
    ASSERT_NE(m_kernel->OpenScene("SceneConnect", CVarSet()), nullptr);
    const std::vector<uint8_t> frame = Settle("scenes_connect");
    const CElement* form = Top()->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_NE(Top()->GetControl<CElement>("lbl_text"), nullptr);
    // Beside and below the text in the middle of the frame: the slip, not the dimmed screen.
    const Pixel slip = PixelAt(frame, kPixelWidth, kPixelWidth / 2 - 150, kPixelHeight / 2 + 28);
    // A sum below 150 means less than 50 a channel on average.
    EXPECT_LT(slip.r + slip.g + slip.b, 150) << "a dark slip in the middle";
}

TEST_F(ScenePixels, TheAccountWarningIsAPaperWindowWithAGoldConfirmButton)
{
    CVarSet args;
    args.AddBool(false);
    ASSERT_NE(m_kernel->OpenScene("SceneAccountWarning", args), nullptr);
    const std::vector<uint8_t> frame = Settle("scenes_accountwarning");
    const CElement* info = Top()->GetControl<CElement>("lbl_info");
    ASSERT_NE(info, nullptr);
    // The point is close to the lower left corner of the text's box, where paper is expected
    // rather than letters.
    EXPECT_TRUE(IsPaper(At(frame, info, 0.02f, 0.95f)));
    const Pixel confirm = At(frame, Top()->GetControl<CElement>("btn_confirm"), 0.1f, 0.5f);
    // A grey or blue button fails here, as its red does not stand 60 above its blue.
    EXPECT_GT(confirm.r, confirm.b + 60) << "gold confirm button";
}

} // namespace
