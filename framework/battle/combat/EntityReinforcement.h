#pragma once

#include "framework/battle/commands/BattleHooks.h"
#include "framework/battle/combat/CountryReinforcementList.h"
#include "framework/battle/combat/ReinforcementList.h"
#include "framework/kernel/IEntity.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CEntityMap;
class CUnitArea;
class CUnitArmy;
class IGameContext;

// The reinforcements of a battle (kernel entity "Reinforcement"): armies waiting in an area until
// their owner deploys them there, armies in a country's pool that the owner deploys in one of its
// cities, armies that appear when a trigger event fires, and free tactical cards granted to a
// country from a round on. The loader hands it every record of the battle; deploy and card
// commands, the computer players and the trigger events consume them; the save writes back what
// is left.
class CEntityReinforcement : public IEntity, public IReinforcements {
public:
    // Where a triggered army may be placed, from its record's AI sea mode.
    static constexpr int PLACE_SEA = 1;
    static constexpr int PLACE_LAND = 2;
    // How far a triggered army looks for a free area when its own is taken.
    static constexpr int FREE_AREA_DISTANCE = 3;

    CEntityReinforcement(IGameContext& context, CEntityMap& map);
    ~CEntityReinforcement() override;

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override;
    // Deletes every list.
    void Clear();

    // A record with an area id below 0 goes to its country's pool; one waiting for a trigger (trigger
    // id of at least 1 and round 0) to the trigger's list; any other to its area's list. A record for
    // an area that does not exist is dropped.
    void AddRecord(const ReinforcementRecord& record);
    void AddCardEntry(const ReinforcementEntry& entry);

    // The area's list, created on first use; null for an id that names no area.
    CReinforcementList* GetAreaList(int areaId);
    const CReinforcementList* FindAreaList(int areaId) const;
    // The areas' lists in the order they were made.
    const std::vector<std::unique_ptr<CReinforcementList>>& GetAreaLists() const { return m_areaLists; }
    const CReinforcementList* FindCountryPool(int countryId) const;
    const CReinforcementList* FindTriggerList(int triggerId) const;
    const CCountryReinforcementList* FindCardList(int countryId) const;
    CCountryReinforcementList& GetCardList(int countryId);

    int CountRecords() const;
    int CountCardEntries() const;
    // What the battle save writes: area lists in creation order, pools by ascending country id,
    // trigger lists by ascending trigger id, each in its order; the card entries by ascending
    // country id.
    std::vector<ReinforcementRecord> GetRecordsInSaveOrder() const;
    std::vector<ReinforcementEntry> GetCardEntriesInSaveOrder() const;

    // The armies waiting for that trigger appear; false when none wait for it. An army whose area
    // is taken goes to the nearest free area (FindFreeArea) and is dropped, reported, when there is
    // none; records naming no area in play, no living country or no army of the country are
    // skipped. The trigger's list is gone afterwards.
    bool SpawnTrigger(int triggerId);
    void EraseTriggerList(int triggerId);
    // The first area at distance 1, then 2, then 3 from the area that is in play, fits the
    // placement (PLACE_SEA, PLACE_LAND, else any), holds no army and no building and is not
    // reserved; null when none.
    CUnitArea* FindFreeArea(const CUnitArea& area, int placement, const std::set<int>& reserved) const;
    // The end of that country's turn: its due reinforcements that it did not deploy wait for the
    // next round; emptied lists go.
    void EndOfTurn(int countryId);

    // IReinforcements: the first record of an area's list (mode 1) or of the country's pool (mode
    // 2) counts only when it is that country's and its round has come.
    int GetFirstLevel(int mode, int areaId, const CUnitCountry& country) const override;
    void TakeFirst(int mode, int areaId, CUnitCountry& country) override;
    void RemoveFirstCard(CUnitCountry& country) override;

private:
    const CReinforcementList* FindDeployList(int mode, int areaId, int countryId) const;
    // The first record of that list when the country may deploy it now.
    const ReinforcementRecord* FirstDeployable(int mode, int areaId, const CUnitCountry& country) const;
    // Places one triggered army; the country it went to, null when skipped.
    CUnitCountry* SpawnRecord(const ReinforcementRecord& record, std::set<int>& reserved);
    // The record's values that a new army takes: death trigger, facing, strength, role, AI
    // settings and a battle general with his skills and equipment.
    void ApplyRecord(CUnitArmy& army, const ReinforcementRecord& record) const;

    IGameContext& m_context;
    CEntityMap& m_map;
    std::vector<std::unique_ptr<CReinforcementList>> m_areaLists;
    std::map<int, CReinforcementList> m_pools;
    std::map<int, CReinforcementList> m_triggerLists;
    std::map<int, CCountryReinforcementList> m_cardLists;
};
