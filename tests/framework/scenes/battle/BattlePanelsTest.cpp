// The battle panels over a form of their controls: a country's conquest stars, the costs against
// the battle's stock, a unit's values and feats.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/DataSystem.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A form with the controls that the panel functions look up by id; renaming one here breaks the
// lookup. Several ids repeat, such as lbl_value and the tip triggers, so a control is reached
// through its group. The stars start hidden, like marks not yet earned.
constexpr char kPanelLayouts[] = R"(
  <Form id="frm_test_panels">
    <Group id="header">
      <Image id="img_flag"/>
      <Label id="lbl_country_name" string=""/>
      <Image id="star_1" visible="false"/>
      <Image id="star_2" visible="false"/>
      <Image id="star_3" visible="false"/>
    </Group>
    <Group id="costs">
      <Group id="group_mat"><Label id="lbl_value" string=""/></Group>
      <Group id="group_ind"><Label id="lbl_value" string=""/></Group>
      <Group id="group_knw"><Label id="lbl_value" string=""/></Group>
    </Group>
    <Group id="unit">
      <Group id="group_def"><Label id="lbl_value" string=""/></Group>
      <Group id="group_move"><Label id="lbl_value" string=""/></Group>
      <Group id="group_range"><Label id="lbl_value" string=""/></Group>
      <Group id="group_atk"><Label id="lbl_value" string=""/></Group>
      <Group id="group_hp"><Label id="lbl_value" string=""/></Group>
      <Group id="group_atk_type"><Button id="btn_unit_atk_tip_trigger"><Image id="img_icon"/></Button></Group>
      <Group id="group_def_type"><Button id="btn_unit_atk_tip_trigger"><Image id="img_icon"/></Button></Group>
      <Group id="group_feats">
        <Group id="group_feat_1"><Button id="btn_unit_feat_tip_trigger"><Image id="img_feat_icon"/></Button></Group>
        <Group id="group_feat_2"><Button id="btn_unit_feat_tip_trigger"><Image id="img_feat_icon"/></Button></Group>
      </Group>
    </Group>
  </Form>
)";

