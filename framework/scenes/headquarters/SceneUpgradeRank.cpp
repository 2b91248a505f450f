/*
 * Runs the screen on which a general's military rank is raised for medals. OnEntry takes the
 * general from the arguments, loads the form, lays the tree out once with BuildRankTree and then
 * fills it with UpdateRankTree and UpdateRankDesc. Clicks reach Select and Upgrade through the
 * static handlers. Select redraws marks and panel only, while Upgrade also redraws the link bars
 * and their animations. The general's rank is read afresh from the general at each redraw; the
 * scene itself keeps only the selected rank and the one selected before it.
 */
#include "framework/scenes/headquarters/SceneUpgradeRank.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionRepeatForever.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// The turn of a link bar and its horizontal offset from the node. The offset is stored because the
// angle alone does not settle it: a bar at 0 degrees may lead right (85) or left (-85).
// BuildRankTree works out the vertical offset.
struct RankLink {
    float degrees = 0;
    float dx = 0;
};

// Where the link bar from each rank leads: right, up the slope, back left, up again.
RankLink LinkOf(int level)
{
    // The sloped offsets are half of the 85 long bar, since cos 60 is 0.5. For rank 4 the bar
    // moves by -42.5 across and by sin 60 * -85 = -73.6 the other way, which is 85 along the
    // slope.
    switch (level) {
    case 1:
    case 2:
    case 3:
    case 8:
        return {0, 85};
    case 4:
    case 9:
        return {60, -42.499996f};
    case 5:
    case 6:
        return {0, -85};
    case 7:
        return {120, 42.500004f};
    // A rank not listed gets a bar without turn or offset.
    default:
        return {};
    }
}

// The cast gives null for a missing element as well as for one that is not an image, so callers
// pass the result of FindChild unchecked.
void SetGray(CElement* element, bool gray)
{
    if (auto* image = dynamic_cast<CImage*>(element))
        image->SetGray(gray);
}



} // namespace

bool CSceneUpgradeRank::Init(CKernel* kernel)
{
    if (!CSceneTmpForm::Init(kernel))
        return false;
    // Handlers are bound by control name, so one registration serves the select button of each
    // node; the sender's user data tells the ranks apart.
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_upgrade", GuiEvent_OnBtnUpgrade);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_sel_rank", GuiEvent_OnBtnSelRank);
    return true;
}

bool CSceneUpgradeRank::OnEntry(const CVarSet& args)
{
    // The count is tested before the type, and an argument that is not a pointer leaves the
    // general null, which closes the scene below.
    m_general = args.Count() > 0 && args.GetType(0) == VAR_TYPE_POINTER ? static_cast<CGeneral*>(args.GetPointer(0))
                                                                         : nullptr;
    // GeneralRank dereferences both the general and his rank without a test, so nothing that uses
    // it may run before this check.
    if (!m_general || !m_general->GetMilitaryRank()) {
        LogError("SceneUpgradeRank: opened without a general");
        GetKernel()->CloseSceneInstance(this);
        return true;
    }
    if (!LoadForm("form_upgrade_rank", true) || !GetForm())
        return true;
    // The screen opens on the rank that can be bought next: a general of rank 3 starts with 4
    // selected, one at the top with the top rank itself.
    m_selectedRank = GeneralRank() < MaxRank() ? GeneralRank() + 1 : MaxRank();
    // Equal values keep the selection mark from fading in until another rank is picked.
    m_previousRank = m_selectedRank;
    BuildRankTree();
    UpdateRankTree();
    UpdateRankDesc();
    return true;
}

// Without game data this is 0, so the loops from 1 to MaxRank do not run and Select turns down
// each level.
int CSceneUpgradeRank::MaxRank() const
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    return data ? data->GetMaxMilitaryRank() : 0;
}

int CSceneUpgradeRank::GeneralRank() const
{
    return m_general->GetMilitaryRank()->level;
}

CElement* CSceneUpgradeRank::NodeFrame(int level) const
{
    CElement* tree = FindIn(GetBodyPart(), "img_bg_rank");
    const char* format = level < MaxRank() ? "tpl_general_rank_%d" : "gb_general_rank_%d";
    return tree ? tree->GetChild(FormatString(format, level)) : nullptr;
}

// Below the highest rank the node sits inside its frame as "gb_general_rank"; for the highest the
// frame is the node. Contents are looked up in the node, while UpdateRankTree places the upgrade
// animation against the frame.
CElement* CSceneUpgradeRank::Node(int level) const
{
    CElement* frame = NodeFrame(level);
    return level < MaxRank() ? FindIn(frame, "gb_general_rank") : frame;
}

