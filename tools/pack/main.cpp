// hexmarch_pack: the build-time tool that turns the readable data sources under data/ into the
// files of the bundle.
//
//   hexmarch_pack table SOURCE OUTPUT [SUBSET]
//       Checks that SOURCE (a .json or .xml table) parses and writes it to OUTPUT in the settings
//       envelope, sealed with the project's cipher. With SUBSET (a subset file such as
//       data/minimal.json) a JSON table keeps only the rows the subset lists for it.
//   hexmarch_pack check BUNDLE
//       Loads every settings table of BUNDLE as the game does and runs the data check; any
//       problem (a broken row, a key of the wrong type, a reference to a missing row, a missing
//       required row) is printed and fails the build. So does a battle file of BUNDLE/stage/ that
//       does not parse or places an army that does not start with 0 < hp <= max hp.
//   hexmarch_pack names BUNDLE SOURCE...
//       Checks that every text key and picture that the settings tables of BUNDLE and the game's
//       code (the SOURCE files) name is in the built BUNDLE, the names the code builds from
//       numbers for every value the settings give them, and that every language has every text of
//       the default one; any name missing fails the build.
//   hexmarch_pack battles BUNDLE [BATTLE_FILE...]
//       Copies each battle file to BUNDLE/stage/ and writes BUNDLE/ch_battle.bin with their
//       digests. Battle files are named stage<id>.btl or conquest<id>.btl; the test battle
//       fortest.btl is copied too but has no digest, since the game never checks it.
//
// The cipher and digest suffix come from settings/game.ini; the tool never prints them.

#include "framework/data/SettingsCheck.h"
#include "framework/data/SettingsReport.h"
#include "tools/pack/BattleFilesCheck.h"
#include "tools/pack/BundleNames.h"
#include "tools/pack/CodeNameScan.h"
#include "tools/pack/NamesCheck.h"
#include "tools/pack/SettingsSubset.h"
#include "framework/data/SettingsTables.h"
#include "framework/data/format/BattleDigestIndex.h"
#include "framework/data/format/SettingsEnvelope.h"
#include "framework/data/format/SettingsFile.h"
#include "utility/Log.h"
#include "utility/MD5.h"
#include "utility/rkFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kTestBattleFileName = "fortest.btl";

std::optional<std::string> ReadSource(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        LogError("cannot open %s", path.c_str());
        return std::nullopt;
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) {
        LogError("cannot read %s", path.c_str());
        return std::nullopt;
    }
    return content.str();
}

bool WriteOutput(const std::filesystem::path& path, const void* data, size_t size)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        LogError("cannot create the folder %s: %s", path.parent_path().c_str(), error.message().c_str());
        return false;
    }
    return WriteFileAtomically(path.string(), data, size);
}

// A table that does not parse fails the build here rather than leaving a table empty in the game.
bool CheckTableSyntax(const std::string& path, const std::string& text)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".json") {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        if (document.HasParseError()) {
            LogError("%s: offset %zu: %s", path.c_str(), document.GetErrorOffset(),
                     rapidjson::GetParseError_En(document.GetParseError()));
            return false;
        }
        if (!document.IsArray()) {
            LogError("%s: a table is a JSON array of objects", path.c_str());
            return false;
        }
        return true;
    }
    if (extension == ".xml") {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        rapidxml::xml_document<> document;
        try {
            document.parse<0>(copy.data());
        } catch (const rapidxml::parse_error& error) {
            LogError("%s: offset %td: %s", path.c_str(), error.where<char>() - copy.data(), error.what());
            return false;
        }
        return true;
    }
    LogError("%s: a table is a .json or an .xml file", path.c_str());
    return false;
}

// The logical name of a table source: its folder and file name ("json/BuffSettings.json").
std::string LogicalTableName(const std::string& source)
{
    const std::filesystem::path path(source);
    return (path.parent_path().filename() / path.filename()).generic_string();
}

int PackTable(const std::string& source, const std::string& output, const std::string& subsetFile)
{
    std::optional<std::string> text = ReadSource(source);
    if (!text || !CheckTableSyntax(source, *text))
        return 1;
    if (!subsetFile.empty()) {
        const std::optional<std::string> subsetText = ReadSource(subsetFile);
        CSettingsSubset subset;
        std::string cut;
        if (!subsetText || !subset.Parse(subsetText->c_str()) || !subset.Apply(LogicalTableName(source), *text, cut))
            return 1;
        text = std::move(cut);
    }
    const std::vector<unsigned char> envelope = SealSettingsEnvelope(*text, GameSettingsCipher());
    if (envelope.empty()) {
        LogError("%s: the cipher failed", source.c_str());
        return 1;
    }
    return WriteOutput(output, envelope.data(), envelope.size()) ? 0 : 1;
}

