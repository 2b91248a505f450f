/*
 * Lays a city's stages out as template nodes over a picture and keeps one of them selected. On
 * entry the support base finds the city, BuildNodes fills m_stages and m_nodes, and SelectStage
 * redraws the node images and the briefing, as it does again for each click on a node. The two
 * vectors run in parallel: an index found in one is used in the other. Starting a stage checks its
 * battle file, then the existing save, and either starts the battle or leaves that to the
 * confirmation of a message box.
 */
#include "framework/scenes/domination/SceneChallenge.h"

#include "framework/data/BattleSave.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/data/GeneralSettings.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Label.h"
#include "gui/layout/PlaceHolder.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Var.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kNodeTemplate = "tmp_challengeNode";
constexpr int kStageMode = 1;
constexpr int kStars = 3;
constexpr const char* kStarIds[kStars] = {"img_star1", "img_star2", "img_star3"};
// The picture of a city is this wide for this height.
constexpr float kPictureWidth = 2048;
constexpr float kPictureHeight = 946;
constexpr float kPadPictureLeft = 120;
constexpr float kPictureTop = -50;
// A discount of 100 percent or more is no discount.
constexpr int kNoDiscount = 100;

std::string Numbered(const char* prefix, int value)
{
    return prefix + std::to_string(value);
}

bool IsGeneralStage(const CDominationStage& stage)
{
    return stage.setting->type == STAGE_TYPE_DOMINATION_GENERAL;
}

} // namespace

bool CSceneChallenge::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    m_selected = nullptr;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_start", GuiEvent_OnBtnStart);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_stage", GuiEvent_OnBtnStage);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_recruit", GuiEvent_OnBtnRecruit);
    // Both message boxes of this scene answer through this one code, so the handler tells them
    // apart by the box id.
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterEvent(kEventAddGeneral, Event_OnAddGeneral);
    return true;
}

bool CSceneChallenge::Exit(CKernel*)
{
    // The vectors hold plain pointers, so clearing them deletes nothing. The selection points at a
    // stage of the list and is dropped with it.
    m_nodes.clear();
    m_stages.clear();
    m_selected = nullptr;
    return true;
}

bool CSceneChallenge::OnEntry(const CVarSet& args)
{
    CSceneDominationSupport::Init(GetKernel(), args);
    if (!LoadForm("form_challenge", true))
        return true;
    // The support base leaves the city null for a bad argument. Everything below dereferences
    // both, so the entry ends here with the form loaded but no nodes.
    if (!GetDomination() || !GetCity()) {
        LogError("challenge: no domination city %d to show", args.Count() >= 1 ? args.GetInt(0) : 0);
        return true;
    }
    ShowTextKeyOn(GetControl<CElement>("lbl_title"), Numbered("city_name_", GetCity()->id));
    BuildNodes();
    LogInfo("challenge: city %d, %zu stages", GetCity()->id, m_stages.size());
    // The last unlocked stage in list order is selected: of two unlocked stages followed by a
    // locked one, the second. With none unlocked the pointer stays null.
    const CDominationStage* lastUnlocked = nullptr;
    for (const CDominationStage* stage : m_stages) {
        if (stage->unlocked)
            lastUnlocked = stage;
    }
    SelectStage(lastUnlocked);
    return true;
}

