/*
 * Checks properties and saved settings against two constant tables. One table pairs each required
 * property name with a type, and the start-up check walks it to list what the property store
 * lacks. The other gives the limits of the saved int settings, and the correction looks a name up
 * there and works out the nearest allowed value. Neither function changes the store or keeps
 * state, so applying a corrected value is left to the caller.
 */
#include "framework/kernel/GameProperties.h"

#include "utility/Property.h"
#include "utility/Var.h"

#include <algorithm>

namespace {

struct GameProperty {
    const char* name = nullptr;
    int type = 0;
};

// A property defined with another type than the one given here counts as missing, so an entry's
// type must match both the definition file and the calls that use the property.
constexpr GameProperty kGameProperties[] = {
    {"CountryCode", VAR_TYPE_STRING},
    {"CURL", VAR_TYPE_STRING},
    {"Salt", VAR_TYPE_INT},
    {"FPrint", VAR_TYPE_STRING},
    {"CAFile", VAR_TYPE_STRING},
    {"BattleMode", VAR_TYPE_INT},
    {"BattleIdent", VAR_TYPE_INT},
    {"BattleName", VAR_TYPE_STRING},
    {"LoadFileName", VAR_TYPE_STRING},
    {"NewGame", VAR_TYPE_INT},
    {"PlayMode", VAR_TYPE_INT},
    {"Difficulty", VAR_TYPE_INT},
    {"PlayerCountryID", VAR_TYPE_INT},
    {"GameRound", VAR_TYPE_INT},
    {"GamePause", VAR_TYPE_INT},
    {"BattleAge", VAR_TYPE_INT},
    {"BattleIndustry", VAR_TYPE_INT},
    {"BattleMaterial", VAR_TYPE_INT},
    {"BattleKnowledge", VAR_TYPE_INT},
    {"WonderCD", VAR_TYPE_INT},
    {"ConquestScore", VAR_TYPE_INT},
    {"RoundScore", VAR_TYPE_INT},
    {"CityScore", VAR_TYPE_INT},
    {"GeneralScore", VAR_TYPE_INT},
    {"Tutorial", VAR_TYPE_INT},
    {"TargetPlayer", VAR_TYPE_STRING},
    {"Gold", VAR_TYPE_INT},
    {"Medal", VAR_TYPE_INT},
    {"Exp", VAR_TYPE_INT},
    {"CorpsLevel", VAR_TYPE_INT},
    {"ReputeId", VAR_TYPE_INT},
    {"GameDate", VAR_TYPE_INT},
    {"PlayerName", VAR_TYPE_STRING},
    {"CheckPassed", VAR_TYPE_INT},
    {"MsgBoxId", VAR_TYPE_INT},
    {"StageRedDot", VAR_TYPE_INT},
    {"FinishedAchievements", VAR_TYPE_INT},
    {"Language", VAR_TYPE_STRING},
    {"MusicVol", VAR_TYPE_INT},
    {"SoundVol", VAR_TYPE_INT},
    {"GameSpeed", VAR_TYPE_INT},
    {"ToggleFlag", VAR_TYPE_INT},
    {"WindowWidth", VAR_TYPE_INT},
    {"WindowHeight", VAR_TYPE_INT},
};

// A persisted int setting: its lowest and highest value, or the bits it may hold.
struct SettingRange {
    // The name is the lookup key, and the first entry with that name decides.
    const char* name = nullptr;
    int lowest = 0;
    int highest = 0;
    // Any value but 0 selects masking, and the two limits are then not read.
    int knownBits = 0;
};

// "ToggleFlag" leaves its limits at 0 because its mask is used instead. With a mask of 0 the entry
// would be clamped to 0 and lose every switch.
constexpr SettingRange kSettingRanges[] = {
    {"MusicVol", 0, 100, 0},
    {"SoundVol", 0, 100, 0},
    {"GameSpeed", kSlowestGameSpeed, kFastestGameSpeed, 0},
    {"ToggleFlag", 0, 0, 1 << kHexGridToggleBit},
};

// Any type other than int and float is shown as "string".
const char* TypeName(int type)
{
    switch (type) {
    case VAR_TYPE_INT:
        return "int";
    case VAR_TYPE_FLOAT:
        return "float";
    default:
        return "string";
    }
}

} // namespace

std::vector<std::string> FindMissingGameProperties(const CProperty& properties)
{
    std::vector<std::string> missing;
    for (const GameProperty& property : kGameProperties) {
        // The lookup comes first, so the type is asked only of a property that exists.
        if (!properties.Find(property.name) || properties.Type(property.name) != property.type)
            missing.push_back(std::string(property.name) + " (" + TypeName(property.type) + ")");
    }
    return missing;
}

std::optional<int> CorrectSavedSetting(const std::string& name, int value)
{
    for (const SettingRange& range : kSettingRanges) {
        if (name != range.name)
            continue;
        // A "MusicVol" of 130 becomes 100 and a "GameSpeed" of 0 becomes 1. A "ToggleFlag" of 6
        // has only unknown bits, so 6 & 1 gives 0, while 5 gives 1.
        const int corrected = range.knownBits != 0 ? value & range.knownBits
                                                   : std::clamp(value, range.lowest, range.highest);
        return corrected == value ? std::nullopt : std::optional<int>(corrected);
    }
    return std::nullopt;
}
