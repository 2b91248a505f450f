#pragma once

#include <string>
#include <vector>

class CKernel;
class CSettingsTables;
struct ConquerSetting;
struct WarReportAction;

// The war course of a finished conquest told as a chronicle: one line per recorded action that
// tells something ("<season of year> <what happened>"), in the log's order.
std::vector<std::string> ChronicleLines(CKernel& kernel, const CSettingsTables& settings, const ConquerSetting& conquest,
                                        const std::vector<WarReportAction>& actions);

// A country's name by its setting id; the key itself for a country the settings do not know.
std::string CountryName(CKernel& kernel, const CSettingsTables& settings, int countrySettingId);

// The lines joined by line breaks.
std::string JoinLines(const std::vector<std::string>& lines);
