#pragma once

// The sample data set for the benchmarks that play on the game's own settings and maps, read
// from the data sources (HEXMARCH_SOURCE_DIR).
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/IGameContext.h"
#include "framework/data/MapDefRecords.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"
#include "tools/maptool/MapDescription.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

inline std::string ReadSource(const std::string& path)
{
    std::ifstream input(path);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// The rules' outside world of a benchmark: the sample settings from the data sources, and no
// kernel behind the properties.
class SampleDataContext : public IGameContext {
public:
    SampleDataContext()
    {
        CSettingsReport report;
        m_settings.LoadTables(
            [](const char* name) -> std::unique_ptr<char[]> {
                const std::string text = ReadSource(std::string(HEXMARCH_SOURCE_DIR) + "/data/" + name);
                if (text.empty())
                    return nullptr;
                auto plaintext = std::make_unique<char[]>(text.size() + 1);
                std::memcpy(plaintext.get(), text.c_str(), text.size() + 1);
                return plaintext;
            },
            report);
    }

    const CSettingsTables& GetSettings() const override { return m_settings; }
    int QueryInt(const char*) const override { return 0; }
    void SetInt(const char*, int) override {}
    void SetString(const char*, const char*) override {}
    ICorps* GetCorps() override { return nullptr; }
    bool IsStageUnlocked(int) const override { return false; }
    bool IsStageAreaResFinished(int, int) const override { return false; }
    bool IsCampaignUnlocked(int) const override { return false; }
    int GetStationaryHitPointPercent() const override { return 100; }
    void PlaySound(const char*) override {}

private:
    CSettingsTables m_settings;
};

// Loads the large sample map (map id 2) into the map, the whole grid in play; false when it does
// not load.
[[nodiscard]] inline bool LoadLargeSampleMap(CEntityMap& map)
{
    const std::string source = std::string(HEXMARCH_SOURCE_DIR) + "/data/map/greatlands.txt";
    const std::optional<CMapFile> file = CMapDescription::Parse(ReadSource(source), source);
    const std::string path = (std::filesystem::temp_directory_path() / "hexmarch_bench_greatlands.map").string();
    if (!file || !file->Save(path))
        return false;
    MapDef setting;
    setting.file = path;
    setting.width = file->columns * CHexGrid::COLUMN_STEP;
    setting.height = file->rows * CHexGrid::ROW_STEP;
    const bool loaded = map.Init(2, &setting, PlayableRegion{0, 0, file->columns, file->rows});
    std::remove(path.c_str());
    return loaded;
}
