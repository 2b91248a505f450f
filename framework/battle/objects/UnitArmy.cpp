/*
 * Runs one army on the battle map: its hit points, morale, movement, general, status effects and
 * its saved record. Combat figures are worked out on demand from the army and level settings, the
 * owner's technology and research, the general and nearby auras, while maximum hit points and
 * effective morale are stored and must be refreshed when something they depend on changes.
 * BeginTurn restores movement and applies what hurts or blocks the army; EndTurn burns, heals,
 * counts down and clears the turn's state. An army comes from Init, or from PlaceFromRecord, which
 * puts it on its area before loading the record.
 */
#include "framework/battle/objects/UnitArmy.h"

#include "framework/battle/objects/EntityArmyAIConfig.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/IArmyView.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/Technology.h"
#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

using namespace RecordBytes;

namespace {

// Buff types the army reads.
constexpr int kBuffFire = 8;
constexpr int kBuffHealAtTurnEnd = 10;
constexpr int kBuffSteadyAtHome = 12;
constexpr int kTechDefensePercent = 26;
constexpr int kTechMobility = 29;
constexpr int kTechRange = 30;
constexpr int kTechFireChance = 34;
constexpr int kTechExpPercent = 35;
constexpr int kTechHPPercent = 36;
constexpr int kTechAttackPercent = 38;
constexpr int kWonderInfantryMobility = 49;
constexpr int kWonderMoraleImmunity = 51;
constexpr int kWonderNavyMobility = 97;
constexpr int kSkillInfantryDodge = 72;
constexpr int kAuraInfantryAttack = 73;
constexpr int kAuraCavalryAttack = 80;
constexpr int kAuraArtilleryAttack = 86;
constexpr int kAuraSeaDefense = 89;
// Status buffs shown on the army.
constexpr int kBuffChaos = 105;
constexpr int kBuffPoison = 106;
constexpr int kBuffMovement = 107;
constexpr int kBuffBleeding = 109;

// Without a fire feature an attack sets fire with this chance for this many rounds.
constexpr int kBaseFireChance = 5;
constexpr int kBaseFireRounds = 2;
// An attack mode that never sets fire.
constexpr int kNoFireAttackMode = 2;
constexpr int kBaseCritChance = 5;
constexpr int kBaseCritDamage = 135;
constexpr int kBurnDamage = 35;
constexpr int kConfusion = CUnitArmy::CONFUSED_MORALE;
constexpr int kMinMorale = CUnitArmy::CONFUSED_MORALE;
constexpr int kMaxMorale = 1;

// ArmyRecord offsets.
constexpr int kKind = 2;
// Fields two bytes wide also take the next offset, as the gap from kExp (8) to kStrengthPercent
// (10) shows. Bytes 0 and 1 hold the area id and are not written by SaveRecord.
constexpr int kLevel = 3;
constexpr int kMovementBonus = 4;
constexpr int kDirection = 5;
constexpr int kMovement = 6;
constexpr int kConstructionRounds = 7;
constexpr int kExp = 8;
constexpr int kStrengthPercent = 10;
constexpr int kHP = 12;
constexpr int kMaxHP = 14;
constexpr int kGeneralId = 16;
constexpr int kMilitaryRank = 18;
constexpr int kNobilityRank = 19;
// Two bytes for each slot, with room for three before kSkillLevels; five skill levels of one byte
// then fit before kPathLength. More slots or skills would run into the next field.
constexpr int kEquipment = 20;
constexpr int kSkillLevels = 26;
constexpr int kPathLength = 31;
constexpr int kRoleCode = 32;
constexpr int kAIMode = 33;
constexpr int kAISeaMode = 34;
constexpr int kAIPriority = 35;
constexpr int kAITargetArea = 36;
constexpr int kAIConfig = 38;
constexpr int kBurning = 40;
constexpr int kBurningRounds = 41;
constexpr int kRoundsLived = 42;
constexpr int kMorale = 44;
constexpr int kMoraleRounds = 45;
constexpr int kDeathTrigger = 46;
constexpr int kFlags = 47;
constexpr int kAIRange = 48;
constexpr int kChaosRounds = 49;
constexpr int kDotRounds = 50;
constexpr int kDotPercent = 51;
// Flag bits at kFlags.
constexpr uint8_t kFlagActed = 1 << 0;
constexpr uint8_t kFlagAttackNotAllowed = 1 << 1;
constexpr uint8_t kFlagCorpsGeneral = 1 << 2;
constexpr uint8_t kFlagShield = 1 << 3;
constexpr uint8_t kFlagExtraActionUsed = 1 << 4;
constexpr uint8_t kFlagCardMarked = 1 << 5;
constexpr uint8_t kFlagDotKind = 1 << 6;

} // namespace

namespace {

// Counts up from 1 for the whole run of the program, so a new army gets a new serial even when it
// reuses the memory of one that is gone.
uint64_t NextArmySerial()
{
    static uint64_t last = 0;
    return ++last;
}

} // namespace

CUnitArmy::CUnitArmy(IGameContext& context) : m_context(&context), m_serial(NextArmySerial()) {}

// A corps general outlives the army, so its pointer back to this army has to be cleared here.
CUnitArmy::~CUnitArmy()
{
    RemoveGeneral(false);
}

bool CUnitArmy::Init(const ArmySetting& setting, CUnitCountry* owner, int level)
{
    const CSettingsTables& settings = m_context->GetSettings();
    // Looked up before any member changes: a level without a setting leaves the army as it was.
    const ArmyLevelSetting* levelSetting = settings.GetArmyLevelSetting(setting.type, level);
    if (!levelSetting) {
        LogError("Army %d: type %d has no level %d", setting.id, setting.type, level);
        return false;
    }
    m_setting = &setting;
    m_owner = owner;
    m_levelSetting = levelSetting;
    m_transport = IsLandType() ? settings.GetArmySettingByCountry(ARMY_SEA_TRANSPORT, 0) : nullptr;
    m_strength = settings.GetArmyStrengthDef(setting);
    // Hit points start full at the plain setting value, and RefreshMaxHP then scales both
    // together. With setting.hp 100 and a computed maximum of 130, m_hp becomes 100 * 130 / 100 =
    // 130.
    m_hp = m_maxHp = setting.hp;
    m_movement = setting.mobility;
    RefreshMaxHP();
    return true;
}

