// The headquarters' screens as the game draws them over a corps with some stock: the frames are
// checked for their pictures and texts and kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/kernel/Kernel.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "tests/framework/scenes/headquarters/HeadquartersFixture.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Draws the stores, the equipment shop, the technologies, the princesses and the popups for new
// gains, and checks sampled colours and the fit of texts. SetUp stocks the corps through its
// banks, and the tests rely on that stock: the order of the pieces decides which slot shows which
// picture, and the gold decides the colour of the research button. Each test opens its screens
// through OpenSettled and reads colours from the frame it fills. Tests that open several screens
// in a row close each one before the next.
constexpr int kHqFrameWidth = 1280;
constexpr int kHqFrameHeight = 800;

class HeadquartersPixels : public DrawingSuite<kHqFrameWidth, kHqFrameHeight> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_hq = std::make_unique<CHeadquartersFixture>(*m_kernel);
        m_hq->UnlockCampaigns({1});
        CCorps& corps = m_hq->Corps();
        // The technologies' test needs this sum: its research button is gold only when the first
        // level can be paid for.
        corps.AddGold(1000);
        // The order matters: the stores list the pieces in it, and the tests pick slots by number.
        for (int piece : {1, 3, 11, 22, 31})
            ASSERT_GE(corps.GetEquipmentBank()->AddEquipment(piece), 0);
        ASSERT_GE(corps.GetItemBank()->AddItem(201, 12), 0);
        ASSERT_GE(corps.GetItemBank()->AddItem(501, 2), 0);
        // In the princesses' test this is the held one, shown on card 0, while card 1 is one the
        // corps does not have.
        ASSERT_TRUE(corps.GetPrincessBank()->AddPrincess(11));
    }

    void TearDown() override
    {
        m_kernel->ReleaseAllEntities();
        m_hq.reset();
        StopDrawing();
    }

    // The result is null when the scene does not open or is not a form. The frame is filled in
    // either case, so the pointer is to be asserted first.
    CSceneFormBase* OpenSettled(const char* scene, std::initializer_list<int> ints, const char* name,
                                std::vector<uint8_t>& frame)
    {
        CVarSet args;
        for (int value : ints)
            args.AddInt(value);
        auto* screen = dynamic_cast<CSceneFormBase*>(m_kernel->OpenScene(scene, args));
        frame = Settle(name, 90);
        return screen;
    }
    // Parchment is light and warm: (217, 199, 160) passes with red 57 above blue, while a plain
    // white of (240, 240, 240) fails, its red being no higher than its blue.
    static bool IsParchment(Pixel p) { return p.r > 200 && p.g > 180 && p.r > p.b + 20; }

    std::unique_ptr<CHeadquartersFixture> m_hq;
};

TEST_F(HeadquartersPixels, TheStoresShowTheirPiecesAndTheChosenOnesTexts)
{
    std::vector<uint8_t> frame;
    CSceneFormBase* bank = OpenSettled("SceneItemBank", {}, "hq_item_bank", frame);
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(bank->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*bank->GetForm()), std::vector<std::string>{});
    // Slot 0 holds piece 1, the first one added in SetUp.
    CElement* first = bank->GetControl<CRepeater>("rpt_items")->GetItem(0);
    EXPECT_FALSE(IsParchment(At(frame, *first->FindChild("img_item"), 0.5f, 0.5f))) << "the sabre is drawn";
    // Near the lower right corner of the description the paper is expected to be bare.
    EXPECT_TRUE(IsParchment(At(frame, *bank->GetControl<CElement>("bg_item_desc"), 0.9f, 0.9f)));
}

TEST_F(HeadquartersPixels, EachPieceOfEquipmentIsDrawnAsItselfNotAsItsKind)
{
    std::vector<uint8_t> frame;
    CSceneFormBase* bank = OpenSettled("SceneItemBank", {}, "hq_item_bank_pieces", frame);
    ASSERT_NE(bank, nullptr);
    auto* slots = bank->GetControl<CRepeater>("rpt_items");
    ASSERT_NE(slots, nullptr);
    // The stock's pieces in bank order: 1, 3, 11, 22, 31. Two blades and two tokens, each its own.
    const struct {
        int first = 0;
        int second = 0;
    } pairs[] = {{0, 1}, {3, 4}};
    for (const auto& pair : pairs) {
        const CElement& one = *slots->GetItem(pair.first)->FindChild("img_item");
        const CElement& other = *slots->GetItem(pair.second)->FindChild("img_item");
        int differing = 0;
        // The samples lie at tenths from 0.1 to 0.9 both ways, 9 x 9 = 81 points, which leaves out
        // the picture's borders.
        for (int y = 1; y < 10; ++y) {
            for (int x = 1; x < 10; ++x) {
                const Pixel a = At(frame, one, float(x) / 10, float(y) / 10);
                const Pixel b = At(frame, other, float(x) / 10, float(y) / 10);
                // The comparison is worked out before the +=, so each point adds 1 or 0, not its
                // difference. Colours of (120, 100, 80) and (90, 80, 60) differ by 30 + 20 + 20 =
                // 70 and count as one.
                differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        }
        // Ten points of the 81 are enough to tell two pictures apart, while one picture drawn
        // twice would give almost none.
        EXPECT_GE(differing, 10) << "slots " << pair.first << " and " << pair.second << " show one picture";
    }
}

TEST_F(HeadquartersPixels, TheShopShowsItsWaresClockAndPrice)
{
    // A rotation drawn just now: the lucky coin, the sabre and a bouquet.
    Game::ProtoBuf::CorpsArgs rotation;
    // The time is the context's own now, so the rotation counts as fresh when the shop opens and
    // these wares are the ones shown.
    rotation.mutable_equipmentshop()->set_refreshtime(m_hq->Context().now);
    // The coin's id comes first because the test looks for it in slot 0.
    for (int ware : {22, 1, 202})
        rotation.mutable_equipmentshop()->add_ids(ware);
    m_hq->Corps().GetEquipmentShop()->Load(rotation);
    std::vector<uint8_t> frame;
    CSceneFormBase* shop = OpenSettled("SceneEquipShop", {}, "hq_equip_shop", frame);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*shop->GetForm()), std::vector<std::string>{});
    CElement* first = shop->GetControl<CRepeater>("rpt_items")->GetItem(0);
    const Pixel coin = At(frame, *first->FindChild("img_item"), 0.5f, 0.45f);
    // Gold is told by red standing well above blue: (212, 170, 60) passes by 152, and any grey
    // fails because its channels are equal.
    EXPECT_GT(coin.r, coin.b + 60) << "the lucky coin is drawn in gold";
}

