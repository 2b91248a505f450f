/*
 * Steps single emitters by fixed times and compares their particles with values worked out by
 * hand. Each test parses a small XML definition, gives it to an emitter with Init, calls Start
 * with position, scale and angle offset, and then Update repeatedly. Within an update the living
 * particles are moved and the expired ones removed before new ones are made, so a new particle has
 * age 0 at the end of its first update. Where ranges have equal ends the result is exact;
 * elsewhere the tests check bounds, with the global random state reset for each test.
 */
#include "core/effects/rkParticleEmitter.h"

#include "core/effects/rkEffectDef.h"
#include "core/effects/rkParticleRandom.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace {

// One emitter definition from the XML of an effect with that single emitter.
class EmitterDefinition {
public:
    // Wraps the XML in an effect and parses it without an atlas. The document dies with this
    // constructor, so the definition has to keep its own values. EXPECT is used because the ASSERT
    // macros return from the function and cannot be used in a constructor.
    explicit EmitterDefinition(const std::string& emitterXml)
    {
        const std::string xml = "<effect>" + emitterXml + "</effect>";
        auto text = std::make_unique<char[]>(xml.size() + 1);
        std::memcpy(text.get(), xml.c_str(), xml.size() + 1);
        CXmlDocument document;
        EXPECT_TRUE(document.Parse(std::move(text)));
        EXPECT_TRUE(m_effect.Parse(document, "test", nullptr));
    }
    // The pointer leads into this object, so the object must outlive the emitters initialised with
    // it.
    const rkEmitterDef* Get() const { return &m_effect.GetEmitter(0); }

private:
    rkEffectDef m_effect;
};

// GoogleTest builds a new fixture for each test, so every test using it starts from random state
// 0, whatever ran before.
class ParticleRandomState : public ::testing::Test {
protected:
    ParticleRandomState() { rkParticleRandom::SetState(0); }
};

TEST_F(ParticleRandomState, DrawsFromItsOwnLinearCongruentialState)
{
    // The first draw steps 0 to 2531011, whose high 16 bits are 38.
    EXPECT_FLOAT_EQ(rkParticleRandom::NextFloat(), 38 * 1.5259022e-5f);
    EXPECT_EQ(rkParticleRandom::GetState(), 2531011u);
    // The second step of the same sequence, state * 214013 + 2531011, wrapping at 32 bits.
    // NextBits then folds the upper bits into the lower ones.
    const uint32_t next = 2531011u * 214013u + 2531011u;
    EXPECT_EQ(rkParticleRandom::NextBits(), next ^ (next >> 15));
}

using ParticleEmitter = ParticleRandomState;