// Returns the army the area now holds, or null when the record is refused. The army setting is
// chosen by kind and by the country owning the area; an area without owner uses country 0.
CUnitArmy* CUnitArmy::PlaceFromRecord(IGameContext& context, const Record& record, CUnitArea& area)
{
    const int kind = GetI8(record.data(), kKind);
    if (kind < ARMY_FIRST || kind > ARMY_LAST || kind == GARRISON_KIND) {
        LogError("Army record of area %d: army kind %d is outside %d..%d or names a garrison",
                 GetI16(record.data(), 0), kind, ARMY_FIRST, ARMY_LAST);
        return nullptr;
    }
    CUnitCountry* owner = area.GetOwner();
    const int country = owner ? owner->GetSettingId() : 0;
    const ArmySetting* setting = context.GetSettings().GetArmySettingByCountry(kind, country);
    if (!setting) {
        LogError("Army record of area %d: army kind %d has no setting for country %d", GetI16(record.data(), 0), kind,
                 country);
        return nullptr;
    }
    auto army = std::make_unique<CUnitArmy>(context);
    if (!army->Init(*setting, owner, GetI8(record.data(), kLevel)))
        return nullptr;
    // PlaceArmy takes the army over from the unique_ptr, so the plain pointer is kept beforehand.
    CUnitArmy* placed = army.get();
    if (!area.PlaceArmy(army)) {
        LogError("Army record of area %d: an army stands there already", area.GetID());
        return nullptr;
    }
    // Loading comes after placing because morale and a structure under construction depend on the
    // area. A refused record takes the army off again.
    if (!placed->LoadRecord(record)) {
        area.RemoveArmy();
        return nullptr;
    }
    return placed;
}

int CUnitArmy::GetLevel() const
{
    return m_levelSetting ? m_levelSetting->level : 0;
}

int CUnitArmy::GetType() const
{
    return m_setting ? m_setting->type : 0;
}

void CUnitArmy::SetArea(CUnitArea* area)
{
    m_area = area;
    m_areaId = area ? area->GetID() : -1;
}

bool CUnitArmy::IsAtSea() const
{
    return m_area && m_area->IsSea();
}

// While the sea transport is active, modes, ranges, defence and sea-aware features come from the
// transport's setting instead of the army's own.
const ArmySetting& CUnitArmy::EffectiveSetting() const
{
    return SeaTransportActive() ? *m_transport : *m_setting;
}

int CUnitArmy::EffectiveType() const
{
    return SeaTransportActive() ? m_transport->type : GetType();
}

// Research options name the army type (1..7) their effects are limited to; 0 asks for the
// effects bound to none, as the general effects do.
int CUnitArmy::CountryTechValue(int effectType, int armyType) const
{
    return m_owner ? m_owner->GetCountryTech().GetEffectValue(effectType, armyType) : 0;
}

const BuffSetting* CUnitArmy::OwnerWonderBuff() const
{
    return m_owner ? m_owner->GetActiveWonderEffect() : nullptr;
}

// The first buff of the type in the setting's list wins; further ones of the same type are not
// added up. Without seaAware the army's own features are searched even while it is transported.
const BuffSetting* CUnitArmy::FindFeatureBuff(int buffType, bool seaAware) const
{
    if (!m_setting)
        return nullptr;
    const ArmySetting& searched = seaAware ? EffectiveSetting() : *m_setting;
    for (const BuffSetting* buff : searched.featureBuffs) {
        if (buff && buff->type == buffType)
            return buff;
    }
    return nullptr;
}

// Appends to out without clearing it, so callers can gather several sources in one list.
void CUnitArmy::CollectBuffs(std::vector<const BuffSetting*>& out, bool seaAware, bool withGeneral) const
{
    for (const BuffSetting* buff : GetFeatureBuffs(seaAware)) {
        if (buff)
            out.push_back(buff);
    }
    if (withGeneral && m_general)
        m_general->CollectGeneralBuffs(out);
}

const std::vector<const BuffSetting*>& CUnitArmy::GetFeatureBuffs(bool seaAware) const
{
    return (seaAware ? EffectiveSetting() : *m_setting).featureBuffs;
}

int CUnitArmy::GetAttackMode() const
{
    return EffectiveSetting().attackMode;
}

int CUnitArmy::GetDefenseMode() const
{
    return EffectiveSetting().defenseMode;
}

int CUnitArmy::GetMinRange() const
{
    return EffectiveSetting().minRange;
}

int CUnitArmy::GetMaxRange() const
{
    // A land army at sea keeps the transport's plain range. Otherwise research for the army type
    // adds to it: a range of 2 with an effect of 1 gives 3.
    const int range = EffectiveSetting().maxRange;
    if (!IsNavy() && IsAtSea())
        return range;
    const BuffSetting* effect = m_owner ? m_owner->GetCountryTech().FindEffect(kTechRange, GetType()) : nullptr;
    return range + (effect ? effect->range : 0);
}

int CUnitArmy::GetSeaMinRange() const
{
    return m_transport ? m_transport->minRange : 0;
}

int CUnitArmy::GetSeaMaxRange() const
{
    return m_transport ? m_transport->maxRange : 0;
}

int CUnitArmy::GetPopulationCost() const
{
    const int ease = m_owner ? m_owner->GetTechnology().GetEasePopulation(*m_setting) : 0;
    // A reduction larger than the cost ends at 0, not below: population 2 with a reduction of 3
    // costs 0.
    return std::max(m_setting->population - ease, 0);
}

