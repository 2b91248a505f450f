/*
 * Turns the setting tables for stages, campaigns, cities, conquests, products, achievements and
 * missions into records, and answers lookups on them by id, by table position or by value. A
 * loader fills one record per row, hands it to a store, and then files it by id, appends it to a
 * list in row order, or both. Some loaders also write into records loaded earlier, so stages must
 * come before campaigns and cities, conquests before their countries, and generals before
 * products. Lists and links hold plain pointers to records in the stores.
 */
#include "framework/data/CampaignSettings.h"

#include "framework/data/GeneralSettings.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsRow.h"
#include "framework/data/XmlRows.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Prices are kept as texts with two decimals.
std::string PriceText(float price)
{
    char text[32];
    // Rounds to two decimals and pads with zeros, so 5 becomes "5.00" and a float slightly off
    // 0.99 still becomes "0.99". snprintf cuts the text to the buffer instead of writing past it.
    std::snprintf(text, sizeof(text), "%0.2f", static_cast<double>(price));
    return text;
}

template <class T> const T* AtIndex(const std::vector<const T*>& list, int index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. A list
    // of three accepts 0 to 2 and answers null for anything else.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

// Leaves the campaign and city of each stage at their defaults of -1 and 0; LoadCampaignSettings
// and LoadCitySettings fill them in later, so this has to run before both.
void CCampaignSettings::LoadStageSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "StageSettings", report, [&](CSettingsRow& row) {
        auto stage = std::make_unique<StageSetting>();
        stage->id = row.Int("Id");
        stage->followId = row.Int("FollowId");
        stage->seat = row.Int("Seat");
        stage->countries = row.IntList("Country");
        stage->generalId = row.Int("GeneralId");
        stage->type = row.Int("Type");
        stage->armyExp = row.Int("ArmyExp");
        stage->unlockCampaign = row.IntList("UnlockCampaign");
        stage->achievementType = row.Int("AchievementType");
        stage->prizeGold = row.Int("PrizeGold");
        stage->prizeMedals = row.Int("PrizeMedals");
        stage->prizeItemId = row.PairList("PrizeItemId");
        stage->prizeGeneralId = row.Int("PrizeGeneralId");
        stage->sellOff = row.Int("SellOff");
        stage->unlockedGeneralId = row.Int("UnlockedGeneralId");
        stage->parentId = row.Int("ParentId");
        stage->x = row.Int("X");
        stage->y = row.Int("Y");
        // The move leaves the local pointer null, so from here on the record is reached through
        // the pointer that Adopt returns. The other loaders follow the same pattern.
        StageSetting* filed = m_stages.Adopt(std::move(stage));
        m_stages.File(filed->id, filed);
        // Only these two types get a list of their own here; stages of other types are found by id
        // or through the campaign or city that names them.
        if (filed->type == STAGE_TYPE_EXPEDITION) {
            m_expeditionStages.push_back(filed);
        } else if (filed->type == STAGE_TYPE_TWO_PLAYER) {
            m_twoPlayerStages.push_back(filed);
        }
        return true;
    });
}

// Besides storing the campaigns, links each listed stage back to its campaign, which needs the
// stages to be loaded already.
void CCampaignSettings::LoadCampaignSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "CampaignSettings", report, [&](CSettingsRow& row) {
        auto campaign = std::make_unique<CampaignSetting>();
        campaign->id = row.Int("Id");
        campaign->time = row.Int("Time");
        campaign->stageId = row.IntList("StageId");
        campaign->randomTask = row.IntList("RandomTask");
        campaign->chance = row.IntList("Chance");
        campaign->unlockTaskNum = row.Int("UnlockTaskNum");
        campaign->unlockCityId = row.Int("UnlockCityId");
        campaign->achievementType = row.Int("AchievementType");
        campaign->x = row.Int("X");
        campaign->y = row.Int("Y");
        campaign->open = row.Flag("Open");
        CampaignSetting* filed = m_campaigns.Adopt(std::move(campaign));
        m_campaigns.File(filed->id, filed);
        m_campaignList.push_back(filed);
        // A stage listed by two campaigns ends up with the later row's id. An unknown stage is
        // reported, but the campaign is kept and its stageId list still holds that id.
        for (const int stageId : filed->stageId) {
            if (StageSetting* stage = m_stages.FindMutable(stageId)) {
                stage->campaign = filed->id;
            } else {
                report.Add(row.Table(), row.Label(), "StageId %d names no stage", stageId);
            }
        }
        return true;
    });
}

