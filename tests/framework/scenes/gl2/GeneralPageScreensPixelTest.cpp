// The general's page and the screens that raise and equip him as the game draws them: paper panels
// whose pictures and texts stay inside them. Each frame is kept in HEXMARCH_FRAME_DIR to be looked
// at.
#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/KernelGameContext.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/headquarters/SceneGeneralInfo.h"
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"
#include "tests/framework/scenes/gl2/TextFit.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the general's page in three modes and the rank, skill, nobility and mounting screens, and
// checks that their texts fit. SetUp builds a context and a corps, adds the progress and
// headquarters entities to the kernel, and gives the corps medals, gold, one general and some
// equipment. The tests hand that general, or a shop's setting, to Open as a bare pointer and then
// read the scene on top. The entities are built from the suite's context, so TearDown releases
// them before the rest goes.
constexpr int kGeneral = 4; // four skills, every army type's bonus

class GeneralScreenPixels : public ScenePixels {
protected:
    void SetUp() override
    {
        ScenePixels::SetUp();
        // A fatal failure in the base's SetUp does not stop this one by itself, and the next lines
        // dereference m_kernel.
        if (HasFatalFailure())
            return;
        m_context = std::make_unique<CKernelGameContext>(*m_kernel, *CDataSystem::FromKernel(*m_kernel));
        // The context and the corps point at each other: the context is given the corps first, and
        // the corps is then initialised with that context.
        m_context->SetCorps(&m_corps);
        m_corps.Init(m_context.get(), true);
        m_kernel->AddEntity("Progress", std::make_unique<CEntityProgress>(*m_context));
        auto* headquarters = dynamic_cast<CEntityHeadquarters*>(m_kernel->AddEntity(
            "Headquarters", std::make_unique<CEntityHeadquarters>(*m_context, [] { return std::string("pixels"); })));
        ASSERT_NE(headquarters, nullptr);
        // The load comes before the stock is handed out, so it cannot replace the medals, gold and
        // general given below.
        headquarters->Load();
        ASSERT_TRUE(m_corps.SetMedal(400));
        ASSERT_TRUE(m_corps.SetGold(5000));
        m_general = m_corps.GetGeneralBank()->UnlockGeneral(kGeneral);
        ASSERT_NE(m_general, nullptr);
        ASSERT_TRUE(m_general->Init(kGeneral, 3, 3));
        m_general->SetExp(120);
        // A negative answer counts as a failure. Piece 1 has to be in the bank before the general
        // can mount it.
        for (int id : {1, 11, 22})
            ASSERT_GE(m_corps.GetEquipmentBank()->AddEquipment(id), 0);
        ASSERT_TRUE(m_general->MountEquipment(1));
    }
    // Scenes read their arguments by position: SceneGeneralInfo is given its mode before the
    // pointer, the others the pointer first. The pointer carries no type, so the mode must match
    // it: MODE_SHOP goes with a GeneralSetting, the other two modes with a CGeneral.
    CSceneFormBase* Open(const char* name, void* pointer, std::initializer_list<int> ints, bool modeFirst)
    {
        CVarSet args;
        if (modeFirst)
            for (int value : ints)
                args.AddInt(value);
        args.AddPointer(pointer);
        if (!modeFirst)
            for (int value : ints)
                args.AddInt(value);
        return dynamic_cast<CSceneFormBase*>(m_kernel->OpenScene(name, args));
    }
    // The assertion leaves only this method when there is no form. The test is marked as failed
    // but runs on.
    void ExpectTextsFit()
    {
        ASSERT_NE(Top()->GetForm(), nullptr);
        EXPECT_EQ(TextFitFaults(*Top()->GetForm()), std::vector<std::string>{});
    }

    void TearDown() override
    {
        // The kernel can be missing when the base's SetUp failed, and TearDown runs even then.
        if (m_kernel)
            m_kernel->ReleaseAllEntities();
        ScenePixels::TearDown();
    }

    // Declared before the corps, so it is destroyed after it: the corps holds a pointer to this
    // context.
    std::unique_ptr<CKernelGameContext> m_context;
    CCorps m_corps;
    // Not owned: it comes from the general bank of m_corps.
    CGeneral* m_general = nullptr;
};

TEST_F(GeneralScreenPixels, TheGeneralsOwnPage)
{
    ASSERT_NE(Open("SceneGeneralInfo", m_general, {CSceneGeneralInfo::MODE_MANAGE}, true), nullptr);
    const std::vector<uint8_t> frame = Settle("general_info_manage");
    ExpectTextsFit();
    CElement* page = Top()->GetForm()->FindChild("tpl_general_info");
    EXPECT_TRUE(IsPaper(At(frame, page->FindChild("bg_fight_prop"), 0.5f, 0.97f)));
}

TEST_F(GeneralScreenPixels, AGeneralReadInABattle)
{
    ASSERT_NE(Open("SceneGeneralInfo", m_general, {CSceneGeneralInfo::MODE_VIEW}, true), nullptr);
    Settle("general_info_view");
    ExpectTextsFit();
}

TEST_F(GeneralScreenPixels, TheShopsOffer)
{
    const GeneralSetting* offer = CDataSystem::FromKernel(*m_kernel)->GetGeneralSetting(5);
    // The argument list takes a plain void*, so the setting's const has to be cast away.
    ASSERT_NE(Open("SceneGeneralInfo", const_cast<GeneralSetting*>(offer), {CSceneGeneralInfo::MODE_SHOP}, true),
              nullptr);
    Settle("general_info_shop");
    ExpectTextsFit();
}

TEST_F(GeneralScreenPixels, TheRankScreen)
{
    ASSERT_NE(Open("SceneUpgradeRank", m_general, {}, false), nullptr);
    Settle("upgrade_rank");
    ExpectTextsFit();
}

TEST_F(GeneralScreenPixels, TheSkillScreen)
{
    ASSERT_NE(Open("SceneUpgradeSkill", m_general, {m_general->GetSkillByIndex(0, false)->type}, false), nullptr);
    Settle("upgrade_skill");
    ExpectTextsFit();
}

TEST_F(GeneralScreenPixels, TheNobilityScreen)
{
    ASSERT_NE(Open("SceneUpgradeNobility", m_general, {}, false), nullptr);
    Settle("upgrade_nobility");
    ExpectTextsFit();
}

TEST_F(GeneralScreenPixels, TheMountingWindow)
{
    ASSERT_NE(Open("SceneMountEquip", m_general, {1}, false), nullptr);
    Settle("mount_equip");
    ExpectTextsFit();
}

} // namespace