// Puts the panels on a form of their own, so that the functions filling them can be called
// directly without opening a whole battle screen.
class BattlePanelTest : public BattlePopupTest {
protected:
    // Builds one layout document out of the bundle's file and the test form, loads it and creates
    // the form. The checks are of the kind that records a failure and goes on, because the fatal
    // kind returns from the function and cannot be used in a constructor.
    BattlePanelTest()
    {
        std::ifstream input(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml", std::ios::binary);
        std::string layouts((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        // The form goes in just before the last closing tag, so it becomes one more child of the
        // root and the document stays well formed. If the tag were not found, the insertion would
        // throw.
        layouts.insert(layouts.rfind("</Layouts>"), kPanelLayouts);
        EXPECT_TRUE(CGuiManager::Instance()->LoadLayoutsFrom(m_documents.Write("panels.xml", layouts)));
        m_form = CGuiManager::Instance()->AddLayoutElement("frm_test_panels", nullptr);
    }

    CElement* Panel(const char* id) const { return m_form->FindChild(id); }
    // Finds the group first and then its label, since a direct search of the panel for lbl_value
    // could not tell the groups apart. Both must exist.
    static std::string Value(CElement* panel, const char* group)
    {
        return static_cast<CLabel*>(panel->FindChild(group)->FindChild("lbl_value"))->GetString();
    }

    CElement* m_form = nullptr;
};

TEST_F(BattlePanelTest, TheHeaderShowsTheCountrysConquestStars)
{
    CEntityBattle& battle = Battle(CEntityBattle::MODE_CONQUEST, 1);
    const CEntityCountry& countries = battle.GetWorld().countries;
    int seen = 0;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        const CUnitCountry& country = *countries.GetCountry(i);
        const int stars = country.GetConquestStar();
        // Unrated countries are left out, which also keeps the index stars - 1 below from going
        // negative.
        if (stars < 1)
            continue;
        ++seen;
        CElement* header = Panel("header");
        // One header serves all the countries in turn, so the marks are cleared first; otherwise
        // those of a three-star country could still be showing for the next one.
        for (const char* mark : {"star_1", "star_2", "star_3"})
            header->FindChild(mark)->Hide();
        SetCountryHeader(m_kernel.get(), header, country);
        // Two stars are the outer marks; one or three fill from the first.
        const bool shown[][3] = {{true, false, false}, {false, true, true}, {true, true, true}};
        // The table's rows start at one star and the ids at star_1, so both are shifted by one. A
        // country of two stars reads row 1: star_1 must be hidden, star_2 and star_3 visible.
        for (int mark = 0; mark < 3; ++mark)
            EXPECT_EQ(header->FindChild("star_" + std::to_string(mark + 1))->IsVisible(), shown[stars - 1][mark])
                << "country " << country.GetSettingId() << " of " << stars << " stars, mark " << mark + 1;
        const std::string name = static_cast<CLabel*>(header->FindChild("lbl_country_name"))->GetString();
        EXPECT_EQ(name, m_kernel->GetText(country.GetCountrySetting()->name.c_str()));
        // If the text were missing and the lookup gave back the key, both sides of the comparison
        // above could still agree; this check would catch it.
        EXPECT_EQ(name.find("country_"), std::string::npos) << "a name, not a text key";
    }
    // Guards against a loop that compared nothing, which would pass if the conquest had no rated
    // countries.
    EXPECT_GE(seen, 2) << "the sample conquest rates its countries";
}

TEST_F(BattlePanelTest, CostsHideWhenNothingAndTurnRedWhenTheStockFallsShort)
{
    m_kernel->SetInt("BattleMaterial", 10);
    m_kernel->SetInt("BattleIndustry", 10);
    m_kernel->SetInt("BattleKnowledge", 10);
    CElement* costs = Panel("costs");
    // With 10 of each in stock, the three costs try the three outcomes: 0 hides its group, 10 is
    // exactly covered and 11 is one too many. A cost equal to the stock still counts as
    // affordable.
    SetResourceCost(m_kernel.get(), costs, 0, 10, 11);
    EXPECT_FALSE(costs->FindChild("group_mat")->IsVisible());
    EXPECT_TRUE(costs->FindChild("group_ind")->IsVisible());
    EXPECT_EQ(Value(costs, "group_ind"), "10");
    EXPECT_EQ(Value(costs, "group_knw"), "11");
    const auto colour = [&](const char* group) {
        return static_cast<CLabel*>(costs->FindChild(group)->FindChild("lbl_value"))->GetColor();
    };
    EXPECT_EQ(colour("group_ind"), 0xffffffffu) << "covered: white";
    EXPECT_EQ(colour("group_knw"), 0xff0000ffu) << "short: red";
    // The same panel is filled again with the roles changed: the material group must come back and
    // the knowledge group must go, so visibility is set both ways on each call.
    SetResourceCost(m_kernel.get(), costs, 5, 0, 0);
    EXPECT_TRUE(costs->FindChild("group_mat")->IsVisible());
    EXPECT_FALSE(costs->FindChild("group_knw")->IsVisible());
}

TEST_F(BattlePanelTest, AUnitShowsItsValuesAndAStationaryOneNoMobility)
{
    CEntityBattle& battle = Battle();
    const CUnitCountry& country = *battle.GetWorld().countries.GetPlayerCountry();
    const CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
    const ArmySetting* field = nullptr;
    const ArmySetting* stationary = nullptr;
    for (const auto& [id, army] : data->GetArmySettings()) {
        // Keeps the first army of type 5 it meets as the one that cannot move.
        if (army->type == 5 && !stationary)
            stationary = army;
        // The army of type 1 must have at least one feat, because its first feat is read below
        // without a further check.
        if (army->type == 1 && !field && army->features.size() >= 1)
            field = army;
    }
    ASSERT_NE(field, nullptr);
    ASSERT_NE(stationary, nullptr);
    CElement* unit = Panel("unit");

    SetBattleUnitInfo(unit, *field, country);
    EXPECT_TRUE(unit->FindChild("group_move")->IsVisible());
    // Compared as a lower bound, since the country's technologies may raise the value above the
    // one in the settings.
    EXPECT_GE(std::stoi(Value(unit, "group_atk")), field->attack) << "technologies only add";
    EXPECT_GE(std::stoi(Value(unit, "group_hp")), field->hp);
    // The tags carry the attack and defence modes because the tip opened from these buttons takes
    // its mode from the tag.
    EXPECT_EQ(unit->FindChild("group_atk_type")->FindChild("btn_unit_atk_tip_trigger")->GetTag(), field->attackMode);
    EXPECT_EQ(unit->FindChild("group_def_type")->FindChild("btn_unit_atk_tip_trigger")->GetTag(), field->defenseMode);
    CElement* firstFeat = unit->FindChild("group_feat_1");
    EXPECT_TRUE(firstFeat->IsVisible());
    EXPECT_EQ(firstFeat->FindChild("btn_unit_feat_tip_trigger")->GetTag(), field->features[0]);
    // The second slot depends on the army found: it shows exactly when that army has two feats or
    // more.
    EXPECT_EQ(unit->FindChild("group_feat_2")->IsVisible(), field->features.size() >= 2);

    // Filled over the field unit, whose mobility was showing, so the group must be hidden actively
    // and not just left alone.
    SetBattleUnitInfo(unit, *stationary, country);
    EXPECT_FALSE(unit->FindChild("group_move")->IsVisible());
}

TEST_F(BattlePanelTest, OnlyTheFirstTwoFeatsShow)
{
    CElement* unit = Panel("unit");
    // The panel has two slots, so the 9 has no place and the second slot must hold 8, not the last
    // feat of the list.
    SetUnitFeats(unit, {7, 8, 9});
    EXPECT_EQ(unit->FindChild("group_feat_2")->FindChild("btn_unit_feat_tip_trigger")->GetTag(), 8);
    // An empty list must also clear the slots that the call before had filled.
    SetUnitFeats(unit, {});
    EXPECT_FALSE(unit->FindChild("group_feat_1")->IsVisible());
    EXPECT_FALSE(unit->FindChild("group_feat_2")->IsVisible());
}

} // namespace
