/*
 * Loads small inline XML tables into the map, animation and battle definitions and checks what the
 * lookups return for defaults, duplicates, odd ids and fallbacks. A test passes a loader member to
 * LoadXml, which parses the text, keeps the document in the fixture and gives the loader its root
 * element and the shared report. Some rejected or shortened rows appear in that report, so several
 * tests also check its problems. The definitions start empty in each test, since gtest builds a
 * new fixture for it.
 */
#include "framework/data/AnimationDefs.h"
#include "framework/data/BattleDefs.h"
#include "framework/data/CountryRecords.h"
#include "framework/data/MapDefs.h"
#include "framework/data/MilitaryRecords.h"
#include "framework/data/SettingsReport.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

class XmlDefsTest : public ::testing::Test {
protected:
    const CXmlDocument& Xml(const char* text)
    {
        // Documents are held by pointer, so a reference returned earlier stays valid when the
        // vector grows, and until the fixture is destroyed.
        m_documents.push_back(std::make_unique<CXmlDocument>());
        EXPECT_TRUE(m_documents.back()->Parse(XmlText(text)));
        return *m_documents.back();
    }
    // Loads the text with the loader, handing it the document's root element.
    template <class Defs, class Loader> void LoadXml(Defs& defs, Loader loader, const char* text)
    {
        const CXmlDocument& document = Xml(text);
        (defs.*loader)(document, document.FirstChild(), m_report);
    }
    // Sets just the two fields that the fallback lookups are tested with; the others keep their
    // defaults.
    static ArmySetting Army(const char* model, int type)
    {
        ArmySetting army;
        army.modelName = model;
        army.type = type;
        return army;
    }

    LogCapture m_log;
    CSettingsReport m_report;
    std::vector<std::unique_ptr<CXmlDocument>> m_documents;
    CMapDefs m_maps;
    CAnimationDefs m_animations;
    CBattleDefs m_battle;
};