TEST_F(HeadquartersPixels, TheTechnologiesShowTheirSlotsAndTheSelectedOnesResearch)
{
    std::vector<uint8_t> frame;
    CSceneFormBase* technique = OpenSettled("SceneHQTechnique", {}, "hq_technique", frame);
    ASSERT_NE(technique, nullptr);
    ASSERT_NE(technique->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*technique->GetForm()), std::vector<std::string>{});
    const Pixel button = At(frame, *technique->GetControl<CElement>("btn_upgrade"), 0.5f, 0.2f);
    EXPECT_GT(button.r, button.b + 60) << "1000 gold pays for the first level: the research button is gold";
}

TEST_F(HeadquartersPixels, ThePrincessesShowHeldOnesLitAndOthersDimmed)
{
    std::vector<uint8_t> frame;
    CSceneFormBase* princesses = OpenSettled("ScenePrincess", {}, "hq_princess", frame);
    ASSERT_NE(princesses, nullptr);
    ASSERT_NE(princesses->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*princesses->GetForm()), std::vector<std::string>{});
    auto* cards = princesses->GetControl<CRepeater>("rpt_princess");
    const Pixel held = At(frame, *cards->GetItem(0)->FindChild("img_princess"), 0.5f, 0.5f);
    const Pixel other = At(frame, *cards->GetItem(1)->FindChild("img_princess"), 0.5f, 0.5f);
    // The channels are summed as a measure of light. With the other card at 300 the held one must
    // be above 360, so a small difference between two portraits does not pass for dimming.
    EXPECT_GT(held.r + held.g + held.b, other.r + other.g + other.b + 60) << "a princess not held is dimmed";
}

TEST_F(HeadquartersPixels, TheHeadquartersScreensVeilTheScreenTheyCover)
{
    // In the game the strategic map and its buttons lie under these screens, which take all the
    // clicks: a veil keeps the map's buttons from looking as if they answered. The test's kernel
    // draws nothing under a screen, so the veil is what makes the frame opaque there.
    for (const char* scene : {"ScenePrincess", "SceneItemBank", "SceneHQTechnique"}) {
        std::vector<uint8_t> frame;
        CSceneFormBase* screen = OpenSettled(scene, {}, scene, frame);
        ASSERT_NE(screen, nullptr) << scene;
        // Below the princesses' cards, and beside the stores' and the technologies' panels.
        const Pixel under = PixelAt(frame, kHqFrameWidth, kHqFrameWidth * 9 / 10, kHqFrameHeight - 4);
        // Darkness alone proves nothing, since a pixel that was never drawn can be black too. The
        // alpha shows that something was laid there, and the sum below shows that it is dark.
        EXPECT_GT(under.a, 60) << scene << ": nothing veils what lies beneath";
        EXPECT_LT(under.r + under.g + under.b, 60) << scene;
        // Left open, this screen's veil would still be in the next frame and could pass for the
        // next screen's own.
        m_kernel->CloseSceneInstance(screen);
    }
}

TEST_F(HeadquartersPixels, TheNewItemPopupShowsThePieceWon)
{
    std::vector<uint8_t> frame;
    // The first number chooses what the popup shows, 2 for equipment, 1 for a princess and 0 for a
    // general, and the second is the id of the one gained.
    CSceneFormBase* hint = OpenSettled("SceneHintNewHead", {2, 22}, "hq_new_equipment", frame);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*hint->GetForm()), std::vector<std::string>{});
    const Pixel coin = At(frame, *hint->GetControl<CElement>("img_equipment"), 0.5f, 0.3f);
    EXPECT_GT(coin.r, coin.b + 60) << "the lucky coin is gold";
    // The first popup is closed before the second opens under the same scene name. The old pointer
    // is not used again, as hint is set anew.
    m_kernel->CloseSceneInstance(hint);
    hint = OpenSettled("SceneHintNewHead", {1, 1}, "hq_new_princess", frame);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(TextFitFaults(*hint->GetForm()), std::vector<std::string>{});
}

TEST_F(HeadquartersPixels, TheNewGeneralsNameIsReadOnHisPlate)
{
    std::vector<uint8_t> frame;
    CSceneFormBase* hint = OpenSettled("SceneHintNewHead", {0, 3}, "hq_new_general", frame);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*hint->GetForm()), std::vector<std::string>{});
    // The pale name needs the plate under it across the card's width, not parchment.
    const CElement& card = *hint->GetControl<CElement>("group_bg_general");
    const float plateMiddle = 1.0f - 24.0f / card.GetAbsoluteRect().h;
    // The points lie on both sides of the middle, where the name's own pale letters could be taken
    // for parchment.
    for (const float along : {0.1f, 0.3f, 0.7f, 0.9f})
        EXPECT_FALSE(IsParchment(At(frame, card, along, plateMiddle))) << "at " << along << " of the card";
}

} // namespace