void CUnitArmy::GetFireChance(int& chance, int& rounds) const
{
    if (EffectiveSetting().attackMode == kNoFireAttackMode) {
        chance = 0;
        rounds = 0;
        return;
    }
    chance = kBaseFireChance;
    rounds = kBaseFireRounds;
    // The feature replaces the base values, while research adds to the chance and leaves the
    // rounds alone. A feature of 20 with research of 10 gives 30, not 35.
    if (const BuffSetting* fire = FindFeatureBuff(kBuffFire, true)) {
        chance = fire->chance;
        rounds = fire->round;
    }
    if (m_owner) {
        if (const BuffSetting* effect = m_owner->GetCountryTech().FindEffect(kTechFireChance, 0))
            chance += effect->chance;
    }
}

// Recomputes the maximum and keeps the share of hit points left. Flat values come before percents,
// and each percent works on the sum so far, rounded down. Setting 200 at strength 150 gives 300,
// level 50 makes 350, technology 10 makes 360, a general's 10 percent makes 396 and research of 5
// percent 415. An army at 180 of 360 would then stand at 180 * 415 / 360 = 207.
void CUnitArmy::RefreshMaxHP()
{
    if (!m_setting || !m_levelSetting)
        return;
    long long m = SettingsMaxHP(*m_setting, *m_levelSetting, m_strengthPercent,
                                m_context->GetStationaryHitPointPercent());
    if (m_owner)
        m += m_owner->GetTechnology().GetAddHP(*m_setting);
    if (m_general)
        m += m * m_general->GetAddHP() / 100;
    m += m * CountryTechValue(kTechHPPercent, GetType()) / 100;
    // The product is capped as a double before the cast, since a value too large for the integer
    // type could not be converted.
    if (m_owner && m_owner->GetHitPointFactor() != 1.0f)
        m = static_cast<long long>(std::min(double(m) * m_owner->GetHitPointFactor(), double(INT32_MAX)));
    const int maxHp = int(std::clamp<long long>(m, 0, INT32_MAX));
    if (maxHp != m_maxHp) {
        // The old maximum is the divisor, so m_hp has to be scaled before m_maxHp is replaced. An
        // old maximum of 0 has no share to keep and gives 0.
        m_hp = m_maxHp == 0 ? 0 : int(static_cast<long long>(m_hp) * maxHp / m_maxHp);
        m_maxHp = maxHp;
    }
    m_hp = std::min(m_hp, m_maxHp);
}

// The strength percent scales only the army setting's hit points, and so does the stationary
// percent for type 6; the level's hit points are added afterwards in full. 200 at 50 percent with
// a level value of 30 gives 130.
long long CUnitArmy::SettingsMaxHP(const ArmySetting& setting, const ArmyLevelSetting& level, int strengthPercent,
                                  int stationaryHitPointPercent)
{
    long long m = static_cast<long long>(setting.hp) * strengthPercent / 100;
    if (setting.type == 6)
        m = m * stationaryHitPointPercent / 100;
    return m + level.hp;
}

// A living army shows at least 1 percent: 3 of 500 would round down to 0. A maximum of 0 counts as
// 100.
int CUnitArmy::GetHPPercent() const
{
    if (m_maxHp == 0)
        return 100;
    const int percent = int(static_cast<long long>(m_hp) * 100 / m_maxHp);
    return m_hp > 0 ? std::max(percent, 1) : percent;
}

void CUnitArmy::NotifySoldierCount(bool animate)
{
    if (m_view)
        m_view->OnSoldierCountChanged(animate);
}

// Returns true when the army is destroyed, which includes damage equal to the hit points left. The
// view is not told in that case, so the caller has to deal with the destroyed army.
bool CUnitArmy::Damage(int amount)
{
    if (amount >= m_hp) {
        m_hp = 0;
        return true;
    }
    m_hp -= amount;
    NotifySoldierCount(true);
    return false;
}

void CUnitArmy::Heal(int amount)
{
    // Added in 64 bits, so a very large amount reaches the maximum instead of overflowing.
    m_hp = int(std::min<long long>(static_cast<long long>(m_hp) + amount, m_maxHp));
    NotifySoldierCount(true);
}

// Returns the amount asked for, even where the maximum cuts it: at 990 of 1000, 5 percent returns
// 50 although only 10 are gained.
int CUnitArmy::HealPercent(int percent)
{
    const int amount = int(static_cast<long long>(percent) * m_maxHp / 100);
    Heal(amount);
    return amount;
}

void CUnitArmy::SetHPPercent(int percent)
{
    const long long product = static_cast<long long>(percent) * m_maxHp;
    // A living share too small to show as a whole hit point still leaves one.
    m_hp = product < 100 && percent > 0 ? 1 : int(product / 100);
    // A percent above 100 ends at the maximum.
    m_hp = std::min(m_hp, m_maxHp);
    NotifySoldierCount(false);
}

void CUnitArmy::BurnDamage(int burning)
{
    if (IsTypeSixOrSeven() || m_hp == 0 || burning <= 0)
        return;
    // The loss is a fixed 35 whatever the burning value, and fire leaves at least 1 hit point: 100
    // drops to 65, 20 drops to 1.
    m_hp = std::max(m_hp - kBurnDamage, 1);
    NotifySoldierCount(true);
}

void CUnitArmy::SetStrengthPercent(int percent)
{
    // Anything below 1 means the normal strength of 100.
    const int strength = percent < 1 ? 100 : percent;
    if (strength == m_strengthPercent)
        return;
    m_strengthPercent = strength;
    RefreshMaxHP();
}

