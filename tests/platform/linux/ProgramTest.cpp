// The game program as a person runs it from a shell: its exit status, what it prints where, and
// how it meets a damaged bundle, save or settings file.
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the program with the arguments and no display, as on a server; "timeout" only keeps a hang
// from stalling the whole run.
ProgramRun RunProgram(const std::vector<std::string>& arguments)
{
    TempDirectory streams;
    std::string command = "timeout 300 env -u DISPLAY -u WAYLAND_DISPLAY " + Quoted(HEXMARCH_PROGRAM);
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    command += " >" + Quoted(streams.File("out")) + " 2>" + Quoted(streams.File("err")) + " </dev/null";
    ProgramRun run;
    const int result = std::system(command.c_str());
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.out = ReadWholeFile(streams.File("out"));
    run.err = ReadWholeFile(streams.File("err"));
    return run;
}

// A copy of the packed bundle that a case may damage.
void CopyBundle(const std::string& to)
{
    fs::copy(HEXMARCH_BUNDLE_DIR, to, fs::copy_options::recursive);
}

void Truncate(const std::string& path, size_t size)
{
    fs::resize_file(path, size);
}

struct BadStartCase {
    const char* what = nullptr;
    // Makes the bundle (given its path) and the documents folder what the case needs.
    void (*prepare)(const std::string& bundle, const std::string& documents) = nullptr;
    std::vector<std::string> arguments;
    int status = 0;
    const char* reported = nullptr;
};

void PrintTo(const BadStartCase& c, std::ostream* out)
{
    *out << c.what;
}

class ProgramStartTest : public testing::TestWithParam<BadStartCase> {};

// Every case exits with its status and a message naming the fault, never by a signal or an
// assertion, and what was printed before reached the output.
TEST_P(ProgramStartTest, RefusesWithTheFaultNamed)
{
    const BadStartCase& c = GetParam();
    TempDirectory folder;
    const std::string bundle = folder.File("bundle");
    const std::string documents = folder.File("documents");
    fs::create_directories(documents);
    c.prepare(bundle, documents);
    std::vector<std::string> arguments = {"--bundle", bundle, "--documents", documents};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.reported), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Assert"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    if (c.status == 1) {
        EXPECT_EQ(run.out.rfind("Hexmarch ", 0), 0u) << "the lines before the fault are flushed: " << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DamagedInput, ProgramStartTest,
    testing::Values(
        BadStartCase{"missing bundle", [](const std::string&, const std::string&) {}, {}, 1,
                     "bundle folder"},
        BadStartCase{"empty bundle", [](const std::string& b, const std::string&) { fs::create_directories(b); },
                     {}, 1, "global_data.xml is missing or damaged"},
        BadStartCase{"truncated global_data.xml",
                     [](const std::string& b, const std::string&) {
                         CopyBundle(b);
                         Truncate(b + "/global_data.xml", 1200);
                     },
                     {}, 1, "global_data.xml is missing or damaged"},
        BadStartCase{"damaged settings table",
                     [](const std::string& b, const std::string&) {
                         CopyBundle(b);
                         Truncate(b + "/data/CountrySettings.json", 40);
                     },
                     {}, 1, "1 problem "},
        BadStartCase{"missing save", [](const std::string& b, const std::string&) { CopyBundle(b); },
                     {"--save", "campaign.sav"}, 1, "campaign.sav does not exist"},
        BadStartCase{"folder as save",
                     [](const std::string& b, const std::string& d) {
                         CopyBundle(b);
                         fs::create_directories(d + "/campaign.sav");
                     },
                     {"--save", "campaign.sav"}, 1, "campaign.sav is a folder"},
        BadStartCase{"battle and save together", [](const std::string&, const std::string&) {},
                     {"--battle", "stage1", "--save", "campaign.sav"}, 2, "Usage: hexmarch"},
        BadStartCase{"unknown option", [](const std::string&, const std::string&) {}, {"--fast"}, 2,
                     "Usage: hexmarch"}));

