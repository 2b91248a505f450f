/*
 * Holds two screens that tell how a battle went. The war course lists the stored reports, and
 * ShowReport turns the chosen one into a chronicle; the rows carry report indexes, so the order on
 * screen can differ from the order in the store. The victory screen types out a story with two
 * buttons: one cuts the typing short, the other leaves. Finish is where the typing ends, whether
 * it ran out or was cut short.
 */
#include "framework/scenes/conquest/SceneConquestStories.h"

#include "framework/battle/flow/EntityWarReport.h"
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/scenes/conquest/ConquestChronicle.h"
#include "framework/scenes/strategic/ListRow.h"
#include "gui/controls/BlurryBox.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <string>

namespace {

// The story form fades in to this alpha out of 255, so it stays slightly see-through.
constexpr int kStoryFormAlpha = 235;
constexpr float kStoryFadeSeconds = 0.3f;

CEntityWarReport* FindWarReport(CKernel& kernel)
{
    return CGame(kernel).GetWarReport();
}

void SetLabel(CElement* row, const char* id, const std::string& text)
{
    if (auto* label = dynamic_cast<CLabel*>(row->FindChild(id)))
        label->SetString(text);
}

} // namespace

CSceneConquestWarCourse::CSceneConquestWarCourse() : CSceneFormBase("SceneConquestWarCourse")
{
}

bool CSceneConquestWarCourse::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_sel", GuiEvent_OnBtnSel);
    return true;
}

bool CSceneConquestWarCourse::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_conquestwar_course", true))
        return true;
    CKernel* kernel = GetKernel();
    m_rows = GetControl<CRepeater>("rpt_report_head");
    const CEntityWarReport* reports = FindWarReport(*kernel);
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    // Without a report store the count is 0, so the loop below never touches the null pointer.
    const int count = reports ? reports->GetReportCount() : 0;
    if (!m_rows || !data)
        return true;
    m_rows->SetItemCount(count);
    // Newest first: row r shows report count - 1 - r.
    for (int row = 0; row < count; ++row) {
        // With 5 reports, row 0 shows report 4 and row 4 shows report 0.
        const int index = count - 1 - row;
        const WarReportSummary& summary = reports->GetReport(index)->GetSummary();
        CRepeaterItem* item = m_rows->GetItem(row);
        // The leading number counts rows from 1, so the newest report is number 1 and the numbers
        // shift as reports are added.
        SetLabel(item, "lbl_time",
                 FormatString("%d. %d.%d.%d", row + 1, summary.year, summary.month, summary.day));
        const ConquerSetting* conquest = data->GetConquerSetting(summary.battleIdent);
        // A conquest the settings do not know is listed by its key, such as "conquest_12".
        SetLabel(item, "lbl_conquestname",
                 conquest ? kernel->GetText(conquest->name.c_str()) : FormatString("conquest_%d", summary.battleIdent));
        SetLabel(item, "lbl_countryname", CountryName(*kernel, *data, summary.country));
        if (auto* grade = dynamic_cast<CImage*>(item->FindChild("icon_grade"))) {
            // The grade comes from the prize setting found for the score. When there is none the
            // icon is hidden, so no picture from the form is left standing.
            const ConquerPrizeSetting* prize = data->GetConquerPrizeSetting(summary.score);
            grade->SetVisible(prize != nullptr);
            if (prize)
                grade->SetImage(FormatString("icon_grade_%db.png", prize->id));
        }
        // The tag holds the report's index, not the row. GuiEvent_OnBtnSel passes it to ShowReport
        // as it is.
        if (CElement* select = item->FindChild("btn_sel"))
            select->SetTag(index);
    }
    // The newest report is opened at the start. This comes after the rows are filled because
    // ShowReport also sets their selection marks.
    if (count > 0)
        ShowReport(count - 1);
    return true;
}

void CSceneConquestWarCourse::ShowReport(int reportIndex)
{
    CKernel* kernel = GetKernel();
    CEntityWarReport* reports = FindWarReport(*kernel);
    CWarReportLog* report = reports ? reports->GetReport(reportIndex) : nullptr;
    // A second tap on the report already shown does nothing, which saves reading it again and
    // keeps the scroll position.
    if (!report || reportIndex == m_shown)
        return;
    m_shown = reportIndex;
    const int count = reports->GetReportCount();
    for (int row = 0; m_rows && row < m_rows->GetItemCount(); ++row) {
        // The list's mapping turned round: with 5 reports, index 1 marks row 3. Each row is set,
        // so the earlier mark goes out.
        if (CElement* mark = m_rows->GetItem(row)->FindChild("img_sel"))
            mark->SetVisible(row == count - 1 - reportIndex);
    }
    auto* text = GetControl<CLabel>("lbl_report");
    if (!text)
        return;
    // Cleared before the conquest is looked up, so an unknown conquest leaves an empty text and
    // not the previous report's course.
    text->SetString("");
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const ConquerSetting* conquest = data ? data->GetConquerSetting(report->GetSummary().battleIdent) : nullptr;
    if (!conquest)
        return;
    // The summary is enough for the list; the actions need this load. A failure does not end the
    // method: the chronicle is made from whatever actions the report holds.
    if (!report->Load())
        LogWarning("war course: report %d could not be read; its course is not shown", reportIndex);
    text->SetString(JoinLines(ChronicleLines(*kernel, *data, *conquest, report->GetActions())));
    // The order matters: the text is laid out before its height is measured, and the label takes
    // that height. The second layout lets the scroll viewer reckon with the new height before it
    // goes back to the beginning.
    CForm::UpdateLayout(GetForm());
    text->SetHeight(text->GetTextHeight());
    if (auto* scroll = GetControl<CScrollViewer>("sclv_right_report")) {
        CForm::UpdateLayout(GetForm());
        scroll->ScrollToBegin(1, true);
    }
}

