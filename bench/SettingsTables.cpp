// Start-up cost of the settings tables: read, decrypt, check and parse every table, for the
// sample data set under data/ and for a generated set ten times larger (every table's rows
// repeated ten times).

#include "framework/data/DataSystem.h"
#include "framework/data/format/SettingsEnvelope.h"
#include "framework/data/format/SettingsFile.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/Log.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of a JSON table repeated; each copy's ids lie above the table's highest id, as a
// bigger data set's would (a table kept by level takes its level from the id).
std::string RepeatJsonRows(const std::string& text, int times)
{
    rapidjson::Document source;
    source.Parse(text.c_str());
    if (!source.IsArray())
        return text;
    int highestId = 0;
    for (const rapidjson::Value& row : source.GetArray()) {
        if (row.IsObject() && row.HasMember("Id") && row["Id"].IsInt())
            highestId = std::max(highestId, row["Id"].GetInt());
    }
    rapidjson::Document result(rapidjson::kArrayType);
    auto& allocator = result.GetAllocator();
    for (int copy = 0; copy < times; ++copy) {
        for (const rapidjson::Value& row : source.GetArray()) {
            rapidjson::Value added(row, allocator);
            if (added.IsObject() && added.HasMember("Id") && added["Id"].IsInt())
                added["Id"].SetInt(added["Id"].GetInt() + copy * (highestId + 1));
            result.PushBack(added, allocator);
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    result.Accept(writer);
    return buffer.GetString();
}

// The children of an XML table's root element repeated.
std::string RepeatXmlRows(const std::string& text, int times)
{
    size_t open = text.find('<');
    while (open != std::string::npos && (text.compare(open, 2, "<?") == 0 || text.compare(open, 2, "<!") == 0))
        open = text.find('<', open + 1);
    const size_t bodyStart = open == std::string::npos ? open : text.find('>', open);
    const size_t bodyEnd = text.rfind("</");
    if (bodyStart == std::string::npos || bodyEnd == std::string::npos || bodyEnd <= bodyStart)
        return text;
    const std::string body = text.substr(bodyStart + 1, bodyEnd - bodyStart - 1);
    std::string result = text.substr(0, bodyStart + 1);
    for (int copy = 0; copy < times; ++copy)
        result += body;
    return result + text.substr(bodyEnd);
}

// A bundle in a temporary folder holding the sample tables, each with its rows repeated.
class BenchBundle {
public:
    explicit BenchBundle(int times)
    {
        std::string pattern = (fs::temp_directory_path() / "hexmarch-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
        for (const char* folder : {"json", "config"}) {
            const fs::path sources = fs::path(HEXMARCH_DATA_DIR) / folder;
            if (!fs::exists(sources))
                continue;
            for (const auto& entry : fs::directory_iterator(sources)) {
                const std::string text = ReadText(entry.path());
                const std::string rows =
                    std::string(folder) == "json" ? RepeatJsonRows(text, times) : RepeatXmlRows(text, times);
                const std::vector<unsigned char> sealed = SealSettingsEnvelope(rows, GameSettingsCipher());
                const fs::path stored =
                    fs::path(m_path) / StoredSettingsName(std::string(folder) + "/" + entry.path().filename().string());
                fs::create_directories(stored.parent_path());
                std::ofstream(stored, std::ios::binary)
                    .write(reinterpret_cast<const char*>(sealed.data()), std::streamsize(sealed.size()));
                m_plainBytes += int64_t(rows.size());
                ++m_tables;
            }
        }
    }
    ~BenchBundle()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }

    void Install() const { rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_path, m_path})); }
    int64_t PlainBytes() const { return m_plainBytes; }
    int Tables() const { return m_tables; }

private:
    std::string m_path;
    int64_t m_plainBytes = 0;
    int m_tables = 0;
};

const BenchBundle& BundleOf(int times)
{
    static std::map<int, std::unique_ptr<BenchBundle>> bundles;
    std::unique_ptr<BenchBundle>& bundle = bundles[times];
    if (!bundle)
        bundle = std::make_unique<BenchBundle>(times);
    return *bundle;
}

// The tables the sample set lacks are reported at every load; the benchmark does not print them.
void SilenceLog()
{
    SetLogSink([](LogLevel, const char*, void*) {}, nullptr);
}

// Everything the data system does at start-up: every table read, decrypted, checked, parsed and
// handed to its loader, then "ch_battle.bin".
void BM_LoadAllTables(benchmark::State& state)
{
    const BenchBundle& bundle = BundleOf(int(state.range(0)));
    bundle.Install();
    SilenceLog();
    for (auto _ : state) {
        CDataSystem data;
        data.LoadAll();
        benchmark::DoNotOptimize(data.IsLoaded());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bundle.PlainBytes());
    state.counters["tables"] = bundle.Tables();
    SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_LoadAllTables)->ArgName("rows_x")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Reading and decrypting alone, to tell the envelope's share from the parse's.
void BM_ReadSettingsFiles(benchmark::State& state)
{
    const BenchBundle& bundle = BundleOf(int(state.range(0)));
    bundle.Install();
    SilenceLog();
    const std::vector<const char*> files = CDataSystem::GetTableFiles();
    for (auto _ : state) {
        for (const char* file : files)
            benchmark::DoNotOptimize(ReadSettingsFile(file));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bundle.PlainBytes());
    SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_ReadSettingsFiles)->ArgName("rows_x")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
