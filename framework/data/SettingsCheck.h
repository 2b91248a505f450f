#pragma once

class CSettingsReport;
class CSettingsTables;

// The data check: after the tables have loaded (their loaders report broken rows and keys of the
// wrong type on the way), reports every reference to a missing row, every type or level outside
// its range and every row that the game relies on and the tables lack. The packing tool runs it
// over the bundle it built, and the tests over both data sets.
void CheckSettingsTables(const CSettingsTables& tables, CSettingsReport& report);
