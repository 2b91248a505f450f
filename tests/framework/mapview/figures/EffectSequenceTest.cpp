// The auras over armies and buildings: groups of element animations played one after another, and
// the map's auras following what the armies and buildings show.
#include "element/rkElementRes.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/AnimationDefs.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/figures/EffectSequence.h"
#include "framework/mapview/figures/MapAuras.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Groups over the sample strike library: the musket's flash and the sword's slash last 0.5 s, the
// cannon's burst 0.75 s.
constexpr const char* kGroups = R"(<Animations>
  <anim name="flash"><item res="anim_strike" name="strike_musket" sound="sfx_flash.wav" loop="false"/></anim>
  <anim name="burst"><item res="anim_strike.bin" name="strike_cannon" x="4" y="-20" layer="1" loop="false"/>
    <item res="anim_strike" name="strike_sword" loop="false"/></anim>
  <anim name="glow"><item res="anim_strike" name="strike_splash" sound="sfx_glow.wav" loop="true"/>
    <item res="anim_strike" name="strike_sword" loop="false"/></anim>
  <anim name="nowhere"><item res="no_such_library" name="x" loop="false"/></anim>
  <anim name="buff 105"><item res="anim_strike" name="strike_splash"/></anim>
  <anim name="active buff 105"><item res="anim_strike" name="strike_musket" loop="false"/></anim>
  <anim name="buff 106"><item res="anim_strike" name="strike_splash"/></anim>
  <anim name="active buff 106"><item res="anim_strike" name="strike_musket" loop="false"/></anim>
  <anim name="morale -1"><item res="anim_strike" name="strike_splash"/></anim>
  <anim name="change morale -1"><item res="anim_strike" name="strike_musket" loop="false"/></anim>
  <anim name="building_1"><item res="anim_strike" name="strike_splash" layer="1"/></anim>
</Animations>)";

// The fixture's members are built in the order they are declared and destroyed in reverse, so the
// game folders and the recording device are there before the resources and outlast them. Every
// sequence made in a test borrows m_definitions, so it has to end before the fixture does.
class EffectSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.Load());
        LoadXmlTable(m_definitions, &CAnimationDefs::LoadElementAnimDefs, kGroups);
    }

    // The count is only meaningful as a difference: other holders may have references of their
    // own, so tests take a reading first and compare later ones with it.
    int StrikeReferences() const { return m_resources.GetUnitLibrary("anim_strike")->GetRefCount(); }

    // The returned cue captures the fixture and appends each sound name to m_sounds, which keeps
    // the order and any repeats.
    CEffectSequence::SoundCue Recorder()
    {
        return [this](const char* sound) { m_sounds.emplace_back(sound); };
    }

    // The groups played, one per update of 1/16 s, until the sequence ends or the updates run out.
    static std::vector<int> GroupsPlayed(CEffectSequence& sequence, int updates)
    {
        // The starting group goes in before any update, so a sequence with nothing to play gives
        // {-1} without entering the loop.
        std::vector<int> played{sequence.GetCurrentGroup()};
        for (int update = 0; update < updates && sequence.IsPlaying(); ++update) {
            sequence.Update(1.0f / 16);
            // Only a change of group is noted, not each update. The group is read after the
            // update, so the -1 of a sequence that has just ended is still recorded before
            // IsPlaying stops the loop: two groups give {0, 1, -1}.
            if (sequence.GetCurrentGroup() != played.back())
                played.push_back(sequence.GetCurrentGroup());
        }
        return played;
    }

    std::vector<rkBatchVertex> LayerVertices(const CEffectSequence& sequence, int layer)
    {
        return m_device.VerticesOf([&] { sequence.Draw(layer); });
    }

    TestGameFolders m_folders{HEXMARCH_BUNDLE_DIR};
    RecordingGraphics m_device;
    CCommonRes m_resources;
    CAnimationDefs m_definitions;
    std::vector<std::string> m_sounds;
};