TEST(Program, HelpListsTheBundlesBattlesOnTheStandardOutput)
{
    const ProgramRun run = RunProgram({"--bundle", HEXMARCH_BUNDLE_DIR, "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Usage: hexmarch"), std::string::npos);
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("conquest1, conquest2, conquest3, stage1, stage2, stage3, stage4, stage5, stage6, stage7, stage8, stage9, fortest"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

// A settings file that is a FIFO would block a reader that waits for a writer; a folder cannot be
// read. Both are reported and the defaults stand.
TEST(Program, SettingsThatAreNoFileAreRefusedWithoutHanging)
{
    for (const char* kind : {"fifo", "folder"}) {
        TempDirectory documents;
        const std::string settings = documents.File("settings.cfg");
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else
            fs::create_directories(settings);
        const ProgramRun run = RunProgram({"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(),
                                           "--battle", "fortest", "--seed", "3", "--rounds", "1", "--quiet"});
        EXPECT_EQ(run.status, 0) << kind << run.err;
        EXPECT_NE(run.err.find(std::string("settings.cfg ") + (std::string(kind) == "fifo" ? "is not a regular file"
                                                                                           : "is a folder")),
                  std::string::npos)
            << kind << run.err;
    }
}

// Quiet means the battle line and the result: no sound-library chatter, no start-up notes.
TEST(Program, QuietPrintsTheBattleAndTheResultOnly)
{
    TempDirectory documents;
    const ProgramRun run = RunProgram({"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(), "--battle",
                                       "fortest", "--seed", "3", "--rounds", "2", "--quiet"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "battle stage/fortest.btl (test battle), seed 3, from round 1\n"
                       "result: stopped by the round cap after round 2\n");
    EXPECT_EQ(run.err, "");
}

// The README's run command always does the game's main job: with no display the program says so
// in one line, plays the battle and ends through the kernel's pause, which saves the settings.
TEST(Program, WithoutADisplayPlaysTheBattleHeadlessAndSavesOnTheWayOut)
{
    TempDirectory documents;
    const ProgramRun run = RunProgram({"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(), "--battle",
                                       "fortest", "--seed", "3", "--rounds", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("hexmarch: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the battle "
                           "headless\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("result: stopped by the round cap after round 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("saved and shut down"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(documents.File("settings.cfg")));
}

// The line the program prints about the player's corps; empty when it printed none.
std::string CorpsLine(const std::string& out)
{
    const size_t at = out.find("corps:");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The progress lives across runs: a second start finds the corps the first one saved, and a
// damaged save is set aside rather than lost.
TEST(Program, TheCorpsLivesAcrossRunsAndADamagedSaveIsKept)
{
    TempDirectory documents;
    const std::vector<std::string> arguments = {"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(),
                                                "--battle", "fortest", "--rounds", "1", "--seed", "3"};
    const ProgramRun first = RunProgram(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(CorpsLine(first.out).find("1000 gold, 500 medals"), std::string::npos) << first.out;
    for (const char* name : {"headquarter.sav", "headquarter.bak", "device.uuid"})
        EXPECT_TRUE(fs::is_regular_file(documents.File(name))) << name;
    EXPECT_EQ(fs::status(documents.File("device.uuid")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const std::string saved = ReadWholeFile(documents.File("headquarter.sav"));
    const ProgramRun second = RunProgram(arguments);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(CorpsLine(second.out), CorpsLine(first.out));
    EXPECT_EQ(ReadWholeFile(documents.File("headquarter.sav")), saved) << "the same corps, saved the same";

    documents.Write("headquarter.sav", saved.substr(0, saved.size() / 2));
    const ProgramRun damaged = RunProgram(arguments);
    ASSERT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_EQ(CorpsLine(damaged.out), CorpsLine(first.out)) << "read from the twin";
    EXPECT_NE(damaged.err.find("headquarter.sav is damaged"), std::string::npos) << damaged.err;
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(documents.Path()))
        setAside += entry.path().filename().string().rfind("headquarter.sav.damaged-", 0) == 0;
    EXPECT_EQ(setAside, 1);
    EXPECT_EQ(ReadWholeFile(documents.File("headquarter.sav")), saved) << "healed from the twin";
}

// A won stage moves the progress on, and the next start shows it: the stars, the pay and the
// stage that follows.
TEST(Program, AWonStageIsKeptInTheProgressForTheNextStart)
{
    TempDirectory documents;
    const std::vector<std::string> arguments = {"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(),
                                                "--headless", "--battle", "stage1", "--seed", "2"};
    const ProgramRun first = RunProgram(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_NE(first.out.find("result: won"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("progress:        0 stages won (0 stars) of 2 unlocked"), std::string::npos) << first.out;

    const ProgramRun second = RunProgram(arguments);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("progress:        1 stage won (3 stars) of 3 unlocked"), std::string::npos) << second.out;
    EXPECT_NE(CorpsLine(second.out), CorpsLine(first.out)) << "the stage paid the corps";
}

} // namespace