void CSceneChallenge::BuildNodes()
{
    CKernel* kernel = GetKernel();
    auto* picture = GetControl<CElement>("img_map");
    if (!picture)
        return;
    const KernelSize size = kernel->GetResourceSize();
    const float height = float(size.height);
    // The height follows the screen and the width is at least what the picture's proportions ask
    // for. At a height of 640 that is 640 * 2048 / 946, about 1385, so a screen 1136 wide gets
    // 1385 and one 1600 wide gets 1600.
    picture->SetSize(std::max(float(size.width), height * kPictureWidth / kPictureHeight), height);
    const bool pad = kernel->IsPadLayout();
    picture->SetMargin({pad ? kPadPictureLeft : 0, kPictureTop, 0, 0});
    // One scale serves both the arrows and the stage places, which keeps them aligned. With a
    // pixel ratio of 1, a stage at x = 100 lands 120 from the left in the pad layout and 200
    // otherwise.
    const float scale = kernel->GetPixelRatio() * (pad ? 1.2f : 2.0f);
    ShowArrows(scale);

    GetDomination()->GetStagesOfCity(GetCity()->id, m_stages);
    for (const CDominationStage* stage : m_stages) {
        auto* node = new CPlaceHolder();
        picture->AddChild(node, true);
        node->SetTemplateID(kNodeTemplate, CXmlNode());
        // The margins below are offsets from the picture's top left corner, which holds only with
        // these two alignments.
        node->SetHAlign(GUI_ALIGN_LEFT);
        node->SetVAlign(GUI_ALIGN_TOP);
        node->SetMargin({scale * float(stage->setting->x), scale * float(stage->setting->y), 0, 0});
        const bool general = IsGeneralStage(*stage);
        ShowElement(FindIn(node, "gbox_star"), !general);
        ShowElement(FindIn(node, "gbox_text"), general);
        // Named in either kind: a node of stars alone left the player guessing which stage it was.
        ShowTextKeyOn(FindIn(node, general ? "lbl_stage" : "lbl_starStage"), Numbered("stage_name_", stage->id));
        if (!general) {
            for (int star = 1; star <= kStars; ++star) {
                // Stars count from 1 and the ids from 0. A stage with 2 stars gets the first two
                // images as dm_star_1.png and the third as dm_star_0.png.
                SetImageOf(FindIn(node, kStarIds[star - 1]), stage->stars >= star ? "dm_star_1.png" : "dm_star_0.png");
            }
        }
        // One node is added per stage, in the same order, which keeps m_nodes[i] the node of
        // m_stages[i].
        m_nodes.push_back(node);
    }
}

void CSceneChallenge::ShowArrows(float scale)
{
    auto* arrows = dynamic_cast<CAnimation*>(GetControl<CElement>("anim_arrows"));
    if (!arrows)
        return;
    // Each city's roads are the timeline named by its id; a city without one shows none.
    const std::string roads = std::to_string(GetCity()->id);
    arrows->SetAnimList(roads.c_str());
    arrows->SetAnimIndex(0);
    arrows->SetAnimScale(scale);
    arrows->Play();
}

void CSceneChallenge::SelectStage(const CDominationStage* stage)
{
    // The selection is stored first because both redraws read it.
    m_selected = stage;
    ShowNodeImages();
    ShowStageInfo();
}

void CSceneChallenge::ShowNodeImages()
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const CDominationStage& stage = *m_stages[i];
        // The name is built from kind, lock and selection: an unlocked general stage that is
        // selected gives dm_general_1s.png, a locked challenge stage that is not gives
        // dm_challenge_0.png.
        std::string name = IsGeneralStage(stage) ? "dm_general_" : "dm_challenge_";
        name += stage.unlocked ? "1" : "0";
        if (&stage == m_selected)
            name += "s";
        SetImageOf(FindIn(m_nodes[i], "img_stage"), name + ".png");
    }
}

void CSceneChallenge::ShowStageInfo()
{
    CElement* info = GetControl<CElement>("gbox_stageInfo");
    ShowElement(info, m_selected != nullptr);
    if (!m_selected)
        return;
    const StageSetting& setting = *m_selected->setting;
    GetDomination()->GetDominationGeneral(setting.unlockedGeneralId);
    ShowTextKeyOn(GetControl<CElement>("lbl_name"), Numbered("stage_name_", m_selected->id));
    ShowElement(GetControl<CElement>("btn_start"), m_selected->unlocked);
    CElement* challengeDesc = GetControl<CElement>("gbox_challengeDesc");
    CElement* generalDesc = GetControl<CElement>("gbox_generalDesc");
    // Both descriptions are hidden before one is shown, so that the previous stage's kind does not
    // stay on screen.
    ShowElement(challengeDesc, false);
    ShowElement(generalDesc, false);
    const bool general = IsGeneralStage(*m_selected);
    CElement* shown = general ? generalDesc : challengeDesc;
    ShowElement(shown, true);
    // The label is looked up inside the chosen box, as the same id serves either description.
    ShowTextKeyOn(FindIn(shown, "lbl_desc"), Numbered("stage_intro_", m_selected->id));
    if (!general)
        return;
    const CDominationGeneral* offered = GetDomination()->GetGeneralOfStage(*m_selected);
    if (offered && offered->setting)
        SetTextureOf(FindIn(shown, "img_generalHead"), "image/generalphoto/" + offered->setting->photo + ".png");
    CElement* discount = FindIn(shown, "img_generalDiscount");
    // The parent is switched rather than the image alone, so whatever frames the discount goes
    // with it. A sellOff of 80 shows sell_discount_80.png; 100 hides the whole group.
    ShowElement(discount ? discount->GetParent() : nullptr, setting.sellOff < kNoDiscount);
    if (setting.sellOff < kNoDiscount)
        SetImageOf(discount, "sell_discount_" + std::to_string(setting.sellOff) + ".png");
    ShowElement(GetControl<CElement>("btn_recruit"), offered != nullptr);
}