TEST_F(XmlDefsTest, MapsTacticalMapsAndTerrainElements)
{
    LoadXml(m_maps, &CMapDefs::LoadMapDefs, R"(<maps><map id="2" name="first" w="640" h="480" file="a.map"/>
        <map id="2" name="second"/><map id="3" tilesize="64" textpos="t.xml"/></maps>)");
    LoadXml(m_maps, &CMapDefs::LoadTacticalMapDefs,
            R"(<TacticalMaps><m id="1" map="west" centerx="3.5" age="1900" agex="4">
        <label name="river" x="1" y="2"/><label name="hill" x="5" y="6"/></m></TacticalMaps>)");
    LoadXml(m_maps, &CMapDefs::LoadTerrainElementDefs, R"(<Library><Item name="pines"><i name="pine1" tx="1.5" ty="2"/>
        <i name="pine2"/></Item><Image name="rock" tx="7" ty="8"/><Other name="skip"/></Library>)");
    // The first row with id 2 wins, and the later one named "second" is dropped.
    EXPECT_EQ(m_maps.GetMapDef(2)->name, "first");
    EXPECT_EQ(m_maps.GetMapDef(2)->width, 640);
    EXPECT_EQ(m_maps.GetMapDef(3)->tileSize, 64);
    EXPECT_EQ(m_maps.GetMapDef(4), nullptr);
    const TacticalMapDef* tactical = m_maps.GetTacticalMapDef(1);
    ASSERT_NE(tactical, nullptr);
    EXPECT_FLOAT_EQ(tactical->centerX, 3.5f);
    // The row gives no scale, so both axes fall back to 1 and not to 0.
    EXPECT_FLOAT_EQ(tactical->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(tactical->scaleY, 1.0f);
    ASSERT_EQ(tactical->labels.size(), 2u);
    EXPECT_EQ(tactical->labels[1].name, "hill");
    // An Item is stored as a group with its children as images, while an Image directly under the
    // root is stored on its own. An element with another tag, such as Other, ends up in neither
    // lookup.
    const TerrainElementDef* pines = m_maps.GetTerrainElementDef("pines");
    ASSERT_NE(pines, nullptr);
    ASSERT_EQ(pines->images.size(), 2u);
    EXPECT_FLOAT_EQ(pines->images[0].tx, 1.5f);
    EXPECT_FLOAT_EQ(m_maps.GetTerrainElementImage("rock")->ty, 8.0f);
    EXPECT_EQ(m_maps.GetTerrainElementDef("skip"), nullptr);
    EXPECT_EQ(m_maps.GetTerrainElementImage("skip"), nullptr);
    // Neither the repeated map id nor the unknown tag counts as a problem.
    EXPECT_TRUE(m_report.Empty());
}

TEST_F(XmlDefsTest, FixedTerrainTables)
{
    LoadXml(m_maps, &CMapDefs::LoadTerrainTypeDefs, R"(<terraintypes><t type="2" movementcost="3" penalty_navy="100"/>
        <t type="13" movementcost="9"/><t type="-1" movementcost="9"/></terraintypes>)");
    LoadXml(m_maps, &CMapDefs::LoadMapTerrainDefs, R"(<terrains>
        <t terrain="5" name="forest" type="2" layerupperdoodad="false"><i image="f1" n="3"/></t>
        <t terrain="5" name="woods"><i image="f2"/></t><t terrain="63" name="out"/></terrains>)");
    EXPECT_EQ(m_maps.GetTerrainMovementCost(2), 3);
    EXPECT_EQ(m_maps.GetTerrainTypeDef(2)->penaltyNavy, 100);
    EXPECT_EQ(m_maps.GetTerrainMovementCost(4), 0);
    // Terrain types have fixed places: 12 has an entry although no row names it, and 13 is past
    // the end. The cost lookup gives 0 for an index outside the table, so it can be called without
    // a range check.
    EXPECT_NE(m_maps.GetTerrainTypeDef(12), nullptr);
    EXPECT_EQ(m_maps.GetTerrainTypeDef(13), nullptr);
    EXPECT_EQ(m_maps.GetTerrainMovementCost(13), 0);
    EXPECT_EQ(m_maps.GetTerrainMovementCost(-1), 0);

    const MapTerrainDef* forest = m_maps.GetMapTerrainDef(5);
    // A second row for terrain 5 overwrites the plain fields, and attributes it leaves out return
    // to their defaults: layerupperdoodad was false after the first row and is true again now.
    // Images add up instead, f1 and then f2.
    EXPECT_EQ(forest->name, "woods");
    EXPECT_TRUE(forest->layerTerrain);
    EXPECT_TRUE(forest->layerUpperDoodad);
    ASSERT_EQ(forest->images.size(), 2u);
    EXPECT_EQ(m_maps.GetMapTerrainImage(5, 0)->n, 3);
    // The second image has no n attribute, which reads as 1.
    EXPECT_EQ(m_maps.GetMapTerrainImage(5, 1)->n, 1);
    EXPECT_EQ(m_maps.GetMapTerrainImage(5, 2), nullptr);
    EXPECT_EQ(m_maps.GetMapTerrainImage(5, -1), nullptr);
    // The last valid terrain is 62, which exists without a row; the row for 63 is refused.
    EXPECT_EQ(m_maps.GetMapTerrainDef(63), nullptr);
    EXPECT_NE(m_maps.GetMapTerrainDef(62), nullptr);
    // These match the three rows out of range: types 13 and -1, and terrain 63. Repeating terrain
    // 5 is not reported.
    EXPECT_EQ(m_report.Problems().size(), 3u);
}

TEST_F(XmlDefsTest, MotionsAreCountedByDirectionAndType)
{
    LoadXml(m_animations, &CAnimationDefs::LoadMotionDefs,
            R"(<Units><u name="Horse" res="horse.bin" color="255,0,0,128">
        <m name="a1" type="attack" dir="right"/><m name="a2" type="attack" dir="left"/>
        <m name="a3" type="attack" dir="right"/><m name="j" type="jump"/><m name="s" type="standby"/>
        <m name="d" type="die" dir="up"/></u></Units>)");
    const MotionDef* horse = m_animations.GetMotionDef("Horse");
    ASSERT_NE(horse, nullptr);
    // The text lists red, green, blue, alpha, but red goes into the lowest byte and alpha into the
    // highest: 255,0,0,128 gives 0x80 for alpha, then 00, 00 and FF.
    EXPECT_EQ(horse->color, 0x800000FFu);
    EXPECT_TRUE(horse->flip);
    EXPECT_FALSE(horse->navy);
    EXPECT_FLOAT_EQ(horse->scale, 1.0f);
    // The index counts motions that share a direction and a type, in file order. The second right
    // attack, a3, therefore gets 1, while the left attack a2 between them starts its own count at
    // 0. An unknown type such as "jump" reads as 0, the same as standby, so standby comes second
    // there with index 1. A missing direction and "up" both read as 0.
    const struct {
        int direction = 0;
        int type = 0;
        int index = 0;
    } expected[] = {{2, 5, 0}, {1, 5, 0}, {2, 5, 1}, {0, 0, 0}, {0, 0, 1}, {0, 10, 0}};
    ASSERT_EQ(horse->motions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(horse->motions[i].direction, expected[i].direction) << i;
        EXPECT_EQ(horse->motions[i].type, expected[i].type) << i;
        EXPECT_EQ(horse->motions[i].index, expected[i].index) << i;
    }
    // A count is one more than the last index given out: a1 and a3 make two right attacks.
    EXPECT_EQ(horse->counts[2][5], 2);
    // A motion without these attributes gets -1, which keeps "not given" apart from a real 0.
    EXPECT_FLOAT_EQ(horse->motions[0].at, -1.0f);
    EXPECT_EQ(horse->motions[0].layer, -1);
}

TEST_F(XmlDefsTest, ArmyMotionTakesTheCountryVariantThenTheModelThenSoldier)
{
    LoadXml(m_animations, &CAnimationDefs::LoadMotionDefs,
            R"(<Units><u name="Horse"/><u name="Horse 3"/><u name="Soldier"/>
        <u name="Gun"/></Units>)");
    // Type 2 tries the model name with cavalryMod appended, which finds "Horse 3". Type 1 takes no
    // such variant even when a country is passed. No numbered variant of Gun is loaded, so plain
    // "Gun" is used, and Ship has no motion of its own, so "Soldier" stands in.
    CountrySetting country;
    country.cavalryMod = 3;
    country.artilleryMod = 2;
    const struct {
        const char* model = nullptr;
        int type = 0;
        bool withCountry = false;
        const char* expected = nullptr;
    } cases[] = {
        {"Horse", 2, true, "Horse 3"}, {"Horse", 2, false, "Horse"}, {"Horse", 1, true, "Horse"},
        {"Gun", 3, true, "Gun"},       {"Ship", 4, true, "Soldier"},
    };
    for (const auto& test : cases) {
        const MotionDef* motion =
            m_animations.GetArmyMotionDef(Army(test.model, test.type), test.withCountry ? &country : nullptr);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->name, test.expected) << test.model;
    }
    // With no motions loaded even the last fallback is missing, so the result can be null.
    EXPECT_EQ(CAnimationDefs().GetArmyMotionDef(Army("Horse", 2), &country), nullptr);
}

