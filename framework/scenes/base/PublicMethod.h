#pragma once

#include <string>
#include <utility>
#include <vector>

class CElement;
class CKernel;
class CRepeater;
class CSceneBase;

// What many screens share: the way into a battle, the progression's navigation and rewards, the
// reward lists, the tips of the unit panels, and handlers of buttons several screens carry.

using RewardList = std::vector<std::pair<int, int>>; // (item type, count)
// The types of a reward list that are values, not items.
constexpr int kRewardGoldType = 101;
constexpr int kRewardMedalType = 102;

// The one way into a battle: the battle's mode, its id and whether it starts anew (2 continues
// the save named by "LoadFileName"), then the battle screen through the loading form.
void StartBattle(CKernel* kernel, int mode, int ident, int newGame, const std::string& targetPlayer);
// Opens "SceneClaim" with the version reward when the progression grants one, once the
// headquarters holding it is written.
void ClaimVersionReward(CKernel* kernel);
// Switches to the screen of the current tutorial when that tutorial must be played; false when
// there is none (or its row is missing or names no screen that can open, which is logged).
bool GotoProgressScene(CKernel* kernel);

// One item per (type, count), tagged with the type: gold (101) and medals (102) as values with
// their icons, anything else as an item cell. Items of a type the settings do not know are
// logged and left out.
void FillRewardRepeater(CKernel* kernel, CRepeater* repeater, const RewardList& rewards);

// Tips of the unit panels (notify code 0 handlers of their tip buttons).
void ShowFeatTip(CKernel* kernel, CElement* sender, CSceneBase* scene);
void ShowUnitAttributeTip(CKernel* kernel, CElement* sender, CSceneBase* scene);
void ShowCombatTypeTip(CKernel* kernel, CElement* sender, CSceneBase* scene);

// Navigation: the shop, the general bank, the princesses, the technologies and the item bank
// (these four slide in over the screen that registered them), and the close of that screen.
void GuiEvent_OpenPurchase(CKernel* kernel, CElement* sender, CSceneBase* scene);
void GuiEvent_OpenGeneralBank(CKernel* kernel, CElement* sender, CSceneBase* scene);
void GuiEvent_OpenPrincess(CKernel* kernel, CElement* sender, CSceneBase* scene);
void GuiEvent_OpenTechnique(CKernel* kernel, CElement* sender, CSceneBase* scene);
void GuiEvent_OpenItemBank(CKernel* kernel, CElement* sender, CSceneBase* scene);
void GuiEvent_CloseScene(CKernel* kernel, CElement* sender, CSceneBase* scene);

// The scene event the technology screen fires once nothing is left to research.
constexpr const char* kEventCloseBlink = "EventCloseBlink";
// Whether any technology of the player's corps can be researched now: unlocked and paid for.
bool HasUpgradableTech(CKernel* kernel);
// The technology button's reminder blinks while something can be researched, else it is hidden;
// nothing while the button itself is not shown.
void ShowTechReminder(CKernel* kernel, CElement* techButton, CElement* reminder);

// Starts a dialogue of the general on "SceneTalk" (found open or opened). Nothing for general 0;
// a general without a settings row is logged and no dialogue starts.
void ShowDialogue(CKernel* kernel, const std::vector<int>& dialogueIds, int generalId);
