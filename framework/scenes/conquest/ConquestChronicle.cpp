/*
 * Turns a finished conquest's recorded actions into readable text, one sentence for each action
 * that has something to tell. ChronicleLines walks the log in order, skips the kinds IsTold
 * rejects, dates the rest by season and year, and fills a text chosen by the action's kind with
 * the names from CountryName and ObjectOf. JoinLines then makes one block of the result. Nothing
 * is kept between calls.
 */
#include "framework/scenes/conquest/ConquestChronicle.h"

#include "framework/battle/file/WarReportLog.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "utility/Utility.h"

namespace {

constexpr int kSeasonsPerYear = 4;

// What the action's second value names, or nothing for a kind without an object.
std::string ObjectOf(CKernel& kernel, const CSettingsTables& settings, const WarReportAction& action)
{
    switch (action.kind) {
    case WarReportAction::CITY_TAKEN:
        return kernel.GetText(FormatString("battle_cityname_%03d", action.value));
    case WarReportAction::COUNTRY_DEFEATED:
        return CountryName(kernel, settings, action.value);
    case WarReportAction::CONQUEST_EVENT:
        return kernel.GetText(FormatString("conquest_event_%d", action.value));
    default:
        return {};
    }
}

bool IsTold(int kind)
{
    return kind == WarReportAction::CITY_TAKEN || kind == WarReportAction::COUNTRY_DEFEATED ||
           kind == WarReportAction::ENTERED_WAR || kind == WarReportAction::CONQUEST_EVENT;
}

} // namespace

std::string CountryName(CKernel& kernel, const CSettingsTables& settings, int countrySettingId)
{
    const CountrySetting* country = settings.GetCountrySetting(countrySettingId);
    // An id the settings do not know still gives a printable name: 57 becomes "country_57".
    return country ? kernel.GetText(country->name.c_str()) : std::string(FormatString("country_%d", countrySettingId));
}

std::vector<std::string> ChronicleLines(CKernel& kernel, const CSettingsTables& settings, const ConquerSetting& conquest,
                                        const std::vector<WarReportAction>& actions)
{
    std::vector<std::string> lines;
    for (const WarReportAction& action : actions) {
        if (!IsTold(action.kind))
            continue;
        // Rounds count seasons from the conquest's first spring.
        const int turn = action.round - 1;
        // Round 1 is turn 0, season 1 of conquest.time; round 6 is turn 5, season 2 of the next
        // year. The second modulo is there because -1 % 4 is -1 in C++: round 0 gives turn -1,
        // which becomes season 4 of the year before.
        const int season = (turn % kSeasonsPerYear + kSeasonsPerYear) % kSeasonsPerYear + 1;
        const int year = conquest.time + (turn >= 0 ? turn / kSeasonsPerYear : -1);
        std::string line = kernel.FormatText(FormatString("record_season_%d", season), year);
        line += ' ';
        const std::string actor = CountryName(kernel, settings, action.country);
        const std::string typeKey = std::string(FormatString("record_type_%d", action.kind));
        // Entering a war has an actor but no object, so its text is formatted with one argument
        // and the other kinds with two.
        if (action.kind == WarReportAction::ENTERED_WAR) {
            line += kernel.FormatText(typeKey.c_str(), actor.c_str());
        } else {
            const std::string object = ObjectOf(kernel, settings, action);
            line += kernel.FormatText(typeKey.c_str(), actor.c_str(), object.c_str());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}
