/*
 * Helpers shared by many screens: starting a battle or the tutorial's next screen, paying the
 * version reward, filling reward lists, placing tips beside the control that was pressed, and
 * opening common screens. Most take the kernel and reach the settings, the progression or the
 * player's corps through it, giving up quietly or with a log line when one is absent. Tip handlers
 * read what to explain from the sender's tag or its parent's id, so the layouts must set these.
 * Battle parameters travel as named values in the kernel.
 */
#include "framework/scenes/base/PublicMethod.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/Technology.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/IScreenProgress.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/ITalkScene.h"
#include "framework/scenes/front/SceneClaim.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "framework/scenes/base/SceneTip.h"
#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/battlepopups/SceneVictory.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIAction.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <optional>
#include <string>

namespace {

// The top-left corner of a control, where tips are placed from.
std::pair<int, int> CornerOf(const CElement* control)
{
    // The casts drop the fraction: a corner at 10.7 gives 10.
    const GuiRect& rect = control->GetAbsoluteRect();
    return {static_cast<int>(rect.x), static_cast<int>(rect.y)};
}

CSceneBase* OpenTip(CKernel* kernel)
{
    return kernel->OpenScene("SceneTip", CVarSet());
}

// A reward type shows as an item when the settings know it as an item or an equipment.
bool IsKnownReward(const CDataSystem* data, int type)
{
    // Gold and medals are accepted before the settings are consulted, so they are shown even when
    // there are none.
    if (type == kRewardGoldType || type == kRewardMedalType)
        return true;
    return data && (data->GetItemSetting(type) || data->GetEquipmentSetting(type));
}

// The row's layout has one box for gold and medals and one for items. Just one of them is made
// visible, and only its controls are filled.
void FillRewardItem(CElement* item, int type, int count)
{
    const bool asset = type == kRewardGoldType || type == kRewardMedalType;
    ShowElement(item->FindChild("gbox_asset"), asset);
    ShowElement(item->FindChild("gbox_item"), !asset);
    const std::string number = std::to_string(count);
    if (asset) {
        if (auto* icon = dynamic_cast<CImage*>(item->FindChild("img_assetType")))
            icon->SetImage(type == kRewardGoldType ? "icon_gold.png" : "icon_res_medal.png");
        if (auto* value = dynamic_cast<CLabel*>(item->FindChild("lbl_assetValue")))
            value->SetString(number);
        return;
    }
    ShowElement(item->FindChild("img_item_frame"), true);
    ShowElement(item->FindChild("img_bg_num"), true);
    if (auto* value = dynamic_cast<CLabel*>(item->FindChild("lbl_item_num")))
        value->SetString(number);
    // Items the game has an icon for show it; the others their equipment picture.
    const char* icon = VictoryRewardIcon(type);
    // The icon's first character is read, so the pointer must not be null; an empty string means
    // no special icon. Type 12 without one shows "Equipment_12.png".
    if (auto* picture = dynamic_cast<CImage*>(item->FindChild("img_item")))
        picture->SetImage(*icon ? icon : FormatString("Equipment_%d.png", type));
    if (CElement* button = item->FindChild("btn_item")) {
        button->Show();
        // A handler that is given only the button can read the reward's type from here.
        button->SetTag(type);
    }
}

constexpr const char* kBattleScene = "SceneBattle";
constexpr int kNewBattle = 1;

// The tutorial the player is at; empty while no progression answers the screens.
std::optional<int> CurrentTutorialId(CKernel* kernel)
{
    // An empty result means there is no progression to ask, which differs from an id of 0 given by
    // the progression itself.
    if (const IScreenProgress* screens = CGame(*kernel).GetScreenProgress())
        return screens->GetCurrentTutorialId();
    LogInfo("the progression does not answer the screens yet");
    return std::nullopt;
}

void OpenAnimated(CKernel* kernel, CSceneBase* scene, const char* name)
{
    CSceneTmpForm::OpenSceneAnimated(kernel, name, scene, CVarSet());
}

} // namespace

void StartBattle(CKernel* kernel, int mode, int ident, int newGame, const std::string& targetPlayer)
{
    // The variables passed to ShowLoading are empty, so the battle's parameters go through the
    // kernel and must be set before the loading starts. All four are written each time, so a
    // battle without a target player does not inherit the last one's.
    kernel->SetInt("NewGame", newGame);
    kernel->SetInt("BattleMode", mode);
    kernel->SetInt("BattleIdent", ident);
    kernel->SetString("TargetPlayer", targetPlayer.c_str());
    kernel->ShowLoading("SceneBattle", CVarSet(), true);
}