int CUnitArmy::GetBattleArmyExp(const IGameContext& context)
{
    const int ident = context.GetBattleId();
    if (ident == 0)
        return 0;
    const CSettingsTables& settings = context.GetSettings();
    if (context.IsConquest()) {
        const ConquerSetting* conquest = settings.GetConquerSetting(ident);
        return conquest ? conquest->armyExp : 0;
    }
    const StageSetting* stage = settings.GetStageSetting(ident);
    return stage ? stage->armyExp : 0;
}

bool CUnitArmy::AddExp(int points, bool quiet)
{
    const CSettingsTables& settings = m_context->GetSettings();
    // No experience for defence types or for an army that cannot rise further, so m_exp does not
    // pile up at the top level.
    if (points <= 0 || IsDefenseType() || !m_levelSetting || m_levelSetting->upgradeId == 0 ||
        m_levelSetting->exp == 0 || !settings.GetArmyLevelSettingById(m_levelSetting->upgradeId))
        return false;
    // Research raises the gain before it is added, rounded down: 50 points with 20 percent become
    // 60.
    points += points * CountryTechValue(kTechExpPercent, 0) / 100;
    m_exp += points;
    bool rose = false;
    // One gain can raise several levels. With 140 points and levels that need 100 and then 30, the
    // first rise leaves 40 and the second 10. Reaching a level without a further one drops the
    // rest.
    while (m_exp >= m_levelSetting->exp) {
        m_exp -= m_levelSetting->exp;
        if (!LevelUp()) {
            m_exp = 0;
            break;
        }
        rose = true;
        if (m_levelSetting->upgradeId == 0 || !settings.GetArmyLevelSettingById(m_levelSetting->upgradeId)) {
            m_exp = 0;
            break;
        }
    }
    // The view hears of one rise, however many levels were gained, and nothing when quiet is set.
    if (rose && !quiet && m_view)
        m_view->OnLevelUp();
    return rose;
}

bool CUnitArmy::LevelUp()
{
    if (!m_levelSetting || m_levelSetting->upgradeId == 0 || !SetLevel(m_levelSetting->level + 1))
        return false;
    RefreshMaxHP();
    return true;
}

// Only swaps the level setting. The maximum hit points still belong to the old level until
// RefreshMaxHP runs, which LevelUp and LoadRecord do right after.
bool CUnitArmy::SetLevel(int level)
{
    if (m_levelSetting && m_levelSetting->level == level)
        return true;
    const ArmyLevelSetting* levelSetting = m_context->GetSettings().GetArmyLevelSetting(GetType(), level);
    if (!levelSetting) {
        LogError("Army %d: type %d has no level %d", m_setting ? m_setting->id : 0, GetType(), level);
        return false;
    }
    m_levelSetting = levelSetting;
    return true;
}

// For armies that can move, immunity only lifts negative morale to 0 in RefreshMorale; a bonus of
// 1 stays. Stationary types have no morale at all.
bool CUnitArmy::IsMoraleImmune() const
{
    const BuffSetting* wonder = OwnerWonderBuff();
    return IsStationaryType() || (wonder && wonder->type == kWonderMoraleImmunity);
}

// The penalty is held apart from m_morale, so taking it away brings the army's own morale back.
void CUnitArmy::SetMoralePenalty(int penalty)
{
    if (penalty == m_moralePenalty)
        return;
    m_moralePenalty = penalty;
    RefreshMorale();
}

// Stores the value as given, whereas AddMorale keeps it within -3 to 1. Stationary types are put
// back to 0 without telling the view.
void CUnitArmy::SetMorale(int morale, int rounds)
{
    if (IsStationaryType()) {
        m_morale = m_moraleRounds = m_effectiveMorale = 0;
        return;
    }
    m_morale = morale;
    m_moraleRounds = rounds;
    RefreshMorale();
}

void CUnitArmy::AddMorale(int delta, int rounds)
{
    m_morale = std::clamp(m_morale + delta, kMinMorale, kMaxMorale);
    m_moraleRounds = rounds;
    RefreshMorale();
}

// Derives the effective morale from the stored one, the penalty and immunity. Stored -1 with
// penalty 2 gives -3, confusion; stored -2 with penalty 2 gives -4, which is also set to -3.
void CUnitArmy::RefreshMorale()
{
    if (IsStationaryType()) {
        m_moraleRounds = 0;
        m_effectiveMorale = 0;
        return;
    }
    // Penalties other than 1 and 2 count as none.
    const int penalty = m_moralePenalty == 1 || m_moralePenalty == 2 ? m_moralePenalty : 0;
    int morale = m_morale - penalty;
    if (morale < -2)
        morale = kConfusion;
    if (morale < 0) {
        if (IsMoraleImmune()) {
            morale = 0;
        } else if (morale == kConfusion && HasFeature(kBuffSteadyAtHome, true) && m_area && m_area->GetCityLink() &&
                   m_owner && m_area->GetCityLink()->GetOwner() &&
                   m_area->GetCityLink()->GetOwner()->GetSettingId() == m_owner->GetSettingId()) {
            // Confusion is softened while the army stands in a city of its own country.
            morale = -2;
        }
    }
    // The view plays its sound on a change, so an unchanged value stops here.
    if (morale == m_effectiveMorale)
        return;
    const int old = m_effectiveMorale;
    m_effectiveMorale = morale;
    if (m_view)
        m_view->OnMoraleChanged(old, morale);
}

void CUnitArmy::SetChaosRounds(int rounds)
{
    m_chaosRounds = rounds;
    // Chaos takes the rest of the current turn at once. BeginTurn does the same again for as long
    // as rounds remain, because it has just given movement back.
    if (rounds > 0) {
        m_acted = true;
        m_movement = 0;
        m_movementBonus = 0;
    }
}

// Replaces a running effect instead of adding to it. Kind 1 shows as poison, any other kind as
// bleeding, and BeginTurn takes the percent from the maximum hit points.
void CUnitArmy::SetDamageOverTime(int rounds, int percent, int kind)
{
    m_dotRounds = rounds;
    m_dotPercent = percent;
    m_dotKind = kind;
}