void CSceneUpgradeRank::BuildRankTree()
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // The data pointer needs no test of its own, because MaxRank is 0 without data and the body is
    // then not entered.
    for (int level = 1; level <= MaxRank(); ++level) {
        CElement* node = Node(level);
        if (!node) {
            LogError("SceneUpgradeRank: the form has no node for rank %d", level);
            continue;
        }
        // The highest rank leads nowhere, so it has no link bar to place.
        if (level < MaxRank()) {
            const RankLink link = LinkOf(level);
            const float radians = link.degrees * std::numbers::pi_v<float> / 180;
            const float dy = std::sin(radians) * -kLinkLength;
            // Background and fill take the same turn and position, so that the fill lies exactly
            // over its background.
            for (const char* id : {"upgrade_rank_progress_bg", "upgrade_rank_progress"}) {
                auto* bar = dynamic_cast<CImage*>(node->FindChild(id));
                if (!bar)
                    continue;
                bar->SetRotation(radians);
                bar->SetPosition(link.dx, dy);
            }
            SetTextKeyOf(node->FindChild("lbl_rank"), FormatString("general_rank_%d", level));
        }
        CElement* picture = node->FindChild("img_upgrade_rank");
        SetImageOf(picture, FormatString("upgrade_rank_%d.png", level));
        // Each picture starts gray; UpdateRankTree, which OnEntry calls next, gives the reached
        // ranks their colour.
        SetGray(picture, true);
        // The button carries its rank's setting for GuiEvent_OnBtnSelRank, which reads it back as
        // const; the const_cast only fits the type of SetUserData.
        if (CElement* select = node->FindChild("btn_sel_rank"))
            select->SetUserData(const_cast<MilitaryRankSetting*>(data->GetMilitaryRankSetting(level)));
    }
}

// Brings pictures, marks and link bars in line with the general's rank. The first call, from
// OnEntry, only sets the still state; later calls, from Upgrade, also run the animations.
void CSceneUpgradeRank::UpdateRankTree()
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    CElement* tree = FindIn(GetBodyPart(), "img_bg_rank");
    auto* upgrade = dynamic_cast<CAnimation*>(FindIn(tree, "anim_upgrade"));
    const int current = GeneralRank();
    for (int level = 1; level <= MaxRank(); ++level) {
        CElement* node = Node(level);
        if (!node)
            continue;
        SetGray(node->FindChild("img_upgrade_rank"), current < level);
        ShowElement(node->FindChild("img_sel_rank"), level == m_selectedRank);
        CElement* bar = node->FindChild("upgrade_rank_progress");
        // A node's bar leads to the next rank and is lit once the node's own rank is reached: at
        // rank 3 the bars of 1 to 3 are lit.
        SetImageOf(bar, current < level ? "upgrade_rank_progress_0.png" : "upgrade_rank_progress_1.png");
        if (m_firstDrawing || !actions)
            continue;
        // The top node has no bar to animate, so only the upgrade animation plays there, with
        // margins of its own.
        if (level == MaxRank()) {
            if (level == current) {
                PlaceAtMarginOf(upgrade, node, 18, 12);
                PlayOnce(upgrade);
            }
            continue;
        }
        if (level == current && bar) {
            // Actions still running on the bar are removed first, or the endless fade would be
            // added on top of them.
            actions->RemoveActionsFromTarget(bar);
            actions
                ->CreateRepeatForever(static_cast<CUIActionInterval*>(actions->CreateSequence(
                    actions->CreateFade(50, 255, false, 1), actions->CreateFade(255, 50, false, 1))))
                ->Run(bar);
            PlaceAtMarginOf(upgrade, NodeFrame(level), 16, 8);
            PlayOnce(upgrade);
        } else if (current == level + 1 && bar) {
            // This is the bar of the rank just below the current one. After a rise from 3 to 4,
            // bar 3 must lose its endless pulse and settle at 255, while bar 4 takes up the pulse.
            actions->RemoveActionsFromTarget(bar);
            actions->CreateFade(120, 255, false, 1)->Run(bar);
        }
    }
    m_firstDrawing = false;
}