TEST_F(ParticleEmitter, WithoutATimeTrackNothingIsEmitted)
{
    EmitterDefinition definition(R"(<e life="5"><p name="life" min="9" max="9"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    for (int i = 0; i < 50; ++i)
        emitter.Update(0.1f);
    EXPECT_EQ(emitter.GetLiveCount(), 0);
    // Alive means emitting or having particles, so an emitter without a single particle can still
    // be alive.
    EXPECT_TRUE(emitter.IsAlive()) << "it still emits, at rate 0";
}

TEST_F(ParticleEmitter, TheEmissionRateFollowsTheTimeTrack)
{
    // Keys (0 s, 10) and (1 s, 30): the rate climbs by 20 over the first second (one update behind
    // the track, since each update applies the change worked out in the one before), then stays.
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="10"/><k time="1" quantity="30"/></p>
                                      <p name="life" min="0.01" max="0.01"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    // The rate of the first key applies from Init on, before Start.
    EXPECT_FLOAT_EQ(emitter.GetEmissionRate(), 10);
    emitter.Start(0, 0, 1, 0);
    struct Case {
        int updates = 0;
        float rate = 0;
    };
    // After the first update 0.9 s remain until the second key, which is nine updates, so each
    // adds 20 / 9 = 2.22: 12.22 after two updates, 18.89 after five, 27.78 after nine and 30 after
    // ten.
    const Case cases[] = {{1, 10}, {2, 10 + 20.0f / 9}, {5, 10 + 4 * 20.0f / 9}, {9, 10 + 8 * 20.0f / 9}, {10, 30}, {20, 30}};
    int done = 0;
    // The updates run on from one case to the next, so the cases must be in ascending order.
    for (const Case& c : cases) {
        for (; done < c.updates; ++done)
            emitter.Update(0.1f);
        EXPECT_NEAR(emitter.GetEmissionRate(), c.rate, 1e-3) << c.updates << " updates";
    }
}

TEST_F(ParticleEmitter, FractionsOfAParticleCarryOver)
{
    // Half a particle per update (5 a second in updates of 0.1 s): one every second update.
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="5"/></p>
                                      <p name="life" min="100" max="100"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    // The long life means that nothing dies, so the live count equals the number made so far.
    const int expected[] = {0, 1, 1, 2, 2, 3, 3, 4};
    for (int live : expected) {
        emitter.Update(0.1f);
        EXPECT_EQ(emitter.GetLiveCount(), live);
    }
}

TEST_F(ParticleEmitter, NeverMoreThanAHundredParticles)
{
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="60000"/></p>
                                      <p name="life" min="100" max="100"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    // This asks for 60000 * 0.1 = 6000 particles at once.
    emitter.Update(0.1f);
    // The step is longer than the life of 100 s, so the first hundred die, and the huge number now
    // due must again fill no more than the hundred slots.
    emitter.Update(1000.0f);
    EXPECT_EQ(emitter.GetLiveCount(), rkParticleEmitter::kMaxParticles);
}

// A particle with fixed values (min = max everywhere, an area of size 0 so that it starts exactly on
// the emitter) follows closed-form motion: after n moves of dt, x = x0 + speed * scale * n * dt and
// y = y0 + scale * gravity * dt^2 * (0 + 1 + ... + n - 1).
TEST_F(ParticleEmitter, ParticleStateAfterAFixedNumberOfUpdates)
{
    EmitterDefinition definition(R"(<e offsetx="1" offsety="2">
        <p name="settings" type="area" width="0" height="0"/>
        <p name="timetrack"><k time="0" quantity="10"/></p>
        <p name="life" min="100" max="100"/>
        <p name="angle" min="0" max="0"/>
        <p name="speed" min="10" max="10"/>
        <p name="gravity" min="5" max="5"/>
        <p name="scale" min="1.5" max="1.5"/>
        <p name="rotangle" min="90" max="90"/>
        <p name="rotspeed" min="1" max="1"/>
        <p name="r" min="200" max="200"/><p name="g" min="10" max="10"/>
        <p name="b" min="0" max="255"/><p name="a" min="255" max="255"/></e>)");
    struct Case {
        int moves = 0;
        float scale = 0;
    };
    // For 10 moves at scale 2, x is 101 + 10 * 2 * 10 * 0.1 = 121 and y is 52 + 2 * 5 * 0.01 * 45
    // = 56.5.
    const Case cases[] = {{0, 1}, {1, 1}, {10, 1}, {10, 2}, {25, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moves << " moves at scale " << c.scale);
        rkParticleEmitter emitter;
        emitter.Init(definition.Get());
        emitter.Start(100, 50, c.scale, 0);
        // The first update makes the particle (one a tenth of a second); it moves from the next on.
        for (int i = 0; i <= c.moves; ++i)
            emitter.Update(0.1f);
        // One particle is made per update and none dies, so slot 0 still holds the first one.
        ASSERT_EQ(emitter.GetLiveCount(), c.moves + 1);
        const rkParticle& p = emitter.GetParticle(0);
        const float n = static_cast<float>(c.moves);
        // The offsets 1 and 2 are added to the start position unscaled: 101 and 52 hold at each
        // scale.
        EXPECT_NEAR(p.x, 101 + 10 * c.scale * n * 0.1f, 1e-3);
        // A move uses the velocity from before gravity is added, so the first move leaves y
        // unchanged and the sum stops at n - 1.
        EXPECT_NEAR(p.y, 52 + c.scale * 5 * 0.01f * n * (n - 1) / 2, 1e-3);
        EXPECT_NEAR(p.velocityY, 5 * 0.1f * n, 1e-4);
        EXPECT_NEAR(p.rotation, std::numbers::pi_v<float> / 2 + 0.1f * n, 1e-4);
        EXPECT_NEAR(p.age, 0.1f * n, 1e-4);
        // The emitter's scale affects the motion, not the particle's own scale value.
        EXPECT_FLOAT_EQ(p.scale, 1.5f);
        EXPECT_EQ(p.r, 200);
        EXPECT_EQ(p.g, 10);
        EXPECT_EQ(p.a, 255);
    }
}

TEST_F(ParticleEmitter, RotationCanFollowTheDirectionOfFlight)
{
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="10"/></p>
        <p name="life" min="9" max="9"/><p name="angle" min="30" max="30"/>
        <p name="rotangle" type="regular" min="90" max="90"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0.25f);
    emitter.Update(0.1f);
    ASSERT_EQ(emitter.GetLiveCount(), 1);
    // Angle offset + (angle offset + direction).
    EXPECT_NEAR(emitter.GetParticle(0).rotation, 0.25f + 0.25f + std::numbers::pi_v<float> / 6, 1e-5);
}

