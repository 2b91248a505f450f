#pragma once

#include <string>
#include <vector>

class CElement;
class CGeneral;
class CEntityBattle;
class CKernel;
class CUnitCountry;
struct GeneralSetting;
struct StarCondition;

// The panels the battle's pop-ups share: the victory conditions of the running battle, a
// general's photo and name plate, a country's flag header, resource costs and a unit's feats.
// Each fills the controls it finds inside the element given and leaves missing ones alone; a
// settings row the panel needs that is missing is logged and that part stays empty.

// Stage kinds as the battle's panels tell them apart.
constexpr int STAGE_KIND_CHALLENGE = 3;
constexpr int STAGE_KIND_TWO_PLAYER = 5;
constexpr int STAGE_KIND_CONQUEST = 6;
constexpr int STAGE_KIND_TEST = 7;
// The victory type of a battle the player wins by holding out for its rounds.
constexpr int VICTORY_TYPE_HOLD_OUT = 4;

// The kernel's running battle (entity "Battle"); null when there is none.
CEntityBattle* FindBattle(CKernel* kernel);
// The running battle's player's country; null without a battle or in one the computer plays alone.
CUnitCountry* FindPlayerCountry(CKernel* kernel);

// The kind of stage the battle is, as its panels show it: 6 conquest, 7 test battle, else the
// stage's type (1 without a stage row); the test battle of a hold-out victory counts as a
// challenge (3).
int BattleStageKind(const CEntityBattle& battle);

// The victory conditions of the battle for the stage kind: the rounds for one to three stars
// (kinds 1 and 7), the general it unlocks (2), the three star conditions with their progress
// (3), or the theme and flag of a conquest (6) or a two-player battle (5).
void GuiInit_StageVictoryRounds(CKernel* kernel, CElement* panel, int stageKind, CEntityBattle* battle);

// The text of a star condition, e.g. "Destroy 3 enemy armies".
std::string StarConditionText(CKernel* kernel, const StarCondition& condition);

// The photo, military and nobility rank and stars of a general as its settings describe it.
void UpdateGeneralPhoto(CKernel* kernel, CElement* image, const GeneralSetting* general);
// The same for a general of the battle, from his own ranks.
void UpdateGeneralPhoto(CElement* image, const CGeneral& general);
// The name plate of a general by quality; null shows the plain plate without a name.
void SetGeneralNameCard(CKernel* kernel, CElement* plate, const GeneralSetting* general);

// The text key of a country's name.
std::string CountryNameKey(const CUnitCountry& country);
// A country's flag, name and conquest stars.
void SetCountryHeader(CKernel* kernel, CElement* panel, const CUnitCountry& country);
// The header and the flag of the country's camp.
void SetCountryCampFlag(CKernel* kernel, CElement* panel, const CUnitCountry& country);

// The three costs, each hidden when nothing, red when the battle's stock does not cover it.
void SetResourceCost(CKernel* kernel, CElement* panel, int material, int industry, int knowledge);

// The first two feats of a unit as tip buttons tagged with the feat id.
void SetUnitFeats(CElement* panel, const std::vector<int>& featIds);
// The header, the rounds until the country enters the war, its camp flag and, for the camps that
// may join the war, the war-entry bar coloured by the country's relation to the reference one.
void SetCountryRoundInfo(CKernel* kernel, CElement* panel, const CUnitCountry& country, const CUnitCountry& reference);

struct ArmySetting;

// A unit's battle values as the country would field it, its technologies and country
// technologies counted in: defence, mobility (none for type 5), range, attack, hit points, the
// attack and defence types as tip buttons, and its feats.
void SetBattleUnitInfo(CElement* panel, const ArmySetting& army, const CUnitCountry& country);