void ClaimVersionReward(CKernel* kernel)
{
    IScreenProgress* progress = CGame(*kernel).GetScreenProgress();
    if (!progress) {
        LogInfo("no version reward: the progression does not answer the screens yet");
        return;
    }
    RewardList rewards;
    // When nothing is given, nothing is saved and no claim opens.
    if (!progress->GiveVersionReward(rewards))
        return;
    // Written at once, so that neither a restart nor another strategic map pays it again.
    SaveHeadquarters(kernel);
    LogInfo("version reward paid: %zu rewards shown in the claim", rewards.size());
    // The reward is paid and saved by now, so a claim screen that fails to open costs the player
    // only the display.
    auto* claim = dynamic_cast<CSceneClaim*>(kernel->OpenScene("SceneClaim", CVarSet()));
    if (!claim)
        return;
    claim->SetTitle("version_reward");
    claim->SetRewards(rewards);
}

// True means a change of screen was started. False means the caller stays in charge: no
// progression or settings, a tutorial id of 0, a missing row, a tutorial that is not mandatory, or
// a screen that was refused.
bool GotoProgressScene(CKernel* kernel)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const std::optional<int> current = CurrentTutorialId(kernel);
    if (!current || !data)
        return false;
    const int tutorialId = *current;
    if (tutorialId == 0)
        return false;
    const TutorialDef* tutorial = data->GetTutorialDef(tutorialId);
    if (!tutorial) {
        LogError("the tutorial %d has no row in the tutorial settings", tutorialId);
        return false;
    }
    if (!tutorial->mandatory)
        return false;
    // A battle tutorial is played on its stage, started anew.
    if (tutorial->scene == kBattleScene) {
        // The stage comes from the tutorial's row, and the empty target player clears any earlier
        // one.
        StartBattle(kernel, CEntityBattle::MODE_STAGE, tutorial->stageId, kNewBattle, "");
        return true;
    }
    // A screen that cannot open is refused (and logged) by the switch: the current one stays.
    return kernel->ShowLoading(tutorial->scene, CVarSet(), false);
}

void FillRewardRepeater(CKernel* kernel, CRepeater* repeater, const RewardList& rewards)
{
    if (!repeater)
        return;
    // Emptied first, so that filling the same list again replaces its rows and does not add to
    // them.
    repeater->SetItemCount(0);
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    for (const auto& [type, count] : rewards) {
        // Checked before a row is added, so a refused reward leaves no blank row and the rest are
        // still shown. A count of 0 passes and is shown as "0".
        if (!IsKnownReward(data, type) || count < 0) {
            LogError("a reward of %d of item %d is not shown: the settings have no such item", count, type);
            continue;
        }
        CRepeaterItem* item = repeater->AddItems(1);
        item->SetTag(type);
        FillRewardItem(item, type, count);
    }
}

void ShowFeatTip(CKernel* kernel, CElement* sender, CSceneBase*)
{
    // The sender's tag is the feat's id. A null sender counts as 0 and, like a tag of 0 or less,
    // opens no tip.
    const int featId = sender ? sender->GetTag() : 0;
    if (featId <= 0)
        return;
    const auto [x, y] = CornerOf(sender);
    const std::string title = FormatString("feat_name_%d", featId);
    const std::string text = FormatString("feat_desc_%d", featId);
    // The tip is placed from the sender's corner: one at (300, 400) gives a tip at (201, 240).
    CSceneTip::ShowTip2(OpenTip(kernel), title.c_str(), text.c_str(), x - 99, y - 160, true, true, 260, 160);
}

void ShowUnitAttributeTip(CKernel* kernel, CElement* sender, CSceneBase*)
{
    static const std::pair<const char*, const char*> kKeys[] = {{"group_hp", "unit_hp"},
                                                               {"group_atk", "unit_attack"},
                                                               {"group_range", "unit_range"},
                                                               {"group_def", "unit_defense"},
                                                               {"group_move", "unit_mobility"}};
    const CElement* group = sender ? sender->GetParent() : nullptr;
    if (!group)
        return;
    // The parent's id chooses the text, so a new attribute needs both a pair in the table and a
    // group of that id in the layout. A sender in another group opens nothing.
    for (const auto& [groupId, key] : kKeys) {
        if (group->GetId() != groupId)
            continue;
        const auto [x, y] = CornerOf(sender);
        CSceneTip::ShowTip1(OpenTip(kernel), key, x - 25, y - 45, true, 100, 40);
        return;
    }
}

