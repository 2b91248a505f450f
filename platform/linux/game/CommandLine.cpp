/*
 * Turns the program's arguments into one GameCommandLine, lists the battle files of a bundle and
 * prints the usage text. ParseCommandLine starts from the default folders and options, lets each
 * argument overwrite its field and stops at the first fault, which it leaves as text in error for
 * the caller to print. Battle names go through ParseBattleName both when an argument is read and
 * when the bundle is listed, so PrintUsage shows just the names that --battle accepts.
 */
#include "platform/linux/game/CommandLine.h"

#include "framework/battle/flow/EntityBattle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A whole decimal number within low..high.
bool ParseNumber(const std::string& text, long low, long high, int& value)
{
    // strtol leaves end at the first character it did not use, so "12x" is refused because end
    // points at "x". An empty text would pass as 0, hence its own test. value is written only on
    // success.
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || number < low || number > high)
        return false;
    value = int(number);
    return true;
}

// Battle names in the order a person looks for them: conquests, stages by number, the test.
bool ComesBefore(const std::string& a, const std::string& b)
{
    // A name that is no battle keeps the default options.
    BattleRunOptions left;
    // Both sides are parsed again so that ids compare as numbers: conquest2 comes before
    // conquest10, which a plain text sort would turn round.
    BattleRunOptions right;
    (void)ParseBattleName(a, left);
    (void)ParseBattleName(b, right);
    const auto rank = [](const BattleRunOptions& o) {
        return o.mode == CEntityBattle::MODE_CONQUEST ? 0 : o.mode == CEntityBattle::MODE_STAGE ? 1 : 2;
    };
    if (rank(left) != rank(right))
        return rank(left) < rank(right);
    return left.battleId < right.battleId;
}

} // namespace

GameCommandLine ParseCommandLine(const std::vector<std::string>& arguments, GameFolders folders)
{
    // Arguments apply from left to right, so a repeated option keeps its last value: "--seed 1
    // --seed 2" leaves 2.
    GameCommandLine line;
    line.folders = std::move(folders);
    bool battleGiven = false;
    for (size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--quiet") {
            line.options.quiet = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        if (option == "--headless") {
            line.headless = true;
            continue;
        }
        // The options without a value have been dealt with above, so whatever gets here needs a
        // following argument. As the last argument, "--seed" gives "--seed needs a value" and
        // "foo" gives "unknown argument foo".
        if (i + 1 >= arguments.size()) {
            line.error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument " + option;
            break;
        }
        // The next argument is taken as it stands, even when it begins with dashes, and the index
        // moves past it so that it is not read as an option.
        const std::string& value = arguments[++i];
        int number = 0;
        bool ok = true;
        if (option == "--bundle") {
            line.folders.bundle = value;
        } else if (option == "--documents") {
            line.folders.documents = value;
        } else if (option == "--battle") {
            ok = ParseBattleName(value, line.options);
            battleGiven = true;
        } else if (option == "--save") {
            ok = !value.empty();
            line.options.saveName = value;
        } else if (option == "--seed") {
            // The upper bound is the largest int32_t, so the number fits the seed field.
            ok = ParseNumber(value, 0, 0x7fffffff, number);
            line.options.seed = number;
        } else if (option == "--rounds") {
            ok = ParseNumber(value, 1, 100000, number);
            line.options.roundCap = number;
        } else {
            line.error = "unknown option " + option;
            break;
        }
        // The field may already hold the refused value here; callers have to look at error before
        // they use the options.
        if (!ok)
            line.error = "cannot use " + option + " " + value;
    }
    line.battleAsked = battleGiven || !line.options.saveName.empty();
    // An earlier error is kept, so the user sees the first fault rather than this one.
    if (line.error.empty() && battleGiven && !line.options.saveName.empty())
        line.error = "--battle and --save cannot be used together: a save names its own battle";
    return line;
}

std::vector<std::string> ListBundleBattles(const std::string& bundle)
{
    // A stage folder that is missing or cannot be opened sets error and gives an end iterator: the
    // loop does not run and the list stays empty.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(bundle) / "stage", error)) {
        if (entry.path().extension() != ".btl")
            continue;
        BattleRunOptions options;
        const std::string name = entry.path().stem().string();
        if (ParseBattleName(name, options))
            names.push_back(name);
    }
    // Directory entries come in no set order, so the list is sorted to print the same way each
    // time.
    std::sort(names.begin(), names.end(), ComesBefore);
    return names;
}

void PrintUsage(std::FILE* out, const std::string& bundle)
{
    std::fprintf(out,
                 "Usage: hexmarch [--headless] [--battle NAME | --save NAME] [--seed N] [--rounds N] [--quiet]\n"
                 "                [--bundle DIR] [--documents DIR]\n"
                 "Opens the game's window; with --battle or --save the window opens on that battle, the player's\n"
                 "country played by the player. With --headless, or where there is no display, it plays a battle\n"
                 "headless instead, every country played by the computer, and prints what happens each round\n"
                 "and the result.\n"
                 "  --headless       play the battle headless even where a window could open\n"
                 "  --battle NAME    a battle file of the bundle (default conquest1)\n"
                 "  --save NAME      continue the battle save NAME of the documents folder instead\n"
                 "  --seed N         seed of the dice and the computer players (default: from the clock; printed)\n"
                 "  --rounds N       stop the battle after round N if it has not ended (default: 200 rounds\n"
                 "                   after the round it starts from)\n"
                 "  --quiet          print only the battle with its seed and the result\n"
                 "  --bundle DIR     read the game data from DIR (default: the bundle beside the program)\n"
                 "  --documents DIR  keep saves and settings in DIR (default: $XDG_DATA_HOME/hexmarch)\n"
                 "Exit status: 0 when the battle was played (whatever its result), 1 when it could not be\n"
                 "played (a missing or damaged bundle, settings table or save), 2 for unusable arguments.\n");
    // The names are read from the bundle in use, so a --bundle argument changes this list too.
    std::string battles;
    for (const std::string& name : ListBundleBattles(bundle))
        battles += (battles.empty() ? "" : ", ") + name;
    std::fprintf(out, "Battles of the bundle %s: %s\n", bundle.c_str(),
                 battles.empty() ? "none (no stage/*.btl there)" : battles.c_str());
}
