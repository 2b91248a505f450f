/*
 * Keeps one level for each technology type and turns the levels into bonuses the battle can look
 * up. Levels start from Reset and then come from a corps record, SetTech or SetLevel;
 * RebuildEffects derives two maps from them, one by army kind and effect, one by buff id. Setting
 * a level leaves the maps as they are, so whoever calls SetTech or SetLevel directly must call
 * RebuildEffects before reading a bonus. Init, Load and UpgradeTech do that themselves.
 */
#include "framework/battle/objects/Technology.h"

#include "framework/battle/IGameContext.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

namespace {

int EffectValue(const TechSetting& setting, int effect)
{
    switch (effect) {
    case CTechnology::ADD_ATTACK:
        return setting.addAttack;
    case CTechnology::ADD_DEFENSE:
        return setting.addDefense;
    case CTechnology::ADD_HP:
        return setting.addHP;
    case CTechnology::ADD_MOBILITY:
        return setting.addMobility;
    case CTechnology::EASE_POPULATION:
        return setting.easePopulation;
    default:
        return setting.easeBuildRound;
    }
}

// Effect kinds stay below 256, so they fill the low byte and the army kind sits above it: army 3
// with ADD_HP (2) gives 3 * 256 + 2 = 770.
int ArmyEffectKey(int army, int effect)
{
    return army << 8 | effect;
}

} // namespace

void CTechnology::Init(IGameContext* context, ICorps* corps)
{
    // Reset reads both pointers, so they are stored first.
    m_context = context;
    m_corps = corps;
    Reset();
    RebuildEffects();
}

void CTechnology::Reset()
{
    m_levels.fill(0);
    if (!m_corps)
        return;
    for (int type = 0; type < TYPE_COUNT; ++type) {
        const TechSetting* first = m_context->GetSettings().GetFirstLevelTechSetting(type);
        // The technology table is data: a type without levels stays at 0 and offers nothing.
        if (!first) {
            LogError("Technology: type %d has no technology setting", type);
            continue;
        }
        // One below the first level, so that a first level of 1 starts the type at 0 and the next
        // upgrade leads to it.
        m_levels[size_t(type)] = first->level - 1;
    }
}

void CTechnology::RebuildEffects()
{
    m_armyEffects.clear();
    m_buffEffects.clear();
    for (int type = 0; type < TYPE_COUNT; ++type) {
        const TechSetting* setting = GetTechSetting(type);
        if (!setting)
            continue;
        if (setting->buffId >= 1)
            m_buffEffects[setting->buffId] = setting;
        // A key holds one setting. When two types raise the same effect of the same army kind, the
        // later type replaces the earlier; the values are not added.
        for (int army : setting->effectArmy) {
            for (int effect = 0; effect < EFFECT_COUNT; ++effect) {
                if (EffectValue(*setting, effect) > 0)
                    m_armyEffects[ArmyEffectKey(army, effect)] = setting;
            }
        }
    }
}

void CTechnology::Load(const Game::ProtoBuf::CorpsArgs& record)
{
    // Types the record does not name fall back to their starting level instead of keeping what
    // they had.
    Reset();
    for (int id : record.techids()) {
        if (id <= 0)
            continue;
        // A record from an older table may name a setting that is gone: that type stays where
        // Reset put it.
        if (!m_context->GetSettings().GetTechSetting(id))
            LogWarning("Technology: the corps record names technology %d, which has no setting", id);
        SetTech(id);
    }
    RebuildEffects();
}

void CTechnology::Save(Game::ProtoBuf::CorpsArgs& record) const
{
    for (int type = 0; type < TYPE_COUNT; ++type) {
        if (const int id = GetTechId(type); id > 0)
            record.add_techids(id);
    }
}

void CTechnology::SetTech(int id)
{
    if (const TechSetting* setting = m_context->GetSettings().GetTechSetting(id))
        SetLevel(setting->type, setting->level);
}

void CTechnology::SetLevel(int type, int level)
{
    if (type >= 0 && type < TYPE_COUNT)
        m_levels[size_t(type)] = level;
}

int CTechnology::GetLevel(int type) const
{
    return type >= 0 && type < TYPE_COUNT ? m_levels[size_t(type)] : 0;
}

const TechSetting* CTechnology::GetTechSetting(int type) const
{
    if (type < 0 || type >= TYPE_COUNT)
        return nullptr;
    return m_context->GetSettings().GetTechSettingByLevel(type, m_levels[size_t(type)]);
}

int CTechnology::GetTechId(int type) const
{
    const TechSetting* setting = GetTechSetting(type);
    return setting ? setting->id : 0;
}

int CTechnology::GetNextTechId(int type) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    // A researched type follows its setting's upgradeId; when that id has no setting the result is
    // 0. A type still below its first level has no setting, so it is offered the first one.
    if (const TechSetting* current = GetTechSetting(type)) {
        const TechSetting* next = settings.GetTechSetting(current->upgradeId);
        return next ? next->id : 0;
    }
    const TechSetting* first = settings.GetFirstLevelTechSetting(type);
    return first ? first->id : 0;
}

const TechSetting* CTechnology::GetNextTechSetting(int type) const
{
    return m_context->GetSettings().GetTechSetting(GetNextTechId(type));
}

int CTechnology::GetNextLevel(int type) const
{
    if (type < 0 || type >= TYPE_COUNT)
        return -1;
    const int next = m_levels[size_t(type)] + 1;
    return m_context->GetSettings().GetTechSettingByLevel(type, next) ? next : -1;
}

bool CTechnology::IsTechUnlocked(int id) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const TechSetting* setting = settings.GetTechSetting(id);
    if (!setting || !m_context->IsCampaignUnlocked(setting->needScenarioId))
        return false;
    const CampaignSetting* campaign = settings.GetCampaignSetting(setting->needScenarioId);
    // With the type at level 2 and a level 3 in the table, settings up to level 3 pass. At the top
    // GetNextLevel is -1, so no level from 0 up does.
    return campaign && campaign->open && GetNextLevel(setting->type) >= setting->level;
}

bool CTechnology::CanUpgradeTech(int type) const
{
    const int next = GetNextTechId(type);
    return next != 0 && m_context->GetSettings().GetTechSetting(next) && IsTechUnlocked(next);
}

bool CTechnology::CanAffordTech(int type) const
{
    const TechSetting* next = GetNextTechSetting(type);
    return next && m_corps && m_corps->GetGold() >= next->costGold;
}

void CTechnology::GetTechCost(const TechSetting* setting, int& gold) const
{
    gold = setting ? setting->costGold : 0;
}

bool CTechnology::UpgradeTech(int type)
{
    // CanAffordTech is false without a corps, so m_corps is set once both checks pass. Nothing is
    // paid before them.
    if (!CanUpgradeTech(type) || !CanAffordTech(type))
        return false;
    const TechSetting* next = GetNextTechSetting(type);
    m_corps->AddGold(-next->costGold);
    SetTech(next->id);
    RebuildEffects();
    return true;
}

int CTechnology::GetBuffAdd(int buffId) const
{
    const auto found = m_buffEffects.find(buffId);
    return found == m_buffEffects.end() ? 0 : found->second->buffAdd;
}

int CTechnology::GetArmyEffect(const ArmySetting& army, Effect effect) const
{
    const auto found = m_armyEffects.find(ArmyEffectKey(army.army, effect));
    return found == m_armyEffects.end() ? 0 : EffectValue(*found->second, effect);
}
