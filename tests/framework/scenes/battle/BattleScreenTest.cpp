/*
 * Sets up a running battle on the test kernel and reads back what the screens over it show.
 * Battle() creates the context and the "Battle" entity, so it comes before a screen is opened; the
 * searches walk a world's areas by id, and the text readers look a control up in an open scene.
 */
#include "tests/framework/scenes/battle/BattleScreenTest.h"

#include "framework/battle/flow/BattleWorld.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "gui/controls/Label.h"

CUnitArea* FindAreaWhere(const CBattleWorld& world, const std::function<bool(const CUnitArea&)>& test)
{
    for (int id = 0; id < world.areas.GetAreaCount(); ++id) {
        CUnitArea* area = world.areas.GetArea(id);
        if (area && area->IsInPlay() && test(*area))
            return area;
    }
    return nullptr;
}

CUnitCountry* OtherOwner(const CBattleWorld& world, const CUnitCountry* country)
{
    const CUnitArea* area =
        FindAreaWhere(world, [country](const CUnitArea& a) { return a.GetOwner() && a.GetOwner() != country; });
    return area ? area->GetOwner() : nullptr;
}

BattlePopupTest::~BattlePopupTest()
{
    // The battle refers to the context, which goes first.
    m_kernel->ReleaseEntity("Battle");
}

CEntityBattle& BattlePopupTest::Battle(int mode, int id)
{
    CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
    m_context = std::make_unique<CKernelGameContext>(*m_kernel, *data);
    auto* battle = dynamic_cast<CEntityBattle*>(m_kernel->AddEntity("Battle", NewGameBattle(*m_context)));
    // The battle is built from the context, so the context can learn of the battle only now,
    // before NewBattle loads it.
    m_context->SetBattle(battle);
    m_kernel->SetInt("BattleMode", mode);
    m_kernel->SetInt("BattleIdent", id);
    battle->NewBattle(mode, id);
    EXPECT_TRUE(battle->InitBattle());
    // A battle file may begin past round 0 already.
    battle->BeginFirstRound();
    return *battle;
}

void BattlePopupTest::Run(float seconds, float dt)
{
    // The margin keeps a sum of dt that rounds slightly low from adding a frame: 0.5 seconds at
    // 0.25 give two frames.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        Frame(dt);
}

bool BattlePopupTest::Visible(const CSceneBase* scene, const std::string& id)
{
    const CElement* control = Control(scene, id);
    return control && control->IsVisible();
}

std::string BattlePopupTest::Text(const CSceneBase* scene, const std::string& id)
{
    const auto* label = dynamic_cast<const CLabel*>(Control(scene, id));
    return label ? label->GetString() : "<none>";
}

std::string BattlePopupTest::Key(const CSceneBase* scene, const std::string& id)
{
    const CElement* label = Control(scene, id);
    return label ? label->GetText() : "<none>";
}
