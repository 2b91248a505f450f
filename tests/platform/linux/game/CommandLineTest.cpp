/*
 * Checks how the game's command line is parsed and how the battles of a bundle folder are listed.
 * A table of argument lists runs through ParseCommandLine together with two fallback folders, and
 * each result is judged by its error text alone. One long accepted line then shows where the
 * values end up: battle, seed and cap in the options, paths in the folders. ListBundleBattles is
 * compared with the complete list for the bundle, and with nothing for a missing folder.
 */
#include "platform/linux/game/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, TakesTheOptionsAndRefusesWhatCannotBeUsed)
{
    const struct {
        std::vector<std::string> arguments;
        const char* error = nullptr; // empty: accepted
    } cases[] = {
        {{}, ""},
        {{"--battle", "stage2", "--seed", "7", "--rounds", "40", "--quiet"}, ""},
        {{"--save", "campaign.sav", "--documents", "/tmp/d"}, ""},
        {{"--battle", "stage1", "--save", "campaign.sav"}, "--battle and --save cannot be used together"},
        {{"--save", "campaign.sav", "--battle", "stage1"}, "--battle and --save cannot be used together"},
        {{"--battle", "castle"}, "cannot use --battle castle"},
        {{"--rounds", "0"}, "cannot use --rounds 0"},
        {{"--seed", "-1"}, "cannot use --seed -1"},
        {{"--seed"}, "--seed needs a value"},
        {{"--fast", "1"}, "unknown option --fast"},
        {{"stage1"}, "unknown argument stage1"},
    };
    for (const auto& c : cases) {
        const GameCommandLine line = ParseCommandLine(c.arguments, {"bundle", "documents"});
        // Finding the expected text at position 0 makes this a prefix test. An empty expectation
        // is found at 0 in any string, so the next check is the one that catches an accepted row
        // that came back with an error.
        EXPECT_EQ(line.error.find(c.error), 0u) << line.error << " for " << testing::PrintToString(c.arguments);
        EXPECT_EQ(line.error.empty(), *c.error == '\0') << testing::PrintToString(c.arguments);
    }

    // With --bundle given, "b" replaces the fallback "x"; --documents is left out, so the fallback
    // "y" stays. The name stage2 becomes mode 1 with battle id 2.
    const GameCommandLine line =
        ParseCommandLine({"--battle", "stage2", "--seed", "7", "--rounds", "40", "--bundle", "b", "--help"}, {"x", "y"});
    EXPECT_TRUE(line.help);
    EXPECT_EQ(line.options.mode, 1);
    EXPECT_EQ(line.options.battleId, 2);
    EXPECT_EQ(line.options.seed, 7);
    EXPECT_EQ(line.options.roundCap, 40);
    EXPECT_EQ(line.folders.bundle, "b");
    EXPECT_EQ(line.folders.documents, "y");
    EXPECT_FALSE(ParseCommandLine({}, {"x", "y"}).options.roundCap) << "no cap given: the runner's default applies";
}

TEST(CommandLine, ListsTheBattlesOfTheBundleInOrder)
{
    // Numbers count by value and fortest comes last. A plain string sort would put fortest before
    // stage1 and stage101 before stage2.
    EXPECT_EQ(ListBundleBattles(HEXMARCH_BUNDLE_DIR),
              (std::vector<std::string>{"conquest1", "conquest2", "conquest3", "stage1", "stage2", "stage3", "stage4",
                                        "stage5", "stage6", "stage7", "stage8", "stage9", "stage101", "stage102", "stage103",
                                        "stage104", "stage111", "stage112", "stage113", "stage114", "stage115",
                                        "stage116", "stage201", "stage202", "fortest"}));
    EXPECT_TRUE(ListBundleBattles("/nonexistent/bundle").empty());
}

} // namespace
