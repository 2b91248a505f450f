/*
 * Takes a country up a ladder of technology tiers, each offering up to two options from its
 * technology group, and reports the effects of the completed ones. Slots of m_tierSettings below
 * m_tiersCompleted hold finished technologies, while Load can fill the later ones with a plan that
 * UpdateResearch follows for an AI-controlled country. A research passes CheckResearch, is paid
 * for and timed by StartResearch, and is entered into its slot by UpdateResearch. Init must run
 * first, because it sets the owner and group the other methods read.
 */
#include "framework/battle/objects/CountryTech.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Log.h"

using namespace RecordBytes;

namespace {

// Offsets within the block.
constexpr int kTiersCompleted = 0;
constexpr int kResearchId = 4;
constexpr int kRoundsLeft = 8;
// One 16-bit value per tier, as in kResearchRounds: five tiers take bytes 12 to 21 here and 28 to
// 37 there, and Save leaves the gap between them zero.
constexpr int kChoices = 12;
constexpr int kResearchRounds = 28;

} // namespace

bool CCountryTech::Init(CUnitCountry* owner)
{
    m_owner = owner;
    m_group = owner->GetContext().GetSettings().GetCountryTechGroup(owner->GetSettingId());
    m_tierSettings.fill(nullptr);
    // From round 0 on, -1 passes the round test in UpdateResearch, but an empty slot still starts
    // nothing.
    m_researchRounds.fill(-1);
    m_tiersCompleted = 0;
    m_researchId = 0;
    m_roundsLeft = 0;
    if (!m_group) {
        LogError("Country technology: no technology group for country setting %d nor for country 0",
                 owner->GetSettingId());
        return false;
    }
    return true;
}

// Null when the group is missing or the line has no such tier. The line itself is not checked and
// must be 0 or 1.
const CountryTechSetting* CCountryTech::GetOption(int line, int tierIndex) const
{
    if (!m_group || tierIndex < 0)
        return nullptr;
    const auto& options = m_group->techVec[size_t(line)];
    return size_t(tierIndex) < options.size() ? options[size_t(tierIndex)] : nullptr;
}

// Turns a setting into the number stored in the block: 1 or 2 for the option's line, 0 for none.
// Ids are compared because the setting may come from the general settings lookup instead of the
// group.
int CCountryTech::ChoiceOf(const CountryTechSetting* setting, int tierIndex) const
{
    if (!setting)
        return 0;
    for (int line = 0; line < 2; ++line) {
        const CountryTechSetting* option = GetOption(line, tierIndex);
        if (option && option->id == setting->id)
            return line + 1;
    }
    return 0;
}

void CCountryTech::Save(uint8_t* block) const
{
    std::fill(block, block + BLOCK_SIZE, uint8_t(0));
    PutI32(block, kTiersCompleted, m_tiersCompleted);
    PutI32(block, kResearchId, m_researchId);
    PutI32(block, kRoundsLeft, m_roundsLeft);
    for (int tier = 0; tier < TIERS; ++tier) {
        PutU16(block, kChoices + 2 * tier, uint16_t(ChoiceOf(m_tierSettings[size_t(tier)], tier)));
        // The cast keeps the sign bits, so -1 is stored as 0xFFFF and the signed read in Load
        // gives -1 again.
        PutU16(block, kResearchRounds + 2 * tier, uint16_t(int16_t(m_researchRounds[size_t(tier)])));
    }
}

