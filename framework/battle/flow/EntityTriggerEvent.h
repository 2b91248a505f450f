#pragma once

#include "framework/battle/file/TriggerEventRecord.h"
#include "framework/kernel/IEntity.h"

#include <vector>

class CEntityMap;
class CEntityReinforcement;
class CUnitCountry;
class IBattleScreen;
class IGameContext;

// The scripted events of a battle (kernel entity "TriggerEvent"): at a round, when an area is
// taken, when an army dies or when a country is defeated, a general speaks a dialogue and
// something happens to a country. A fired trigger names the next, which fires at once or, when a
// dialogue is being shown, once it has been closed: that one is the pending trigger, which the
// battle save keeps. Records fire once; fired and cancelled ones stay in the list and the save.
//
// Everything a record names (countries, areas, dialogues, generals, other triggers) comes from a
// battle file or save and is looked up before use: what is not there is left out.
class CEntityTriggerEvent : public IEntity {
public:
    CEntityTriggerEvent(IGameContext& context, CEntityMap& map, CEntityReinforcement& reinforcements);
    ~CEntityTriggerEvent() override;

    // Clears the pending trigger.
    bool Init(CKernel*) override;
    // Deletes every record.
    bool Exit(CKernel*) override;
    void Render(CKernel*) override {}

    // Where dialogues are shown; without a screen none is, and chains go on at once.
    void SetScreen(IBattleScreen* screen) { m_screen = screen; }

    // A record with an id already in the list replaces that one; others are appended.
    void AddRecord(const TriggerEventRecord& record);
    int GetTriggerEventCount() const { return int(m_records.size()); }
    const TriggerEventRecord& GetTriggerEventByIndex(int i) const;
    TriggerEventRecord* FindTrigger(int id);
    const TriggerEventRecord* FindTrigger(int id) const;

    int GetPendingTriggerId() const { return m_pendingId; }
    int GetPendingCountryId() const { return m_pendingCountry; }
    // From a battle save; the country stands in when the pending trigger's own is missing.
    void SetPendingTrigger(int id, int countryId);

    // The operations below answer true when a dialogue is being shown, unless said otherwise.
    // The round's triggers for the country whose turn it is; one that shows a dialogue stops the
    // rest until the next call.
    bool TriggerRoundEvents();
    bool TriggerBattleStartEvent();
    // An area carrying the trigger passed from the previous owner to the new one; true when an
    // armed trigger of that id was found (fired or cancelled).
    bool TriggerAreaOccupied(int id, CUnitCountry& previousOwner, CUnitCountry& newOwner);
    // An army carrying the trigger was destroyed; true when an armed trigger of that id was found.
    bool TriggerAreaDestroyed(int id, CUnitCountry* owner);
    // The country was defeated; true when its defeat trigger fired.
    bool TriggerCountryEvent(CUnitCountry& country);
    // Cancels the armed trigger of that id when its condition is of that kind.
    void MarkTriggerMet(int id, int conditionKind);
    // Fires the pending trigger (its dialogue was closed, or a save was loaded).
    bool ResumePendingEvent();
    // Shows the record's dialogue, applies its effect (only the fire without a country), then
    // fires its chain.
    bool FireTrigger(TriggerEventRecord& record, CUnitCountry* country);

private:
    CUnitCountry* FindCountry(int countryId) const;
    CUnitCountry* GetPlayerCountry() const;
    // True when the dialogue went to the screen.
    bool ShowDialogue(const TriggerEventRecord& record);
    void ApplyEffect(const TriggerEventRecord& record, CUnitCountry* country);
    void ClearPending();

    IGameContext& m_context;
    CEntityMap& m_map;
    CEntityReinforcement& m_reinforcements;
    IBattleScreen* m_screen = nullptr;
    std::vector<TriggerEventRecord> m_records;
    int m_pendingId = 0;
    int m_pendingCountry = 0;
};
