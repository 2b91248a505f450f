/*
 * Checks when CStillPictureLog tells that the picture is still, that the screens have settled
 * although the picture goes on changing, or that either state has ended. A case is a list of turns
 * with made-up times, which Play feeds to a log writing into a temporary file and reads back as
 * short words. Quiet, Moving and operator+ build the lists. The last test reads the times in the
 * line itself.
 */
#include "platform/linux/window/StillPictureLog.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = CStillPictureLog::Clock;
using std::chrono::milliseconds;

// One turn of the loop, at that many milliseconds of the clock.
struct Turn {
    // Fields left out of a braced turn keep these defaults, so {400} is a quiet turn at 400 ms.
    int at = 0;
    bool input = false;
    bool newPicture = false;
    bool screensChanging = false;
    bool playingOn = false;
};

// A turn's game time is the clock's time since the turn before, capped, as the window's loop caps
// it (at another length).
constexpr int kLongestTurnMs = 250;

// The lines the log prints for the turns, each without its times: "still", "settled" or "moving".
struct Told {
    std::vector<std::string> lines;
    // The whole output with its times, shown when a case fails.
    std::string text;
};

Told Play(const std::vector<Turn>& turns)
{
    TempDirectory folder;
    const std::string path = folder.File("out");
    std::FILE* out = std::fopen(path.c_str(), "w");
    EXPECT_NE(out, nullptr);
    CStillPictureLog log(out);
    // Only distances from this start matter to the cases, so the real time of the run has no
    // effect on them.
    const Clock::time_point start = Clock::now();
    // Makes the first turn's game time zero; an empty list has no first turn to ask.
    int previous = turns.empty() ? 0 : turns.front().at;
    for (const Turn& turn : turns) {
        // A turn 500 ms after the one before counts as 0.25 s of game time, while the clock handed
        // to the log still moves by the full 500 ms.
        const float gameSeconds = float(std::min(turn.at - previous, kLongestTurnMs)) / 1000.0f;
        previous = turn.at;
        log.OnFrame(start + milliseconds(turn.at),
                    {turn.input, turn.newPicture, turn.screensChanging, turn.playingOn, gameSeconds, "SceneMain"});
    }
    // The log's lines may still sit in the stream's buffer until it is closed.
    std::fclose(out);
    Told run;
    run.text = ReadWholeFile(path);
    for (size_t at = 0; at < run.text.size();) {
        const size_t end = run.text.find('\n', at);
        // For a last line without a line break `end` is npos, and the count is still large enough
        // to take the rest of the text.
        const std::string line = run.text.substr(at, end - at);
        if (line.starts_with("picture still at ") && line.ends_with(" s: SceneMain on top"))
            run.lines.push_back("still");
        else if (line.starts_with("screens settled at ") && line.ends_with(" s: SceneMain on top"))
            run.lines.push_back("settled");
        else if (line.starts_with("picture moving at "))
            run.lines.push_back("moving");
        else
            run.lines.push_back("unknown: " + line);
        // npos is larger than any size, so it ends the loop; adding one to it would wrap to 0 and
        // read the text again.
        at = end == std::string::npos ? end : end + 1;
    }
    return run;
}

// Quiet turns every 16 ms from `from` to `to`.
std::vector<Turn> Quiet(int from, int to)
{
    std::vector<Turn> turns;
    for (int at = from; at <= to; at += 16)
        turns.push_back({at});
    return turns;
}

// Turns every 16 ms from `from` to `to` that each show a new picture, as a looping animation does,
// and that take input or have the game playing on as told.
std::vector<Turn> Moving(int from, int to, bool playingOn = false)
{
    std::vector<Turn> turns;
    for (int at = from; at <= to; at += 16)
        turns.push_back({at, false, true, false, playingOn});
    return turns;
}