// Stores the cities in row order and writes each city's id into the stage it names, so the stages
// must be loaded first.
void CCampaignSettings::LoadCitySettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "CitySettings", report, [&](CSettingsRow& row) {
        auto city = std::make_unique<CitySetting>();
        city->id = row.Int("Id");
        city->visible = row.Boolean("Visible") ? 1 : 0;
        city->nextId = row.Int("NextId");
        city->type = row.Int("Type");
        city->functionType = row.Int("FunctionType");
        city->wonderId = row.Int("WonderId");
        city->stageId = row.Int("StageId");
        city->generalId = row.Int("GeneralId");
        city->countryId = row.Int("CountryId");
        city->invasionCountryId = row.Int("InvasionCountryId");
        city->invasionMaps = row.IntList("InvasionMaps");
        city->x = row.Int("X");
        city->y = row.Int("Y");
        CitySetting* filed = m_cities.Adopt(std::move(city));
        m_cities.File(filed->id, filed);
        m_cityList.push_back(filed);
        // A StageId of 0 or less means the city has no stage and is not reported. When two cities
        // name the same stage, the later row sets its city.
        if (filed->stageId > 0) {
            if (StageSetting* stage = m_stages.FindMutable(filed->stageId)) {
                stage->city = filed->id;
            } else {
                report.Add(row.Table(), row.Label(), "StageId %d names no stage", filed->stageId);
            }
        }
        return true;
    });
}

// The countries map of each conquest starts out empty; LoadConquerCountrySettings fills it, so
// that loader must run after this one.
void CCampaignSettings::LoadConquerSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ConquerSettings", report, [&](CSettingsRow& row) {
        auto conquest = std::make_unique<ConquerSetting>();
        conquest->id = row.Int("Id");
        conquest->name = row.Text("Name");
        conquest->armyExp = row.Int("ArmyExp");
        conquest->unlockStage = row.IntList("UnlockStage");
        conquest->roundScore = row.Int("RoundScore");
        conquest->achievementType = row.Int("AchievementType");
        conquest->prizePrincessId = row.Int("PrizePrincessId");
        conquest->time = row.Int("Time");
        conquest->open = row.Flag("Open");
        ConquerSetting* filed = m_conquests.Adopt(std::move(conquest));
        m_conquests.File(filed->id, filed);
        // The position in this list is the index that GetConquerSettingByIndex takes and
        // GetConquerIndex returns, so the row order of the table matters.
        m_conquerList.push_back(filed);
        return true;
    });
}

// Attaches each row to the conquest it names, which is how GetConquerCountrySetting finds it
// later. The generalSlots field is not read from the row and keeps its default of 8.
void CCampaignSettings::LoadConquerCountrySettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ConquerCountrySettings", report, [&](CSettingsRow& row) {
        auto country = std::make_unique<ConquerCountrySetting>();
        country->id = row.Int("Id");
        country->conquestId = row.Int("ConquestId");
        country->countryId = row.Int("CountryId");
        country->star = row.Int("Star");
        country->camp = row.Int("Camp");
        country->warRound = row.Int("WarRound");
        country->prizeGold = row.Int("PrizeGold");
        country->prizeMedals = row.Int("PrizeMedals");
        country->prizeItems = row.PairList("PrizeItems");
        // Each pair is a round and an event id. A round given twice keeps the last event: (3, 12),
        // (7, 15), (3, 20) leaves round 3 with event 20. The event ids are not checked here, so
        // the event table may be loaded before or after this one.
        for (const auto& [round, eventId] : row.PairList("Event")) {
            country->events[round] = eventId;
        }
        country->leaderId = row.Int("LeaderId");
        ConquerSetting* conquest = m_conquests.FindMutable(country->conquestId);
        // Tested before Adopt, so a row without a conquest is freed with its unique_ptr and never
        // reaches the store.
        if (!conquest) {
            report.Add(row.Table(), row.Label(), "ConquestId %d names no conquest; the row is left out",
                       country->conquestId);
            return true;
        }
        const ConquerCountrySetting* filed = m_conquerCountries.Adopt(std::move(country));
        // Keyed by the country setting id and not by the row's own id. A second row for the same
        // country in the same conquest takes the place of the first.
        conquest->countries[filed->countryId] = filed;
        return true;
    });
}

