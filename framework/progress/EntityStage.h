#pragma once

#include "framework/battle/flow/IBattleStages.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class IProgressContext;
struct ConquerCountrySetting;

// The stage store: which stages are unlocked and with how many stars they were won, the prizes of
// won stages and conquests, and the save codes that tie a battle save to the battle that wrote it.
class CEntityStage : public IBattleStages {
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

    explicit CEntityStage(IProgressContext& context);

    // The new-stage list holds the first stage and "StageRedDot" is 1.
    void Init();
    // Forgets the stages, the conquest prizes and the stage-area resources.
    void Clear();

    // False when the stage has no setting or is unlocked already.
    bool UnlockStage(int stageId);
    const StageRecord* GetStage(int stageId) const;
    bool IsStageUnlocked(int stageId) const;
    bool IsStagePassed(int stageId) const;
    const std::vector<int>& GetNewStages() const { return m_newStages; }
    bool IsStageAreaResFinished(int stageId, int areaId) const;
    void SetStageAreaResFinished(int stageId, int areaId) { m_finishedAreaResources[stageId].insert(areaId); }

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

    // A new code for the battle of (mode, id): the seconds since start plus a random number below
    // 10000, never 0. A campaign code only for a campaign stage (Type 1).
    void NewSaveCode(int mode, int id) override;
    // 0 when the battle has none.
    int GetSaveCode(int mode, int id) const override;
    bool CheckSaveCode(int code, int mode, int id) const;

private:
    // Pays the prize into the corps; items without setting are dropped.
    void Pay(const Prize& prize);

    IProgressContext& m_context;
    std::map<int, StageRecord> m_stages;
    std::vector<int> m_newStages;
    std::set<int> m_finishedConquerPrizes;
    std::map<int, std::set<int>> m_finishedAreaResources;
    int m_campaignSaveCode = 0;
    int m_expeditionSaveCode = 0;
    std::map<int, int> m_conquestSaveCodes;
};
