/*
 * Keeps the player's stage progress in maps keyed by id and turns won battles into rewards. A
 * finished battle reaches CompleteStage or CompleteConquest, which works out the prize, records
 * the result and hands gold, medals and items to the corps through Pay. The achievement and
 * campaign stores are looked up by name through the kernel and skipped when absent. Save codes run
 * beside this: NewSaveCode issues one for a battle, and CheckSaveCode compares a given code with
 * the one held. Load replaces the progress and also drops the new-stage mark that Init sets.
 */
#include "framework/progress/EntityStage.h"

#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/IProgressContext.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "protobuf/Game.pb.h"

#include <algorithm>

namespace {

// Stages of this type count in the star summary, are reported to the campaign store and may hold
// the campaign save code.
constexpr int kCampaignStageType = 1;
// Conquest grades above this give the conquest's princess.
constexpr int kPrincessGrade = 5;
// Conquest save-code rows above this id belong to the purchase store.
constexpr int kLastConquestRow = 9;

} // namespace

CEntityStage::CEntityStage(IProgressContext& context) : m_context(context)
{
}

// The first stage goes only into the new-stage list, not into m_stages, so GetStage finds nothing
// for it until UnlockStage or Load adds a record.
bool CEntityStage::Init(CKernel*)
{
    m_context.SetInt("StageRedDot", 0);
    m_newStages = {FIRST_STAGE};
    m_context.SetInt("StageRedDot", 1);
    return true;
}

bool CEntityStage::Exit(CKernel*)
{
    Clear();
    return true;
}

void CEntityStage::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    Clear();
    // A later row with the same id overwrites an earlier one.
    for (const Game::ProtoBuf::StageArgs& row : record.stages()) {
        if (m_context.GetSettings().GetStageSetting(row.id()))
            m_stages[row.id()] = {row.id(), row.star()};
    }
    m_finishedConquerPrizes.insert(record.finishedconquerprizes().begin(), record.finishedconquerprizes().end());
    for (const Game::ProtoBuf::StageAreaResArgs& row : record.finishedstagearearess())
        m_finishedAreaResources[row.stageid()].insert(row.areaid());
    m_campaignSaveCode = record.campaignsavecode();
    m_expeditionSaveCode = record.expeditionsavecode();
    // Clear does not touch the save codes, so they are replaced here. m_lastSaveCode is left as it
    // is: a code issued earlier in this run stays spent even when an older record is loaded.
    m_conquestSaveCodes.clear();
    for (const Game::ProtoBuf::ConquestSaveCode& row : record.conquestsavecodes()) {
        // Other rows share this list; letting them in would make Save write them back as conquest
        // codes.
        if (row.id() <= kLastConquestRow)
            m_conquestSaveCodes[row.id()] = row.savecode();
    }
    m_context.SetInt("StageRedDot", 0);
    m_newStages.clear();
}

// Appends rows, so the record's lists must be empty beforehand or the entries would appear twice.
void CEntityStage::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    for (const auto& [id, stage] : m_stages) {
        Game::ProtoBuf::StageArgs* row = record.add_stages();
        row->set_id(id);
        row->set_star(stage.stars);
    }
    for (int id : m_finishedConquerPrizes)
        record.add_finishedconquerprizes(id);
    for (const auto& [stageId, areas] : m_finishedAreaResources) {
        for (int areaId : areas) {
            Game::ProtoBuf::StageAreaResArgs* row = record.add_finishedstagearearess();
            row->set_stageid(stageId);
            row->set_areaid(areaId);
        }
    }
    record.set_campaignsavecode(m_campaignSaveCode);
    record.set_expeditionsavecode(m_expeditionSaveCode);
    for (const auto& [id, code] : m_conquestSaveCodes) {
        Game::ProtoBuf::ConquestSaveCode* row = record.add_conquestsavecodes();
        row->set_id(id);
        row->set_savecode(code);
    }
}

// Duplicates are kept: a campaign listed by two won stages comes out twice.
void CEntityStage::GetUnlockedCampaignIds(std::vector<int>& ids) const
{
    ids.clear();
    for (const auto& [id, stage] : m_stages) {
        const StageSetting* setting = m_context.GetSettings().GetStageSetting(id);
        if (stage.stars >= 1 && setting)
            ids.insert(ids.end(), setting->unlockCampaign.begin(), setting->unlockCampaign.end());
    }
}

void CEntityStage::GetCampaignStarSummary(int& highestId, int& totalStars) const
{
    highestId = 0;
    totalStars = 0;
    // The map runs in ascending id order, so the last match leaves the highest id. Campaign stages
    // 12 with 3 stars and 15 with 2 give 15 and 5.
    for (const auto& [id, stage] : m_stages) {
        const StageSetting* setting = m_context.GetSettings().GetStageSetting(id);
        if (stage.stars != 0 && setting && setting->type == kCampaignStageType) {
            highestId = id;
            totalStars += stage.stars;
        }
    }
    if (highestId == 0 && !m_stages.empty())
        highestId = m_stages.begin()->first;
}

