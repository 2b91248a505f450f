/*
 * Plays small keyed animations, defined as XML text below, and checks when their keys fire, what
 * each layer draws and when the strike library's references come back. The fixture loads the
 * shared resources, parses the definitions and gives them to the animation manager; the tests then
 * step time by hand, through a single instance or through the manager. Finished instances leave
 * the count when the manager is updated. The timing tests step by eighths or sixteenths of a
 * second, which binary floats hold exactly, so a key's time is met without rounding.
 */
#include "element/rkElementRes.h"
#include "framework/data/AnimationDefs.h"
#include "framework/data/SettingsReport.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

namespace {

// Strikes of the sample strike library: the cannon's burst lasts 0.75 s, the musket's flash and
// the sword's slash 0.5 s.
constexpr const char* kAnimations = R"(<EffectsAnimations>
  <anim name="volley"><group type="animation">
    <item res="anim_strike" name="strike_cannon" at="0" y="-10" layer="1"/>
    <item res="anim_strike" name="strike_musket" at="0" x="8" hscale="2"/>
  </group></anim>
  <anim name="late slash"><group type="animation">
    <item res="anim_strike" name="strike_sword" at="0.5"/>
  </group></anim>
  <anim name="quiet"><group type="effect"><item name="" at="0.25"/></group></anim>
  <anim name="unknown library"><group type="animation"><item res="no_such_library" name="x" at="0"/></group></anim>
</EffectsAnimations>)";

class BattleAnimations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use the library
        // and the definitions without checking them again.
        ASSERT_TRUE(m_resources.Load());
        CXmlDocument document;
        ASSERT_TRUE(document.Parse(XmlText(kAnimations)));
        CSettingsReport report;
        m_definitions.LoadEffectAnimDefs(document, document.FirstChild(), report);
    }

    // Counts are compared with one taken at the start of the test, since the library may already
    // be referenced before anything plays.
    int StrikeReferences() const { return m_resources.GetUnitLibrary("anim_strike")->GetRefCount(); }

    // The vertices animation layer `layer` draws.
    std::vector<rkBatchVertex> LayerVertices(int layer)
    {
        return m_device.VerticesOf([&] { m_animations.DrawLayer(layer); });
    }

    TestGameFolders m_folders{HEXMARCH_BUNDLE_DIR};
    RecordingGraphics m_device;
    CCommonRes m_resources;
    CAnimationDefs m_definitions;
    // Built while m_definitions is still empty: SetUp fills it later, so names have to be looked
    // up when an animation is played. Declared after the definitions, it is also destroyed before
    // them.
    CEntityAnimation m_animations{m_definitions};
};

TEST_F(BattleAnimations, KeysFireWhenTheirTimeComesAfterTheDelay)
{
    struct Case {
        const char* name = nullptr;
        float delay = 0;
        // The update (of 0.125 s) on which the first element plays.
        int playsFrom = 0;
    };
    // A key fires once the time reaches it, equality included. "late slash" after 0.25 s starts at
    // -0.25, and six updates of 0.125 bring it to 0.5, its key's time; five leave it at 0.375.
    const Case cases[] = {{"volley", 0, 1}, {"volley", 0.25f, 2}, {"late slash", 0, 4}, {"late slash", 0.25f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(c.delay));
        CEntityAnimation::Instance* instance = m_animations.PlayAnimation(c.name, 100, 200, 1, c.delay);
        ASSERT_NE(instance, nullptr);
        EXPECT_FLOAT_EQ(instance->GetTime(), -c.delay);
        for (int update = 1; update < c.playsFrom; ++update) {
            instance->Update(nullptr, 0.125f);
            EXPECT_EQ(instance->GetPlayingCount(), 0) << "update " << update;
        }
        instance->Update(nullptr, 0.125f);
        EXPECT_GT(instance->GetPlayingCount(), 0);
        // Clears the instance so that the next case starts with an empty manager.
        m_animations.Exit(nullptr);
    }
}

