// The generals' screens of the headquarters as the game draws them: the bank's seats, the shop's
// first tab and the selection; the frames are kept in HEXMARCH_FRAME_DIR to be looked at.
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/scenes/headquarters/SceneGeneralBank.h"
#include "framework/scenes/headquarters/SceneGeneralShop.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "tests/support/gl/GLTestContext.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Draws the general bank, the general shop and the selection of a general over a corps loaded from
// a hand-made record. SetUp ties the context and the corps together, loads the record and only
// then adds the headquarters entity. The first test goes through the three screens in turn,
// closing the first two before the third opens. The second test loads an empty record over the
// first and checks the notice that the selection then shows.
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 800;

class GeneralScreensPixels : public DrawingSuite<kFrameWidth, kFrameHeight> {
protected:
    void SetUp() override
    {
        // Without the wrapper a failed StartDrawing would let SetUp run on into the use of
        // m_kernel.
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        m_context->SetCorps(&m_corps);
        m_corps.Init(m_context.get(), true);
        // Four generals, one of them without a seat, and the two store seats still locked.
        Game::ProtoBuf::CorpsArgs record;
        record.set_money(1200);
        record.set_medal(340);
        for (int id : {1, 3, 5, 9}) {
            Game::ProtoBuf::GeneralArgs* entry = record.add_generals();
            entry->set_id(id);
            entry->set_militaryrank(0);
            entry->set_nobilityrank(1);
        }
        record.add_lockseats(1);
        record.add_lockseats(2);
        m_corps.Load(record);
        m_kernel->AddEntity("Headquarters",
                            std::make_unique<CEntityHeadquarters>(*m_context, [] { return std::string("device"); }));
    }

    void TearDown() override
    {
        // The entities were made with *m_context, so they are released before the context is
        // reset.
        m_kernel->ReleaseAllEntities();
        m_context.reset();
        StopDrawing();
    }

    // This overload hides the base's Settle, so the call has to name DrawingSuite to reach the one
    // with two arguments.
    std::vector<uint8_t> Settle(const char* name) { return DrawingSuite::Settle(name, 90); }
    std::unique_ptr<CKernelGameContext> m_context;
    CCorps m_corps;
};

TEST_F(GeneralScreensPixels, TheBankTheShopAndTheSelectionDrawTheirCards)
{
    auto* bank = dynamic_cast<CSceneGeneralBank*>(m_kernel->OpenScene("SceneGeneralBank", CVarSet()));
    ASSERT_NE(bank, nullptr);
    std::vector<uint8_t> frame = Settle("general_bank");
    // A free seat's card is drawn dark over the window's paper.
    const CElement* seat = bank->GetSeatItem(5)->FindChild("btn_general");
    ASSERT_NE(seat, nullptr);
    const Pixel card = At(frame, *seat, 0.12f, 0.5f);
    // The window's paper is far lighter, so a red below 100 can only be read where the card has
    // been drawn over it.
    EXPECT_LT(card.r, 100) << "the dark card, not the window's paper";
    // Pages count from 0, so 1 is the second page, as the frame's name says.
    bank->ShowPage(1);
    Settle("general_bank_page2");

    auto* shop = dynamic_cast<CSceneGeneralShop*>(m_kernel->OpenScene("SceneGeneralShop", CVarSet()));
    ASSERT_NE(shop, nullptr);
    Settle("general_shop");
    // Both screens are closed and one more frame is drawn, so that the selection opens without
    // them around it.
    m_kernel->CloseSceneInstance(shop);
    m_kernel->CloseSceneInstance(bank);
    Frame();

    auto* selection = dynamic_cast<CSceneSelectGeneral*>(m_kernel->OpenScene("SceneSelectGeneral", CVarSet()));
    ASSERT_NE(selection, nullptr);
    // The exclusion is set before the choice, so the first general is taken from the list as it
    // stands afterwards.
    selection->SetExcludedGenerals({3});
    selection->Select(selection->GetGenerals()[0]->GetId());
    Settle("general_selection");
}

// A new player's corps: the selection's window says why it is empty, inside the window.
TEST_F(GeneralScreensPixels, AnEmptySelectionSaysWhyInItsWindow)
{
    // The empty record takes the place of the one from SetUp. The assertion on GetGenerals below
    // proves that none of the four generals is left.
    m_corps.Load(Game::ProtoBuf::CorpsArgs());
    auto* selection = dynamic_cast<CSceneSelectGeneral*>(m_kernel->OpenScene("SceneSelectGeneral", CVarSet()));
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->GetGenerals().empty());
    const std::vector<uint8_t> frame = Settle("general_selection_empty");
    ASSERT_NE(selection->GetForm(), nullptr);
    EXPECT_EQ(TextFitFaults(*selection->GetForm()), std::vector<std::string>{});
    const CElement* told = selection->GetControl<CElement>("lbl_no_general");
    ASSERT_NE(told, nullptr);
    // Both boxes are absolute, so they can be compared directly. In a window at x 340 and 600
    // wide, the text must lie between 340 and 940. Only the sides are checked.
    const GuiRect& window = selection->GetForm()->GetAbsoluteRect();
    const GuiRect& box = told->GetAbsoluteRect();
    EXPECT_GE(box.x, window.x);
    EXPECT_LE(box.x + box.w, window.x + window.w) << "the text stays inside the window";
}

} // namespace