// Leaves the save codes, the new-stage list and the red dot alone; Load resets those itself.
void CEntityStage::Clear()
{
    m_stages.clear();
    m_finishedConquerPrizes.clear();
    m_finishedAreaResources.clear();
}

bool CEntityStage::UnlockStage(int stageId)
{
    // The test for an existing record protects progress: writing a fresh one over a won stage
    // would put its stars back to 0.
    if (!m_context.GetSettings().GetStageSetting(stageId) || m_stages.count(stageId))
        return false;
    m_stages[stageId] = {stageId, 0};
    m_newStages.push_back(stageId);
    return true;
}

// The pointer leads into a map node, so it survives further unlocks but not Clear or Load.
const CEntityStage::StageRecord* CEntityStage::GetStage(int stageId) const
{
    const auto it = m_stages.find(stageId);
    return it == m_stages.end() ? nullptr : &it->second;
}

bool CEntityStage::IsStageUnlocked(int stageId) const
{
    return GetStage(stageId) && m_context.GetSettings().GetStageSetting(stageId);
}

bool CEntityStage::IsStagePassed(int stageId) const
{
    const StageRecord* stage = GetStage(stageId);
    return stage && stage->stars >= 1;
}

bool CEntityStage::IsStageAreaResFinished(int stageId, int areaId) const
{
    const auto it = m_finishedAreaResources.find(stageId);
    return it != m_finishedAreaResources.end() && it->second.count(areaId) != 0;
}

// Each reward depends on the stars held before the battle. With prizeGold 500, a first win at 1
// star pays 500 gold; a later win at 3 stars pays 50 plus the medals and the first item; another
// at 3 stars pays just the 50. A prize general is handled apart from the stars.
void CEntityStage::CompleteStage(int stageId, int stars, Prize& prize)
{
    prize = Prize();
    const auto record = m_stages.find(stageId);
    const StageSetting* setting = m_context.GetSettings().GetStageSetting(stageId);
    if (record == m_stages.end() || !setting)
        return;
    if (stars >= 1) {
        // Copied before the record changes, because the gold, the medals, the achievement step and
        // the first-win test all need the earlier result.
        const int old = record->second.stars;
        prize.gold = old == 0 ? setting->prizeGold : setting->prizeGold / 10;
        if (stars > old) {
            // Due when the best result crosses from at most 1 star to 2 or more, so a stage pays
            // its medals once.
            if (stars >= 2 && old <= 1)
                prize.medals = setting->prizeMedals;
            if (stars == 3 && !setting->prizeItemId.empty())
                prize.items.push_back(setting->prizeItemId.front());
        }
        // Tried on every win, not just the first; the prize names the general only when the bank
        // accepts it.
        if (setting->prizeGeneralId >= 1) {
            CCorps* corps = m_context.GetCorps();
            CGeneralBank* bank = corps ? corps->GetGeneralBank() : nullptr;
            prize.generalId = bank && bank->AddPrizeGeneral(setting->prizeGeneralId) ? setting->prizeGeneralId : 0;
        }
        if (stars > old) {
            // Only the gain is passed on: going from 1 to 3 stars advances by 2, and a replay
            // without improvement by nothing.
            if (setting->achievementType >= 1)
                AdvanceAchievements(setting->achievementType, stars - old, 0);
            record->second.stars = stars;
        }
        // Comes after the stars are stored, so a store called from OnFirstWin that asks about this
        // stage finds it won.
        if (old == 0)
            OnFirstWin(*setting);
    }
    Pay(prize);
}

void CEntityStage::OnFirstWin(const StageSetting& setting)
{
    if (setting.followId >= 1)
        UnlockStage(setting.followId);
    if (setting.type == kCampaignStageType) {
        if (auto* campaigns = dynamic_cast<CEntityCampaign*>(GetKernel() ? GetKernel()->GetEntity("Campaign") : nullptr))
            campaigns->PassCampaignStage(setting.id);
    }
    // The list may hold the stage just unlocked or older entries; either lights the dot.
    if (!m_newStages.empty())
        m_context.SetInt("StageRedDot", 1);
}

void CEntityStage::AdvanceAchievements(int type, int data, int parameter)
{
    if (auto* achievements =
            dynamic_cast<CEntityAchievement*>(GetKernel() ? GetKernel()->GetEntity("Achievement") : nullptr))
        achievements->HandleAchievementType(type, data, parameter);
}

