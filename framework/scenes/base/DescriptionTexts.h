#pragma once

#include <initializer_list>
#include <string>

class CElement;
class CKernel;
struct BuffSetting;
struct EquipmentSetting;
struct PrincessSetting;
struct SkillSetting;

// The description texts of buffs, skills, princesses and equipment: the text of the row's
// description key with its values put in for "{0}", "{1}" and so on.

// The text of the key with the values put in for "{0}", "{1}" and so on.
std::string DescribeText(CKernel* kernel, const std::string& key, std::initializer_list<int> values);
std::string FormatBuffDesc(CKernel* kernel, const BuffSetting& buff);
// The skill's first buff's strength, chance and range; the label is aligned left.
void SetSkillDescLabel(CKernel* kernel, CElement* label, const SkillSetting& skill);
// The princess's gift: the first buff of her skill. A skill or buff the settings lack is logged
// and leaves the label as it is.
void SetPrincessDescLabel(CKernel* kernel, CElement* label, const PrincessSetting& princess);
void SetEquipDescLabel(CKernel* kernel, CElement* label, const EquipmentSetting& equipment);
