/*
 * Supplies the three numbers that ComputeDamage combines for a strike: the attack factor, the
 * second factor and the flat damage. The first gathers features, technology, wonders,
 * fortifications and the support of a city garrison; the second takes skills of both generals and
 * building auras; the third adds up skill values of the striker's general. The first two can draw
 * from the game generator, for breaking a fortification and for evasion, so an estimate must go
 * through GetExpectedAttackFactor instead.
 */
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// Feature buffs of the armies.
constexpr int kBuffCounterOnCavalry = 11;
constexpr int kBuffDamageTaken = 13;
constexpr int kBuffAgainstStationary = 14;
constexpr int kBuffOwnDamage = 31;
constexpr int kBuffCityGarrisonSupport = 100;
// Fortification buffs: against cavalry, infantry and artillery attackers; from a fortified area
// against targets at sea.
constexpr int kFortAgainstCavalry = 22;
constexpr int kFortAgainstInfantry = 23;
constexpr int kFortAgainstSea = 24;
constexpr int kFortAgainstArtillery = 25;
// The general's skills that break through those fortifications.
constexpr int kSkillBreakCavalry = 76;
constexpr int kSkillBreakInfantry = 68;
constexpr int kSkillBreakArtillery = 83;
// Country technology effects.
constexpr int kTechDamageDealt = 30;
// Equal to kWonderStationaryProtection by number, but looked up among technology effects, while
// that one is matched against wonder buffs.
constexpr int kTechStationaryProtection = 37;
// Wonder buffs.
constexpr int kWonderStationaryProtection = 37;
constexpr int kWonderArtillery = 47;
constexpr int kWonderCavalryProtection = 50;
constexpr int kWonderArtilleryOnDefense = 52;
constexpr int kWonderFortification = 55;
// The general's skills.
constexpr int kSkillLandArmyAtSea = 57;
constexpr int kSkillLongRangeProtection = 62;
constexpr int kSkillStrikeBackDamage = 63;
constexpr int kSkillLandEvasion = 65;
constexpr int kSkillInfantry = 66;
constexpr int kSkillInfantryOnCavalry = 70;
constexpr int kSkillInfantryOnStationary = 71;
constexpr int kSkillCavalry = 74;
constexpr int kSkillCavalryOnInfantry = 78;
constexpr int kSkillCavalryCharge = 79;
constexpr int kSkillArtillery = 81;
constexpr int kSkillArtilleryOnStationary = 85;
constexpr int kSkillAtSea = 87;
constexpr int kSkillSeaEvasion = 90;
// Princess auras of buildings: protection of the struck area, strength of the striker's.
constexpr int kAuraProtection = 92;
constexpr int kAuraStrength = 93;
// A cavalry charge gains 2 percent per step walked, up to this many steps.
constexpr int kChargeSteps = 6;

// 20 gives 0.8, and a negative percent raises the damage: -10 gives 1.1.
float Reduced(int percent)
{
    return float(100 - percent) / 100.0f;
}

float Raised(int percent)
{
    return float(100 + percent) / 100.0f;
}

const BuffSetting* WonderBuff(const CUnitArmy& army)
{
    return army.GetOwner() ? army.GetOwner()->GetActiveWonderEffect() : nullptr;
}

// Covers null as well, so after a true answer the wonder's fields can be read.
bool WonderIs(const BuffSetting* wonder, int type)
{
    return wonder && wonder->type == type;
}

// Every buff of the skills of the army's general, in skill order. The factors are asked for every
// strike and for every attack the computer players weigh, so no list is made.
template <typename Visit> void ForEachSkillBuff(const CUnitArmy& army, Visit&& visit)
{
    const CGeneral* general = army.GetGeneral();
    if (!general)
        return;
    for (int index = 0; index < general->GetSkillCount(); ++index) {
        if (const SkillSetting* skill = general->GetCountedSkill(index)) {
            for (const BuffSetting* buff : skill->buffSettingVec) {
                if (buff)
                    visit(*buff);
            }
        }
    }
}

// Every feature buff of the army (sea aware), in setting order.
template <typename Visit> void ForEachFeatureBuff(const CUnitArmy& army, Visit&& visit)
{
    for (const BuffSetting* buff : army.GetFeatureBuffs(true)) {
        if (buff)
            visit(*buff);
    }
}

} // namespace

int CEntityFight::FortificationValue(const CUnitArea& area, const CUnitCountry* owner, int& buffType) const
{
    // 0 means no fortification and matches none of the kinds that AttackFactor compares with.
    buffType = 0;
    const FortificationSetting* fortification =
        owner ? owner->GetContext().GetSettings().GetFortificationSetting(area.GetFortificationId()) : nullptr;
    if (!fortification || !fortification->buff)
        return 0;
    buffType = fortification->buff->type;
    int value = owner->GetBuffValue(*fortification);
    // The wonder's share is cut to whole numbers: a value of 15 with 50 percent gains 7 and
    // becomes 22.
    if (const BuffSetting* wonder = owner->GetActiveWonderEffect(); WonderIs(wonder, kWonderFortification))
        value += value * wonder->damageNum / 100;
    return value;
}

