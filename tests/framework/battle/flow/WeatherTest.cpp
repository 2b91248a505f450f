// The battle's weather: which record holds in a round, what it shows and plays, snow and thunder
// over time, the flashes, and the weather's place in the battle's files and turns.
#include "framework/battle/flow/EntityWeather.h"

#include "framework/battle/flow/IWeatherOutput.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "utility/Easing.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// What the weather showed and played, one line per call.
class RecordingOutput : public IWeatherOutput {
public:
    // Lines are recorded in call order, so a test also checks which call comes first.
    void StartEffect(const char* name) override { lines.push_back(std::string("start ") + name); }
    void StopEffect(bool clearParticles) override
    {
        lines.push_back(clearParticles ? "stop effect, cleared" : "stop effect");
    }
    void PlaySound(const char* file, bool loop) override
    {
        lines.push_back(std::string("play ") + file + (loop ? " looping" : ""));
    }
    void StopLoopingSounds() override { lines.push_back("stop looping sounds"); }

    // Hands over the lines and leaves the list empty, so a test calls it once to drop the calls of
    // its setup and again to see just those of the step it checks.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

// The weather reads nothing of the settings: one context serves every test.
CTestGameContext& Context()
{
    static CTestGameContext context{StandardTables()};
    return context;
}

// The context's output for as long as it lives.
class OutputInstalled {
public:
    // Stores a plain pointer without ownership. The destructor writes null and not the earlier
    // pointer, so two of these must not be alive together: the end of one would leave the other
    // without its output.
    explicit OutputInstalled(IWeatherOutput* output) { Context().weatherOutput = output; }
    ~OutputInstalled() { Context().weatherOutput = nullptr; }
    OutputInstalled(const OutputInstalled&) = delete;
    OutputInstalled& operator=(const OutputInstalled&) = delete;
};

// The weather goes before its output.
struct WeatherFixture {
    // Members are built from top to bottom and destroyed from bottom to top: the weather finds its
    // output installed from the start, and calls it makes while being destroyed still reach a
    // living recorder.
    RecordingOutput output;
    OutputInstalled installed{&output};
    CEntityWeather weather{Context()};
};

TEST(Weather, TheLastRecordCoveringTheRoundHoldsAndARoundCoveredByNoneKeepsTheWeather)
{
    // Headless: no output at all, and the weather changes all the same.
    CEntityWeather weather(Context());
    // The arguments are kind, value, first round and number of rounds. Rain covers rounds 3 to 5
    // and snow only round 4, where the one added later wins. In round 5 snow has run out and rain
    // shows again; rounds 6 and 9 have no record, so rain stays.
    weather.AddWeather(CEntityWeather::RAIN, 7, 3, 3);
    weather.AddWeather(CEntityWeather::SNOW, 9, 4, 1);
    const struct {
        int round = 0;
        int kind = 0;
        int value = 0;
    } rounds[] = {
        {1, CEntityWeather::CLEAR, 0}, {2, CEntityWeather::CLEAR, 0}, {3, CEntityWeather::RAIN, 7},
        {4, CEntityWeather::SNOW, 9},  {5, CEntityWeather::RAIN, 7},  {6, CEntityWeather::RAIN, 7},
        {9, CEntityWeather::RAIN, 7},
    };
    // One weather object goes through the rounds in order, because a round without a record shows
    // what the round before it left.
    for (const auto& r : rounds) {
        weather.SelectWeather(r.round);
        EXPECT_EQ(weather.GetRound(), r.round);
        EXPECT_EQ(weather.GetKind(), r.kind) << "round " << r.round;
        EXPECT_EQ(weather.GetValue(), r.value) << "round " << r.round;
    }
}

TEST(Weather, EachKindShowsItsEffectAndPlaysItsSound)
{
    // Looping sounds are stopped before the new sound plays, or the rain would go on sounding
    // under the snow. Rain and thunderstorm share effect and loop, and both are still started
    // again because the kind differs.
    const struct {
        int from = 0;
        int to = 0;
        Lines lines;
    } changes[] = {
        {CEntityWeather::CLEAR,
         CEntityWeather::RAIN,
         {"start effect_rain.xml", "stop looping sounds", "play audio/sfx_rain_loop.wav looping"}},
        {CEntityWeather::RAIN,
         CEntityWeather::THUNDERSTORM,
         {"start effect_rain.xml", "stop looping sounds", "play audio/sfx_rain_loop.wav looping"}},
        {CEntityWeather::RAIN,
         CEntityWeather::SNOW,
         {"start effect_snow.xml", "stop looping sounds", "play audio/sfx_snow.wav"}},
        {CEntityWeather::SNOW, CEntityWeather::CLEAR, {"stop effect", "stop looping sounds"}},
    };
    for (const auto& c : changes) {
        WeatherFixture f;
        f.weather.SetWeather(c.from, 0);
        f.output.Take();
        f.weather.SetWeather(c.to, 5);
        EXPECT_EQ(f.output.Take(), c.lines) << c.from << " to " << c.to;
        EXPECT_EQ(f.weather.GetKind(), c.to);
        EXPECT_EQ(f.weather.GetValue(), 5);
    }
}

TEST(Weather, TheSameKindOrAKindOutsideZeroToThreeChangesNothing)
{
    WeatherFixture f;
    // Rain with value 1 covers rounds 1 to 10, and later records try to displace it: the same kind
    // with value 2 in round 3, kind 4 in round 4 and kind -1 in round 5. Each is the last match in
    // its round, yet neither kind nor value changes.
    f.weather.AddWeather(CEntityWeather::RAIN, 1, 1, 10);
    f.weather.AddWeather(CEntityWeather::RAIN, 2, 3, 1);
    f.weather.AddWeather(4, 3, 4, 1);
    f.weather.AddWeather(-1, 4, 5, 1);
    f.weather.SelectWeather(1);
    f.weather.Update(nullptr, 0.5f);
    f.output.Take();
    for (int round = 2; round <= 6; ++round) {
        f.weather.SelectWeather(round);
        EXPECT_EQ(f.weather.GetKind(), CEntityWeather::RAIN) << "round " << round;
        EXPECT_EQ(f.weather.GetValue(), 1) << "round " << round << ": the rain that holds keeps its value";
    }
    EXPECT_EQ(f.output.Take(), Lines{}) << "neither the effect nor the sound restarts";
    EXPECT_EQ(f.weather.GetSoundTimer(), 0.0f) << "rain keeps no timer";
}

TEST(Weather, RecordsFromAFileCannotOverflowTheirPeriod)
{
    CEntityWeather weather(Context());
    // First round plus length is about 4.29 billion, above the largest 32-bit int, 2147483647, so
    // a period end computed as an int would overflow. Round 2147483640 is 640 rounds after the
    // start and has to be found.
    weather.AddWeather(CEntityWeather::SNOW, 0, 2147483000, 2147483000);
    weather.SelectWeather(2147483640);
    EXPECT_EQ(weather.GetKind(), CEntityWeather::SNOW);
    weather.SelectWeather(5);
    EXPECT_EQ(weather.GetKind(), CEntityWeather::SNOW) << "round 5 lies before the period";
}

TEST(Weather, SnowSighsAndThunderRollsAfterARandomWait)
{
    // Snow waits 20 to 40 seconds, thunder 20 to 50, the wait drawn afresh every frame; a timer
    // that passes its wait starts at the frame's time again.
    const struct {
        int kind = 0;
        int longestWait = 0;
    } kinds[] = {{CEntityWeather::SNOW, 40}, {CEntityWeather::THUNDERSTORM, 50}};
    for (const auto& k : kinds) {
        WeatherFixture f;
        SetRandSeed(5);
        f.weather.SetWeather(k.kind, 0);
        f.output.Take();
        for (int frame = 1; frame <= 21; ++frame)
            f.weather.Update(nullptr, 1.0f);
        EXPECT_FLOAT_EQ(f.weather.GetSoundTimer(), 21.0f) << "no wait is shorter than 20 seconds";
        EXPECT_FALSE(f.weather.IsFlashOn()) << k.kind;
        int restarts = 0;
        // The count goes one frame beyond the longest wait, to 41 for snow and 51 for thunder. An
        // unbroken timer would by then exceed the longest wait, so a restart must have come.
        for (int frame = 22; frame <= k.longestWait + 1; ++frame) {
            const float before = f.weather.GetSoundTimer();
            f.weather.Update(nullptr, 1.0f);
            if (f.weather.GetSoundTimer() < before) {
                ++restarts;
                EXPECT_FLOAT_EQ(f.weather.GetSoundTimer(), 1.0f) << k.kind;
            }
        }
        EXPECT_GE(restarts, 1) << k.kind;
        // Snow plays its sound once at each restart, so the lines can be counted. Thunder draws
        // what happens, and some draws play nothing, so its lines are not compared.
        if (k.kind == CEntityWeather::SNOW) {
            EXPECT_EQ(f.output.Take(), Lines(size_t(restarts), "play audio/sfx_snow.wav"));
        }
    }

    WeatherFixture rain;
    rain.weather.SetWeather(CEntityWeather::RAIN, 0);
    rain.output.Take();
    for (int frame = 0; frame < 100; ++frame)
        rain.weather.Update(nullptr, 1.0f);
    EXPECT_EQ(rain.weather.GetSoundTimer(), 0.0f);
    EXPECT_EQ(rain.output.Take(), Lines{});
}

// The thunder's draws from the cosmetic generator, replayed for the seed.
struct ThunderDraws {
    // Picks the outcome: 0 to 5 a clap, 6 to 8 a silent flash, 9 nothing.
    int a = 0;
    float g = 0;
    float h = 0;
};

// The draws must come in the order in which Thunder makes them, since each takes the next number
// of the one generator; a draw added to Thunder has to be repeated here. The generator is left
// advanced, so callers seed it again before the real call.
ThunderDraws DrawsOfSeed(unsigned int seed)
{
    SetRandSeed(seed);
    ThunderDraws d{};
    d.a = Rand(10);
    d.g = RandFloat();
    d.h = RandFloat();
    return d;
}

TEST(Weather, ThunderIsNothingOnceInTenASilentBounceThreeTimesAndAClapWithAnElasticFlashSixTimes)
{
    int nothing = 0;
    int silent = 0;
    int claps = 0;
    for (unsigned int seed = 1; seed <= 300; ++seed) {
        const ThunderDraws d = DrawsOfSeed(seed);
        WeatherFixture f;
        SetRandSeed(seed);
        f.weather.Thunder();
        const Lines played = f.output.Take();
        if (d.a == 9) {
            ++nothing;
            EXPECT_FALSE(f.weather.IsFlashOn()) << seed;
            EXPECT_EQ(played, Lines{}) << seed;
        } else if (d.a >= 6) {
            ++silent;
            EXPECT_TRUE(f.weather.IsFlashOn()) << seed;
            EXPECT_EQ(f.weather.GetFlashCurve(), CEntityWeather::CURVE_BOUNCE) << seed;
            // With both draws at 0.5 this flash lasts 0.2 + 0.25 = 0.45 seconds and has alpha 0.1
            // + 0.1 = 0.2.
            EXPECT_FLOAT_EQ(f.weather.GetFlashDuration(), 0.2f + 0.5f * d.g) << seed;
            EXPECT_FLOAT_EQ(f.weather.GetFlashAlpha(), 0.1f + 0.2f * d.h) << seed;
            EXPECT_EQ(played, Lines{}) << seed;
        } else {
            ++claps;
            EXPECT_EQ(f.weather.GetFlashCurve(), CEntityWeather::CURVE_ELASTIC) << seed;
            // The clap's flash is brighter: draws of 0.5 give the same 0.45 seconds but alpha 0.3
            // + 0.25 = 0.55.
            EXPECT_FLOAT_EQ(f.weather.GetFlashDuration(), 0.3f + 0.3f * d.g) << seed;
            EXPECT_FLOAT_EQ(f.weather.GetFlashAlpha(), 0.3f + 0.5f * d.h) << seed;
            EXPECT_EQ(played, Lines{"play audio/sfx_thunder_1.wav"}) << seed;
        }
    }
    // Shows that the 300 seeds reached each of the three branches; a branch without a seed would
    // have checked nothing.
    EXPECT_GT(nothing, 0);
    EXPECT_GT(silent, 0);
    EXPECT_GT(claps, 0);
}

// The first seed whose thunder has that outcome.
unsigned int SeedWhere(bool (*outcome)(int a))
{
    // The search has no upper limit, so an outcome that no draw meets would loop forever. The
    // caller must set the found seed again, since testing it consumed its draws.
    for (unsigned int seed = 1;; ++seed) {
        if (outcome(DrawsOfSeed(seed).a))
            return seed;
    }
}

TEST(Weather, AFlashFadesAlongItsCurveAndEndsAfterItsDuration)
{
    WeatherFixture f;
    SetRandSeed(SeedWhere([](int a) { return a <= 5; }));
    f.weather.Thunder();
    ASSERT_TRUE(f.weather.IsFlashOn());
    const float duration = f.weather.GetFlashDuration();
    const float alpha = f.weather.GetFlashAlpha();
    const float step = duration / 4.0f;
    // Samples the flash at a quarter, half and three quarters of its duration, each time against
    // the curve computed directly.
    for (int i = 1; i <= 3; ++i) {
        f.weather.Update(nullptr, step);
        EXPECT_FLOAT_EQ(f.weather.GetFlashTime(), step * float(i));
        const float t = step * float(i) / duration;
        EXPECT_NEAR(f.weather.GetFlashPictureAlpha(), alpha * (1.0f - EaseElasticInOut(t, 0.3f)), 1e-5f) << i;
    }
    // Three steps plus one and a half make 1.125 of the duration: clearly past the end, so float
    // rounding cannot leave the flash on.
    f.weather.Update(nullptr, step * 1.5f);
    EXPECT_FALSE(f.weather.IsFlashOn());
    EXPECT_EQ(f.weather.GetFlashTime(), 0.0f);

    // A flash that strikes during another goes on from the other's time, on its own curve.
    SetRandSeed(SeedWhere([](int a) { return a <= 5; }));
    f.weather.Thunder();
    f.weather.Update(nullptr, 0.1f);
    SetRandSeed(SeedWhere([](int a) { return a >= 6 && a <= 8; }));
    f.weather.Thunder();
    EXPECT_EQ(f.weather.GetFlashCurve(), CEntityWeather::CURVE_BOUNCE);
    EXPECT_FLOAT_EQ(f.weather.GetFlashTime(), 0.1f);
    // The first flash lasts at least 0.3 seconds, so it was still on at 0.1. The time carried over
    // is now 0.15, below 0.2, the shortest silent flash, so the picture can still be compared on
    // the bounce curve.
    f.weather.Update(nullptr, 0.05f);
    const float t = 0.15f / f.weather.GetFlashDuration();
    EXPECT_NEAR(f.weather.GetFlashPictureAlpha(), f.weather.GetFlashAlpha() * (1.0f - EaseBounceInOut(t)), 1e-5f);
}

TEST(Weather, ExitStopsTheEffectWithItsParticlesAndTheLoopingSounds)
{
    WeatherFixture f;
    f.weather.SetWeather(CEntityWeather::RAIN, 0);
    f.output.Take();
    f.weather.Exit(nullptr);
    EXPECT_EQ(f.output.Take(), (Lines{"stop effect, cleared", "stop looping sounds"}));
}

// A battle over the sample map whose weather turns from rain in round 1 to snow from round 2.
constexpr const char* kWeatherBattle = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
  "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 1},
             {"cell": [8, 6], "kind": 1, "owner": 2, "level": 1}],
  "weather": [{"kind": 1, "value": 6, "round": 1, "rounds": 1}, {"kind": 3, "round": 2, "rounds": 5},
              {"kind": 9, "round": 40, "rounds": 2}]})";