TEST_F(XmlDefsTest, EffectAnimationsStoreRadiansAndElementAnimationsDegrees)
{
    LoadXml(m_animations, &CAnimationDefs::LoadEffectAnimDefs, R"(<EffectsAnimations><e name="blast">
        <g type="image"><i name="flash" rot="90"/></g><g type="effect"><i name="smoke" rot="180" at="0.5"/></g>
        <g type="animation"><i res="fx.bin" name="boom"/></g><g type="sound"><i name="ignored"/></g>
        </e></EffectsAnimations>)");
    LoadXml(m_animations, &CAnimationDefs::LoadElementAnimDefs,
            R"(<Animations><a name="flag"><e res="f.bin" rot="90" loop="false"/>
        <e res="g.bin"/></a></Animations>)");
    const EffectAnimDef* blast = m_animations.GetEffectAnimDef("blast");
    ASSERT_NE(blast, nullptr);
    // The type of each g element picks the list its children go to, and a group of type "sound" is
    // passed over.
    ASSERT_EQ(blast->images.size(), 1u);
    // Effect rotations are converted while loading: 90 degrees become pi / 2 and 180 become pi.
    EXPECT_FLOAT_EQ(blast->images[0].rot, std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(blast->images[0].life, 1.0f);
    EXPECT_FLOAT_EQ(blast->effects[0].rot, std::numbers::pi_v<float>);
    ASSERT_EQ(blast->animations.size(), 1u);
    EXPECT_FLOAT_EQ(blast->animations[0].speed, 1.0f);
    const ElementAnimDef* flag = m_animations.GetElementAnimDef("flag");
    ASSERT_EQ(flag->entries.size(), 2u);
    // Element animations keep the 90 as written. The two kinds of definition therefore use
    // different units, and code that handles both must not mix them.
    EXPECT_FLOAT_EQ(flag->entries[0].rot, 90.0f);
    EXPECT_FALSE(flag->entries[0].loop);
    EXPECT_TRUE(flag->entries[1].loop);
}

TEST_F(XmlDefsTest, DialoguesNeedAnIdAndASpeaker)
{
    LoadXml(m_battle, &CBattleDefs::LoadDialogueDefs, R"(<dialogues><d id="5" commander="" textid="1"/>
        <d id="6" commander="2" left="true" textid="10,11,,12"/><d commander="1"/><d id="0" commander="x"/>
        </dialogues>)");
    // An empty commander drops the whole row.
    EXPECT_EQ(m_battle.GetDialogueDef(5), nullptr);
    // The row without an id is not stored under -1 either.
    EXPECT_EQ(m_battle.GetDialogueDef(-1), nullptr);
    const DialogueDef* line = m_battle.GetDialogueDef(6);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->commander, 2);
    EXPECT_TRUE(line->left);
    // The empty entry between the two commas is skipped, so it doesn't become a text id of 0.
    EXPECT_EQ(line->textIds, (std::vector<int>{10, 11, 12}));
    // A speaker only has to be non-empty: "x" is no number and reads as 0, yet the row is kept. Id
    // 0 is valid as well.
    EXPECT_EQ(m_battle.GetDialogueDef(0)->commander, 0);
}

