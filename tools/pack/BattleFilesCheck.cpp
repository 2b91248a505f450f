/*
 * Lists the .btl files in a bundle's stage folder in sorted order, reads a file whole into memory
 * and parses it as a battle body. CheckBattleFiles turns the result into a count: one for a file
 * that gives no body, and one for an army that does not start standing. ReadBattleFiles keeps the
 * parsed bodies and drops the rest. Both use the same listing and reading helpers, so they see the
 * same files and log them under the same names.
 */
#include "tools/pack/BattleFilesCheck.h"

#include "utility/Log.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::vector<std::filesystem::path> BattleFilePaths(const std::filesystem::path& bundle)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code passed in, a stage folder that is absent or cannot be opened gives an
    // empty range instead of an exception, so the bundle counts as having no battle files.
    for (const auto& entry : std::filesystem::directory_iterator(bundle / "stage", error)) {
        if (entry.path().extension() == ".btl")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the log and the returned battles in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// The battle file's body; nothing, with the fault logged, when it cannot be read or parsed.
std::optional<CBattleBody> ReadBattleFile(const std::filesystem::path& path, const std::string& name)
{
    std::ifstream input(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    // A file that did not open has failbit set without eofbit and is caught here. An empty file
    // that opened goes on to Parse with zero bytes.
    if (!input.good() && !input.eof()) {
        LogError("%s: cannot be read", name.c_str());
        return std::nullopt;
    }
    return CBattleBody::Parse(bytes.data(), bytes.size(), CBattleBody::Form::File, name);
}

std::string NameInBundle(const std::filesystem::path& path)
{
    return "stage/" + path.filename().string();
}

int CheckBattleFile(const std::filesystem::path& path, const std::string& name)
{
    const std::optional<CBattleBody> body = ReadBattleFile(path, name);
    // Without a body there are no armies to look at, so the whole file counts as one problem.
    if (!body)
        return 1;
    int problems = 0;
    for (size_t i = 0; i < body->armies.size(); ++i) {
        const CBattleBody::ArmyRecord& army = body->armies[i];
        if (CBattleBody::ArmyRecordStartsStanding(army))
            continue;
        LogError("%s: army %zu (kind %d on area %d) starts with hit points %d of %d, not 0 < hp <= max hp",
                 name.c_str(), i, CBattleBody::ArmyRecordKind(army), CBattleBody::ArmyRecordArea(army),
                 CBattleBody::ArmyRecordHP(army), CBattleBody::ArmyRecordMaxHP(army));
        ++problems;
    }
    return problems;
}

} // namespace

int CheckBattleFiles(const std::filesystem::path& bundle)
{
    int problems = 0;
    for (const std::filesystem::path& file : BattleFilePaths(bundle))
        problems += CheckBattleFile(file, NameInBundle(file));
    return problems;
}

std::vector<CBattleBody> ReadBattleFiles(const std::filesystem::path& bundle)
{
    std::vector<CBattleBody> battles;
    for (const std::filesystem::path& file : BattleFilePaths(bundle)) {
        if (std::optional<CBattleBody> body = ReadBattleFile(file, NameInBundle(file)))
            battles.push_back(std::move(*body));
    }
    return battles;
}