// stage<id>.btl is a stage battle file, conquest<id>.btl a conquest one.
std::optional<BattleDigest> BattleOfFileName(const std::string& fileName)
{
    for (const auto& [prefix, kind] :
         {std::pair{"stage", kBattleDigestKindStage}, std::pair{"conquest", kBattleDigestKindConquest}}) {
        const size_t prefixLength = std::strlen(prefix);
        if (fileName.size() <= prefixLength + 4 || fileName.compare(0, prefixLength, prefix) != 0 ||
            fileName.compare(fileName.size() - 4, 4, ".btl") != 0)
            continue;
        const char* first = fileName.data() + prefixLength;
        const char* last = fileName.data() + fileName.size() - 4;
        BattleDigest record;
        record.kind = kind;
        const auto [end, error] = std::from_chars(first, last, record.id);
        if (error == std::errc() && end == last)
            return record;
    }
    return std::nullopt;
}

int PackBattles(const std::filesystem::path& bundle, const std::vector<std::string>& sources)
{
    std::vector<BattleDigest> records;
    for (const std::string& source : sources) {
        const std::string fileName = std::filesystem::path(source).filename().string();
        if (fileName == kTestBattleFileName) {
            const std::optional<std::string> content = ReadSource(source);
            if (!content || !WriteOutput(bundle / "stage" / fileName, content->data(), content->size()))
                return 1;
            continue;
        }
        std::optional<BattleDigest> record = BattleOfFileName(fileName);
        if (!record) {
            LogError("%s: a battle file is named stage<id>.btl, conquest<id>.btl or %s", source.c_str(),
                     kTestBattleFileName);
            return 1;
        }
        const std::optional<std::string> content = ReadSource(source);
        if (!content ||
            !WriteOutput(bundle / BattleFileName(record->kind, record->id), content->data(), content->size()))
            return 1;
        CMD5 md5;
        md5.Compute(content->data(), static_cast<uint32_t>(content->size()));
        std::memcpy(record->digest.data(), md5.GetDigest(), record->digest.size());
        records.push_back(*record);
    }
    const std::vector<unsigned char> index = EncodeBattleDigestIndex(records, GameBattleDigestSuffix());
    return WriteOutput(bundle / kBattleDigestFileName, index.data(), index.size()) ? 0 : 1;
}

// The bundle's sealed tables, loaded as the game loads them.
void LoadBundleTables(const std::filesystem::path& bundle, CSettingsTables& tables, CSettingsReport& report)
{
    tables.LoadTables(
        [&](const char* logicalName) -> std::unique_ptr<char[]> {
            const std::optional<std::string> stored = ReadSource((bundle / StoredSettingsName(logicalName)).string());
            if (!stored)
                return nullptr;
            return OpenSettingsEnvelope(logicalName, reinterpret_cast<const unsigned char*>(stored->data()),
                                        stored->size(), GameSettingsCipher());
        },
        report);
}

int CheckBundle(const std::filesystem::path& bundle)
{
    CSettingsTables tables;
    CSettingsReport report;
    LoadBundleTables(bundle, tables, report);
    CheckSettingsTables(tables, report);
    const size_t problems = report.Problems().size() + size_t(CheckBattleFiles(bundle));
    if (problems > 0) {
        std::fprintf(stderr, "%s: the data check found %zu problems\n", bundle.c_str(), problems);
        return 1;
    }
    return 0;
}

int CheckNames(const std::filesystem::path& bundle, const std::vector<std::string>& sources)
{
    CSettingsTables tables;
    CSettingsReport report;
    LoadBundleTables(bundle, tables, report);
    if (!report.Empty()) {
        std::fprintf(stderr, "%s: the settings tables do not load: run the data check\n", bundle.c_str());
        return 1;
    }
    CBundleNames names;
    std::string error;
    if (!names.Load(bundle, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<CBattleBody> battles = ReadBattleFiles(bundle);
    std::vector<CodeName> written;
    for (const std::string& source : sources) {
        const std::optional<std::string> text = ReadSource(source);
        if (!text)
            return 1;
        for (CodeName& name : ScanCodeNames(*text, source))
            written.push_back(std::move(name));
    }
    CNamesCheck check(names, {tables, battles});
    check.CheckLanguages();
    check.CheckSettings();
    check.CheckCode(written);
    for (const std::string& problem : check.Problems())
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (!check.Problems().empty()) {
        std::fprintf(stderr, "%s: the names check found %zu problems\n", bundle.c_str(), check.Problems().size());
        return 1;
    }
    return 0;
}

void PrintUsage()
{
    std::fprintf(stderr, "Usage: hexmarch_pack table SOURCE OUTPUT [SUBSET]\n"
                         "       hexmarch_pack check BUNDLE\n"
                         "       hexmarch_pack names BUNDLE SOURCE...\n"
                         "       hexmarch_pack battles BUNDLE [BATTLE_FILE...]\n");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if ((arguments.size() == 3 || arguments.size() == 4) && arguments[0] == "table")
        return PackTable(arguments[1], arguments[2], arguments.size() == 4 ? arguments[3] : std::string());
    if (arguments.size() == 2 && arguments[0] == "check")
        return CheckBundle(arguments[1]);
    if (arguments.size() >= 2 && arguments[0] == "names")
        return CheckNames(arguments[1], {arguments.begin() + 2, arguments.end()});
    if (arguments.size() >= 2 && arguments[0] == "battles")
        return PackBattles(arguments[1], {arguments.begin() + 2, arguments.end()});
    PrintUsage();
    return 2;
}
