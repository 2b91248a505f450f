// The loading form, the message box, a tip, a reward claim, the battle's head-up display and the
// tutorial's pointers as the game draws them: each frame is checked for the colours that make it
// readable and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/kernel/SceneManager.h"
#include "framework/scenes/battle/GameFuncPanel.h"
#include "framework/scenes/front/SceneClaim.h"
#include "framework/scenes/base/SceneForm.h"
#include "framework/scenes/base/SceneLoading.h"
#include "framework/scenes/base/SceneTip.h"
#include "framework/scenes/tutorial/TutorialKernelHost.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "utility/Var.h"

#include <gtest/gtest.h>


namespace {

TEST_F(ScenePixels, TheLoadingFormShowsTheTitleOverTheBlackVeil)
{
    ASSERT_TRUE(m_kernel->ShowLoading("TestBackdrop", CVarSet(), true));
    auto* loading = static_cast<CSceneLoading*>(m_kernel->GetSceneManager()->GetLoadingScene());
    // Sixty steps of 0.02 s give the form 1.2 s to reach its waiting state. The bound keeps a form
    // that never waits from hanging the test; the assertion after the loop fails instead.
    for (int i = 0; i < 60 && !loading->IsWaiting(); ++i)
        Frame(0.02f);
    ASSERT_TRUE(loading->IsWaiting());
    // No time passes in this frame, so the picture shows the waiting state just reached.
    const std::vector<uint8_t> frame = Frame(0.0f);
    SaveFrame("scenes_loading", frame, kPixelWidth, kPixelHeight);

    // Black veil at the corners, gold lettering of the title at its middle row.
    const Pixel corner = PixelAt(frame, kPixelWidth, 4, kPixelHeight / 2);
    // The three channels together can reach 765, so a sum under 30 is all but black.
    EXPECT_LT(corner.r + corner.g + corner.b, 30);
    const CElement* title = loading->GetForm()->FindChild("img_title");
    ASSERT_NE(title, nullptr);
    // Finding the element does not prove that its picture was loaded, so its drawn width is
    // checked as well.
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
    // The sample lies near the label's bottom left corner, 2% across and 95% down, to meet the
    // paper rather than the letters.
    EXPECT_TRUE(IsPaper(At(frame, info, 0.02f, 0.95f)));
    const Pixel confirm = At(frame, Top()->GetControl<CElement>("btn_confirm"), 0.1f, 0.5f);
    EXPECT_GT(confirm.r, confirm.b + 60) << "gold confirm button";

    // Top() is looked up anew on each call. Here it is still the message box, from which lbl_info
    // was just read, so the back action goes to the box and not to the backdrop.
    Top()->OnBack(m_kernel.get());
    Top()->ShowMessageBox(3, "remind", "tips_6", true);
    Settle("scenes_messagebox_ok_only");
    const CElement* button = Top()->GetControl<CElement>("btn_confirm");
    const GuiRect& window = Top()->GetForm()->GetScreenRectangle();
    const GuiRect& rect = button->GetScreenRectangle();
    // The centres are compared, not the edges, so the check holds whatever the button's width.
    EXPECT_NEAR(rect.x + rect.w / 2, window.x + window.w / 2, 1.0f) << "the one button sits in the middle";
}

TEST_F(ScenePixels, ATipSizesItselfToItsText)
{
    CSceneBase* tip = m_kernel->OpenScene("SceneTip", CVarSet());
    CSceneTip::ShowTip2(tip, "remind", "tips_7", 300, 200, true, true, 0, 0);
    const std::vector<uint8_t> frame = Settle("scenes_tip");
    const CElement* form = static_cast<CSceneTip*>(tip)->GetForm();
    // The two bounds bracket a fitted width: a collapsed form would fall under 200 units, and one
    // stretched across the 1440-unit layout would pass 900.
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
    // The picture is kept for the eye only; what is checked is the layout, which stays 600 units
    // wide with three rewards in it.
    EXPECT_FLOAT_EQ(claim->GetForm()->GetArrangedSize().w, 600.0f);
}

// The panel runs here without a battle scene: the fixture supplies the map and the countries, and
// the form is loaded by hand.
TEST_F(ScenePixels, TheBattleDisplayKeepsToTheEdgesAndLeavesTheMapInSight)
{
    // Five columns by four rows of plain cells, followed by one city line.
    const char* const map = "size 5 4\ngrid\n. . . . .\n. . . . .\n. . . . .\n. . . . .\nend\ncity 2 1 2\n";
    BattleFixture battle(map);
    // This area is kept because ShowAreaFunc needs its ID. The second building is there for its
    // wonder, whose button is shown below.
    const CUnitArea& city = battle.AddBuilding(1, 2, 1, battle.blue);
    battle.AddBuilding(5, 1, 2, battle.blue).GetBuilding()->SetWonderById(1);
    battle.blue->SetWonderCoolDown(4);

    // Declared before the panel, which is given this form's root. Locals are destroyed in reverse
    // order, so the panel goes first, and both are gone before TearDown resets the kernel.
    CSceneForm form;
    ASSERT_TRUE(form.Load(m_kernel.get(), "form_battle", true));
    ASSERT_NE(form.Get(), nullptr);
    // A tiled map picture takes the battlefield's place, so that there is ground for the plates to
    // leave in sight.
    auto* ground = new CImage();
    ASSERT_TRUE(ground->InitWithTexture("img_test_map", {}, "map/map1_1.png", 0, 0, 0, 0));
    ground->SetDrawMode(GUI_DRAW_TILE);
    form.Get()->AddChild(ground, true);

    CGameFuncPanel panel;
    panel.Init(m_kernel.get(), form.Get(), &battle.map, &battle.countries);
    panel.SetRound(12);
    // UpdateResources takes no amounts, so they have to be in the kernel's variables before it is
    // called.
    m_kernel->SetInt("BattleMaterial", 1250);
    m_kernel->SetInt("BattleIndustry", 430);
    m_kernel->SetInt("BattleKnowledge", 85);
    panel.UpdateResources();
    panel.UpdatePopulation();
    panel.ShowAreaFunc(city.GetID());
    panel.ShowWonderButton(true);
    panel.ShowAIAction(true);
    panel.SetAIActionFlag(2);
    const std::vector<uint8_t> frame = Settle("scenes_battle_hud");

    // The middle of the screen is map (green ground or blue water), not a plate.
    const Pixel middle = PixelAt(frame, kPixelWidth, kPixelWidth / 2, kPixelHeight / 2);
    // Land passes by green above red, water by blue more than 40 above red. A pixel whose
    // strongest channel is red fails both.
    EXPECT_TRUE(middle.g > middle.r || middle.b > middle.r + 40) << "map in the middle";
    // Plates and buttons sit at the edges: the area box on the left, the buttons at the bottom,
    // end turn in the bottom right corner.
    const CElement* box = form.Find("gbox_areainfo");
    const GuiRect& boxRect = box->GetScreenRectangle();
    // The box's right edge must stay in the first fifth of the layout, 288 of 1440 units.
    EXPECT_LT(boxRect.x + boxRect.w, 0.2f * float(m_kernel->GetDesignSize().width));
    const Pixel picture = At(frame, form.Find("img_area_terrain"), 0.5f, 0.5f);
    EXPECT_GT(picture.r + picture.g + picture.b, 300) << "the city's picture";
    const CElement* buttons = form.Find("btn_city");
    // The button's top must lie in the last fifth of the height, below 720 of 900 units.
    EXPECT_GT(buttons->GetScreenRectangle().y, 0.8f * float(m_kernel->GetDesignSize().height));
    const Pixel end = At(frame, form.Find("btn_end"), 0.5f, 0.3f);
    EXPECT_GT(end.r, end.b + 40) << "the crimson end-turn seal";
    const Pixel round = At(frame, form.Find("group_round"), 0.05f, 0.5f);
    EXPECT_GT(round.b, round.r) << "navy plate of the round";
}

TEST_F(ScenePixels, TheTutorialFramesAButtonAndPointsAtItWithTheHand)
{
    Settle("scenes_tutorial_backdrop");
    TempDirectory folder;
    // The first step draws the pointers for the named control. The second waits for a touch that
    // never comes here, so the script stays there while the frames are drawn.
    const std::string script = folder.Write(
        "tutorials/test", "<script><step name=\"draw ui rect\" string=\"btn_confirm\"/><step name=\"wait touch\"/></script>");
    CTutorialsExecutor::Ports ports;
    ports.host = std::make_unique<CKernelTutorialHost>(*m_kernel, Top());
    ports.guiRoot = [] { return static_cast<CElement*>(CGuiManager::Instance()); };
    ports.pixelRatio = m_kernel->GetPixelRatio();
    // The ports own the host through a unique_ptr and are moved in, so every port must be set
    // before this line.
    CTutorialsExecutor tutorial(std::move(ports), "test", script);
    tutorial.Update(0.0f);
    // Half a pulse: the box at its faintest would hide what it frames in the picture.
    for (int i = 0; i < 20; ++i) {
        // The kernel does not drive this executor, so the test updates it beside each frame with
        // the same time: twenty rounds of 0.01 s make 0.2 s.
        Frame(0.01f);
        tutorial.Update(0.01f);
    }
    const std::vector<uint8_t> frame = Frame(0.0f);
    SaveFrame("scenes_tutorial_pointers", frame, kPixelWidth, kPixelHeight);

    // Steps count from zero, so 1 is the wait: the drawing step is done and its pointers must
    // still show.
    ASSERT_EQ(tutorial.GetStepIndex(), 1);
    const CElement* button = Top()->GetControl<CElement>("btn_confirm");
    const CImage* box = tutorial.GetBox();
    const CImage* hand = tutorial.GetHand();
    ASSERT_TRUE(box->IsVisible() && hand->IsVisible());
    const GuiRect& framed = box->GetScreenRectangle();
    const GuiRect& target = button->GetScreenRectangle();
    // The box stands 5 units outside the button on either side. A button at x 100 and 200 wide is
    // framed from x 95 with a width of 210.
    EXPECT_NEAR(framed.x, target.x - 5, 0.5f);
    EXPECT_NEAR(framed.w, target.w + 10, 0.5f);
    // The frame's gold rule on the left edge, the hand's paper glove above the button's middle.
    const Pixel rule = At(frame, box, 0.0f, 0.5f);
    // At takes shares of the box, so 4 units become 4 / w. That is under 3 pixels in from the
    // edge, and gold at either of the two points is enough.
    const Pixel edge = At(frame, box, 4.0f / framed.w, 0.5f);
    EXPECT_TRUE(rule.r > rule.b + 60 || edge.r > edge.b + 60) << "gold frame";
    const Pixel glove = At(frame, hand, 0.5f, 0.55f);
    EXPECT_TRUE(IsPaper(glove)) << int(glove.r) << "," << int(glove.g) << "," << int(glove.b);
    // The hand may reach over the button's upper half, but its lower end must stop short of the
    // middle.
    EXPECT_LT(hand->GetScreenRectangle().y + hand->GetScreenRectangle().h, target.y + target.h / 2)
        << "the hand stands above the button";
}

TEST_F(ScenePixels, TheTutorialsHandPointsUpAtAControlWithNoRoomAboveIt)
{
    Settle("scenes_tutorial_backdrop");
    TempDirectory folder;
    const std::string script = folder.Write(
        "tutorials/test", "<script><step name=\"draw ui rect\" string=\"btn_normal\"/><step name=\"wait touch\"/></script>");
    CTutorialsExecutor::Ports ports;
    ports.host = std::make_unique<CKernelTutorialHost>(*m_kernel, Top());
    ports.guiRoot = [] { return static_cast<CElement*>(CGuiManager::Instance()); };
    ports.pixelRatio = m_kernel->GetPixelRatio();
    CTutorialsExecutor tutorial(std::move(ports), "test", script);
    // One update without time is enough to place the hand. The pulsing box is not checked here, so
    // no more time is run.
    tutorial.Update(0.0f);
    const std::vector<uint8_t> frame = Frame(0.0f);
    SaveFrame("scenes_tutorial_hand_below", frame, kPixelWidth, kPixelHeight);

    const GuiRect& target = Top()->GetControl<CElement>("btn_normal")->GetScreenRectangle();
    const CImage* hand = tutorial.GetHand();
    // A negative vertical scale mirrors the hand, which makes it point up from beneath. If it is
    // not mirrored the test stops, as the point sampled below would lie on the wrong side.
    ASSERT_LT(hand->GetScaleY(), 0.0f);
    // The glove's paper is drawn under the button, not above the top of the screen.
    const float scale = static_cast<float>(kPixelWidth) / static_cast<float>(m_kernel->GetDesignSize().width);
    const float middleX = target.x + target.w / 2;
    // The point is 40 units, about 28 pixels, under the button's lower edge. It is worked out from
    // the button, not the hand, so it tests where the glove is really drawn.
    const Pixel glove = PixelAt(frame, kPixelWidth, static_cast<int>(middleX * scale),
                                static_cast<int>((target.y + target.h + 40) * scale));
    EXPECT_TRUE(IsPaper(glove)) << int(glove.r) << "," << int(glove.g) << "," << int(glove.b);
}

} // namespace