// Redraws colours and selection marks but leaves the link bars alone, so picking a rank does not
// restart their pulse.
void CSceneUpgradeRank::UpdateRankSelection()
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    for (int level = 1; level <= MaxRank(); ++level) {
        CElement* node = Node(level);
        if (!node)
            continue;
        SetGray(node->FindChild("img_upgrade_rank"), GeneralRank() < level);
        CElement* mark = node->FindChild("img_sel_rank");
        ShowElement(mark, level == m_selectedRank);
        // The mark fades in only when the selection has moved; clicking the selected rank again
        // does not replay it.
        if (mark && level == m_selectedRank && m_selectedRank != m_previousRank && actions) {
            actions->RemoveActionsFromTarget(mark);
            actions->CreateFade(100, 255, false, 0.15f)->Run(mark);
        }
    }
    m_previousRank = m_selectedRank;
}

void CSceneUpgradeRank::UpdateRankDesc()
{
    CElement* panel = FindIn(GetBodyPart(), "img_bg_desc");
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const MilitaryRankSetting* selected = data ? data->GetMilitaryRankSetting(m_selectedRank) : nullptr;
    if (!panel || !selected || !m_general)
        return;
    CKernel* kernel = GetKernel();
    // The panel uses the same element names as a tree node, but shows one rank by itself, without
    // link bars or a select button.
    for (const char* id : {"upgrade_rank_progress_bg", "upgrade_rank_progress", "btn_sel_rank"})
        ShowElement(panel->FindChild(id), false);
    SetImageOf(panel->FindChild("img_upgrade_rank"), FormatString("upgrade_rank_%d.png", m_selectedRank));
    SetTextKeyOf(panel->FindChild("lbl_rank"), FormatString("general_rank_%d", m_selectedRank));
    SetLabelOf(panel->FindChild("lbl_rank_desc"), kernel->FormatText("rank_hp", selected->addHp));
    // For a general of rank 3, selecting 1 to 3 shows neither cost nor hint, 4 shows the cost, and
    // 5 or more shows the unlock hint.
    const bool next = m_selectedRank == GeneralRank() + 1;
    CElement* cost = panel->FindChild("img_bg_cost");
    ShowElement(cost, next);
    if (next) {
        CCorps* corps = CGame(*kernel).GetPlayerCorps();
        // Having exactly the price is enough; without a corps the button stays disabled.
        const bool covered = corps && corps->GetMedal() >= selected->costMedal;
        ShowPrice(FindIn(cost, "lbl_need_medal"), selected->costMedal, covered);
        if (CElement* upgrade = FindIn(cost, "btn_upgrade"))
            upgrade->SetEnabled(covered);
    }
    CElement* tips = panel->FindChild("img_unlock_tips");
    const bool locked = m_selectedRank > GeneralRank() + 1;
    ShowElement(tips, locked);
    if (locked) {
        // The hint names the rank directly below the selected one, not the general's next:
        // selecting 6 names rank 5 even when he is at 3.
        const std::string between = kernel->GetText(FormatString("general_rank_%d", m_selectedRank - 1));
        SetLabelOf(FindIn(tips, "lbl_unlock"), kernel->FormatText("unlock_rank", between.c_str()));
    }
}

void CSceneUpgradeRank::Select(int level)
{
    // A level outside the ladder leaves the selection and the display as they are.
    if (level < 1 || level > MaxRank())
        return;
    m_selectedRank = level;
    UpdateRankSelection();
    UpdateRankDesc();
}

void CSceneUpgradeRank::Upgrade()
{
    if (!m_general)
        return;
    GetKernel()->PlaySound("sfx_lvup2.wav");
    // The rise is attempted only when the check passes, and the headquarters is saved only when
    // the rise succeeds.
    if (m_general->CanUpgradeMilitaryRank() && m_general->UpgradeMilitaryRank())
        SaveHeadquarters(GetKernel());
    UpdateRankTree();
    // The selection stays on the rank just bought, which now counts as reached, so the cost part
    // disappears until the next rank is selected.
    UpdateRankDesc();
}

void CSceneUpgradeRank::GuiEvent_OnBtnUpgrade(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneUpgradeRank&>(*scene).Upgrade();
}

void CSceneUpgradeRank::GuiEvent_OnBtnSelRank(CKernel*, CElement* sender, CSceneBase* scene)
{
    // The user data is the setting stored by BuildRankTree; a button without one is ignored.
    const auto* rank = sender ? static_cast<const MilitaryRankSetting*>(sender->GetUserData()) : nullptr;
    if (rank)
        static_cast<CSceneUpgradeRank&>(*scene).Select(rank->level);
}