void CSceneChallenge::StartSelected()
{
    CKernel* kernel = GetKernel();
    CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!m_selected || !m_selected->unlocked || !data)
        return;
    // The battle file is checked before any question about the save, so the player is not asked to
    // give up a save for a battle that would not start.
    if (!data->CheckBattleFile(kStageMode, m_selected->id)) {
        LogError("challenge: the battle file of stage %d does not pass its check", m_selected->id);
        return;
    }
    const std::string saveName = CDataSystem::GetSaveFileName(kStageMode, 0);
    std::string fault;
    // Damage is looked for before mere presence, so a damaged save gets its own warning instead of
    // the usual question about overwriting. An empty name skips the inspection.
    if (!saveName.empty() && InspectBattleSave(saveName, nullptr, &fault) == BattleSaveState::Damaged) {
        LogWarning("battle save %s %s", saveName.c_str(), fault.c_str());
        ShowMessageBox(kDamagedSaveBox, "warning", "domination_save_damaged", false);
        // The battle does not start here: GuiEvent_OnConfirmed starts it once the player agrees to
        // either box.
        return;
    }
    if (data->HasSave(kStageMode, 0)) {
        ShowMessageBox(kCoverSaveBox, "warning", "cover_desc", false);
        return;
    }
    StartBattle(kernel, kStageMode, m_selected->id, 1, "");
}

int CSceneChallenge::NodeIndexOf(const CElement* control) const
{
    // The click comes from a control inside a node, so the walk climbs from it through its parents
    // until one is a known node. A null control or one outside the nodes gives -1.
    for (const CElement* at = control; at; at = at->GetParent()) {
        const auto found = std::find(m_nodes.begin(), m_nodes.end(), at);
        if (found != m_nodes.end())
            return int(found - m_nodes.begin());
    }
    return -1;
}

void CSceneChallenge::GuiEvent_OnBtnStage(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    auto* challenge = static_cast<CSceneChallenge*>(scene);
    const int index = challenge->NodeIndexOf(sender);
    if (index < 0)
        return;
    kernel->PlaySound("sfx_click.wav");
    // The node's index picks the stage, which relies on the two vectors having the same order.
    challenge->SelectStage(challenge->m_stages[size_t(index)]);
}

void CSceneChallenge::GuiEvent_OnBtnStart(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneChallenge*>(scene)->StartSelected();
}

void CSceneChallenge::GuiEvent_OnBtnRecruit(CKernel*, CElement*, CSceneBase* scene)
{
    auto* challenge = static_cast<CSceneChallenge*>(scene);
    const CDominationStage* stage = challenge->m_selected;
    const CDominationGeneral* general =
        stage ? challenge->GetDomination()->FindDominationGeneral(stage->setting->unlockedGeneralId) : nullptr;
    // Without a selection, a matching general or its setting there is nothing to show, and the
    // click has no effect.
    if (!general || !general->setting)
        return;
    CVarSet args;
    args.AddInt(1);
    // AddPointer takes a pointer to non-const, hence the cast. The scene receives the address of
    // the setting itself, so the setting has to outlive its use there.
    args.AddPointer(const_cast<GeneralSetting*>(general->setting));
    OpenSceneAnimated(challenge->GetKernel(), "SceneGeneralInfo", challenge, args);
}

void CSceneChallenge::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const auto* challenge = static_cast<CSceneChallenge*>(scene);
    const int box = kernel->QueryInt("MsgBoxId");
    // Box ids are compared because other boxes can send the same code. The selection and its lock
    // are checked again, since this runs later than StartSelected.
    if ((box == kCoverSaveBox || box == kDamagedSaveBox) && challenge->m_selected && challenge->m_selected->unlocked)
        StartBattle(kernel, kStageMode, challenge->m_selected->id, 1, "");
}

void CSceneChallenge::Event_OnAddGeneral(CKernel*, const char*, intptr_t, void* scene)
{
    // The pointer arrives as void and is read as CSceneBase before the downcast; casting it
    // straight to a class with two bases could give a wrong address.
    auto* challenge = static_cast<CSceneChallenge*>(static_cast<CSceneBase*>(scene));
    // The event can arrive while no form is loaded, when there are no controls to fill. Otherwise
    // the briefing is redrawn, as a new general may change what the selected stage offers.
    if (challenge->GetForm())
        challenge->ShowStageInfo();
}