TEST(WeatherInBattle, TheBattleSelectsTheRoundsWeatherAtThePlayersTurnStart)
{
    // The output outlives the battle, whose weather may stop showing when it goes.
    RecordingOutput output;
    SampleBattle m;
    m.context.weatherOutput = &output;
    ASSERT_TRUE(m.FromDescription(kWeatherBattle));
    const CEntityWeather& weather = m.battle.GetWorld().weather;
    // The record for round 1 is loaded but not yet applied: loading alone selects no weather.
    EXPECT_EQ(weather.GetKind(), CEntityWeather::CLEAR) << "before the first turn";
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    EXPECT_EQ(weather.GetKind(), CEntityWeather::RAIN);
    EXPECT_EQ(weather.GetValue(), 6);
    ASSERT_TRUE(m.host.EndPlayerTurn());
    EXPECT_EQ(m.context.QueryInt("GameRound"), 2);
    EXPECT_EQ(weather.GetKind(), CEntityWeather::SNOW);
    EXPECT_EQ(weather.GetRound(), 2);
    // The other country's turn passes in frames, which run the snow's timer.
    ASSERT_TRUE(m.host.EndPlayerTurn());
    EXPECT_GT(weather.GetSoundTimer(), 0.0f);

    // A new battle's world replaces this one: the snow stops showing.
    output.Take();
    ASSERT_TRUE(m.FromDescription(kWeatherBattle));
    EXPECT_EQ(output.Take(), (Lines{"stop effect, cleared", "stop looping sounds"}));

    m.battle.Reset();
    // Asks the battle for its world again, since the reference taken above belonged to the world
    // that was replaced.
    EXPECT_EQ(m.battle.GetWorld().weather.GetWeatherCount(), 0) << "the battle's data is cleared";
}

