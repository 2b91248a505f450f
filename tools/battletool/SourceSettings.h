#pragma once

#include <string>

class CSettingsTables;

// Loads the settings tables as the data sources hold them (<data folder>/json/*.json and
// <data folder>/config/*.xml, unsealed), for the tools and benchmarks that write battle files
// before any bundle exists. A problem in a table leaves its rows out: the data check of the bundle
// names it.
void LoadSourceSettings(const std::string& dataFolder, CSettingsTables& tables);