void CUnitArmy::AddMovementPercent(int percent)
{
    if (m_movement <= 0)
        return;
    // The bonus is taken from the movement left and remembered, because GetMobility adds it again
    // on a refresh. 8 points with 25 percent give a bonus of 2 and a movement of 10.
    const int bonus = m_movement * percent / 100;
    m_movement += bonus;
    m_movementBonus = bonus;
}

void CUnitArmy::SetBurning(int burning, int country, int rounds)
{
    m_burning = burning;
    m_burningCountry = country;
    m_burningRounds = rounds;
}

// A negative index counts for every fire; otherwise the count runs only for the country stored
// with the fire, so a fire does not lose a round for each country's call. When no round is left
// the fire goes out.
void CUnitArmy::CountDownBurning(int countryIndex)
{
    if (!m_burning || (countryIndex >= 0 && countryIndex != m_burningCountry))
        return;
    if (m_burningRounds > 0)
        --m_burningRounds;
    if (m_burningRounds == 0)
        m_burning = 0;
}

int CUnitArmy::GetBuffEffectId() const
{
    // One effect is shown at a time: damage over time comes before chaos, and chaos before a
    // movement bonus.
    if (m_dotRounds > 0)
        return m_dotKind == 1 ? kBuffPoison : kBuffBleeding;
    if (m_chaosRounds > 0)
        return kBuffChaos;
    if (m_movementBonus >= 1 && m_movement >= 1)
        return kBuffMovement;
    return 0;
}

int CUnitArmy::GetMobility(bool atSea) const
{
    int mobility;
    if (atSea && m_transport) {
        mobility = m_transport->mobility;
    } else {
        mobility = m_setting->mobility;
        // Technology adds nothing to a base of 0, so it does not set an immobile army kind moving.
        if (mobility >= 1 && m_owner)
            mobility += m_owner->GetTechnology().GetAddMobility(*m_setting);
    }
    const int type = EffectiveType();
    mobility += CountryTechValue(kTechMobility, type);
    if (const BuffSetting* wonder = OwnerWonderBuff()) {
        if ((wonder->type == kWonderInfantryMobility && type == INFANTRY) ||
            (wonder->type == kWonderNavyMobility && type == NAVY))
            mobility += wonder->damageNum;
    }
    // The bonus of AddMovementPercent is part of the result until EndTurn or chaos clears it.
    return mobility + m_movementBonus;
}

void CUnitArmy::RefreshMovement()
{
    m_movement = GetMobility(IsAtSea());
}

// An army that has used up its movement gets none back when its general changes during the turn.
void CUnitArmy::RefreshMovementIfAny()
{
    if (m_movement > 0)
        RefreshMovement();
}

// Sets both directions of the link; a null general, as when the corps does not hold the id, just
// leaves the army without one.
void CUnitArmy::LinkGeneral(CGeneral* general)
{
    m_general = general;
    if (m_general)
        m_general->SetArmy(this);
}

void CUnitArmy::AssignNewGeneral(int generalId, int militaryRankId, int nobilityRankId)
{
    // The old general goes without a refresh, because the one at the end covers both changes and
    // scales the hit points only once. If Init fails the army is left without a general.
    RemoveGeneral(false);
    if (generalId >= 1) {
        auto general = std::make_unique<CGeneral>(*m_context);
        if (general->Init(generalId, militaryRankId, nobilityRankId)) {
            m_battleGeneral = std::move(general);
            LinkGeneral(m_battleGeneral.get());
        }
    }
    RefreshMaxHP();
    RefreshMovementIfAny();
}

void CUnitArmy::AssignCorpsGeneral(int generalId)
{
    RemoveGeneral(false);
    ICorps* corps = m_owner ? m_owner->GetOwnerCorps() : nullptr;
    // The corps owns this general, so m_battleGeneral stays empty and only the link is set.
    if (corps)
        LinkGeneral(corps->FindGeneral(generalId));
    RefreshMaxHP();
    RefreshMovementIfAny();
}

// Drops a general of either kind. m_general may point at the object m_battleGeneral owns, so the
// back link is cleared before that object is destroyed.
void CUnitArmy::RemoveGeneral(bool refresh)
{
    // The general may already lead another army; its link to that one must stay.
    if (m_general && m_general->GetArmy() == this)
        m_general->SetArmy(nullptr);
    m_general = nullptr;
    m_battleGeneral.reset();
    if (refresh)
        RefreshMaxHP();
}

// Clears the pointer without calling the general, and only if it is the one held here.
void CUnitArmy::ForgetGeneral(const CGeneral* general)
{
    if (m_general == general)
        m_general = nullptr;
}

bool CUnitArmy::HasCorpsGeneral() const
{
    return m_general && m_general->GetCorps();
}

// Needs an area: both callers check for one first. Auras of the same type add up.
int CUnitArmy::SumGeneralAuras(int buffType) const
{
    std::vector<const BuffSetting*> auras;
    m_area->CollectGeneralAuras(buffType, auras);
    int sum = 0;
    for (const BuffSetting* aura : auras)
        sum += aura->damageNum;
    return sum;
}

// Flat values are summed first and the percent is applied once at the end: 40 from the setting, 10
// from the level, 5 from technology and an aura of 5 make 60, and at 110 percent 66. Auras for the
// three land types count only on land, and the base stays the army's own setting even at sea,
// unlike in GetDefense.
int CUnitArmy::GetAttack() const
{
    long long attack = m_setting->attack + m_levelSetting->attack;
    if (m_owner)
        attack += m_owner->GetTechnology().GetAddAttack(*m_setting);
    if (m_area && !m_area->IsSea()) {
        if (IsArtillery())
            attack += SumGeneralAuras(kAuraArtilleryAttack);
        else if (IsCavalry())
            attack += SumGeneralAuras(kAuraCavalryAttack);
        else if (IsInfantry())
            attack += SumGeneralAuras(kAuraInfantryAttack);
    }
    return int(attack * GetAttackPercent() / 100);
}