// Keeps the grades in row order, which GetConquerPrizeSetting depends on: it takes the first range
// that fits and falls back to the last row.
void CCampaignSettings::LoadConquerPrizeSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ConquerPrizeSettings", report, [&](CSettingsRow& row) {
        auto prize = std::make_unique<ConquerPrizeSetting>();
        prize->id = row.Int("Id");
        prize->min = row.Int("Min");
        prize->max = row.Int("Max");
        prize->override = row.Float("Override");
        m_conquerPrizeList.push_back(m_conquerPrizes.Adopt(std::move(prize)));
        return true;
    });
}

// Kept as a list only, since scores are looked up by their num and not by id.
void CCampaignSettings::LoadConquerScoreSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ConquerScoreSettings", report, [&](CSettingsRow& row) {
        auto score = std::make_unique<ConquerScoreSetting>();
        score->id = row.Int("Id");
        score->num = row.Int("Num");
        score->override = row.Float("Override");
        m_conquerScoreList.push_back(m_conquerScores.Adopt(std::move(score)));
        return true;
    });
}

// Filed by id because the countries keep only event ids, which GetConquerEventSetting resolves at
// each call.
void CCampaignSettings::LoadConquerEventSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ConquerEventSettings", report, [&](CSettingsRow& row) {
        auto event = std::make_unique<ConquerEventSetting>();
        event->id = row.Int("Id");
        event->type = row.Int("Type");
        event->num = row.Int("Num");
        event->event = row.Int("Event");
        ConquerEventSetting* filed = m_conquerEvents.Adopt(std::move(event));
        m_conquerEvents.File(filed->id, filed);
        return true;
    });
}

// Also changes the general settings: a general given as a prize by a product is marked there as
// having no seat. The generals must therefore be loaded before the products.
void CCampaignSettings::LoadPaySettings(const rapidjson::Value& rows, CGeneralSettings& generals,
                                        CSettingsReport& report)
{
    ForEachSettingsRow(rows, "PaySettings", report, [&](CSettingsRow& row) {
        auto pay = std::make_unique<PaySetting>();
        pay->id = row.Int("Id");
        pay->dollars = PriceText(row.Float("Dollars"));
        pay->rmb = PriceText(row.Float("Rmb"));
        pay->costGold = row.Int("CostGold");
        pay->gold = row.Int("Gold");
        pay->medals = row.Int("Medals");
        pay->prizeGeneralId = row.Int("PrizeGeneralId");
        pay->seat = row.Int("Seat");
        pay->icon = row.Text("Icon");
        pay->prizeItems = row.PairList("PrizeItems");
        pay->dailyMedals = row.Int("DailyMedals");
        if (pay->prizeGeneralId > 0) {
            if (generals.GetGeneralSetting(pay->prizeGeneralId)) {
                generals.SetGeneralWithoutSeat(pay->prizeGeneralId);
            } else {
                // The product is kept even when its general is unknown; only the marking is
                // skipped.
                report.Add(row.Table(), row.Label(), "PrizeGeneralId %d names no general", pay->prizeGeneralId);
            }
        }
        // A product that gives medals or a general unlocks no seat.
        if (pay->medals > 0 || pay->prizeGeneralId > 0) {
            // With its seat cleared, the product can no longer be found by GetPaySettingBySeat
            // under the seat written in its row. This also applies when the prize general is
            // unknown, since only the id is tested.
            pay->seat = 0;
        }
        m_payList.push_back(m_pays.Adopt(std::move(pay)));
        return true;
    });
}

// Files the achievements by id without a list of their own; GetAchievementSettings collects them
// from the store when asked.
void CCampaignSettings::LoadAchievementSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "AchievementSettings", report, [&](CSettingsRow& row) {
        auto achievement = std::make_unique<AchievementSetting>();
        achievement->id = row.Int("Id");
        achievement->unlockId = row.Int("UnlockId");
        // The row holds a yes or no, while the record keeps it as an int of 1 or 0, just as
        // LoadCitySettings does for visible.
        achievement->initVisible = row.Boolean("InitVisible") ? 1 : 0;
        achievement->type = row.Int("Type");
        achievement->parameter = row.Int("Parameter");
        achievement->num = row.Int("Num");
        achievement->prizeGold = row.Int("PrizeGold");
        achievement->prizeMedals = row.Int("PrizeMedals");
        achievement->prizeItemId = row.PairList("PrizeItemId");
        achievement->prizeEquipmentId = row.Int("PrizeEquipmentId");
        achievement->prizePrincessId = row.Int("PrizePrincessId");
        achievement->icon = row.Text("Icon");
        AchievementSetting* filed = m_achievements.Adopt(std::move(achievement));
        m_achievements.File(filed->id, filed);
        return true;
    });
}