TEST_F(EffectSequenceTest, GroupsPlayInTurnSkippingUnknownNamesUntilTheLastEnds)
{
    struct Case {
        const char* names = nullptr;
        std::vector<int> played;
        int groups = 0;
    };
    // A name without a definition takes no number: in the first case "burst" becomes group 1, not
    // 2. "nowhere" is defined, so it does count as a group, although its only entry names a
    // library that does not exist.
    const Case cases[] = {
        // The flash lasts 8 updates, the burst 12: the sequence ends after both.
        {"flash,no such group,burst", {0, 1, -1}, 2},
        {"burst", {0, -1}, 1},
        // A group whose every entry failed to start has nothing left to play.
        {"nowhere,flash", {0, 1, -1}, 2},
        // A looping entry holds its group.
        {"flash,glow,burst", {0, 1}, 3},
        {"no such group", {-1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        CEffectSequence sequence(m_definitions);
        sequence.Load(c.names);
        EXPECT_EQ(sequence.GetGroupCount(), c.groups);
        // Sixty updates are 3.75 s, well past the 20 updates that flash and burst take together.
        // The case with the looping glow therefore stops because the updates run out, and its list
        // has no -1.
        EXPECT_EQ(GroupsPlayed(sequence, 60), c.played);
    }
}

TEST_F(EffectSequenceTest, OnlyTheFirstThirtyTwoNamesAreRead)
{
    std::string names = "flash";
    // One name from the start plus 39 more make 40, eight over the limit.
    for (int i = 1; i < 40; ++i)
        names += ",flash";
    CEffectSequence sequence(m_definitions);
    sequence.Load(names.c_str());
    EXPECT_EQ(sequence.GetGroupCount(), 32);
    sequence.Load(nullptr);
    EXPECT_EQ(sequence.GetGroupCount(), 32) << "a null text changes nothing";
}

TEST_F(EffectSequenceTest, OneShotEntriesLeaveWhenTheyEndWhileLoopingOnesStay)
{
    CEffectSequence sequence(m_definitions, Recorder());
    // The glow holds a looping splash with a sound and a one-shot slash without one, so two
    // entries start and a single sound is cued.
    sequence.Load("glow");
    EXPECT_EQ(sequence.GetPlayingCount(), 2);
    EXPECT_EQ(m_sounds, std::vector<std::string>{"sfx_glow.wav"});
    // Twenty updates are 1.25 s, more than twice the slash's 0.5 s.
    for (int update = 0; update < 20; ++update)
        sequence.Update(1.0f / 16);
    EXPECT_EQ(sequence.GetPlayingCount(), 1) << "the slash ended, the splash loops";
    EXPECT_EQ(sequence.GetCurrentGroup(), 0);
    // Group 0 is the only one loaded. Asking for a group that is not there does more than return
    // false: it also ends what was playing, including the looping splash.
    EXPECT_FALSE(sequence.PlayGroup(1));
    EXPECT_FALSE(sequence.IsPlaying());
    EXPECT_EQ(sequence.GetPlayingCount(), 0);
}

TEST_F(EffectSequenceTest, EveryLibraryReferenceIsGivenBack)
{
    const int references = StrikeReferences();
    {
        CEffectSequence sequence(m_definitions);
        sequence.Load("burst");
        // Both entries of the burst hold the strike library, one naming it with ".bin" and one
        // without, so the rise of two also shows that both spellings lead to the same library.
        EXPECT_EQ(StrikeReferences(), references + 2);
        sequence.PlayGroup(0);
        EXPECT_EQ(StrikeReferences(), references + 2) << "a replayed group lets go of the old entries";
        sequence.Stop();
        EXPECT_EQ(StrikeReferences(), references);
        // The sequence is left playing on purpose when the scope closes, so that the last check
        // covers what the destructor gives back without a Stop.
        sequence.Load("glow");
    }
    EXPECT_EQ(StrikeReferences(), references);
}

TEST_F(EffectSequenceTest, EachLayerDrawsItsEntriesAtThePositionAndDepth)
{
    CEffectSequence sequence(m_definitions);
    // The burst's cannon entry is on layer 1 with the offset (4, -20); its sword entry names no
    // layer and is expected on layer 0. Layer 2 has no entry and must draw nothing.
    sequence.Load("burst");
    sequence.SetPosition(100, -6, -250);
    sequence.Update(1.0f / 16);
    const std::vector<rkBatchVertex> over = LayerVertices(sequence, 1);
    const std::vector<rkBatchVertex> under = LayerVertices(sequence, 0);
    ASSERT_FALSE(over.empty());
    ASSERT_FALSE(under.empty());
    EXPECT_TRUE(LayerVertices(sequence, 2).empty());
    // The middle between the outermost vertices gives the picture's centre whatever its size: 100
    // + 4 = 104 across and -6 - 20 = -26 down. The depth has no offset, so each vertex must carry
    // -250 exactly.
    const auto [left, right] = std::minmax_element(over.begin(), over.end(),
                                                   [](const rkBatchVertex& a, const rkBatchVertex& b) { return a.x < b.x; });
    const auto [top, bottom] = std::minmax_element(over.begin(), over.end(),
                                                   [](const rkBatchVertex& a, const rkBatchVertex& b) { return a.y < b.y; });
    EXPECT_NEAR((left->x + right->x) / 2, 104, 0.5f) << "the position plus the entry's offset";
    EXPECT_NEAR((top->y + bottom->y) / 2, -26, 0.5f);
    for (const rkBatchVertex& v : over)
        EXPECT_EQ(v.z, -250);
    sequence.Stop();
    EXPECT_TRUE(LayerVertices(sequence, 1).empty());
}

// One army of the player's on the river map, next to its city.
constexpr const char* kArmyBattle = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 2, "owner": 2}],
  "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "hp": 1000, "maxHp": 1000}]})";