int CUnitArmy::GetAttackPercent() const
{
    int percent;
    switch (m_effectiveMorale) {
    case -2:
        percent = 70;
        break;
    case -1:
        percent = 85;
        break;
    case 1:
        percent = 110;
        break;
    // Morale 0 and confusion (-3) both take 100 here.
    default:
        percent = 100;
        break;
    }
    const int type = EffectiveType();
    // Research and the general add percentage points to the morale value; they do not multiply it.
    // Morale -1 with research 10 and a general's 5 gives 85 + 15 = 100.
    percent += CountryTechValue(kTechAttackPercent, type);
    if (m_general)
        percent += m_general->GetAttackBonus(type);
    if (m_strength) {
        const int hpPercent = m_maxHp < 1 ? 100 : int(static_cast<long long>(m_hp) * 100 / m_maxHp);
        // The first step at or below the hit point percent decides, so the steps have to run from
        // high to low. At 60 percent with steps 75, 50 and 25, the 50 step applies; if its attack
        // is 80, a sum of 110 becomes 88. Below the last step the sum stays whole.
        for (const StrengthStep& step : m_strength->steps) {
            if (step.percent <= hpPercent) {
                // A worn-down army strikes at the step's share: the sum times attack, over 100, in
                // integer arithmetic (sum x attack / 100; reading attack / 100 first would leave
                // only 0 or 1).
                percent = percent * step.attack / 100;
                break;
            }
        }
    }
    return percent;
}

int CUnitArmy::GetDefense() const
{
    // At sea under transport both the base defence and the technology bonus are those of the
    // transport, while the level's defence stays the army's own.
    const ArmySetting& setting = EffectiveSetting();
    long long defense = setting.defense + m_levelSetting->defense;
    if (m_owner)
        defense += m_owner->GetTechnology().GetAddDefense(setting);
    if (IsAtSea())
        defense += SumGeneralAuras(kAuraSeaDefense);
    return int(defense * GetDefensePercent() / 100);
}

int CUnitArmy::GetDefensePercent() const
{
    // Morale -1 costs no defence; only -2 and confusion lower it, to 90 and 80.
    int percent = m_effectiveMorale == -2 ? 90 : m_effectiveMorale == kConfusion ? 80 : 100;
    percent += CountryTechValue(kTechDefensePercent, EffectiveType());
    if (m_general)
        percent += m_general->GetAddDefense();
    return percent;
}

int CUnitArmy::GetDodge(const CUnitArmy& attacker) const
{
    if (!m_area)
        return 0;
    // The terrain under this army is judged by what attacks it; an attacker at sea counts as navy
    // whatever its own type.
    const int category = attacker.IsAtSea() ? NAVY : attacker.GetType();
    int dodge = m_area->GetTerrainPenalty(category);
    if (IsInfantry() && !IsAtSea() && m_general) {
        if (const BuffSetting* skill = m_general->FindSkillBuff(kSkillInfantryDodge))
            dodge += skill->chance;
    }
    return dodge;
}

int CUnitArmy::GetCritChance() const
{
    if (!m_general)
        return kBaseCritChance;
    return kBaseCritChance + m_general->GetCritChanceBonus(IsAtSea() ? NAVY : GetType());
}

int CUnitArmy::GetCritDamage() const
{
    return kBaseCritDamage + (m_general ? m_general->GetCritDamageBonus() : 0);
}

// The steps depend on their order: movement is restored before chaos may take it away, and the
// maximum hit points are refreshed before damage over time is taken from them. A structure
// finished in this call returns early, so chaos, damage, morale and the AI schedule wait for its
// next turn.
void CUnitArmy::BeginTurn()
{
    ++m_roundsLived;
    m_movement = GetMobility(IsAtSea());
    RefreshMaxHP();
    m_acted = false;
    m_extraActionUsed = false;
    // The countdown runs for every type, but only reaching 0 on type 6 or 7 finishes a building.
    if (m_constructionRounds > 0 && --m_constructionRounds == 0 && IsTypeSixOrSeven()) {
        // The structure is finished: it stands as a building from now on.
        CUnitBuilding* building = m_area ? m_area->GetBuilding() : nullptr;
        if (building) {
            building->SetUnderConstruction(false);
            if (building->GetType() == CUnitBuilding::TYPE_WONDER && m_owner)
                m_owner->SetFlag(CUnitCountry::FLAG_WONDER_BUILT, true);
        }
        return;
    }
    if (m_chaosRounds > 0) {
        m_acted = true;
        m_movement = 0;
        m_movementBonus = 0;
    }
    if (m_dotRounds > 0) {
        // With a maximum of 300 and 10 percent the loss is 30: an army at 100 keeps 70, one at 25
        // keeps 1. The rounds are counted down in EndTurn.
        const int loss = int(static_cast<long long>(m_maxHp) * m_dotPercent / 100);
        // Damage over time weakens but never destroys.
        m_hp = loss < m_hp ? m_hp - loss : 1;
        NotifySoldierCount(true);
    }
    // Rounds of 0 mean the morale has no time limit; it stays until something sets it anew.
    if (m_moraleRounds > 0 && --m_moraleRounds == 0)
        m_morale = 0;
    ApplyAISchedule();
    // Runs last so that morale which has just expired reaches the effective value and the view.
    RefreshMorale();
}

// Lets the schedule for the army's AI config act on the round just begun. m_roundsLived was
// already raised, so a new army's first turn is round 1.
void CUnitArmy::ApplyAISchedule()
{
    if (m_aiConfigId < 1 || !m_area || !m_area->GetMap())
        return;
    const CEntityArmyAIConfig* schedules = m_area->GetMap()->GetHooks().armyAI;
    if (const CArmyAIConfig* config = schedules ? schedules->FindConfig(m_aiConfigId) : nullptr)
        config->ApplyRound(m_roundsLived, *this);
}