float CEntityFight::GetAttackFactor(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack,
                                    int& offensiveProc)
{
    return AttackFactor(striker, target, strikeBack, &offensiveProc);
}

float CEntityFight::GetExpectedAttackFactor(const CUnitArmy* striker, const CUnitArmy* target) const
{
    // The null proc keeps AttackFactor from rolling, and false leaves out the bonus that needs a
    // strike back.
    return AttackFactor(striker, target, false, nullptr);
}

// Reductions multiply f one by one, while bonuses are added up in sum and applied once at the end.
// A base of 120 percent, a reduction of 20 and bonuses of 10 and 20 give 1.2 * 0.8 * 1.3 = 1.248.
float CEntityFight::AttackFactor(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack,
                                 int* offensiveProc) const
{
    if (!striker || !target)
        return 1.0f;
    const CUnitArmy& s = *striker;
    const CUnitArmy& t = *target;
    const CSettingsTables& settings = s.GetContext().GetSettings();
    float f = float(settings.GetDamagePercent(s.GetAttackMode(), t.GetDefenseMode())) / 100.0f;
    float sum = 0.0f;

    ForEachFeatureBuff(s, [&](const BuffSetting& buff) {
        if (buff.type == kBuffOwnDamage)
            f *= Reduced(buff.damageNum);
        else if (buff.type == kBuffAgainstStationary && t.IsStationaryType())
            sum += float(buff.damageNum) / 100.0f;
        else if (buff.type == kBuffCounterOnCavalry && strikeBack && t.IsCavalry() && !t.IsAtSea())
            sum += float(buff.damageNum) / 100.0f;
    });
    ForEachFeatureBuff(t, [&](const BuffSetting& buff) {
        if (buff.type == kBuffDamageTaken)
            f *= Reduced(buff.damageNum);
    });
    // The effect is looked up by the striker's type and skipped while it is transported at sea. It
    // passes through Reduced, so a negative value means more damage.
    if (!s.IsTransportedAtSea() && s.GetOwner())
        f *= Reduced(s.GetOwner()->GetCountryTech().GetEffectValue(kTechDamageDealt, s.GetType()));
    if (t.IsStationaryType() && t.GetOwner())
        f *= Reduced(t.GetOwner()->GetCountryTech().GetEffectValue(kTechStationaryProtection, 0));

    const BuffSetting* strikerWonder = WonderBuff(s);
    if (s.IsArtillery() && (WonderIs(strikerWonder, kWonderArtillery) ||
                            (WonderIs(strikerWonder, kWonderArtilleryOnDefense) && t.IsDefenseType())))
        sum += float(strikerWonder->damageNum) / 100.0f;
    const BuffSetting* targetWonder = WonderBuff(t);
    if ((WonderIs(targetWonder, kWonderStationaryProtection) && t.IsStationaryType()) ||
        (WonderIs(targetWonder, kWonderCavalryProtection) && t.IsCavalry()))
        f *= Reduced(targetWonder->damageNum);

    int fortType = 0;
    if (s.GetArea()) {
        const int value = FortificationValue(*s.GetArea(), s.GetOwner(), fortType);
        if (fortType == kFortAgainstSea && t.IsAtSea())
            sum += float(value) / 100.0f;
    }
    // Against a striker at sea the target's fortification neither reduces the damage nor causes a
    // roll.
    if (t.GetArea() && !s.IsAtSea()) {
        const int value = FortificationValue(*t.GetArea(), t.GetOwner(), fortType);
        // Stays 0 unless the fortification is the kind that works against this striker's type, so
        // it also tells whether there is a reduction to apply.
        int breakSkill = 0;
        if (fortType == kFortAgainstArtillery && s.IsArtillery())
            breakSkill = kSkillBreakArtillery;
        else if (fortType == kFortAgainstInfantry && s.IsInfantry())
            breakSkill = kSkillBreakInfantry;
        else if (fortType == kFortAgainstCavalry && s.IsCavalry())
            breakSkill = kSkillBreakCavalry;
        if (breakSkill != 0) {
            const BuffSetting* skill = s.GetGeneral() ? s.GetGeneral()->FindSkillBuff(breakSkill) : nullptr;
            // The roll stands last in the test, so without the skill or a proc to write to, no
            // number is drawn and the fortification holds. A value of 30 then leaves 0.7 of the
            // damage; a skill that fires removes the whole reduction.
            if (skill && offensiveProc && GameRand(100) < skill->chance)
                *offensiveProc = breakSkill;
            else
                f *= Reduced(value);
        }
    }

    const CUnitBuilding* building = s.GetArea() ? s.GetArea()->GetBuilding() : nullptr;
    if (building && building->GetType() == CUnitBuilding::TYPE_CITY) {
        // The garrison supports whoever strikes from its city, so a defender striking back from
        // there gains too. A garrison in chaos gives nothing.
        const CUnitArmy* garrison = s.GetArea()->GetLiveCityGarrison();
        if (garrison && garrison->GetChaosRounds() < 1) {
            if (const BuffSetting* support = garrison->FindFeatureBuff(kBuffCityGarrisonSupport, false))
                sum += float(support->damageNum) / 100.0f;
        }
    }
    return f * (1.0f + sum);
}

