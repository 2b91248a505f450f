/*
 * Gives the settings tables a reader that opens each requested file under the data folder and
 * returns its bytes, or null when it cannot be opened.
 */
#include "tools/battletool/SourceSettings.h"

#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsTables.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

void LoadSourceSettings(const std::string& dataFolder, CSettingsTables& tables)
{
    CSettingsReport report;
    tables.LoadTables(
        [&](const char* logicalName) -> std::unique_ptr<char[]> {
            std::ifstream input(dataFolder + "/" + logicalName, std::ios::binary);
            if (!input)
                return nullptr;
            const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
            // The extra byte holds the terminating zero that c_str() supplies, so an empty file
            // still yields a valid empty string.
            auto copy = std::make_unique<char[]>(text.size() + 1);
            std::memcpy(copy.get(), text.c_str(), text.size() + 1);
            return copy;
        },
        report);
}
