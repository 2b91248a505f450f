/*
 * Checks effects from their XML to the drawn vertices: parsing, caching, the emitter pool, removal
 * of finished effects and drawing. Most tests write an effect file into the temporary bundle, have
 * the manager or the global library load it by its relative name, and then step it with fixed
 * updates of 0.1 s. At a quantity of 10 such an update makes one particle, which is what the
 * expected counts rest on. The file lookup, the effect library and the random state are global, so
 * the fixture sets or clears them around each test.
 */
#include "core/effects/rkEffect.h"

#include "core/effects/rkEffectDef.h"
#include "core/effects/rkEffectLibrary.h"
#include "core/effects/rkEffectManager.h"
#include "core/graphics/rkImageAtlas.h"
#include "core/effects/rkParticleEmitter.h"
#include "core/effects/rkParticleRandom.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/graphics/FakeTexture.h"
#include "tests/support/graphics/RecordingGraphics.h"
#include "utility/RapidXml.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace {

class FolderFileUtils : public rkFileUtils {
public:
    std::string GetWritablePath(const std::string& name) override { return name; }
    // Being readable is what counts, not merely being there; a folder passes as well.
    bool IsFileExist(const std::string& path) override { return ::access(path.c_str(), R_OK) == 0; }
};

// Effect files in a temporary bundle, read through the global effect library.
class EffectFiles : public ::testing::Test {
protected:
    EffectFiles()
    {
        // The lookup must be installed before the search path can be added to it. The members, and
        // with them the bundle folder, already exist when this body runs.
        rkFileUtils::SetInstance(std::make_unique<FolderFileUtils>());
        rkFileUtils::GetInstance()->AddSearchPath(m_bundle.Path());
        // A fixed starting state makes the random draws of each test repeatable.
        rkParticleRandom::SetState(0);
    }
    ~EffectFiles() override
    {
        // The effects go first, since they were built from the definitions that the library clears
        // next. The lookup goes last, and the recording device outlives this body.
        m_manager.Clear();
        rkEffectLibrary::GetInstance().Clear();
        rkEffectLibrary::GetInstance().UnloadImages();
        rkFileUtils::SetInstance(nullptr);
    }

    static std::string Emitter(const std::string& attributes, const std::string& parameters)
    {
        return "<emitter " + attributes + ">" + parameters + "</emitter>";
    }

    RecordingGraphics m_device;
    TempDirectory m_bundle;
    rkEffectManager m_manager;
};

TEST_F(EffectFiles, DefinitionsReadEveryParameterByItsNameAttribute)
{
    // The emitter element is called "anything" and one parameter is a q, because element names
    // must not matter here: a parameter is found by its name attribute, and an unknown name is
    // skipped.
    m_bundle.Write("effect/full.xml", R"(<effect>
      <anything life="3" offsetx="4" offsety="-5">
        <p name="settings" mode="once" type="area" width="30" height="20"/>
        <q name="life" min="1" max="2"/>
        <p name="angle" min="90" max="180"/>
        <p name="rotangle" type="regular" min="-90" max="0"/>
        <p name="speed" min="5" max="6"/>
        <p name="gravity" min="7" max="8"/>
        <p name="scale" min="0.5" max="1.5"/>
        <p name="rotspeed" min="2" max="3"/>
        <p name="r" min="10" max="20"/><p name="a" min="0" max="300"/>
        <p name="unknown" min="99"/>
        <p name="timetrack"><k time="0" quantity="4"/><k time="2" quantity="70000"/></p>
        <p name="lifetrack"><k life="0.25" scale="2" r="0.5"/><k life="0.75" a="0" speed="3" gravity="1" rotspeed="0"/></p>
      </anything>
    </effect>)");
    const rkEffectDef* effect = rkEffectLibrary::GetInstance().GetEffectDef("effect/full.xml");
    ASSERT_NE(effect, nullptr);
    // The same pointer on a second request shows that the file was not parsed into a second
    // definition.
    EXPECT_EQ(rkEffectLibrary::GetInstance().GetEffectDef("effect/full.xml"), effect) << "loaded once";
    ASSERT_EQ(effect->GetEmitterCount(), 1);
    const rkEmitterDef& e = effect->GetEmitter(0);
    EXPECT_FLOAT_EQ(e.emissionLife, 3);
    EXPECT_FLOAT_EQ(e.offsetX, 4);
    EXPECT_FLOAT_EQ(e.offsetY, -5);
    EXPECT_FALSE(e.looping);
    EXPECT_EQ(e.shape, kShapeArea);
    EXPECT_FLOAT_EQ(e.shapeSize[0], 30);
    EXPECT_FLOAT_EQ(e.shapeSize[1], 20);
    EXPECT_FLOAT_EQ(e.lifeMax, 2);
    // Angles are written in degrees and kept in radians: 90 becomes pi / 2 and 180 becomes pi.
    EXPECT_NEAR(e.directionMin, 1.5707963f, 1e-6);
    EXPECT_NEAR(e.directionMax, 3.1415927f, 1e-6);
    EXPECT_EQ(e.rotationFollowsDirection, 1.0f);
    EXPECT_NEAR(e.rotationMin, -1.5707963f, 1e-6);
    EXPECT_FLOAT_EQ(e.rotationSpeedMax, 3) << "rotation speed is taken as written";
    EXPECT_FLOAT_EQ(e.gravityMin, 7);
    EXPECT_EQ(e.colorMin[0], 10);
    // A colour above a byte wraps: 300 & 0xFF is 44.
    EXPECT_EQ(e.colorMax[3], 300 & 0xFF);
    ASSERT_EQ(e.emissionKeyCount, 2);
    // A quantity is clamped instead: 70000 becomes 65535, where wrapping would have given 4464.
    EXPECT_EQ(e.emissionKeys[1].quantity, 0xFFFF);
    ASSERT_EQ(e.lifeKeyCount, 2);
    // A key's flags name the values it sets. One colour channel is enough for the colour flag, so
    // the channels left out need the -1 to be told apart from a real 0.
    EXPECT_EQ(e.lifeKeys[0].flags, kLifeKeyScale | kLifeKeyColor);
    EXPECT_FLOAT_EQ(e.lifeKeys[0].g, -1) << "unset colour values keep -1";
    EXPECT_EQ(e.lifeKeys[1].flags, kLifeKeyAlpha | kLifeKeySpeed | kLifeKeyGravity | kLifeKeyRotationSpeed);
    EXPECT_EQ(e.sprite, nullptr) << "no image parameter";
}