// Everything here multiplies, so two raises of 10 percent give 1.21. Evasion is rolled on each
// call, which moves the game generator on.
float CEntityFight::GetSecondFactor(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack,
                                    int& defensiveProc)
{
    if (!striker || !target)
        return 1.0f;
    const CUnitArmy& s = *striker;
    const CUnitArmy& t = *target;
    float x = 1.0f;
    ForEachSkillBuff(s, [&](const BuffSetting& buff) {
        // With a damageNum of 10 and 8 steps walked, 6 steps count: 10 + 12 gives a factor of
        // 1.22.
        if (buff.type == kSkillCavalryCharge && !strikeBack && s.IsCavalry() && !s.IsAtSea())
            x *= Raised(buff.damageNum + 2 * std::min(s.GetPathLength(), kChargeSteps));
        else if (buff.type == kSkillLandArmyAtSea && s.IsAtSea() && !s.IsNavy())
            x *= Raised(buff.damageNum);
    });
    ForEachSkillBuff(t, [&](const BuffSetting& buff) {
        const bool evasion =
            (buff.type == kSkillSeaEvasion && t.IsAtSea()) || (buff.type == kSkillLandEvasion && !t.IsAtSea());
        if (evasion) {
            // Each fitting evasion buff rolls for itself. If two fire, both reduce x and
            // defensiveProc keeps the later one.
            if (GameRand(100) < buff.chance) {
                defensiveProc = buff.type;
                x *= Reduced(buff.damageNum);
            }
        } else if (buff.type == kSkillLongRangeProtection && s.GetMaxRange() >= 2) {
            // Goes by the striker's longest range, not by the distance of this strike, so an army
            // with range 2 is weakened even against a neighbour.
            x *= Reduced(buff.damageNum);
        }
    });
    // Emptied outside the area test: for a striker without an area, the loop below would otherwise
    // run over buffs left from an earlier strike.
    m_auras.clear();
    if (s.GetArea())
        s.GetArea()->CollectBuildingAuras(kAuraStrength, m_auras);
    for (const BuffSetting* aura : m_auras)
        x *= Raised(aura->damageNum);
    // Emptied again, or the striker's strength auras could be read as protection of the target.
    m_auras.clear();
    if (t.GetArea())
        t.GetArea()->CollectBuildingAuras(kAuraProtection, m_auras);
    for (const BuffSetting* aura : m_auras)
        x *= Reduced(aura->damageNum);
    return x;
}

int CEntityFight::GetFlatDamage(const CUnitArmy* striker, const CUnitArmy* target, bool strikeBack) const
{
    if (!striker || !target || !striker->GetGeneral())
        return 0;
    const CUnitArmy& s = *striker;
    const CUnitArmy& t = *target;
    const bool onLand = !s.IsAtSea();
    // Skills aimed at cavalry or infantry need both armies on land; those against stationary
    // targets ask it of the striker alone.
    const bool bothOnLand = onLand && !t.IsAtSea();
    int flat = 0;
    // Values of fitting skills add up: infantry with 5 from kSkillInfantry and 8 from
    // kSkillInfantryOnCavalry deals 13 to cavalry when both are on land.
    ForEachSkillBuff(s, [&](const BuffSetting& buff) {
        bool applies = false;
        switch (buff.type) {
        case kSkillStrikeBackDamage:
            applies = strikeBack;
            break;
        case kSkillInfantry:
            applies = s.IsInfantry() && onLand;
            break;
        case kSkillInfantryOnCavalry:
            applies = s.IsInfantry() && t.IsCavalry() && bothOnLand;
            break;
        case kSkillInfantryOnStationary:
            applies = s.IsInfantry() && t.IsStationaryType() && onLand;
            break;
        case kSkillCavalry:
            applies = s.IsCavalry() && onLand;
            break;
        case kSkillCavalryOnInfantry:
            applies = s.IsCavalry() && t.IsInfantry() && bothOnLand;
            break;
        case kSkillArtillery:
            applies = s.IsArtillery() && onLand;
            break;
        case kSkillArtilleryOnStationary:
            applies = s.IsArtillery() && t.IsStationaryType() && onLand;
            break;
        // Counts for a navy as well as for a land army at sea, while kSkillLandArmyAtSea in the
        // second factor leaves the navy out.
        case kSkillAtSea:
            applies = s.IsAtSea();
            break;
        default:
            break;
        }
        if (applies)
            flat += buff.damageNum;
    });
    return flat;
}