// Fire burns before the healing feature works, so an army at 20 falls to 1 and heals from there.
// The rounds of the fire are not counted here but in CountDownBurning.
void CUnitArmy::EndTurn()
{
    BurnDamage(m_burning);
    if (const BuffSetting* heal = FindFeatureBuff(kBuffHealAtTurnEnd, true))
        HealPercent(heal->damageNum);
    if (m_chaosRounds > 0)
        --m_chaosRounds;
    if (m_dotRounds > 0 && --m_dotRounds == 0) {
        m_dotPercent = 0;
        m_dotKind = 0;
    }
    m_acted = true;
    m_cardMarked = false;
    m_moveStep = 0;
    m_pathLength = 0;
    // Movement and its bonus go together, or the bonus would be added again by GetMobility next
    // turn.
    m_movement = 0;
    m_movementBonus = 0;
}

void CUnitArmy::LoadGeneral(const Record& record)
{
    const uint8_t* r = record.data();
    const int generalId = GetI16(r, kGeneralId);
    if (generalId <= 0)
        return;
    // For a corps general the record gives only the id; ranks, skills and equipment are those the
    // corps holds, not the bytes saved beside it.
    if (r[kFlags] & kFlagCorpsGeneral) {
        ICorps* corps = m_owner ? m_owner->GetOwnerCorps() : nullptr;
        if (corps)
            LinkGeneral(corps->FindGeneral(generalId));
        return;
    }
    const GeneralSetting* setting = m_context->GetSettings().GetGeneralSetting(generalId);
    if (!setting)
        return;
    auto general = std::make_unique<CGeneral>(*m_context);
    if (!general->Init(generalId, GetI8(r, kMilitaryRank), GetI8(r, kNobilityRank))) {
        LogWarning("Army record of area %d: general %d has no military rank %d or nobility %d", GetI16(r, 0),
                   generalId, GetI8(r, kMilitaryRank), GetI8(r, kNobilityRank));
        return;
    }
    for (int index = 0; index < CGeneral::MAX_SKILLS; ++index) {
        int level = GetI8(r, kSkillLevels + index);
        // A level below 1 falls back to 1 for skills the setting has and to 0 beyond them: with
        // three skills, indexes 0 to 2 become 1 and the rest 0.
        if (level < 1)
            level = index < int(setting->skills.size()) ? 1 : 0;
        general->SetSkillLevel(index, level);
    }
    for (int slot = 0; slot < CGeneral::EQUIPMENT_SLOTS; ++slot) {
        const int id = GetI16(r, kEquipment + 2 * slot);
        // Equipment without a setting costs only that slot; the general is still linked.
        if (id > 0 && !general->SetEquipmentById(slot, id))
            LogWarning("Army record of area %d: general %d leaves equipment %d without setting", GetI16(r, 0),
                       generalId, id);
    }
    m_battleGeneral = std::move(general);
    LinkGeneral(m_battleGeneral.get());
}

// Every check comes before the first change, so a refused record leaves the army as it was. After
// that the fields are copied, and the derived values are refreshed at the end, once the general,
// strength and level they depend on are in place.
bool CUnitArmy::LoadRecord(const Record& record)
{
    const uint8_t* r = record.data();
    const int level = GetI8(r, kLevel);
    if (!m_context->GetSettings().GetArmyLevelSetting(GetType(), level)) {
        LogError("Army record of area %d: army type %d has no level %d", GetI16(r, 0), GetType(), level);
        return false;
    }
    // Hit points scale with the maximum and morale picks the combat percents: values outside
    // their ranges cannot come from a game that was saved.
    const int hp = GetI16(r, kHP);
    const int maxHp = GetI16(r, kMaxHP);
    if (hp < 0 || maxHp < 0 || hp > maxHp) {
        LogError("Army record of area %d: hit points %d of %d", GetI16(r, 0), hp, maxHp);
        return false;
    }
    const int morale = GetI8(r, kMorale);
    if (morale < kMinMorale || morale > kMaxMorale) {
        LogError("Army record of area %d: morale %d is outside %d..%d", GetI16(r, 0), morale, kMinMorale, kMaxMorale);
        return false;
    }
    const int strength = GetI16(r, kStrengthPercent);
    if (strength < 0) {
        LogError("Army record of area %d: strength %d percent", GetI16(r, 0), strength);
        return false;
    }
    RemoveGeneral(false);
    LoadGeneral(record);
    m_roundsLived = GetI16(r, kRoundsLived);
    m_exp = GetI16(r, kExp);
    // Written directly because SetStrengthPercent would refresh the maximum while the old hit
    // points are still in place.
    m_strengthPercent = strength;
    // The saved pair carries the share of health, not the final numbers: 150 of 300 becomes 200
    // when RefreshMaxHP now works out 400.
    m_hp = hp;
    m_maxHp = maxHp;
    m_movement = std::max<int>(GetI8(r, kMovement), 0);
    m_movementBonus = GetI8(r, kMovementBonus);
    m_pathLength = GetI8(r, kPathLength);
    m_morale = morale;
    m_moraleRounds = GetI8(r, kMoraleRounds);
    m_direction = GetU8(r, kDirection);
    const uint8_t flags = r[kFlags];
    m_acted = flags & kFlagActed;
    m_attackAllowed = !(flags & kFlagAttackNotAllowed);
    m_shield = flags & kFlagShield;
    m_extraActionUsed = flags & kFlagExtraActionUsed;
    m_cardMarked = flags & kFlagCardMarked;
    m_dotKind = flags & kFlagDotKind ? 1 : 0;
    m_roleCode = GetI8(r, kRoleCode);
    m_deathTrigger = GetI8(r, kDeathTrigger);
    m_aiPriority = GetI8(r, kAIPriority);
    m_aiMode = GetU8(r, kAIMode);
    m_aiSeaMode = GetU8(r, kAISeaMode);
    m_aiTargetArea = GetI16(r, kAITargetArea);
    SetAIConfig(GetU16(r, kAIConfig));
    m_constructionRounds = GetU8(r, kConstructionRounds);
    m_chaosRounds = GetU8(r, kChaosRounds);
    m_dotRounds = GetU8(r, kDotRounds);
    m_dotPercent = GetU8(r, kDotPercent);
    m_aiRange = GetU8(r, kAIRange);
    // One byte holds two values, the burning state in the low two bits and the country in the
    // upper six. 22 gives burning 22 & 3 = 2 and country 22 >> 2 = 5, so a country index above 63
    // does not fit.
    m_burning = GetU8(r, kBurning) & 0x03;
    m_burningCountry = GetU8(r, kBurning) >> 2;
    m_burningRounds = GetU8(r, kBurningRounds);
    // The level was checked at the top.
    const bool levelled = SetLevel(level);
    RK_ASSERT(levelled);
    RefreshMaxHP();
    RefreshMorale();
    // The building gets its construction state back from the rounds left; BeginTurn clears it when
    // they run out.
    if (m_constructionRounds > 0 && IsTypeSixOrSeven() && m_area && m_area->GetBuilding())
        m_area->GetBuilding()->SetUnderConstruction(true);
    NotifySoldierCount(false);
    return true;
}

