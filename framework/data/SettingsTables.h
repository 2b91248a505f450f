#pragma once

#include "framework/data/AnimationDefs.h"
#include "framework/data/BattleDefs.h"
#include "framework/data/CampaignSettings.h"
#include "framework/data/CountrySettings.h"
#include "framework/data/GeneralSettings.h"
#include "framework/data/MapDefs.h"
#include "framework/data/MilitarySettings.h"

#include <functional>
#include <memory>
#include <vector>

class CSettingsReport;

// Hands out the plaintext of a table by its logical name ("json/BuffSettings.json"), terminated by a
// zero byte; null when the table is missing or refused.
using SettingsTextReader = std::function<std::unique_ptr<char[]>(const char* logicalName)>;

// Every game-settings table, loaded together in the one order in which later tables resolve their
// references into earlier ones. The data system derives from it, so each table family's getters
// are the data system's own; the packing tool and the tests load it straight from the sources.
class CSettingsTables : public CMapDefs,
                        public CAnimationDefs,
                        public CBattleDefs,
                        public CMilitarySettings,
                        public CCountrySettings,
                        public CGeneralSettings,
                        public CCampaignSettings {
public:
    // Reads, parses and loads the 47 tables in order. A table that is missing, does not parse or
    // lacks its root is reported by name and stays empty; the others load normally.
    void LoadTables(const SettingsTextReader& read, CSettingsReport& report);
    // Deletes the records of every table; the fixed tables and the share campaigns stay.
    void ReleaseTables();

    // The logical names of the tables, in loading order.
    static std::vector<const char*> GetTableFiles();
};