TEST_F(ParticleEmitter, ALifeKeyFadesAlphaToItsValueByItsShareOfTheLife)
{
    // Life 2 s; a key at half the life with alpha 0: alpha falls linearly to 0 at 1 s.
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="10"/></p>
        <p name="life" min="2" max="2"/>
        <p name="lifetrack">
          <k life="0" speed="1" gravity="1" scale="1" rotspeed="1" r="1" g="1" b="1" a="1"/>
          <k life="-1" a="0.3"/>
          <k life="0.5" a="0"/>
          <k life="1" speed="1" gravity="1" scale="1" rotspeed="1" r="1" g="1" b="1" a="0"/>
        </p></e>)");
    ASSERT_EQ(definition.Get()->lifeKeyCount, 3) << "the key with a negative life does not count";
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    emitter.Update(0.1f);
    // Stops emission but lets the living particle go on, so slot 0 stays the one being followed.
    emitter.Stop(false);
    // The rate is set in the first move and applies from the second.
    const float expected[] = {1.0f, 1.0f, 1 - 4 / 9.0f, 1 - 8 / 9.0f, 0.0f, 0.0f, 0.0f};
    // The last entry is 1.5 s, still short of the life of 2 s, so the slot is valid throughout.
    const int moves[] = {0, 1, 5, 9, 10, 12, 15};
    int done = 0;
    for (int i = 0; i < 7; ++i) {
        for (; done < moves[i]; ++done)
            emitter.Update(0.1f);
        EXPECT_NEAR(emitter.GetParticle(0).alphaFactor, expected[i], 1e-3) << moves[i] << " moves";
    }
}

TEST_F(ParticleEmitter, AParticleDiesAtItsLifeAndTheLastOneTakesItsSlot)
{
    // A life of 0.25 s lies between two steps, so rounding in the sums of 0.1 cannot decide in
    // which update a particle dies.
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="10"/></p>
        <p name="life" min="0.25" max="0.25"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    for (int i = 0; i < 3; ++i)
        emitter.Update(0.1f);
    // The slots now hold the ages 0.2, 0.1 and 0.
    ASSERT_EQ(emitter.GetLiveCount(), 3);
    emitter.Update(0.1f);
    // The oldest (age 0.3) died; the newest moved into slot 0 before a new one was made.
    EXPECT_EQ(emitter.GetLiveCount(), 3);
    // Filling the gap with the last particle breaks the order by age, so a slot number does not
    // identify a particle across updates.
    EXPECT_NEAR(emitter.GetParticle(0).age, 0.1f, 1e-5);
    EXPECT_NEAR(emitter.GetParticle(1).age, 0.2f, 1e-5);
    EXPECT_NEAR(emitter.GetParticle(2).age, 0.0f, 1e-5);
}

