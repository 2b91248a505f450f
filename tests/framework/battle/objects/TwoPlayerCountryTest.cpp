// A country of a two-player battle follows its player's session record: played here only when the
// record is this device's, with the corps of whichever player plays it.
#include "framework/battle/flow/ITwoPlayerSession.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/progress/Corps.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "tests/framework/battle/CommandFixture.h"

#include <gtest/gtest.h>

namespace {

class FakeSessionPlayer : public ISessionPlayer {
public:
    explicit FakeSessionPlayer(bool local) : m_local(local) {}
    bool IsLocal() const override { return m_local; }
    bool IsReady() const override { return true; }
    CCorps* GetCorps() override { return &corps; }
    CCorps corps;

private:
    bool m_local = false;
};

TEST(TwoPlayerCountry, ThePlayersRecordDecidesWhereTheCountryIsPlayedAndWhoseCorpsItUses)
{
    CommandWorld w;
    CCorps deviceCorps;
    deviceCorps.Init(&w.context, false);
    w.context.corps = &deviceCorps;
    FakeSessionPlayer peer(false);
    FakeSessionPlayer own(true);
    peer.corps.Init(&w.context, false);
    own.corps.Init(&w.context, false);

    ASSERT_FALSE(w.blue->IsAIControlled());
    w.blue->SetSessionPlayer(&peer);
    EXPECT_FALSE(w.blue->IsPlayerControlled()) << "a human country the peer plays";
    EXPECT_EQ(w.blue->GetOwnerCorps(), &peer.corps);
    w.blue->SetSessionPlayer(&own);
    EXPECT_TRUE(w.blue->IsPlayerControlled());
    EXPECT_EQ(w.blue->GetOwnerCorps(), &own.corps);
    w.blue->SetSessionPlayer(nullptr);
    EXPECT_TRUE(w.blue->IsPlayerControlled());
    EXPECT_EQ(w.blue->GetOwnerCorps(), &deviceCorps);
    EXPECT_FALSE(w.red->IsPlayerControlled());
    EXPECT_EQ(w.red->GetOwnerCorps(), nullptr);
    w.context.corps = nullptr;
}

TEST(TwoPlayerCountry, ThePeersPrincessesAndItemsWorkOnThisDeviceToo)
{
    // Both devices check the peer's command the same way, or they would part ways.
    CommandWorld w;
    FakeSessionPlayer peer(false);
    peer.corps.Init(&w.context, false);
    w.blue->SetSessionPlayer(&peer);
    ASSERT_TRUE(peer.corps.GetPrincessBank()->AddPrincess(31));
    w.BlueCity().GetBuilding()->SetFacilityLevel(5, 1);
    EXPECT_TRUE(w.blue->CanAssignPrincess(31, w.BlueCity().GetID()));

    CUnitArmy& army = w.AddArmy(3, 2, 1, w.blue);
    army.Damage(50);
    peer.corps.GetItemBank()->AddItem(701, 1);
    EXPECT_TRUE(w.blue->CanUseItem(701, w.Id(3, 2)));
    // A computer country still has neither.
    EXPECT_FALSE(w.red->CanAssignPrincess(31, w.RedCity().GetID()));
}

} // namespace