TEST_F(XmlDefsTest, TutorialsAreFoundByStageAndSceneInIdOrder)
{
    LoadXml(m_battle, &CBattleDefs::LoadTutorialDefs,
            R"(<tutorials><t id="9" stageid="1" scene="SceneBattle" mandatory="true"/>
        <t id="4" stageid="1" scene="SceneBattle"/><t id="5" stageid="2" scene="SceneMain"/></tutorials>)");
    // Rows 9 and 4 both match, and the lower id wins although it comes later in the text.
    EXPECT_EQ(m_battle.FindTutorialDef(1, "SceneBattle")->id, 4);
    // Stage and scene must match in the same row; stage 2 has one only for SceneMain.
    EXPECT_EQ(m_battle.FindTutorialDef(2, "SceneBattle"), nullptr);
    EXPECT_TRUE(m_battle.GetTutorialDef(9)->mandatory);
    EXPECT_FALSE(m_battle.GetTutorialDef(4)->mandatory);
}

TEST_F(XmlDefsTest, FormationsFillTheVariantOfTheirSoldierCount)
{
    // 251 commas then "1,2,3,4": only the first 255 characters count, which hold the numbers 1 and 2.
    const std::string cut = std::string(251, ',') + "1,2,3,4";
    // A line belongs to the variant for as many soldiers as it has x,y pairs. Six numbers make
    // three points, and so do seven, with the odd one dropped. The eight-number line needs a
    // fourth variant, which n="3" doesn't provide, so it is passed over, as is the line without
    // soldiers.
    const std::string text = R"(<Arrays><a name="Infantry" n="3">
        <l soldier="0,0,10,0,20,0" motionidx="1,2,3" attackdelay="100,250"/>
        <l soldier="5,5,6,6,7,7,8"/><l soldier="1,1,2,2,3,3,4,4"/><l motionidx="4"/>
        <l soldier=")" + cut +
                             R"("/><l soldier="9"/></a><a name="Broken" n="0"/></Arrays>)";
    LoadXml(m_battle, &CBattleDefs::LoadArrayDef, text.c_str());
    const ArrayDef* infantry = m_battle.GetArrayDef("Infantry");
    ASSERT_NE(infantry, nullptr);
    ASSERT_EQ(infantry->variants.size(), 3u);
    // Variants are indexed by soldier count minus one, so three soldiers are at 2.
    const ArrayVariant& three = infantry->variants[2];
    // Two lines describe three soldiers, and the second appends its points to the first's: 3 + 3 =
    // 6.
    ASSERT_EQ(three.points.size(), 6u);
    EXPECT_EQ(three.points[1].x, 10);
    EXPECT_EQ(three.points[5].x, 7);
    EXPECT_EQ(three.motionIdx, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(three.attackDelay.size(), 2u);
    // Delays are divided by 1000 while loading, so 250 becomes 0.25.
    EXPECT_FLOAT_EQ(three.attackDelay[1], 0.25f);
    // The long line keeps just 1 and 2 after the cut, and its leading commas add no numbers, so it
    // makes the single point (1, 2).
    ASSERT_EQ(infantry->variants[0].points.size(), 1u);
    EXPECT_EQ(infantry->variants[0].points[0].y, 2);
    EXPECT_TRUE(infantry->variants[1].points.empty());
    EXPECT_EQ(m_battle.GetArrayDef("Broken"), nullptr);
    // Only the line with a single number and the formation with n="0" are reported. The odd
    // seventh number and the line for four soldiers are dropped without a problem.
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_NE(m_report.Problems()[0].message.find("1 numbers"), std::string::npos);
    EXPECT_NE(m_report.Problems()[1].message.find("Broken"), std::string::npos);
}

