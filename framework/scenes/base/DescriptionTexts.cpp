/*
 * Turns rows of the settings into readable descriptions. Each function builds a text key from the
 * row's type or id, picks the figures that text needs and passes both to DescribeText, which
 * fetches the text and puts the figures in. The label functions then write the result to a
 * control.
 */
#include "framework/scenes/base/DescriptionTexts.h"

#include "framework/data/DataSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <initializer_list>

// The position in the list decides the placeholder: with {30, 50, 2}, "{0}" becomes 30, "{1}" 50
// and "{2}" 2. Reordering a caller's list would therefore put wrong figures into the texts.
std::string DescribeText(CKernel* kernel, const std::string& key, std::initializer_list<int> values)
{
    CVarSet args;
    for (int value : values)
        args.AddInt(value);
    return ParseParamString(kernel->GetText(key.c_str()), args);
}

namespace {

// Null when the skill has no buffs; both callers test for it before they read a figure.
const BuffSetting* FirstBuff(const SkillSetting& skill)
{
    return skill.buffSettingVec.empty() ? nullptr : skill.buffSettingVec.front();
}

} // namespace

std::string FormatBuffDesc(CKernel* kernel, const BuffSetting& buff)
{
    // The key comes from the type, so buffs of one type share a text and differ in their figures:
    // type 7 uses "buff_desc_7".
    return DescribeText(kernel, FormatString("buff_desc_%d", buff.type),
                    {buff.count, buff.chance, buff.damageType, buff.damageNum, buff.attackNum, buff.range, buff.round,
                     buff.friendly});
}

void SetSkillDescLabel(CKernel* kernel, CElement* label, const SkillSetting& skill)
{
    auto* control = dynamic_cast<CLabel*>(label);
    if (!control)
        return;
    // Set before the buff is looked up, so a skill without a buff still leaves the label aligned
    // left, with its old text.
    control->SetHTextAlign(GUI_ALIGN_LEFT);
    const BuffSetting* buff = FirstBuff(skill);
    if (!buff) {
        LogError("the skill %d has no buff to describe", skill.id);
        return;
    }
    control->SetString(
        DescribeText(kernel, FormatString("skill_desc_%d", skill.type), {buff->damageNum, buff->chance, buff->range}));
}

void SetPrincessDescLabel(CKernel* kernel, CElement* label, const PrincessSetting& princess)
{
    // Each step passes null on to the next, so missing settings, an unknown skill and a skill
    // without buffs all end in the one error below.
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const SkillSetting* skill = data ? data->GetSkillSetting(princess.skillId) : nullptr;
    const BuffSetting* buff = skill ? FirstBuff(*skill) : nullptr;
    if (!buff) {
        LogError("the princess %d's gift (skill %d) has no buff in the settings to describe", princess.id,
                 princess.skillId);
        return;
    }
    SetLabelOf(label, DescribeText(kernel, FormatString("princess_desc_%d", princess.type),
                               {buff->damageNum, buff->attackNum, buff->range}));
}

void SetEquipDescLabel(CKernel* kernel, CElement* label, const EquipmentSetting& equipment)
{
    // Keyed by the equipment's id, not a type, so each piece has its own text.
    SetLabelOf(label, DescribeText(kernel, FormatString("equip_desc_%d", equipment.id),
                               {equipment.addBattleAbility, equipment.addExtendBattleAbility, equipment.addDefense,
                                equipment.addHp, equipment.extrasChance, equipment.recover, equipment.expAdd,
                                equipment.extras}));
}