TEST_F(EffectFiles, MissingOrMalformedFilesGiveNoEffectAndCacheNothing)
{
    m_bundle.Write("effect/rootless.xml", "<other/>");
    m_bundle.Write("effect/broken.xml", "<effect><emitter");
    m_bundle.Write("effect/empty.xml", "<effect/>");
    LogCapture log;
    // Four ways to fail: no file, a wrong root element, XML that breaks off, and an effect without
    // emitters.
    for (const char* name : {"effect/none.xml", "effect/rootless.xml", "effect/broken.xml", "effect/empty.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_manager.CreateEffect(name), nullptr);
        EXPECT_EQ(m_manager.AddEffect(0, name, true), nullptr);
    }
    EXPECT_EQ(m_manager.GetEffectCount(0), 0);
    // A failed creation must leave the pool as it was, with no emitter taken and no growth.
    EXPECT_EQ(m_manager.GetPool().GetFreeCount(), rkEmitterPool::kInitialSize);
    m_bundle.Write("effect/none.xml", "<effect><e/></effect>");
    EXPECT_NE(m_manager.CreateEffect("effect/none.xml"), nullptr) << "a failure was not cached";
}

TEST_F(EffectFiles, OnlyTheFirstFourEmittersAreUsedAndThePoolGrowsBySeventeen)
{
    std::string six = "<effect>";
    // Each emitter gets its own offset, 0 to 5, and the last two are dropped.
    for (int i = 0; i < 6; ++i)
        six += Emitter("offsetx=\"" + std::to_string(i) + "\"", "");
    m_bundle.Write("effect/six.xml", six + "</effect>");
    std::vector<rkEffect*> effects;
    for (int i = 0; i < 9; ++i) {
        effects.push_back(m_manager.AddEffect(1, "effect/six.xml", false));
        ASSERT_NE(effects.back(), nullptr);
        EXPECT_EQ(effects.back()->GetEmitterCount(), 4);
    }
    // 36 emitters: the first 33 from the pool, then one growth of 17.
    EXPECT_EQ(m_manager.GetPool().GetSize(), 50);
    // 50 emitters less the 36 in use leave 14; removing one effect gives back its four, which
    // makes 18.
    EXPECT_EQ(m_manager.GetPool().GetFreeCount(), 14);
    m_manager.RemoveEffect(effects[0]);
    EXPECT_EQ(m_manager.GetEffectCount(1), 8);
    EXPECT_EQ(m_manager.GetPool().GetFreeCount(), 18);
    m_manager.Clear();
    // The pool keeps its grown size after the effects are gone.
    EXPECT_EQ(m_manager.GetPool().GetFreeCount(), 50);
}

TEST_F(EffectFiles, TheManagerDeletesADeadAutoRemoveEffectOnlyAfterItsLastParticleDied)
{
    m_bundle.Write("effect/burst.xml",
                   "<effect>" +
                       Emitter(R"(life="0.3")", R"(<p name="settings" mode="once"/>
                               <p name="timetrack"><k time="0" quantity="10"/></p>
                               <p name="life" min="0.5" max="0.5"/>)") +
                       "</effect>");
    // The two effects differ only in the auto-remove flag, so the one that stays shows that being
    // dead is not enough to be deleted.
    rkEffect* removed = m_manager.AddEffect(0, "effect/burst.xml", true);
    rkEffect* kept = m_manager.AddEffect(0, "effect/burst.xml", false);
    ASSERT_TRUE(removed && kept);
    removed->Start(0, 0, 1, 0);
    kept->Start(0, 0, 1, 0);
    int updates = 0;
    // The limit of 100 ends the loop if the effect is never removed. Once the count drops, the
    // pointer in removed is dangling and must not be used, so the checks below read kept alone.
    while (m_manager.GetEffectCount(0) == 2 && updates < 100) {
        m_manager.Update(0.1f);
        ++updates;
    }
    // Particles of updates 1 and 2 (emission ends in update 3) live 0.5 s: the last dies in update 7,
    // and the manager deletes the dead effect at the end of that update.
    EXPECT_EQ(updates, 7);
    EXPECT_EQ(m_manager.GetEffectCount(0), 1);
    EXPECT_FALSE(kept->IsAlive());
}

TEST_F(EffectFiles, ParticlesDrawAsTintedSpritesOfTheEffectAtlas)
{
    rkTexture* texture = FakeTexture::Make(64, 64, "eff");
    rkImageAtlas atlas;
    // The image is 8 by 8 with its anchor at 4, 4, while the XML asks for 16 by 16, so the sprite
    // has to be enlarged to twice its size.
    atlas.AddImage("spark.png", texture, 0, 0, 8, 8, 4, 4);
    const std::string xml = "<effect>" +
                            Emitter("", R"(<p name="image" file="spark.png" blend="add" width="16" height="16"/>
                                    <p name="timetrack"><k time="0" quantity="10"/></p>
                                    <p name="life" min="9" max="9"/><p name="scale" min="1" max="1"/>
                                    <p name="r" min="255" max="255"/><p name="g" min="128" max="128"/>
                                    <p name="b" min="0" max="0"/><p name="a" min="200" max="200"/>)") +
                            "</effect>";
    auto text = std::make_unique<char[]>(xml.size() + 1);
    // The length includes the terminating null; the parser takes over the buffer.
    std::copy(xml.c_str(), xml.c_str() + xml.size() + 1, text.get());
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(std::move(text)));
    // Declared before the effect, so it is destroyed after the effect that was initialised with
    // its address.
    rkEffectDef definition;
    ASSERT_TRUE(definition.Parse(document, "spark", &atlas));
    rkEffect effect(m_manager.GetPool());
    ASSERT_TRUE(effect.Init(&definition));
    effect.Start(100, 100, 1, 0);
    effect.Update(0.1f);
    effect.Draw();
    m_device.Flush();
    const auto runs = m_device.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].blendMode, kBlendAdditive);
    ASSERT_EQ(runs[0].vertices.size(), 6u);
    // Alpha is the highest byte and red the lowest: a 200 is C8, b 0 is 00, g 128 is 80 and r 255
    // is FF.
    EXPECT_EQ(runs[0].vertices[0].color, 0xC80080FFu);
    // The 8-point sprite drawn at the particle size of 16.
    const rkBatchVertex& topRight = runs[0].vertices[0];
    const rkBatchVertex& topLeft = runs[0].vertices[1];
    EXPECT_NEAR(topRight.x - topLeft.x, 16, 1e-3);
    texture->Release();
}

TEST_F(EffectFiles, AnEmitterWithoutSpriteMovesItsParticlesButDrawsNothing)
{
    m_bundle.Write("effect/nosprite.xml",
                   "<effect>" +
                       Emitter("", R"(<p name="image" file="missing.png" width="16" height="16"/>
                               <p name="timetrack"><k time="0" quantity="10"/></p>
                               <p name="life" min="9" max="9"/><p name="speed" min="10" max="10"/>)") +
                       "</effect>");
    // The file names an image that cannot be found. The effect is still created, just without a
    // sprite.
    auto effect = m_manager.CreateEffect("effect/nosprite.xml");
    ASSERT_NE(effect, nullptr);
    effect->Start(5, 5, 2, 0);
    for (int i = 0; i < 5; ++i)
        effect->Update(0.1f);
    const rkParticleEmitter& emitter = effect->GetEmitter(0);
    EXPECT_EQ(emitter.GetLiveCount(), 5);
    // The position must stay an ordinary number, not infinity or NaN, even though there is no
    // sprite to take a size from.
    EXPECT_TRUE(std::isfinite(emitter.GetParticle(0).x));
    effect->Draw();
    m_device.Flush();
    EXPECT_TRUE(m_device.Runs().empty());
}

} // namespace
