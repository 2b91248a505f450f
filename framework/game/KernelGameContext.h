#pragma once

#include "framework/game/KernelWeatherOutput.h"
#include "framework/progress/IProgressContext.h"

class CDataSystem;
class CEntityBattle;
class CKernel;

// The battle's outside world in the running game: the data system's settings tables, the
// kernel's properties, sounds and events, and the progression stores and war report the game
// hands it. The progress stores are the kernel's "Stage" and "Campaign"; without them the answers
// are a new player's: no stage unlocked, the first two campaigns open, no corps.
class CKernelGameContext : public IProgressContext {
public:
    CKernelGameContext(CKernel& kernel, const CDataSystem& data);

    void SetCorps(CCorps* corps) { m_corps = corps; }
    void SetWarReport(CEntityWarReport* warReport) { m_warReport = warReport; }
    // The running battle, whose header gives the stationary armies' hit points.
    void SetBattle(const CEntityBattle* battle) { m_battle = battle; }

    const CSettingsTables& GetSettings() const override;
    // A property the bundle's property list does not define reads 0; setting one is reported and
    // changes nothing.
    int QueryInt(const char* name) const override;
    void SetInt(const char* name, int value) override;
    void SetString(const char* name, const char* text) override;
    // Empty for a property the list does not define.
    std::string QueryString(const char* name) const override;
    CCorps* GetCorps() override { return m_corps; }
    bool IsStageUnlocked(int stageId) const override;
    bool IsStageAreaResFinished(int stageId, int areaId) const override;
    // Campaigns open with their first stage.
    bool IsCampaignUnlocked(int campaignId) const override;
    int GetStationaryHitPointPercent() const override;
    void PlaySound(const char* name) override;
    void FireEvent(const char* name, int value) override;
    void ShowLoading(const char* name) override;
    CEntityWarReport* GetWarReport() override { return m_warReport; }
    IWeatherOutput* GetWeatherOutput() override { return &m_weatherOutput; }
    CKernelWeatherOutput& GetKernelWeatherOutput() { return m_weatherOutput; }
    int64_t GetServerTime() const override;
    // The kernel's store "MedalLog"; 0 without one.
    int GetRechargeMedals(bool onlyMedalProducts) const override;

private:
    bool IsDefined(const char* name) const;

    CKernel& m_kernel;
    const CDataSystem& m_data;
    CCorps* m_corps = nullptr;
    CEntityWarReport* m_warReport = nullptr;
    const CEntityBattle* m_battle = nullptr;
    CKernelWeatherOutput m_weatherOutput{m_kernel};
};