void CSceneConquestWarCourse::GuiEvent_OnBtnSel(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (sender)
        static_cast<CSceneConquestWarCourse*>(scene)->ShowReport(sender->GetTag());
}

CSceneConquestVictory::CSceneConquestVictory() : CSceneFormBase("SceneConquestVictory")
{
}

bool CSceneConquestVictory::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_finish", GuiEvent_OnBtnFinish);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_close", GuiEvent_OnBtnClose);
    return true;
}

bool CSceneConquestVictory::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_ConquestVictory", true))
        return true;
    RK_ASSERT(args.Count() == 1);
    m_story = args.GetInt(0);
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const StageSetting* stage = data ? data->GetStageSetting(kernel->QueryInt("BattleIdent")) : nullptr;
    // The mode is tested first because BattleIdent is looked up as a stage in any mode, and a
    // conquest's number could match a stage. If neither case fits, m_kind stays empty and the
    // picture, title and text remain as the form has them.
    if (kernel->QueryInt("BattleMode") == kBattleModeConquest)
        m_kind = "conquest";
    else if (stage && stage->type == STAGE_TYPE_CAMPAIGN)
        m_kind = "campaign";
    m_text = GetControl<CLabel>("lbl_victory_main");
    if (!m_kind.empty()) {
        // Kind and story number make up the names: "conquest" and 2 give "image/bg/conquest2.png"
        // and the title "title_victory_conquest_2".
        if (auto* picture = GetControl<CImage>("bg_img_stage"))
            picture->SetTexture(FormatString("image/bg/%s%d.png", m_kind.c_str(), m_story));
        if (auto* title = GetControl<CLabel>("title_victory"))
            title->SetText(FormatString("title_victory_%s_%d", m_kind.c_str(), m_story));
        if (m_text)
            m_text->SetString(StoryText());
    }
    CElement* finish = GetControl<CElement>("btn_finish");
    CElement* close = GetControl<CElement>("btn_close");
    // Neither button works at first. The finish button is enabled after kFinishDelay, the close
    // button by Finish.
    for (CElement* button : {finish, close}) {
        if (button)
            button->SetEnabled(false);
    }
    CGUIActionManager* actions = kernel->GetActionManager();
    if (!actions || !m_text)
        return true;
    actions->CreateFade(0, kStoryFormAlpha, false, kStoryFadeSeconds)->Run(GetForm());
    // The sequence types the story and then calls Finish. It runs on m_text, so removing that
    // label's actions cancels both steps. The callback holds a plain this pointer and must not
    // outlive the scene.
    actions->CreateSequence(actions->CreateDynamicLabel(m_text, kTypingSeconds),
                            actions->CreateCallFunc([this] { Finish(); }))
        ->Run(m_text);
    if (finish)
        actions->CreateSequence(actions->CreateDelay(kFinishDelay),
                                actions->CreateCallFunc([finish] { finish->SetEnabled(true); }))
            ->Run(finish);
    return true;
}

std::string CSceneConquestVictory::StoryText() const
{
    // The typewriter reveals a literal text: the story is given as its words, not its key.
    return GetKernel()->GetText(FormatString("lbl_victory_%s_%d", m_kind.c_str(), m_story));
}

void CSceneConquestVictory::Finish()
{
    // Swaps the buttons: with the whole story shown there is nothing left to cut short, and the
    // player may leave.
    for (const auto& [id, enabled] : {std::pair{"btn_finish", false}, std::pair{"btn_close", true}}) {
        if (CElement* button = GetControl<CElement>(id))
            button->SetEnabled(enabled);
    }
}

void CSceneConquestVictory::GuiEvent_OnBtnFinish(CKernel* kernel, CElement*, CSceneBase* scene)
{
    auto* self = static_cast<CSceneConquestVictory*>(scene);
    CGUIActionManager* actions = kernel->GetActionManager();
    if (actions) {
        // Both targets are cleared before Finish is called. A typing action left running would go
        // on changing the label, and a delay left on the finish button would enable it again after
        // Finish has disabled it.
        actions->RemoveActionsFromTarget(self->m_text);
        actions->RemoveActionsFromTarget(self->GetControl<CElement>("btn_finish"));
    }
    // Puts the whole story in place of the part typed so far. Without a kind there is no story key
    // to build, so the label is not touched.
    if (self->m_text && !self->m_kind.empty())
        self->m_text->SetString(self->StoryText());
    self->Finish();
}

void CSceneConquestVictory::GuiEvent_OnBtnClose(CKernel* kernel, CElement*, CSceneBase* scene)
{
    kernel->CloseSceneInstance(scene);
    // The story can lie over the victory screen. That one is closed along with it if it is open,
    // so the player does not come back to it.
    if (CSceneBase* victory = kernel->FindScene("SceneVictory"))
        kernel->CloseSceneInstance(victory);
}