bool CCountryTech::Load(const uint8_t* block)
{
    // The header values are checked before any member changes, so a refused block leaves the
    // object as it was. Init has to come first, since the options are looked up in its group.
    const int tiersCompleted = GetI32(block, kTiersCompleted);
    const int researchId = GetI32(block, kResearchId);
    const int roundsLeft = GetI32(block, kRoundsLeft);
    if (tiersCompleted < 0 || tiersCompleted > TIERS) {
        LogError("Country technology: %d tiers completed, outside 0..%d", tiersCompleted, TIERS);
        return false;
    }
    if (roundsLeft < 0) {
        LogError("Country technology: research %d has %d rounds left", researchId, roundsLeft);
        return false;
    }
    // A finished research fills the next tier, and there is none after the fifth.
    if (tiersCompleted == TIERS && roundsLeft > 0) {
        LogError("Country technology: research %d runs with every tier completed", researchId);
        return false;
    }
    // A running research finishes into the next tier: it must be one of that tier's options.
    const CountryTechSetting* first = GetOption(0, tiersCompleted);
    const CountryTechSetting* second = GetOption(1, tiersCompleted);
    if (roundsLeft > 0 && !(first && first->id == researchId) && !(second && second->id == researchId)) {
        LogError("Country technology: research %d is no option of tier %d", researchId, tiersCompleted + 1);
        return false;
    }
    m_tiersCompleted = tiersCompleted;
    m_researchId = researchId;
    m_roundsLeft = roundsLeft;
    // Runs over all tiers, not just the completed ones: a choice beyond tiersCompleted is the plan
    // for a later tier. Any value but 1 and 2 leaves the slot empty.
    for (int tier = 0; tier < TIERS; ++tier) {
        const int choice = GetI16(block, kChoices + 2 * tier);
        m_tierSettings[size_t(tier)] = choice == 1 || choice == 2 ? GetOption(choice - 1, tier) : nullptr;
        m_researchRounds[size_t(tier)] = GetI16(block, kResearchRounds + 2 * tier);
    }
    return true;
}

// Tiers count from 1 here. With 2 completed and a research running, tiers 1 and 2 give their
// finished choice, tier 3 gives the running one, and tier 4 gives 0 even if a choice is planned
// for it.
int CCountryTech::GetTierChoice(int tier) const
{
    const CountryTechSetting* setting = nullptr;
    if (tier >= 1 && tier <= m_tiersCompleted)
        setting = m_tierSettings[size_t(tier - 1)];
    else if (tier == m_tiersCompleted + 1 && m_roundsLeft >= 1)
        setting = m_owner->GetContext().GetSettings().GetCountryTechSetting(m_researchId);
    return tier >= 1 && tier <= TIERS ? ChoiceOf(setting, tier - 1) : 0;
}

// The lowest completed tier with a match wins, so effects of one type do not add up across tiers.
// A setting whose army is 0 applies to any army type.
const BuffSetting* CCountryTech::FindEffect(int effectType, int armyType) const
{
    for (int tier = 0; tier < m_tiersCompleted; ++tier) {
        const CountryTechSetting* setting = m_tierSettings[size_t(tier)];
        if (!setting || (setting->army != 0 && setting->army != armyType))
            continue;
        for (const BuffSetting* buff : setting->buffs) {
            if (buff && buff->type == effectType)
                return buff;
        }
    }
    return nullptr;
}

int CCountryTech::GetEffectValue(int effectType, int armyType) const
{
    const BuffSetting* effect = FindEffect(effectType, armyType);
    return effect ? effect->damageNum : 0;
}

// An AI-controlled country and an unknown id both get the default Cost, so the result cannot tell
// whether an id exists; CheckResearch settles that before it asks for the cost.
CCountryTech::Cost CCountryTech::GetUpgradeCost(int id) const
{
    if (m_owner->IsAIControlled())
        return {};
    const IGameContext& context = m_owner->GetContext();
    const CountryTechSetting* setting = context.GetSettings().GetCountryTechSetting(id);
    if (!setting)
        return {};
    if (context.IsConquest())
        return {setting->conquerCostMaterial, setting->conquerCostIndustry};
    return {setting->stageCostMaterial, setting->stageCostIndustry};
}

bool CCountryTech::CanResearch(int id) const
{
    return CheckResearch(id) == CommandRefusal::None;
}