TEST_F(BattleAnimations, KeysOfOneTimeFireTogetherAndEachLayerDrawsItsOwn)
{
    CEntityAnimation::Instance* volley = m_animations.PlayAnimation("volley", 100, 200, 1, 0);
    ASSERT_NE(volley, nullptr);
    // A sixteenth of a second passes both keys at 0 and is shorter than either strike, so both
    // elements are still playing.
    m_animations.Update(nullptr, 0.0625f);
    EXPECT_EQ(volley->GetPlayingCount(), 2);
    // The cannon's item asks for layer 1; the musket's names no layer and lands on 0.
    const std::vector<rkBatchVertex> ground = LayerVertices(1);
    const std::vector<rkBatchVertex> above = LayerVertices(0);
    ASSERT_FALSE(ground.empty());
    ASSERT_FALSE(above.empty());
    EXPECT_TRUE(LayerVertices(2).empty());
    // Upright at the map row: the row is the depth, the key's offset the height.
    for (const std::vector<rkBatchVertex>* layer : {&ground, &above}) {
        for (const rkBatchVertex& v : *layer)
            EXPECT_EQ(v.z, -200);
    }
    // The vertical middle of the drawn vertices should be the cannon key's y of -10 alone; the map
    // row of 200 must not be added to it, as it already went into z.
    float groundTop = ground[0].y, groundBottom = ground[0].y;
    for (const rkBatchVertex& v : ground) {
        groundTop = std::min(groundTop, v.y);
        groundBottom = std::max(groundBottom, v.y);
    }
    EXPECT_NEAR((groundTop + groundBottom) / 2, -10, 0.5f) << "the burst's centre at the key's height";
}

TEST_F(BattleAnimations, AnAnimationEndsWhenItsElementsHavePlayedAndGivesBackItsLibraries)
{
    const int references = StrikeReferences();
    CEntityAnimation::Instance* volley = m_animations.PlayAnimation("volley", 0, 0, 1, 0);
    ASSERT_NE(volley, nullptr);
    m_animations.Update(nullptr, 0.0625f);
    // Each playing element holds one reference to its library, so the two strikes add two.
    EXPECT_EQ(StrikeReferences(), references + 2);
    // The musket's flash ends after half a second, the cannon's burst after three quarters.
    for (int update = 0; update < 8; ++update)
        m_animations.Update(nullptr, 0.0625f);
    // Nine updates make 0.5625 s: past the musket's 0.5 s, short of the cannon's 0.75 s. The
    // reference goes back with its element, not with the whole animation.
    EXPECT_EQ(volley->GetPlayingCount(), 1);
    EXPECT_EQ(StrikeReferences(), references + 1);
    for (int update = 0; update < 4; ++update)
        m_animations.Update(nullptr, 0.0625f);
    // Thirteen updates make 0.8125 s, past both strikes. The manager has dropped the instance by
    // now, so the count is asked of it and no longer of the volley pointer.
    EXPECT_EQ(m_animations.GetInstanceCount(), 0);
    EXPECT_EQ(StrikeReferences(), references);
}

TEST_F(BattleAnimations, UnknownNamesAndLibrariesPlayNothing)
{
    EXPECT_EQ(m_animations.PlayAnimation(nullptr, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(m_animations.PlayAnimation("no such animation", 0, 0, 1, 0), nullptr);
    EXPECT_EQ(m_animations.GetInstanceCount(), 0);
    // The animation's name is known, so an instance is made; the library is looked for when the
    // key fires. The failed key still counts as fired, otherwise the instance would never be done.
    CEntityAnimation::Instance* missing = m_animations.PlayAnimation("unknown library", 0, 0, 1, 0);
    ASSERT_NE(missing, nullptr);
    missing->Update(nullptr, 0.1f);
    EXPECT_EQ(missing->GetPlayingCount(), 0);
    EXPECT_TRUE(missing->IsDone());
}

TEST_F(BattleAnimations, AnAnimationOfOnlyEffectsEndsOnTheUpdateItsLastKeyFires)
{
    CEntityAnimation::Instance* quiet = m_animations.PlayAnimation("quiet", 0, 0, 1, 0);
    ASSERT_NE(quiet, nullptr);
    // At 0.125 s the key at 0.25 s is still to come, which alone keeps the instance alive: nothing
    // is playing in it.
    quiet->Update(nullptr, 0.125f);
    EXPECT_FALSE(quiet->IsDone());
    quiet->Update(nullptr, 0.125f);
    EXPECT_TRUE(quiet->IsDone());
}

TEST_F(BattleAnimations, ExitStopsEveryElementAtOnce)
{
    const int references = StrikeReferences();
    m_animations.PlayAnimation("volley", 0, 0, 1, 0);
    m_animations.PlayAnimation("volley", 50, 50, -1, 0);
    m_animations.Update(nullptr, 0.0625f);
    // Two volleys of two strikes each.
    EXPECT_EQ(StrikeReferences(), references + 4);
    EXPECT_TRUE(m_animations.Exit(nullptr));
    EXPECT_EQ(m_animations.GetInstanceCount(), 0);
    EXPECT_EQ(StrikeReferences(), references);
    EXPECT_TRUE(LayerVertices(0).empty());
}

} // namespace