TEST_F(XmlDefsTest, AFormationForMoreSoldiersThanALinePlacesIsCut)
{
    LoadXml(m_battle, &CBattleDefs::LoadArrayDef, R"(<Arrays><a name="Huge" n="2000000000">
        <l soldier="1,1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9,10,10"/></a></Arrays>)");
    const ArrayDef* huge = m_battle.GetArrayDef("Huge");
    ASSERT_NE(huge, nullptr);
    // The line's 20 numbers place 10 soldiers, and n comes down to that. As there is one variant
    // for each count up to n, the number in the file must be limited before the variants are made.
    EXPECT_EQ(huge->maxUnit, 10);
    ASSERT_EQ(huge->variants.size(), 10u);
    EXPECT_EQ(huge->variants[9].points.size(), 10u);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_NE(m_report.Problems()[0].message.find("n is cut"), std::string::npos);
}

TEST_F(XmlDefsTest, FormationsAndStrengthsForAnArmyFallBackByTypeThenToDefault)
{
    LoadXml(m_battle, &CBattleDefs::LoadArrayDef, R"(<Arrays><a name="Lancers" n="1"/><a name="Cavalry" n="1"/>
        <a name="Navy" n="1"/><a name="Default" n="1"/></Arrays>)");
    LoadXml(m_battle, &CBattleDefs::LoadStrengthDefs, R"(<Defs><s name="Navy"><p percent="50" attack="80"/><p/></s>
        <s name="Default"/></Defs>)");
    // A formation or strength named after the model comes first, then one for the type, then
    // "Default". Hussars have no formation of their own, so type 2 leads to Cavalry. The two
    // lookups treat type 4 differently: Frigate takes the Navy strength but the Default formation,
    // even though a Navy formation is loaded.
    const struct {
        const char* model = nullptr;
        int type = 0;
        const char* formation = nullptr;
        const char* strength = nullptr;
    } cases[] = {
        {"Lancers", 2, "Lancers", "Default"},
        {"Hussars", 2, "Cavalry", "Default"},
        {"Frigate", 4, "Default", "Navy"},
        {"Wall", 6, "Default", "Default"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(m_battle.GetArmyArrayDef(Army(test.model, test.type))->name, test.formation) << test.model;
        EXPECT_EQ(m_battle.GetArmyStrengthDef(Army(test.model, test.type))->name, test.strength) << test.model;
    }
    const StrengthDef* navy = m_battle.GetStrengthDef("Navy");
    ASSERT_EQ(navy->steps.size(), 2u);
    // Attributes left out of a step get their own defaults: defense and percent become 100, and
    // count becomes 1.
    EXPECT_EQ(navy->steps[0].defense, 100);
    EXPECT_EQ(navy->steps[0].attack, 80);
    EXPECT_EQ(navy->steps[1].percent, 100);
    EXPECT_EQ(navy->steps[1].count, 1);
    // Without a "Default" entry to end on, the lookup gives null.
    EXPECT_EQ(CBattleDefs().GetArmyArrayDef(Army("Lancers", 2)), nullptr);
}

TEST_F(XmlDefsTest, StrategiesAreGroupedByTypeWithTheLaterWinning)
{
    LoadXml(m_battle, &CBattleDefs::LoadStrategyDefs,
            R"(<strategies><s id="1" group="3" type="produce" chance="10,20,30"/>
        <s id="2" group="3" type="produce" chance="5"/><s id="3" group="3" type="attack"/>
        <s id="4" group="0" type="produce"/></strategies>)");
    const StrategyGroupDef* group = m_battle.GetStrategyGroupDef(3);
    ASSERT_NE(group, nullptr);
    // Strategies 1 and 2 share group 3 and type "produce", so the later one takes the place in the
    // group. Strategy 1 can still be found by its id.
    EXPECT_EQ(group->strategies.at("produce")->id, 2);
    EXPECT_EQ(group->strategies.at("attack")->id, 3);
    EXPECT_EQ(m_battle.GetStrategyDef(1)->chances, (std::vector<int>{10, 20, 30}));
    EXPECT_NE(m_battle.GetStrategyDef(4), nullptr);
    // Group 0 means no group: strategy 4 is stored, but no group is made for it.
    EXPECT_EQ(m_battle.GetStrategyGroupDef(0), nullptr);
    // The list holds all four, including the replaced strategy and the one without a group.
    EXPECT_EQ(m_battle.GetStrategyList().size(), 4u);
}

} // namespace
