// The game program as a person runs it from a shell: its exit status, what it prints where, and
// how it meets a damaged bundle, save or settings file.
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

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
    EXPECT_NE(run.out.find("conquest1, conquest2, conquest3, stage1, stage2, stage3, stage4, stage5, stage6, stage7, stage8, stage9, stage101, stage102, stage103, stage104, stage111, stage112, stage113, stage114, stage115, "
                           "stage116, stage201, stage202, fortest"),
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
// stage that follows. (The computer playing your side wins the first stage with one star on
// seed 44; most seeds end it at its round limit.)
TEST(Program, AWonStageIsKeptInTheProgressForTheNextStart)
{
    TempDirectory documents;
    const std::vector<std::string> arguments = {"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(),
                                                "--headless", "--battle", "stage1", "--seed", "44"};
    const ProgramRun first = RunProgram(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_NE(first.out.find("result: won"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("progress:        0 stages won (0 stars) of 2 unlocked"), std::string::npos) << first.out;

    const ProgramRun second = RunProgram(arguments);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("progress:        1 stage won (1 star) of 3 unlocked"), std::string::npos) << second.out;
    EXPECT_NE(CorpsLine(second.out), CorpsLine(first.out)) << "the stage paid the corps";
}

// The program started with its output going to files and without a display, handed back running
// so that a test can signal it; killed if the test leaves it running.
class CRunningProgram {
public:
    CRunningProgram(const std::vector<std::string>& arguments, const TempDirectory& streams)
    {
        std::vector<std::string> command{HEXMARCH_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
                envp.push_back(*variable);
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, streams.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, streams.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CRunningProgram()
    {
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CRunningProgram(const CRunningProgram&) = delete;
    CRunningProgram& operator=(const CRunningProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    // The wait status once the program has ended within the limit; -1 while it still runs.
    int Wait(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_status < 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// The way the README promises a SIGTERM ends a battle: it stops before another round, the game
// saves and shuts down with status 0.
void ExpectStopsSavedOnSigterm(CRunningProgram& program, const TempDirectory& streams, const TempDirectory& documents)
{
    ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
    const int status = program.Wait(std::chrono::seconds(300));
    const std::string out = ReadWholeFile(streams.File("out"));
    const std::string err = ReadWholeFile(streams.File("err"));
    ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                                            : std::string("still running"))
                                   << "\n" << out << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out << err;
    EXPECT_NE(out.find("result: interrupted"), std::string::npos) << out;
    EXPECT_NE(out.find("saved and shut down"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_regular_file(documents.File("headquarter.sav")));
}

// A SIGTERM that comes while the game still starts (here as soon as it has printed its first
// line, while its kernel loads the settings) ends it the way the README promises: the battle
// stops before a round, the game saves and shuts down with status 0. It used to die of the signal.
TEST(Program, ASigtermDuringTheStartStillSavesAndShutsDown)
{
    TempDirectory documents;
    TempDirectory streams;
    CRunningProgram program({"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(), "--battle", "conquest1",
                             "--seed", "3"},
                            streams);
    ASSERT_GT(program.Pid(), 0);
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadWholeFile(streams.File("out")).find("Hexmarch ") == std::string::npos &&
           std::chrono::steady_clock::now() < started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ExpectStopsSavedOnSigterm(program, streams, documents);
}

// A battle asked headless is handed to the headless program (the same process, its image
// replaced), which still ends the promised way on a SIGTERM: the battle stops, the game saves and
// shuts down with status 0.
TEST(Program, AHeadlessRunIsHandedToTheHeadlessProgramAndStopsSavedOnSigterm)
{
    TempDirectory documents;
    TempDirectory streams;
    CRunningProgram program({"--headless", "--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(),
                             "--battle", "conquest1", "--seed", "3"},
                            streams);
    ASSERT_GT(program.Pid(), 0);
    const std::string exe = "/proc/" + std::to_string(program.Pid()) + "/exe";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    while (fs::read_symlink(exe, error).filename() != "hexmarch-headless" && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(fs::read_symlink(exe, error), fs::path(HEXMARCH_HEADLESS_PROGRAM));
    ExpectStopsSavedOnSigterm(program, streams, documents);
}

// The libraries a program loads at start (the dynamic loader's list, as ldd prints it).
std::string LibrariesLoadedAtStart(const char* program)
{
    TempDirectory streams;
    const std::string command = "LD_TRACE_LOADED_OBJECTS=1 " + Quoted(program) + " >" + Quoted(streams.File("out"));
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadWholeFile(streams.File("out"));
}

struct StartLibrariesCase {
    const char* program = nullptr;
    std::vector<const char*> notLoaded;
};

void PrintTo(const StartLibrariesCase& c, std::ostream* out)
{
    *out << c.program;
}

class ProgramStartLibrariesTest : public testing::TestWithParam<StartLibrariesCase> {};

// What a program does not need at start it does not load: the headless program neither the
// window's, the sound nor the system-font libraries, and neither program libcurl (with the TLS,
// Kerberos and directory libraries beneath it), which the first server request loads.
TEST_P(ProgramStartLibrariesTest, LoadsNoneItDoesNotNeedAtStart)
{
    const std::string loaded = LibrariesLoadedAtStart(GetParam().program);
    ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
    for (const char* library : GetParam().notLoaded)
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded at start:\n" << loaded;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStartLibrariesTest,
                         testing::Values(StartLibrariesCase{HEXMARCH_HEADLESS_PROGRAM,
                                                            {"libSDL2", "libX11", "libwayland", "libopenal",
                                                             "libsndfile", "libfontconfig", "libcurl", "libgnutls"}},
                                         StartLibrariesCase{HEXMARCH_PROGRAM, {"libcurl", "libgnutls", "libkrb5"}}));

// What may stand where the game reads or writes a file, or at the temporary name it writes
// through, instead of the file.
enum class Squatter { Fifo, Folder, LinkToAnotherSave, DanglingLink };

struct SquatterCase {
    const char* name = nullptr;
    Squatter squatter{};
};

void PrintTo(const SquatterCase& c, std::ostream* out)
{
    *out << c.name << " " << static_cast<int>(c.squatter);
}

class ProgramSquatterTest : public testing::TestWithParam<SquatterCase> {};

// Each path of the documents folder that the game reads at start or writes on its way out, and
// each temporary name of a file it writes. Whatever stands there, the game does not hang (the run
// has a time limit), does not crash, plays and saves; the other save a link points at stays as
// it was, and nothing appears where a dangling link points.
TEST_P(ProgramSquatterTest, NeitherHangsNorChangesAnotherFile)
{
    const SquatterCase& c = GetParam();
    TempDirectory documents;
    const std::string other = documents.Write("conquest3.sav", "another battle's save, not to be touched");
    const std::string path = documents.File(c.name);
    switch (c.squatter) {
    case Squatter::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Squatter::Folder:
        fs::create_directories(path + "/inside");
        break;
    case Squatter::LinkToAnotherSave:
        fs::create_symlink(other, path);
        break;
    case Squatter::DanglingLink:
        fs::create_symlink(documents.File("nowhere.sav"), path);
        break;
    }
    TempDirectory streams;
    CRunningProgram program({"--bundle", HEXMARCH_BUNDLE_DIR, "--documents", documents.Path(), "--battle", "fortest",
                             "--seed", "3", "--rounds", "1", "--quiet"},
                            streams);
    const int status = program.Wait(std::chrono::seconds(120));
    const std::string err = ReadWholeFile(streams.File("err"));
    ASSERT_GE(status, 0) << "the game hangs\n" << err;
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("Assert"), std::string::npos) << err;
    EXPECT_EQ(ReadWholeFile(other), "another battle's save, not to be touched");
    EXPECT_FALSE(fs::exists(documents.File("nowhere.sav")));
    EXPECT_TRUE(fs::is_regular_file(documents.File("headquarter.sav")) ||
                fs::is_regular_file(documents.File("headquarter.bak")))
        << "the progress is saved";
}

std::vector<SquatterCase> SquatterCases()
{
    std::vector<SquatterCase> cases;
    for (const char* name : {"headquarter.sav", "headquarter.bak", "settings.cfg", "device.uuid", "report_sum.sav",
                             "userdefaults.ini", "headquarter.sav.tmp", "headquarter.bak.tmp", "settings.cfg.tmp",
                             "device.uuid.tmp"}) {
        for (Squatter squatter : {Squatter::Fifo, Squatter::Folder, Squatter::LinkToAnotherSave, Squatter::DanglingLink})
            cases.push_back({name, squatter});
    }
    return cases;
}

std::string SquatterCaseName(const testing::TestParamInfo<SquatterCase>& info)
{
    static const char* const kinds[] = {"Fifo", "Folder", "LinkToAnotherSave", "DanglingLink"};
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + kinds[static_cast<int>(info.param.squatter)];
}

INSTANTIATE_TEST_SUITE_P(SpecialFiles, ProgramSquatterTest, testing::ValuesIn(SquatterCases()), SquatterCaseName);

} // namespace