void CEntityStage::GetConquerPrize(const ConquerCountrySetting& setting, Prize& prize) const
{
    prize = Prize();
    prize.gold = setting.prizeGold;
    prize.medals = setting.prizeMedals;
    prize.items.assign(setting.prizeItems.begin(), setting.prizeItems.end());
}

void CEntityStage::CompleteConquest(int conquestId, int countrySettingId, int score, Prize& prize)
{
    prize = Prize();
    const CSettingsTables& settings = m_context.GetSettings();
    const ConquerSetting* conquest = settings.GetConquerSetting(conquestId);
    const ConquerCountrySetting* country = settings.GetConquerCountrySetting(conquestId, countrySettingId);
    const ConquerPrizeSetting* grade = settings.GetConquerPrizeSetting(score);
    // Without all three settings nothing is paid, recorded or unlocked, and the prize stays empty.
    if (!conquest || !country || !grade)
        return;
    GetConquerPrize(*country, prize);
    // Only the gold is graded; medals and items keep the country's values. 1000 gold at a factor
    // of 1.5 gives 1500, and the cast drops any fraction.
    prize.gold = int(grade->override * float(prize.gold));
    m_finishedConquerPrizes.insert(country->id);
    Pay(prize);
    for (int stageId : conquest->unlockStage)
        UnlockStage(stageId);
    // The princess goes straight into her bank, since Pay handles just gold, medals and items. The
    // id in the prize is 0 when the bank is absent or does not take her.
    if (grade->id > kPrincessGrade && conquest->prizePrincessId >= 1) {
        CCorps* corps = m_context.GetCorps();
        CPrincessBank* bank = corps ? corps->GetPrincessBank() : nullptr;
        prize.princessId = bank && bank->AddPrincess(conquest->prizePrincessId) ? conquest->prizePrincessId : 0;
    }
    AdvanceAchievements(conquest->achievementType, grade->id, country->star);
}

void CEntityStage::Pay(const Prize& prize)
{
    CCorps* corps = m_context.GetCorps();
    if (!corps)
        return;
    corps->AddGold(prize.gold);
    if (prize.medals >= 1)
        corps->AddMedal(prize.medals, 1);
    for (const auto& [id, count] : prize.items) {
        if (m_context.GetSettings().GetItemSetting(id) && corps->GetItemBank())
            corps->GetItemBank()->AddItem(id, count);
    }
}

void CEntityStage::NewSaveCode(int mode, int id)
{
    // At least 1, so that a clock at or before CODE_EPOCH cannot give 0, which stands for no code.
    const int64_t clock = std::clamp<int64_t>(m_context.GetServerTime() - CODE_EPOCH, 1, INT32_MAX);
    // The sum is made in 64 bits so that adding 1 cannot overflow. With the clock at 500 and a
    // highest code of 800 the result is 801; with the clock at 900 it is 900.
    const int code = int(std::min<int64_t>(std::max<int64_t>(clock, int64_t(HighestSaveCode()) + 1), INT32_MAX));
    m_lastSaveCode = code;
    switch (mode) {
    case MODE_EXPEDITION:
        m_expeditionSaveCode = code;
        break;
    case MODE_CONQUEST:
        m_conquestSaveCodes[id] = code;
        break;
    case MODE_CAMPAIGN:
        // For another stage type the campaign code stays unchanged, though the new number is
        // already spent through m_lastSaveCode.
        if (const StageSetting* stage = m_context.GetSettings().GetStageSetting(id);
            stage && stage->type == kCampaignStageType)
            m_campaignSaveCode = code;
        break;
    default:
        break;
    }
}

int CEntityStage::GetSaveCode(int mode, int id) const
{
    switch (mode) {
    case MODE_EXPEDITION:
        return m_expeditionSaveCode;
    case MODE_CAMPAIGN:
        return m_campaignSaveCode;
    case MODE_CONQUEST: {
        const auto it = m_conquestSaveCodes.find(id);
        return it == m_conquestSaveCodes.end() ? 0 : it->second;
    }
    default:
        return 0;
    }
}

// Counts the codes read from the record, which keeps new ones above those of an earlier run, and
// m_lastSaveCode for a code that no battle kept.
int CEntityStage::HighestSaveCode() const
{
    int highest = std::max({m_campaignSaveCode, m_expeditionSaveCode, m_lastSaveCode});
    for (const auto& [id, code] : m_conquestSaveCodes)
        highest = std::max(highest, code);
    return highest;
}

// GetSaveCode answers 0 for a battle without a code, so without the first test a code of 0 would
// match it.
bool CEntityStage::CheckSaveCode(int code, int mode, int id) const
{
    return code != 0 && code == GetSaveCode(mode, id);
}