void ShowCombatTypeTip(CKernel* kernel, CElement* sender, CSceneBase*)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!sender || !sender->GetParent() || !data)
        return;
    // The same handler serves both kinds of icon: the tag gives the type, and the parent's id
    // tells whether it is an attack or a defence type.
    const int type = sender->GetTag();
    // An attack type lists what it does to each defence; a defence type what each attack does to it.
    const bool attack = sender->GetParent()->GetId() == "group_atk_type";
    const std::string title = FormatString(attack ? "unit_atk_%d" : "unit_def_%d", type);
    std::string text;
    // A row for each mode of the other side that the damage table names: a fixed count would list
    // modes the game does not have and leave out some it has.
    for (int i : data->GetDamageModes(!attack)) {
        const std::string key = FormatString(attack ? "unit_def_%d_desc" : "unit_atk_%d_desc", i);
        // The attack type goes first in the look-up whichever side was pressed. Pressing attack 2
        // reads (2, 3) for defence 3, and pressing defence 3 reads (2, 3) for attack 2, so both
        // tips show the same figure.
        const int percent = attack ? data->GetDamagePercent(type, i) : data->GetDamagePercent(i, type);
        // The break goes in front of each line but the first, so the text does not end in an empty
        // line.
        if (!text.empty())
            text += '\n';
        text += kernel->FormatText(key.c_str(), percent);
    }
    const auto [x, y] = CornerOf(sender);
    CSceneTip::ShowTip2(OpenTip(kernel), title.c_str(), text.c_str(), x - 25, y - 45, true, false, 0, 0);
}

void GuiEvent_OpenPurchase(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->OpenScene("ScenePurchase", CVarSet());
}

void GuiEvent_OpenGeneralBank(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The scene that raised the event is passed on, because the animated opening works from it.
    OpenAnimated(kernel, scene, "SceneGeneralBank");
}

void GuiEvent_OpenPrincess(CKernel* kernel, CElement*, CSceneBase* scene)
{
    OpenAnimated(kernel, scene, "ScenePrincess");
}

void GuiEvent_OpenTechnique(CKernel* kernel, CElement*, CSceneBase* scene)
{
    OpenAnimated(kernel, scene, "SceneHQTechnique");
}

void GuiEvent_OpenItemBank(CKernel* kernel, CElement*, CSceneBase* scene)
{
    OpenAnimated(kernel, scene, "SceneItemBank");
}

void GuiEvent_CloseScene(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // Closes the instance it is handed and not a screen looked up by name.
    kernel->CloseSceneInstance(scene);
}

bool HasUpgradableTech(CKernel* kernel)
{
    const CCorps* corps = CGame(*kernel).GetPlayerCorps();
    const CTechnology* technology = corps ? corps->GetTechnology() : nullptr;
    if (!technology)
        return false;
    // One technology is enough, so the search stops at the first that may be upgraded and can also
    // be paid for. Without a corps or its technology the answer is no.
    for (int type = 0; type < CTechnology::TYPE_COUNT; ++type) {
        if (technology->CanUpgradeTech(type) && technology->CanAffordTech(type))
            return true;
    }
    return false;
}

void ShowTechReminder(CKernel* kernel, CElement* techButton, CElement* reminder)
{
    constexpr int kBlinkAlpha = 200;
    constexpr float kBlinkSeconds = 0.5f;
    // A button that is fully transparent leaves the reminder as it was, including a blink already
    // running.
    if (!techButton || !reminder || techButton->GetAlpha() <= 0)
        return;
    CGUIActionManager* actions = kernel->GetActionManager();
    // Removed before the decision below, so that a hidden reminder has no blink left and repeated
    // calls do not pile up several on one control.
    if (actions)
        actions->RemoveActionsFromTarget(reminder);
    if (!HasUpgradableTech(kernel)) {
        reminder->SetVisible(false);
        return;
    }
    // An earlier call may have hidden it. Without an action manager it is still shown, only
    // without blinking.
    reminder->SetVisible(true);
    if (auto* image = dynamic_cast<CImage*>(reminder))
        image->SetBlendMode(1);
    if (actions) {
        // Half a second up from 0 to 200 and half a second back makes a cycle of one second. It
        // ends at the alpha it began with, so the repeat shows no jump. The cast is unchecked and
        // relies on a sequence being an interval action.
        auto* blink = static_cast<CUIActionInterval*>(actions->CreateSequence(
            actions->CreateFade(0, kBlinkAlpha, false, kBlinkSeconds), actions->CreateFade(kBlinkAlpha, 0, false, kBlinkSeconds)));
        actions->CreateRepeatForever(blink)->Run(reminder);
    }
}

void ShowDialogue(CKernel* kernel, const std::vector<int>& dialogueIds, int generalId)
{
    // An id of 0 means there is no speaker and is skipped silently, while an unknown id is logged
    // as an error below.
    if (generalId == 0)
        return;
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const GeneralSetting* general = data ? data->GetGeneralSetting(generalId) : nullptr;
    if (!general) {
        LogError("no dialogue: the general %d has no row in the general settings", generalId);
        return;
    }
    // A talk screen that is already open is used again, so a second dialogue does not open another
    // on top of it.
    CSceneBase* scene = kernel->FindScene("SceneTalk");
    if (!scene)
        scene = kernel->OpenScene("SceneTalk", CVarSet());
    // The cast gives null both for a screen that did not open and for one that is no talk screen;
    // no dialogue starts then. The speaker's photo and name come from the general's row.
    if (auto* talk = dynamic_cast<ITalkScene*>(scene))
        talk->ShowTalk(general->photo, general->eName, dialogueIds);
}