// Adds a battle to the animation fixture. The battle is a member of the derived class, so it is
// built after the resources and definitions and destroyed before them.
class MapAurasTest : public EffectSequenceTest {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp, so it has to be called by hand; without it
        // neither the resources nor the groups would be loaded.
        EffectSequenceTest::SetUp();
        ASSERT_TRUE(m_battle.FromDescription(kArmyBattle));
    }

    CEntityMap& Map() { return m_battle.battle.GetWorld().map; }
    // Nothing is checked on the way, so cell (4, 3) must still hold its army when this is called.
    // The tests take the reference once, at their start.
    CUnitArmy& Army() { return *Map().GetAreaByCell(4, 3)->GetArmy(); }

    SampleBattle m_battle;
};

TEST_F(MapAurasTest, AnAuraSeenComingPlaysItsActivationOneAlreadyThereDoesNot)
{
    CUnitArmy& army = Army();
    // The state is set before the auras exist, so their first update finds it already there and
    // has no earlier state to compare it with.
    army.SetChaosRounds(2);
    CMapAuras auras(Map(), m_definitions, Recorder());
    auras.Update(1.0f / 60);
    const CEffectSequence* chaos = auras.FindBuff(army);
    ASSERT_NE(chaos, nullptr);
    EXPECT_EQ(chaos->GetGroupCount(), 1) << "already confused when first seen: the aura alone";

    army.SetChaosRounds(0);
    // An update can take a sequence away, so the pointer found before it is not used again; each
    // later check asks FindBuff anew.
    auras.Update(1.0f / 60);
    EXPECT_EQ(auras.FindBuff(army), nullptr);
    army.SetChaosRounds(3);
    auras.Update(1.0f / 60);
    ASSERT_NE(auras.FindBuff(army), nullptr);
    EXPECT_EQ(auras.FindBuff(army)->GetGroupCount(), 2) << "the activation, then the aura";
    // Sixty frames make one second, twice the 0.5 s of the musket flash used as the activation.
    for (int frame = 0; frame < 60; ++frame)
        auras.Update(1.0f / 60);
    EXPECT_EQ(auras.FindBuff(army)->GetCurrentGroup(), 1) << "the aura stays once the activation ended";
}

TEST_F(MapAurasTest, AMoraleChangeShowsItsSignWithItsSound)
{
    CUnitArmy& army = Army();
    CMapAuras auras(Map(), m_definitions, Recorder());
    // This first update sees the army without a morale change. It gives the auras something to
    // compare with, so that the -1 set below counts as a change and brings its activation group
    // along.
    auras.Update(1.0f / 60);
    EXPECT_EQ(auras.FindMorale(army), nullptr);
    army.SetMorale(-1, 2);
    // Asserted before the auras are asked, so that a failure here points to the battle's morale
    // and not to the map's figures.
    ASSERT_EQ(army.GetEffectiveMorale(), -1);
    auras.Update(1.0f / 60);
    ASSERT_NE(auras.FindMorale(army), nullptr);
    EXPECT_EQ(auras.FindMorale(army)->GetGroupCount(), 2);
    // No entry in the groups above names this sound, so it is cued for the morale change itself
    // and not by an animation entry.
    EXPECT_EQ(m_sounds, std::vector<std::string>{"sfx_down.wav"});
    army.SetMorale(0, 0);
    auras.Update(1.0f / 60);
    EXPECT_EQ(auras.FindMorale(army), nullptr);
    EXPECT_EQ(m_sounds.size(), 1u) << "the sign goes quietly";
}

TEST_F(MapAurasTest, BuildingsWithAnAuraShowItAndArmiesThatLeaveTakeTheirsAlong)
{
    CUnitArmy& army = Army();
    // Gives the army one aura, so that there is something to let go of when it leaves. The
    // building's aura needs no such state.
    army.SetChaosRounds(2);
    CMapAuras auras(Map(), m_definitions);
    auras.Update(1.0f / 60);
    const CUnitBuilding* own = Map().GetAreaByCell(3, 2)->GetBuilding();
    const CUnitBuilding* other = Map().GetAreaByCell(9, 6)->GetBuilding();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(auras.FindBuilding(*own), nullptr);
    EXPECT_TRUE(auras.FindBuilding(*own)->IsPlaying());
    EXPECT_EQ(auras.FindBuilding(*other), nullptr) << "building 2 has no aura";

    // The army's aura was there at first sight, so it plays without an activation and holds one
    // entry, hence one reference. After RemoveArmy the test no longer touches the army and reads
    // the library's count instead; a drop of exactly one also shows that the building's aura
    // stayed.
    const int references = StrikeReferences();
    Map().GetAreaByCell(4, 3)->RemoveArmy();
    auras.Update(1.0f / 60);
    EXPECT_EQ(StrikeReferences(), references - 1);
}

} // namespace
