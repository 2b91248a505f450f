#pragma once

class CEntityDomination;
class CKernel;
class CRepeater;
class CVarSet;
struct CDominationCity;
struct CRewardInfo;

// Binds a domination screen to the "Domination" entity and to the city of its first argument.
class CSceneDominationSupport {
public:
    // The city stays null for an unknown id or a missing argument.
    void Init(CKernel* kernel, const CVarSet& args);
    // Gold, then medals (each when above 0), then the reward's items, one row each.
    static void FillAssetList(CKernel* kernel, CRepeater* repeater, const CRewardInfo& reward);

    CEntityDomination* GetDomination() const { return m_domination; }
    CDominationCity* GetCity() const { return m_city; }

private:
    CEntityDomination* m_domination = nullptr;
    CDominationCity* m_city = nullptr;
};