// Drops a row whose prize is not exactly an item and a count, so each stored mission level has
// both values set from its row.
void CCampaignSettings::LoadMissionLevelSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "MissionLevelSettings", report, [&](CSettingsRow& row) {
        auto mission = std::make_unique<MissionLevelSetting>();
        mission->id = row.Int("Id");
        mission->time = row.Int("Time");
        mission->seat = row.IntList("Seat");
        mission->extendBattleAbility = row.IntList("ExtendBattleAbility");
        mission->generalLv = row.IntList("GeneralLv");
        mission->skillLv = row.IntList("SkillLv");
        mission->prizeGold = row.Int("PrizeGold");
        mission->prizeMedals = row.Int("PrizeMedals");
        mission->prizeArmyExp = row.Int("PrizeArmyExp");
        const std::vector<int> prize = row.IntList("PrizeItemNum");
        // The size has to be known before prize[0] and prize[1] are read. The integers 5 and 2
        // give item 5 with a count of 2; a list of one or three is reported and the row is not
        // stored.
        if (prize.size() != 2) {
            report.Add(row.Table(), row.Label(), "PrizeItemNum holds %zu integers instead of two; the row is left out",
                       prize.size());
            return true;
        }
        mission->prizeItem = prize[0];
        mission->prizeCount = prize[1];
        MissionLevelSetting* filed = m_missionLevels.Adopt(std::move(mission));
        m_missionLevels.File(filed->id, filed);
        return true;
    });
}

void CCampaignSettings::LoadMissionTypeSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "MissionTypeSettings", report, [&](CSettingsRow& row) {
        auto mission = std::make_unique<MissionTypeSetting>();
        mission->id = row.Int("Id");
        mission->skillType = row.IntList("SkillType");
        MissionTypeSetting* filed = m_missionTypes.Adopt(std::move(mission));
        m_missionTypes.File(filed->id, filed);
        // Filed by id for direct lookup and listed as well, because GetRandomMissionType needs a
        // position to draw.
        m_missionTypeList.push_back(filed);
        return true;
    });
}

// Reads XML instead of JSON rows and keeps the entries by value in a map, with 0 as the fallback
// for each attribute. Repeated ids are passed over without a report.
void CCampaignSettings::LoadShareAppCampaigns(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        ShareAppCampaign campaign;
        campaign.id = row.GetInt("id", 0);
        campaign.year = row.GetInt("year", 0);
        campaign.country = row.GetInt("country", 0);
        campaign.enemy = row.GetInt("enemy", 0);
        // The first entry of an id is kept.
        m_shareAppCampaigns.emplace(campaign.id, campaign);
    });
}

// Empties the stores together with the lists that point into them, so no list keeps a pointer to a
// record that is gone. The loaders append to those lists, so loading again without this call would
// leave every row in them twice. Callers must drop the setting pointers they got from these
// stores.
void CCampaignSettings::Release()
{
    m_stages.Clear();
    m_expeditionStages.clear();
    m_twoPlayerStages.clear();
    m_campaigns.Clear();
    m_campaignList.clear();
    m_cities.Clear();
    m_cityList.clear();
    m_conquests.Clear();
    m_conquerList.clear();
    m_conquerCountries.Clear();
    m_conquerPrizes.Clear();
    m_conquerPrizeList.clear();
    m_conquerScores.Clear();
    m_conquerScoreList.clear();
    m_conquerEvents.Clear();
    m_pays.Clear();
    m_payList.clear();
    m_achievements.Clear();
    m_missionLevels.Clear();
    m_missionTypes.Clear();
    m_missionTypeList.clear();
}

// The index is the position of the row in the table, not the campaign's id; an index out of range
// gives null.
const CampaignSetting* CCampaignSettings::GetCampaignSettingByIndex(int index) const
{
    return AtIndex(m_campaignList, index);
}

const ConquerSetting* CCampaignSettings::GetConquerSettingByIndex(int index) const
{
    return AtIndex(m_conquerList, index);
}

