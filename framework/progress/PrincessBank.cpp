/*
 * Holds princesses as pairs of a settings entry and the experience gathered at that level; a
 * level-up swaps the entry for the next one. There is one list for the corps and one for the
 * tutorial: the index look-ups and the rose gift use the tutorial's while it runs, whereas
 * loading, saving, adding and FindPrincessByGroup stay with the corps'. Init must come first, and
 * the settings must outlive the slots that point into them.
 */
#include "framework/progress/PrincessBank.h"

#include "framework/battle/IGameContext.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/RecordValue.h"
#include "protobuf/Game.pb.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

void CPrincessBank::Init(IGameContext* context, CCorps* corps)
{
    m_context = context;
    m_corps = corps;
}

// Ids without a setting are dropped without a log entry. The tutorial's list is left as it is.
void CPrincessBank::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    m_princesses.clear();
    for (const Game::ProtoBuf::PrincessArgs& princess : record.princesses()) {
        if (const PrincessSetting* setting = m_context->GetSettings().GetPrincessSetting(princess.id()))
            m_princesses.push_back(PrincessSlot{setting, NotNegative("Princess bank", "experience", princess.exp())});
    }
}

void CPrincessBank::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    for (const PrincessSlot& slot : m_princesses) {
        Game::ProtoBuf::PrincessArgs* princess = record.add_princesses();
        princess->set_id(slot.setting->id);
        princess->set_exp(slot.exp);
    }
}

const std::vector<PrincessSlot>& CPrincessBank::ChosenList() const
{
    return m_context->IsTutorialRunning() ? m_tutorialPrincesses : m_princesses;
}

int CPrincessBank::GetNumPrincesses() const
{
    return int(ChosenList().size());
}

// The index must come from a look-up made in the same tutorial state, since the list behind it
// changes when a tutorial starts or ends.
const PrincessSetting* CPrincessBank::GetPrincessSetting(int idx) const
{
    RK_ASSERT(idx < GetNumPrincesses());
    return ChosenList()[size_t(idx)].setting;
}

int CPrincessBank::GetPrincessIndex(int id) const
{
    const std::vector<PrincessSlot>& list = ChosenList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].setting->id == id)
            return int(i);
    }
    return -1;
}

int CPrincessBank::GetPrincessIndexByGroup(int type) const
{
    const std::vector<PrincessSlot>& list = ChosenList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].setting->type == type)
            return int(i);
    }
    return -1;
}

// The pointer goes into the corps' list and may dangle after AddPrincess or Load.
const PrincessSlot* CPrincessBank::FindPrincessByGroup(int type) const
{
    for (const PrincessSlot& slot : m_princesses) {
        if (slot.setting->type == type)
            return &slot;
    }
    return nullptr;
}

bool CPrincessBank::AddPrincess(int id)
{
    const PrincessSetting* setting = m_context->GetSettings().GetPrincessSetting(id);
    // The corps holds one princess per type, so another level of a type already held is refused
    // too.
    if (!setting || FindPrincessByGroup(setting->type))
        return false;
    m_princesses.push_back(PrincessSlot{setting, 0});
    return true;
}

// True only when at least one level was gained; false can also mean that the experience was added
// but fell short. The roses are not taken from the item bank here.
bool CPrincessBank::GiveRoseToPrincess(int idx, int count)
{
    // The index comes from the look-ups, which answer from the tutorial's list while one runs: the
    // roses go to the princess of that same list.
    std::vector<PrincessSlot>& list = m_context->IsTutorialRunning() ? m_tutorialPrincesses : m_princesses;
    if (idx < 0 || idx >= int(list.size()))
        return false;
    const CSettingsTables& settings = m_context->GetSettings();
    const ItemSetting* roseSetting = settings.GetItemSetting(ITEM_ROSE);
    if (!roseSetting) {
        LogError("Princess bank: the rose (item %d) has no item setting", ITEM_ROSE);
        return false;
    }
    PrincessSlot& slot = list[size_t(idx)];
    if (slot.setting->upgradeId == 0)
        return false;
    slot.exp += count * roseSetting->princessExperience;
    if (slot.exp < slot.setting->exp)
        return false;
    bool rose = false;
    // One gift can pass several levels. With 20 experience, 5 roses of 10 each and levels needing
    // 30 and then 35, the 70 drops to 40 and then to 5, two levels up.
    while (slot.exp >= slot.setting->exp) {
        const PrincessSetting* next = settings.GetPrincessSetting(slot.setting->upgradeId);
        if (!next) {
            LogError("Princess bank: princess %d names the missing next level %d", slot.setting->id,
                     slot.setting->upgradeId);
            // Stops at exactly the amount the level needs, so surplus does not pile up while the
            // next level is missing. Levels gained earlier in the loop still count in the result.
            slot.exp = std::min(slot.exp, slot.setting->exp);
            break;
        }
        slot.exp -= slot.setting->exp;
        slot.setting = next;
        rose = true;
        // The last level has no successor, so leftover experience is dropped and the loop must end
        // here.
        if (next->upgradeId == 0) {
            slot.exp = 0;
            break;
        }
    }
    return rose;
}

void CPrincessBank::AddTutorialsPrincess(int id)
{
    if (const PrincessSetting* setting = m_context->GetSettings().GetPrincessSetting(id))
        m_tutorialPrincesses.push_back(PrincessSlot{setting, 0});
}
