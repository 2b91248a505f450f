#pragma once

#include "framework/battle/file/BattleBody.h"
#include "framework/battle/flow/IBattleStages.h"
#include "framework/progress/IStore.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class IProgressContext;
struct ConquerCountrySetting;
struct StageSetting;

// The stage store: which stages are unlocked and with how many stars they were won, the prizes of
// won stages and conquests, and the save codes that tie a battle save to the battle that wrote it.
// The store "Stage".
class CEntityStage : public CStoreEntity, public IBattleStages {
public:
    struct StageRecord {
        int id = 0;
        // 0 unlocked, not yet won; 1..3 the best result.
        int stars = 0;
    };
    using Prize = BattlePrize;
    // Battle modes that keep a save code.
    static constexpr int MODE_CAMPAIGN = 1;
    static constexpr int MODE_CONQUEST = 2;
    static constexpr int MODE_EXPEDITION = 3;
    // The first stage is marked new until the store is loaded.
    static constexpr int FIRST_STAGE = 991;
    // 2024-01-01 00:00:00 UTC: save codes count seconds from there, which fits 32 bits until 2092.
    static constexpr int64_t CODE_EPOCH = 1704067200;

    explicit CEntityStage(IProgressContext& context);

    // The new-stage list holds the first stage and "StageRedDot" is 1.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // Forgets the stages, the conquest prizes and the stage-area resources.
    void Clear();

    // Rows of unknown stages are dropped; the new-stage list empties and "StageRedDot" is 0.
    void Load(const Game::ProtoBuf::ProgressArgs& record) override;
    void Save(Game::ProtoBuf::ProgressArgs& record) const override;

    // False when the stage has no setting or is unlocked already.
    bool UnlockStage(int stageId);
    const StageRecord* GetStage(int stageId) const;
    const std::map<int, StageRecord>& GetStages() const { return m_stages; }
    bool IsStageUnlocked(int stageId) const;
    bool IsStagePassed(int stageId) const;
    const std::vector<int>& GetNewStages() const { return m_newStages; }
    bool IsStageAreaResFinished(int stageId, int areaId) const;
    // A special resource of the stage's area was taken: it stays taken in every later battle of the
    // stage, across saves.
    void SetStageAreaResFinished(int stageId, int areaId) { m_finishedAreaResources[stageId].insert(areaId); }
    // The campaigns that the won stages unlock, in stage-id order.
    void GetUnlockedCampaignIds(std::vector<int>& ids) const;
    // Over the won campaign stages: the highest id and the sum of their stars; without one, the
    // lowest stage id held (0 when none) and 0.
    void GetCampaignStarSummary(int& highestId, int& totalStars) const;

    // A won stage (stars 1..3): pays the corps and keeps the best stars; the prize says what was
    // paid. Nothing for a stage that is not unlocked.
    void CompleteStage(int stageId, int stars, Prize& prize) override;
    // A won conquest: pays the country's prize graded by the score, unlocks the conquest's
    // stages and may give its princess.
    void CompleteConquest(int conquestId, int countrySettingId, int score, Prize& prize) override;
    // The prize of a conquest country, ungraded.
    void GetConquerPrize(const ConquerCountrySetting& setting, Prize& prize) const;
    bool IsConquerPrizeTaken(int conquerCountryId) const
    {
        return m_finishedConquerPrizes.count(conquerCountryId) != 0;
    }

    // A new code for the battle of (mode, id), never 0 and never one issued before, in this run or
    // an earlier one: the server clock's seconds since CODE_EPOCH, or one more than the highest
    // code held when that is higher. A campaign code only for a campaign stage (Type 1).
    void NewSaveCode(int mode, int id) override;
    // 0 when the battle has none.
    int GetSaveCode(int mode, int id) const override;
    [[nodiscard]] bool CheckSaveCode(int code, int mode, int id) const;

    // The player's country that expedition battles start with: the country of the battle the
    // expedition was chosen in, kept here because that battle goes with its screen.
    void SetExpeditionCountryRecord(const CBattleBody::CountryRecord& record) { m_expeditionRecord = record; }
    const CBattleBody::CountryRecord& GetExpeditionCountryRecord() const { return m_expeditionRecord; }

private:
    // Pays the prize into the corps; items without setting are dropped.
    void Pay(const Prize& prize);
    // The first win's follow-ups: the next stage, the campaigns the stage unlocks.
    void OnFirstWin(const StageSetting& setting);
    void AdvanceAchievements(int type, int data, int parameter);
    int HighestSaveCode() const;

    IProgressContext& m_context;
    std::map<int, StageRecord> m_stages;
    std::vector<int> m_newStages;
    std::set<int> m_finishedConquerPrizes;
    std::map<int, std::set<int>> m_finishedAreaResources;
    int m_campaignSaveCode = 0;
    int m_expeditionSaveCode = 0;
    std::map<int, int> m_conquestSaveCodes;
    // The last code issued, also when no battle took it (a stage without a campaign type).
    int m_lastSaveCode = 0;
    CBattleBody::CountryRecord m_expeditionRecord{};
};