// The reverse of GetConquerSettingByIndex. An unknown id gives -1, which that method in turn
// answers with null, so the two can be chained without a check in between.
int CCampaignSettings::GetConquerIndex(int id) const
{
    const auto found = std::find_if(m_conquerList.begin(), m_conquerList.end(),
                                    [id](const ConquerSetting* conquest) { return conquest->id == id; });
    return found == m_conquerList.end() ? -1 : int(found - m_conquerList.begin());
}

// Goes through the conquest's own countries map, so the same country can have different settings
// in different conquests. Null when either the conquest or the country in it is unknown.
const ConquerCountrySetting* CCampaignSettings::GetConquerCountrySetting(int conquestId, int countryId) const
{
    const ConquerSetting* conquest = m_conquests.Find(conquestId);
    if (!conquest) {
        return nullptr;
    }
    const auto found = conquest->countries.find(countryId);
    return found == conquest->countries.end() ? nullptr : found->second;
}

// Both ends of a range count, and the earliest row wins where ranges overlap. With rows 0 to 99,
// 100 to 199 and 200 to 299, a score of 100 gets the second row. A score outside all ranges gets
// the last row, so 500 gets the third and so does -5. Null only when the table is empty.
const ConquerPrizeSetting* CCampaignSettings::GetConquerPrizeSetting(int score) const
{
    for (const ConquerPrizeSetting* prize : m_conquerPrizeList) {
        if (prize->min <= score && score <= prize->max) {
            return prize;
        }
    }
    return m_conquerPrizeList.empty() ? nullptr : m_conquerPrizeList.back();
}

// Needs an exact match and has no fallback row, unlike GetConquerPrizeSetting, so callers must be
// ready for null.
const ConquerScoreSetting* CCampaignSettings::GetConquerScoreSetting(int stars) const
{
    for (const ConquerScoreSetting* score : m_conquerScoreList) {
        if (score->num == stars) {
            return score;
        }
    }
    return nullptr;
}

// Goes from the conquest to its country, from the round to an event id, and from that id to the
// event. Null when any step finds nothing, which is the normal answer for a round without an
// event.
const ConquerEventSetting* CCampaignSettings::GetConquerEventSetting(int conquestId, int countryId, int round) const
{
    const ConquerCountrySetting* country = GetConquerCountrySetting(conquestId, countryId);
    if (!country) {
        return nullptr;
    }
    const auto found = country->events.find(round);
    return found == country->events.end() ? nullptr : m_conquerEvents.Find(found->second);
}

// Searches in row order, so the first product wins if an id occurs twice.
const PaySetting* CCampaignSettings::GetPaySetting(int id) const
{
    for (const PaySetting* pay : m_payList) {
        if (pay->id == id) {
            return pay;
        }
    }
    return nullptr;
}

// Products that unlock no seat are stored with seat 0, so asking for 0 returns the first of those;
// pass a real seat number.
const PaySetting* CCampaignSettings::GetPaySettingBySeat(int seat) const
{
    for (const PaySetting* pay : m_payList) {
        if (pay->seat == seat) {
            return pay;
        }
    }
    return nullptr;
}

// As with seats, 0 is what a product without a prize general holds, so the argument should be the
// id of an actual general.
const PaySetting* CCampaignSettings::GetPaySettingByPrizeGeneral(int generalId) const
{
    for (const PaySetting* pay : m_payList) {
        if (pay->prizeGeneralId == generalId) {
            return pay;
        }
    }
    return nullptr;
}

// Builds a new vector on each call, in the order the store's id map gives. The caller owns the
// vector, but the records it points to stay with the store.
std::vector<const AchievementSetting*> CCampaignSettings::GetAchievementSettings() const
{
    std::vector<const AchievementSetting*> achievements;
    achievements.reserve(m_achievements.Count());
    for (const auto& [id, achievement] : m_achievements.ById()) {
        achievements.push_back(achievement);
    }
    return achievements;
}

const MissionTypeSetting* CCampaignSettings::GetRandomMissionType() const
{
    // Without this test Rand would be asked for a number below 0 on an empty list. The index that
    // follows relies on Rand(n) staying within 0 to n - 1.
    if (m_missionTypeList.empty()) {
        return nullptr;
    }
    return m_missionTypeList[static_cast<size_t>(Rand(static_cast<int>(m_missionTypeList.size())))];
}

const ShareAppCampaign* CCampaignSettings::GetShareAppCampaign(int id) const
{
    const auto found = m_shareAppCampaigns.find(id);
    // Points at the entry inside the map itself, so it holds only as long as that entry does.
    return found == m_shareAppCampaigns.end() ? nullptr : &found->second;
}