// Saves the army as it stands before a walk: if its movement is already 0, the full mobility for
// the starting side, sea or land, is written instead.
void CUnitArmy::SaveWalkStartRecord(Record& record, bool startAtSea) const
{
    SaveRecord(record);
    if (m_movement == 0)
        PutU8(record.data(), kMovement, uint8_t(GetMobility(startAtSea)));
}

void CUnitArmy::SaveRecord(Record& record) const
{
    uint8_t* r = record.data();
    // Clears everything after the area id, so an army without a general leaves id 0 there, which
    // LoadGeneral reads as none.
    std::fill(record.begin() + kKind, record.end(), uint8_t(0));
    PutU8(r, kKind, uint8_t(m_setting->army));
    PutU8(r, kLevel, uint8_t(GetLevel()));
    PutU8(r, kMovementBonus, uint8_t(m_movementBonus));
    PutU8(r, kDirection, uint8_t(m_direction));
    PutU8(r, kMovement, uint8_t(m_movement));
    PutU8(r, kConstructionRounds, uint8_t(m_constructionRounds));
    PutU16(r, kExp, uint16_t(m_exp));
    PutU16(r, kStrengthPercent, uint16_t(m_strengthPercent));
    PutU16(r, kHP, uint16_t(m_hp));
    PutU16(r, kMaxHP, uint16_t(m_maxHp));
    uint8_t flags = 0;
    if (m_general) {
        PutU16(r, kGeneralId, uint16_t(m_general->GetId()));
        // The military rank is stored by id and the nobility rank by level, the two forms that
        // LoadGeneral hands to CGeneral::Init. A missing rank becomes 0.
        PutU8(r, kMilitaryRank, uint8_t(m_general->GetMilitaryRank() ? m_general->GetMilitaryRank()->id : 0));
        PutU8(r, kNobilityRank, uint8_t(m_general->GetNobilityRank() ? m_general->GetNobilityRank()->level : 0));
        for (int slot = 0; slot < CGeneral::EQUIPMENT_SLOTS; ++slot)
            PutU16(r, kEquipment + 2 * slot, uint16_t(m_general->GetEquipmentId(slot)));
        for (int index = 0; index < CGeneral::MAX_SKILLS; ++index)
            PutU8(r, kSkillLevels + index, uint8_t(m_general->GetSkillLevelByIndex(index, false)));
        if (m_general->GetCorps())
            flags |= kFlagCorpsGeneral;
    }
    PutU8(r, kPathLength, uint8_t(m_pathLength));
    PutU8(r, kRoleCode, uint8_t(m_roleCode));
    PutU8(r, kAIMode, uint8_t(m_aiMode));
    PutU8(r, kAISeaMode, uint8_t(m_aiSeaMode));
    PutU8(r, kAIPriority, uint8_t(m_aiPriority));
    PutU16(r, kAITargetArea, uint16_t(m_aiTargetArea));
    PutU16(r, kAIConfig, uint16_t(m_aiConfigId));
    // The country moves up two bits to leave room for the burning state, the reverse of the split
    // in LoadRecord.
    PutU8(r, kBurning, uint8_t((m_burning & 0x03) | (m_burningCountry << 2)));
    PutU8(r, kBurningRounds, uint8_t(m_burningRounds));
    PutU16(r, kRoundsLived, uint16_t(m_roundsLived));
    PutU8(r, kMorale, uint8_t(m_morale));
    PutU8(r, kMoraleRounds, uint8_t(m_moraleRounds));
    PutU8(r, kDeathTrigger, uint8_t(m_deathTrigger));
    if (m_acted)
        flags |= kFlagActed;
    if (!m_attackAllowed)
        flags |= kFlagAttackNotAllowed;
    if (m_shield)
        flags |= kFlagShield;
    if (m_extraActionUsed)
        flags |= kFlagExtraActionUsed;
    if (m_cardMarked)
        flags |= kFlagCardMarked;
    if (m_dotKind == 1)
        flags |= kFlagDotKind;
    // Written after the general block and the state checks, since both add bits to it.
    PutU8(r, kFlags, flags);
    PutU8(r, kAIRange, uint8_t(m_aiRange));
    PutU8(r, kChaosRounds, uint8_t(m_chaosRounds));
    PutU8(r, kDotRounds, uint8_t(m_dotRounds));
    PutU8(r, kDotPercent, uint8_t(m_dotPercent));
}
