// The packing tool as the build runs it, and the bundle the build made with it.

#include "framework/battle/file/BattleBody.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/data/format/BattleDigestIndex.h"
#include "framework/data/format/SettingsFile.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/framework/data/TestBundle.h"
#include "utility/MD5.h"

#include "settings/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/wait.h>

namespace {

// An exitCode of -1 means that the command did not exit normally, so it cannot pass for success.
struct ToolRun {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs the tool through the shell and waits for it. Each argument is put in single quotes so that
// spaces survive, which means that no argument may itself contain a single quote. The output goes
// to a file in scratch, overwritten by each run, and is read back once the command has ended.
ToolRun RunTool(const TempDirectory& scratch, const std::vector<std::string>& arguments)
{
    std::string command = "'" HEXMARCH_PACK_TOOL "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    const std::string outputFile = scratch.File("tool-output.txt");
    // The order of the redirections matters: standard error is joined after standard output
    // already points to the file, so both end up there.
    const int status = std::system((command + " >'" + outputFile + "' 2>&1").c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadWholeFile(outputFile);
    return run;
}

// True if either the cipher key or the cipher vector appears in the text; used to check that the
// tool does not print them.
bool MentionsASecret(const std::string& text)
{
    return text.find(GameSettings::Data::CipherKey) != std::string::npos ||
           text.find(GameSettings::Data::CipherVector) != std::string::npos;
}

TEST(PackTool, PacksATableThatTheGameReadsBack)
{
    TestBundle bundle;
    TempDirectory sources;
    const struct {
        const char* source = nullptr;
        const char* logical = nullptr;
        const char* text = nullptr;
    } cases[] = {
        {"json/BuffSettings.json", "json/BuffSettings.json", "[{\"Id\": 1, \"Type\": \"2\"}]\n"},
        {"config/def_map.xml", "config/def_map.xml", "<?xml version=\"1.0\"?>\n<maps><map id=\"1\"/></maps>\n"},
        {"json/Empty.json", "json/Empty.json", "[]"},
    };
    for (const auto& c : cases) {
        const std::string source = sources.Write(c.source, c.text);
        // The tool is given the stored name, while the game's reader below is given the logical
        // one, so the read succeeds just when both arrive at the same file.
        const ToolRun run = RunTool(sources, {"table", source, bundle.Bundle().File(StoredSettingsName(c.logical))});
        ASSERT_EQ(run.exitCode, 0) << c.source << ": " << run.output;
        EXPECT_FALSE(MentionsASecret(run.output));
        const std::unique_ptr<char[]> plaintext = ReadSettingsFile(c.logical);
        ASSERT_NE(plaintext, nullptr) << c.source;
        // Compares up to the terminating zero, so the text has to come back exactly, including its
        // final line break and the "2" that is a string and not a number.
        EXPECT_STREQ(plaintext.get(), c.text);
    }
}

TEST(PackTool, RefusesASourceThatDoesNotParseAndWritesNothing)
{
    TempDirectory sources;
    // The cases cover a syntax error, valid JSON whose root is not an array, unbalanced tags, an
    // unsupported extension and a source that is not there. Each has to fail for its own reason,
    // so the message is checked as well as the exit code.
    const struct {
        const char* source = nullptr;
        const char* text = nullptr; // null: the source does not exist
        const char* reason = nullptr;
    } cases[] = {
        {"Broken.json", "[{\"Id\": 1,]", "Broken.json: offset"},
        {"Object.json", "{\"Id\": 1}", "a table is a JSON array"},
        {"broken.xml", "<maps><map></maps>", "broken.xml: offset"},
        {"notes.txt", "[]", "a .json or an .xml file"},
        {"Missing.json", nullptr, "cannot open"},
    };
    for (const auto& c : cases) {
        const std::string source = c.text ? sources.Write(c.source, c.text) : sources.File(c.source);
        // The out folder keeps the target apart from the source of the same name; otherwise the
        // existence check below would find the source.
        const std::string output = sources.File(std::string("out/") + c.source);
        const ToolRun run = RunTool(sources, {"table", source, output});
        EXPECT_NE(run.exitCode, 0) << c.source;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.source << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.source;
    }
}

TEST(PackTool, CopiesBattleFilesAndIndexesTheirDigests)
{
    TestBundle bundle;
    TempDirectory sources;
    // The explicit length keeps the zero byte inside the body: 11 characters, the zero and 4 more
    // make 16. Without it the string would end after "stage seven", and a copy that stops at a
    // zero byte would go unnoticed.
    const std::string stage = sources.Write("stage/stage7.btl", std::string("stage seven\0body", 16));
    const std::string conquest = sources.Write("stage/conquest3.btl", "conquest three");
    const ToolRun run = RunTool(sources, {"battles", bundle.Bundle().Path(), stage, conquest});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(MentionsASecret(run.output));

    EXPECT_EQ(ReadWholeFile(bundle.Bundle().File("stage/stage7.btl")), ReadWholeFile(stage));
    const std::string index = ReadWholeFile(bundle.Bundle().File("ch_battle.bin"));
    std::vector<BattleDigest> records;
    // Decoding needs the same suffix that the tool used when it wrote the index.
    ASSERT_TRUE(DecodeBattleDigestIndex(reinterpret_cast<const unsigned char*>(index.data()), index.size(),
                                        GameBattleDigestSuffix(), &records));
    // Records follow the order of the arguments. Kind and id come from the file name: stage7.btl
    // gives the stage kind and 7, conquest3.btl the conquest kind and 3.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, kBattleDigestKindStage);
    EXPECT_EQ(records[0].id, 7);
    EXPECT_EQ(records[1].kind, kBattleDigestKindConquest);
    EXPECT_EQ(records[1].id, 3);
    // The digest covers the 14 bytes of the file body alone, without its name or the index suffix.
    CMD5 md5;
    md5.Compute("conquest three", 14);
    EXPECT_TRUE(std::equal(records[1].digest.begin(), records[1].digest.end(), md5.GetDigest()));
}

TEST(PackTool, CopiesTheTestBattleWithoutADigest)
{
    TestBundle bundle;
    TempDirectory sources;
    // This name carries no id, so there is nothing to index it under. It is passed first, to show
    // that it leaves no empty record before that of stage 2.
    const std::string test = sources.Write("stage/fortest.btl", "test battle");
    const std::string stage = sources.Write("stage/stage2.btl", "stage two");
    const ToolRun run = RunTool(sources, {"battles", bundle.Bundle().Path(), test, stage});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(bundle.Bundle().File("stage/fortest.btl")), "test battle");
    const std::string index = ReadWholeFile(bundle.Bundle().File("ch_battle.bin"));
    std::vector<BattleDigest> records;
    ASSERT_TRUE(DecodeBattleDigestIndex(reinterpret_cast<const unsigned char*>(index.data()), index.size(),
                                        GameBattleDigestSuffix(), &records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 2);
}

TEST(PackTool, RefusesABattleFileItCannotName)
{
    TestBundle bundle;
    TempDirectory sources;
    // One name for each way to miss the pattern: no id, a letter for the id, a wrong extension, an
    // unknown prefix, and a character after the id.
    for (const char* name : {"stage.btl", "stageX.btl", "stage7.bin", "battle7.btl", "stage7x.btl"}) {
        const std::string source = sources.Write(name, "body");
        const ToolRun run = RunTool(sources, {"battles", bundle.Bundle().Path(), source});
        EXPECT_NE(run.exitCode, 0) << name;
        EXPECT_NE(run.output.find("stage<id>.btl"), std::string::npos) << name << ": " << run.output;
    }
}

TEST(PackTool, TheDataCheckRefusesABattleWhoseArmiesDoNotStartStanding)
{
    // The built bundle's tables, with its test battle damaged army by army.
    TempDirectory bundle;
    // The check runs on a copy, so the built bundle stays as it is while the battle file is
    // replaced again and again.
    std::filesystem::copy(std::string(HEXMARCH_BUNDLE_DIR) + "/data", bundle.File("data"),
                          std::filesystem::copy_options::recursive);
    const std::string battle = ReadWholeFile(std::string(HEXMARCH_BUNDLE_DIR) + "/stage/fortest.btl");
    const std::optional<CBattleBody> good = CBattleBody::Parse(reinterpret_cast<const uint8_t*>(battle.data()),
                                                               battle.size(), CBattleBody::Form::File, "fortest");
    ASSERT_TRUE(good);
    // The cases change armies 0 and 2, so the battle needs at least three.
    ASSERT_GE(good->armies.size(), 3u);
    // A value of -1 leaves the number as built. An army has to start with 0 < hp <= max hp: 0 of 0
    // and 50 of 40 are refused, 40 of 40 passes. The untouched case shows that parsing and writing
    // the battle again does not by itself make the check fail.
    const struct {
        const char* what = nullptr;
        size_t army = 0;
        int hp = 0;
        int maxHp = 0;
        const char* reason = nullptr; // null: the battle passes
    } cases[] = {
        {"as built", 0, -1, -1, nullptr},
        {"a garrison without strength", 0, 0, -1, "stage/fortest.btl: army 0 (kind 41"},
        {"an army without strength", 2, 0, 0, "stage/fortest.btl: army 2 (kind 1 on area 40) starts with hit points 0 of 0"},
        {"an army above its maximum", 2, 50, 40, "hit points 50 of 40, not 0 < hp <= max hp"},
        {"an army at its maximum", 2, 40, 40, nullptr},
    };
    for (const auto& c : cases) {
        // Starts each case from the good battle, so the damage of one case does not reach the
        // next.
        CBattleBody body = *good;
        // Points into the copy's own record, so the writes below change what Serialize puts out.
        // Hit points are a 16-bit number at byte 12, the maximum one at byte 14.
        uint8_t* army = body.armies[c.army].data();
        if (c.hp >= 0)
            RecordBytes::PutU16(army, 12, uint16_t(c.hp));
        if (c.maxHp >= 0)
            RecordBytes::PutU16(army, 14, uint16_t(c.maxHp));
        const std::vector<uint8_t> bytes = body.Serialize(CBattleBody::Form::File);
        bundle.Write("stage/fortest.btl", std::string(bytes.begin(), bytes.end()));
        const ToolRun run = RunTool(bundle, {"check", bundle.Path()});
        if (!c.reason) {
            EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.output;
            continue;
        }
        // Expects exactly 1, the tool's refusal, so a run that ended abnormally and gave -1 does
        // not count.
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.what << ": " << run.output;
    }
    bundle.Write("stage/fortest.btl", "not a battle");
    EXPECT_EQ(RunTool(bundle, {"check", bundle.Path()}).exitCode, 1) << "a battle file that does not parse";
}

TEST(PackTool, TheBuiltBundleHasEveryNameItsDataAndCodeUse)
{
    // The check the build runs, over the bundle it built and the game's code: a text key or a
    // picture named and missing (the cards' descriptions, the feats' pictures once were) fails it.
    TempDirectory scratch;
    // The source folders are siblings of the data folder, so its parent is the root of the walk.
    const std::filesystem::path root = std::filesystem::path(HEXMARCH_DATA_DIR).parent_path();
    std::vector<std::string> arguments = {"names", HEXMARCH_BUNDLE_DIR};
    for (const char* folder : {"framework", "gui", "core", "element", "platform"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".cpp" || extension == ".h")
                arguments.push_back(entry.path().string());
        }
    }
    // Guards against a walk that finds next to nothing, in which case the check would pass without
    // having looked at the code.
    ASSERT_GT(arguments.size(), 200u);
    const ToolRun run = RunTool(scratch, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(PackTool, TheBuiltBundleHoldsEveryDataSource)
{
    // The build packs data/ into the bundle beside the program; each table reads back as its source.
    const std::filesystem::path dataFolder = HEXMARCH_DATA_DIR;
    // Counts the tables compared, so that empty folders cannot make the test pass.
    int tables = 0;
    // Points the process-wide file access at the built bundle; ReadSettingsFile takes only a
    // logical name and finds the file through it.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, ""}));
    for (const char* folder : {"json", "config"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder / folder)) {
            const std::string logical = std::string(folder) + "/" + entry.path().filename().string();
            const std::unique_ptr<char[]> plaintext = ReadSettingsFile(logical.c_str());
            ASSERT_NE(plaintext, nullptr) << logical;
            // The comparison with a std::string goes by content up to the terminating zero, so a
            // table cut short or followed by extra text fails.
            EXPECT_EQ(plaintext.get(), ReadWholeFile(entry.path().string())) << logical;
            ++tables;
        }
    }
    EXPECT_GT(tables, 0);
    const std::string index = ReadWholeFile(std::string(HEXMARCH_BUNDLE_DIR) + "/ch_battle.bin");
    std::vector<BattleDigest> records;
    // Checks just that the built index decodes with the game's suffix; its records are not
    // compared with the battle files.
    EXPECT_TRUE(DecodeBattleDigestIndex(reinterpret_cast<const unsigned char*>(index.data()), index.size(),
                                        GameBattleDigestSuffix(), &records));
    rkFileUtils::SetInstance(nullptr);
}

} // namespace