TEST_F(ParticleEmitter, AOnceEmitterStopsAfterItsLifeAndLivesOnUntilItsParticlesDie)
{
    EmitterDefinition definition(R"(<e life="1"><p name="settings" mode="once"/>
        <p name="timetrack"><k time="0" quantity="10"/></p><p name="life" min="0.5" max="0.5"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    // Nine updates stay clearly below the life of 1 s and eleven go clearly past it; the exact end
    // is left untested because sums of 0.1 are rounded.
    for (int i = 0; i < 9; ++i)
        emitter.Update(0.1f);
    EXPECT_TRUE(emitter.IsEmitting());
    for (int i = 0; i < 2; ++i)
        emitter.Update(0.1f);
    EXPECT_FALSE(emitter.IsEmitting());
    EXPECT_TRUE(emitter.IsAlive());
    // Six updates are 0.6 s, longer than the 0.5 s that even the last particle made can live.
    for (int i = 0; i < 6; ++i)
        emitter.Update(0.1f);
    EXPECT_EQ(emitter.GetLiveCount(), 0);
    EXPECT_FALSE(emitter.IsAlive());
}

TEST_F(ParticleEmitter, SetPositionWithMoveShiftsTheLiveParticles)
{
    EmitterDefinition definition(R"(<e><p name="timetrack"><k time="0" quantity="10"/></p>
        <p name="life" min="9" max="9"/></e>)");
    rkParticleEmitter emitter;
    emitter.Init(definition.Get());
    emitter.Start(0, 0, 1, 0);
    for (int i = 0; i < 3; ++i)
        emitter.Update(0.1f);
    // A copy, because a reference would show the shifted values and the comparison would prove
    // nothing.
    const rkParticle before = emitter.GetParticle(1);
    // The particles move by the difference between the new and the old position, here from 0, 0.
    emitter.SetPosition(true, 30, -40);
    EXPECT_FLOAT_EQ(emitter.GetParticle(1).x, before.x + 30);
    EXPECT_FLOAT_EQ(emitter.GetParticle(1).y, before.y - 40);
    // Without move the particles stay; new ones are spread along the way.
    emitter.SetPosition(false, 1000, -40);
    EXPECT_FLOAT_EQ(emitter.GetParticle(1).x, before.x + 30);
    emitter.Update(0.1f);
    // New particles are added at the end, so the last live slot holds the one just made.
    const rkParticle& made = emitter.GetParticle(emitter.GetLiveCount() - 1);
    // The emitter went from x 30 to 1000 since the last update; the margin of 2 allows for the
    // scatter around a point.
    EXPECT_GE(made.x, 30 - 2);
    EXPECT_LE(made.x, 1000 + 2);
}

TEST_F(ParticleEmitter, EmitSizeResizesEveryEmitterOfTheSameDefinition)
{
    EmitterDefinition definition(R"(<e><p name="settings" type="area" width="0" height="0"/>
        <p name="timetrack"><k time="0" quantity="10"/></p><p name="life" min="9" max="9"/></e>)");
    rkParticleEmitter resized, sharing;
    resized.Init(definition.Get());
    sharing.Init(definition.Get());
    // The size goes into the shared definition, not into this emitter, so it also reaches the
    // other one, which was initialised earlier and never resized.
    resized.SetEmitSize(200, 100);
    resized.Start(0, 0, 1, 0);
    sharing.Start(0, 0, 1, 0);
    for (int i = 0; i < 20; ++i) {
        resized.Update(0.1f);
        sharing.Update(0.1f);
    }
    EXPECT_EQ(definition.Get()->shapeSize[0], 200);
    EXPECT_EQ(definition.Get()->shapeSize[1], 100);
    for (const rkParticleEmitter* emitter : {&resized, &sharing}) {
        float widest = 0;
        for (int i = 0; i < emitter->GetLiveCount(); ++i) {
            // The area is centred on the emitter, so 200 by 100 means at most 100 to each side and
            // 50 up or down.
            widest = std::max(widest, std::abs(emitter->GetParticle(i).x));
            EXPECT_LE(std::abs(emitter->GetParticle(i).x), 100);
            EXPECT_LE(std::abs(emitter->GetParticle(i).y), 50);
        }
        // With the original size of 0 each particle would sit at x 0; a spread beyond 20 shows
        // that the new size is really used.
        EXPECT_GT(widest, 20);
    }
}

TEST_F(ParticleEmitter, ShapesPlaceParticlesInsideThem)
{
    struct Case {
        const char* settings = nullptr;
        float maxX = 0, maxY = 0;
    };
    // The line lies along the angle offset (0 here): y stays on the emitter.
    const Case cases[] = {
        {R"(type="point")", 2, 2},
        {R"(type="area" width="40" height="10")", 20, 5},
        {R"(type="line" len="60")", 30, 0},
        {R"(type="ellipse" r="25")", 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        EmitterDefinition definition(std::string(R"(<e><p name="settings" )") + c.settings +
                                     R"(/><p name="timetrack"><k time="0" quantity="100"/></p>
                                        <p name="life" min="9" max="9"/></e>)");
        rkParticleEmitter emitter;
        emitter.Init(definition.Get());
        emitter.Start(0, 0, 1, 0);
        // A single update of 0.5 s at 100 a second makes 50 particles, which have not moved yet
        // and so show where they were placed.
        emitter.Update(0.5f);
        ASSERT_EQ(emitter.GetLiveCount(), 50);
        for (int i = 0; i < emitter.GetLiveCount(); ++i) {
            const rkParticle& p = emitter.GetParticle(i);
            EXPECT_LE(std::abs(p.x), c.maxX + 1e-3);
            EXPECT_LE(std::abs(p.y), c.maxY + 1e-3);
        }
    }
}

} // namespace