TEST(WeatherInBattle, TheRecordsComeInFileOrderAndGoBackIntoTheSave)
{
    SampleBattle first;
    ASSERT_TRUE(first.FromDescription(kWeatherBattle));
    const CEntityWeather& weather = first.battle.GetWorld().weather;
    ASSERT_EQ(weather.GetWeatherCount(), 3);
    // The fields are kind, value, first round and number of rounds. The second and third records
    // of the description name no value and read as 0.
    EXPECT_EQ(weather.GetWeatherByIndex(0), (WeatherRecord{1, 6, 1, 1}));
    EXPECT_EQ(weather.GetWeatherByIndex(1), (WeatherRecord{3, 0, 2, 5}));
    EXPECT_EQ(weather.GetWeatherByIndex(2), (WeatherRecord{9, 0, 40, 2})) << "an unknown kind is kept for the save";

    const CBattleBody saved = first.battle.SerializeBattleData();
    ASSERT_EQ(saved.weather.size(), 3u);
    EXPECT_EQ(saved.header.weatherCount, 3);
    SampleBattle second;
    second.battle.NewBattle(CEntityBattle::MODE_TEST, 1);
    const std::vector<uint8_t> bytes = saved.Serialize(CBattleBody::Form::Save);
    ASSERT_TRUE(second.battle.ParseBattleData(bytes.data(), bytes.size(), false, false));
    const CEntityWeather& reloaded = second.battle.GetWorld().weather;
    ASSERT_EQ(reloaded.GetWeatherCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reloaded.GetWeatherByIndex(i), weather.GetWeatherByIndex(i)) << i;

    // A body that fails to load leaves the running battle's weather as it was.
    std::vector<uint8_t> damaged = bytes;
    // One missing byte at the end makes the load fail. The count stays 3, so the failed load has
    // neither dropped the old records nor added new ones to them.
    damaged.resize(damaged.size() - 1);
    EXPECT_FALSE(second.battle.ParseBattleData(damaged.data(), damaged.size(), false, false));
    EXPECT_EQ(second.battle.GetWorld().weather.GetWeatherCount(), 3);
}

TEST(WeatherInBattleDeathTest, AnIndexPastTheRecordsIsAProgrammingError)
{
    CEntityWeather weather(Context());
    // One record leaves 0 as the only valid index. The death test looks for GetWeatherCount in the
    // message the process dies with, so rewording that check would fail here.
    weather.AddWeather(CEntityWeather::RAIN, 0, 1, 1);
    EXPECT_DEATH(weather.GetWeatherByIndex(1), "GetWeatherCount");
}

} // namespace