// `first` is taken by value and extended, so the lists of a case can be chained. The times are not
// shifted: each part must begin after the one before it ends.
std::vector<Turn> operator+(std::vector<Turn> first, const std::vector<Turn>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(StillPictureLog, TellsEachRestAfterAChangeOrAnInputOnceAndEachChangeAfterARest)
{
    // A rest needs both a quarter second and three quiet turns. Quiet(0, 240) ends 10 ms short of
    // the time. With turns at 400 and 800 the time is long over, but they are only two; the one at
    // 1200 is the third. A change or changing screens end a rest with "moving", while an input
    // only starts the wait again, so a second "still" follows directly.
    const struct {
        const char* what = nullptr;
        std::vector<Turn> turns;
        std::vector<std::string> lines;
    } cases[] = {
        {"a picture that never changes rests once", Quiet(0, 2000), {"still"}},
        {"not before a quarter second", Quiet(0, 240), {}},
        {"not before three quiet turns, however slow they are", {{0, false, true}, {400}, {800}}, {}},
        {"three slow quiet turns", {{0, false, true}, {400}, {800}, {1200}}, {"still"}},
        {"a change ends the rest, and the picture rests again after it",
         Quiet(0, 500) + std::vector<Turn>{{516, false, true}, {532, false, true}} + Quiet(548, 1000),
         {"still", "moving", "still"}},
        {"a change while moving says nothing more",
         std::vector<Turn>{{0, false, true}, {16, false, true}, {32, false, true}} + Quiet(48, 600), {"still"}},
        {"a loading screen standing still while the next screens load is no rest",
         std::vector<Turn>{{0, true}, {300, false, false, true}, {600, false, false, true}, {900, false, false, true}},
         {}},
        {"screens that start to change end a rest",
         Quiet(0, 500) + std::vector<Turn>{{516, false, false, true}} + Quiet(532, 1000), {"still", "moving", "still"}},
        {"an input that changes nothing starts a new rest without moving",
         Quiet(0, 500) + std::vector<Turn>{{516, true, false}} + Quiet(532, 1000), {"still", "still"}},
    };
    for (const auto& c : cases) {
        const Told run = Play(c.turns);
        EXPECT_EQ(run.lines, c.lines) << c.what << "\n" << run.text;
    }
}

TEST(StillPictureLog, TellsAScreenThatNeverRestsSettledOnceItsGameHasBeenQuietLongEnough)
{
    // The input at 0 starts the count, and the loop adds one turn fewer than kSettledTurns. Capped
    // at 0.25 s each, 14 such turns already make 3.5 s of game time, so it is the number of turns
    // that holds the line back; the next case adds the missing one.
    std::vector<Turn> slowTurns{{0, true, true}};
    for (int turn = 1; turn < CStillPictureLog::kSettledTurns; ++turn)
        slowTurns.push_back({turn * 500, false, true});
    // Settling needs 3.5 s of game time. Moving(0, 3480) has its last turn at 3472, just short.
    // After the input at 4016 the turns up to 7472 give 3.456 s, too little for a second
    // "settled". A still picture that starts moving at 4016 counts from there: 7472 is too early,
    // but 7600 makes 3.584 s.
    const struct {
        const char* what = nullptr;
        std::vector<Turn> turns;
        std::vector<std::string> lines;
    } cases[] = {
        {"a picture that never rests settles once", Moving(0, 8000), {"settled"}},
        {"not before three and a half seconds of game time", Moving(0, 3480), {}},
        {"not before thirty turns, however long they take", slowTurns, {}},
        {"thirty slow turns", slowTurns + std::vector<Turn>{{CStillPictureLog::kSettledTurns * 500, false, true}},
         {"settled"}},
        {"a still picture is not told settled as well", Quiet(0, 8000), {"still"}},
        {"nothing settles while the game plays on by itself", Moving(0, 8000, true), {}},
        {"the game playing on ends a settling, and it settles again after it",
         Moving(0, 4000) + Moving(4016, 4100, true) + Moving(4116, 8000), {"settled", "moving", "settled"}},
        {"screens that change end a settling",
         Moving(0, 4000) + std::vector<Turn>{{4016, false, true, true}} + Moving(4032, 8000),
         {"settled", "moving", "settled"}},
        {"an input starts a new settling without moving",
         Moving(0, 4000) + std::vector<Turn>{{4016, true, true}} + Moving(4032, 8000), {"settled", "settled"}},
        {"an input's settling takes the whole time",
         Moving(0, 4000) + std::vector<Turn>{{4016, true, true}} + Moving(4032, 7480), {"settled"}},
        {"a still picture that starts moving by itself does not settle at once",
         Quiet(0, 4000) + Moving(4016, 7480), {"still", "moving"}},
        {"but after a whole settling", Quiet(0, 4000) + Moving(4016, 7600), {"still", "moving", "settled"}},
    };
    for (const auto& c : cases) {
        const Told run = Play(c.turns);
        EXPECT_EQ(run.lines, c.lines) << c.what << "\n" << run.text;
    }
}

// The times are seconds of the monotonic clock that the tests' own clock shares, and the input's
// is the last one taken before the rest.
TEST(StillPictureLog, TheStillLineCarriesTheClocksSecondsOfTheRestAndOfTheLastInput)
{
    TempDirectory folder;
    const std::string path = folder.File("out");
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    CStillPictureLog log(out);
    const Clock::time_point input = Clock::now();
    // An earlier input, half a second before, shows that the line names the latest one and not the
    // first.
    log.OnFrame(input - milliseconds(500), {true, false, false, false, 0.5f, "SceneBattle"});
    log.OnFrame(input, {true, true, false, false, 0.5f, "SceneBattle"});
    // Twenty turns reach 320 ms, past the rest at 256 ms, so a line told twice would show.
    for (int turn = 1; turn <= 20; ++turn)
        log.OnFrame(input + milliseconds(16 * turn), {false, false, false, false, 0.016f, "SceneBattle"});
    std::fclose(out);
    const std::string text = ReadWholeFile(path);
    double stillAt = 0;
    double inputAt = 0;
    char top[64] = {};
    // The width 63 leaves room for the terminator in `top`. %s stops at a space, so the scene's
    // name must be one word.
    ASSERT_EQ(std::sscanf(text.c_str(), "picture still at %lf s, input at %lf s: %63s on top", &stillAt, &inputAt, top), 3)
        << text;
    const double inputSeconds = std::chrono::duration<double>(input.time_since_epoch()).count();
    EXPECT_NEAR(inputAt, inputSeconds, 1e-5);
    // The turns are 16 ms apart: the fifteenth, at 240 ms, is too early, and the sixteenth, at 256
    // ms, is the first past 250.
    EXPECT_NEAR(stillAt, inputSeconds + 0.256, 1e-5) << "the first quiet turn a quarter second after the input";
    EXPECT_EQ(std::string(top), "SceneBattle");
    EXPECT_EQ(text.find("picture", 1), std::string::npos) << "one line: " << text;
}

} // namespace