// The order of the tests decides which reason the player sees: a country short of both city level
// and material is told CityLevel. Only the two options of the next tier pass, so tiers cannot be
// skipped.
CommandRefusal CCountryTech::CheckResearch(int id) const
{
    if (m_roundsLeft >= 1)
        return CommandRefusal::ResearchRunning;
    if (m_tiersCompleted >= TIERS)
        return CommandRefusal::Unknown;
    const CountryTechSetting* first = GetOption(0, m_tiersCompleted);
    const CountryTechSetting* second = GetOption(1, m_tiersCompleted);
    if (!((first && first->id == id) || (second && second->id == id)))
        return CommandRefusal::Unknown;
    const CountryTechSetting* setting = m_owner->GetContext().GetSettings().GetCountryTechSetting(id);
    if (!setting)
        return CommandRefusal::Unknown;
    if (m_owner->GetMainCityLevel() < setting->mainCityLv)
        return CommandRefusal::CityLevel;
    const Cost cost = GetUpgradeCost(id);
    return m_owner->GetMaterial() >= cost.material && m_owner->GetIndustry() >= cost.industry
               ? CommandRefusal::None
               : CommandRefusal::Resources;
}

bool CCountryTech::StartResearch(int id)
{
    if (!CanResearch(id))
        return false;
    // CanResearch has already established that the setting exists and that the stock covers this
    // cost, hence no further tests before paying.
    const Cost cost = GetUpgradeCost(id);
    m_owner->AddMaterial(-cost.material);
    m_owner->AddIndustry(-cost.industry);
    const CountryTechSetting* setting = m_owner->GetContext().GetSettings().GetCountryTechSetting(id);
    m_researchId = id;
    m_roundsLeft = m_owner->GetContext().IsConquest() ? setting->conquerDevelopTime : setting->stageDevelopTime;
    return true;
}

// Looks at completed tiers only, so a running or planned technology does not count.
bool CCountryTech::HasTech(int id) const
{
    for (int tier = 0; tier < m_tiersCompleted; ++tier) {
        if (m_tierSettings[size_t(tier)] && m_tierSettings[size_t(tier)]->id == id)
            return true;
    }
    return false;
}

// The countdown comes before the AI's start, so a new research loses its first round on the next
// call, and an AI country can finish one tier and begin the next in the same call.
void CCountryTech::UpdateResearch(int round)
{
    // Without its capital the country loses the running research and what it paid for it;
    // completed tiers stay.
    if (!m_owner->GetOwnedCapital()) {
        m_researchId = 0;
        m_roundsLeft = 0;
        return;
    }
    if (m_roundsLeft > 0 && --m_roundsLeft == 0 && m_tiersCompleted < TIERS) {
        // The slot is filled before the counter moves, as the counter is its index, and
        // m_researchId is cleared only after this lookup has used it. A plan held in the slot is
        // overwritten by what was really researched.
        m_tierSettings[size_t(m_tiersCompleted)] = m_owner->GetContext().GetSettings().GetCountryTechSetting(m_researchId);
        ++m_tiersCompleted;
        m_researchId = 0;
        // Both devices of a two-player battle mark it, so that they keep the same country state.
        if (!m_owner->IsAIControlled())
            m_owner->SetFlag(CUnitCountry::FLAG_TECH_FINISHED, true);
    }
    // The planned round is the earliest start, not an exact one: a tier planned for round 5 but
    // refused then is tried again in round 6. The test against TIERS also keeps the index inside
    // both arrays.
    if (m_roundsLeft == 0 && m_owner->IsAIControlled() && m_tiersCompleted < TIERS &&
        round >= m_researchRounds[size_t(m_tiersCompleted)]) {
        // Refused while the country cannot pay: the plan is tried again next round.
        if (const CountryTechSetting* planned = m_tierSettings[size_t(m_tiersCompleted)])
            (void)StartResearch(planned->id);
    }
}
