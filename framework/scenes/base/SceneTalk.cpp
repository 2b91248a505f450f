/*
 * Plays a conversation as a queue of dialogue ids. ShowTalk fills the queue and shows the first
 * line; taps, the back key and the auto-play timeout all go through OnTouchEnded to NextDialogue,
 * which shows a line, lets the battle's trigger event go on, or slides the box out and sets
 * m_finished. Update closes the screen once that slide has ended. OnEntry has to come before
 * ShowTalk, which works on the controls found there.
 */
#include "framework/scenes/base/SceneTalk.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/ViewEntities.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/elements/Form.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Utility.h"

std::string DialogueKey(int dialogueId)
{
    return "dialogue_" + std::to_string(dialogueId);
}

bool CSceneTalk::OnEntry(const CVarSet&)
{
    CKernel* kernel = GetKernel();
    // In the tutorial the battle form stays up and the pause flag is left alone.
    if (kernel->QueryInt("Tutorial") == 0) {
        ShowBattleForm(false);
        kernel->SetInt("GamePause", 1);
    }
    if (!LoadForm("form_talk", true))
        return true;
    m_idle = 0.0f;
    m_actions = kernel->GetActionManager();
    // A layout may lack some of these controls, so the methods test each pointer before use.
    m_box = GetForm()->FindChild("gbox_talk");
    m_photo = dynamic_cast<CImage*>(GetForm()->FindChild("img_hero"));
    m_content = dynamic_cast<CLabel*>(GetForm()->FindChild("lbl_content"));
    m_name = dynamic_cast<CLabel*>(GetForm()->FindChild("lbl_name"));
    m_prompt = dynamic_cast<CLabel*>(GetForm()->FindChild("lbl_next"));
    // Brings up a prompt key that was set before the form existed; until then SetPrompt only
    // stores it.
    ShowPrompt();
    kernel->PlaySound("sfx_flip.wav");
    return true;
}

void CSceneTalk::ShowBattleForm(bool shown)
{
    auto* battle = dynamic_cast<CSceneFormBase*>(GetKernel()->FindScene("SceneBattle"));
    if (battle && battle->GetForm())
        battle->ShowForm(shown);
}

void CSceneTalk::ShowTalk(const std::string& photo, const std::string& name, const std::vector<int>& dialogueIds)
{
    // Replaces lines still unread from an earlier talk. With an empty list the old line stays, and
    // the next tap goes straight to the trigger event.
    m_queue.assign(dialogueIds.begin(), dialogueIds.end());
    m_finished = false;
    ShowSpeaker(photo, name);
    if (!m_queue.empty()) {
        // Set here and not through ShowLine, which would add the click sound.
        m_lineKey = DialogueKey(m_queue.front());
        m_queue.pop_front();
        if (m_content)
            m_content->SetText(m_lineKey);
    }
    m_idle = 0.0f;
}

void CSceneTalk::ShowSpeaker(const std::string& photo, const std::string& name)
{
    if (m_name)
        m_name->SetText(name);
    if (m_photo)
        SetTextureOf(m_photo, "image/generalphoto/" + photo + ".png");
    // The new texts are laid out first, because the slide below reads the box's position and
    // height.
    if (GetForm())
        CForm::UpdateLayout(GetForm());
    // The box slides up into its place once; a speaker shown while it is there does not move it.
    if (m_box && !m_boxIn) {
        m_boxIn = true;
        const float rest = m_box->GetY();
        // With the box resting at 400 and 200 high, it moves from 600 to 400.
        Slide(rest + m_box->GetHeight(), rest);
    }
}

void CSceneTalk::Slide(float fromY, float toY)
{
    if (!m_box || !m_actions)
        return;
    // A move still running is dropped, or two would set the same Y.
    m_actions->RemoveActionsFromTarget(m_box);
    m_actions->CreateMoveY(kSlideSeconds, fromY, toY)->Run(m_box);
}

void CSceneTalk::NextDialogue()
{
    // Taps after the end must not start the slide again or resume another event.
    if (m_finished)
        return;
    if (!m_queue.empty()) {
        ShowLine(m_queue.front());
        m_queue.pop_front();
        return;
    }
    // The pending trigger event goes on first; it may speak again on this screen.
    if (CEntityBattle* battle = FindBattle(GetKernel()); battle && battle->GetWorld().triggerEvents.ResumePendingEvent())
        return;
    // The way in, reversed: from 400 to 600 for a box 200 high.
    if (m_box)
        Slide(m_box->GetY(), m_box->GetY() + m_box->GetHeight());
    m_finished = true;
}

void CSceneTalk::SetPrompt(std::string_view textKey)
{
    if (textKey == m_promptKey)
        return;
    m_promptKey = textKey;
    ShowPrompt();
}

void CSceneTalk::ShowPrompt()
{
    if (!m_prompt)
        return;
    m_prompt->SetVisible(!m_promptKey.empty());
    if (!m_promptKey.empty())
        m_prompt->SetText(m_promptKey);
}

void CSceneTalk::ShowLine(int dialogueId)
{
    // Gives each line its full time in auto-play.
    m_idle = 0.0f;
    m_lineKey = DialogueKey(dialogueId);
    GetKernel()->PlaySound("sfx_click.wav");
    if (m_content)
        m_content->SetText(m_lineKey);
}

bool CSceneTalk::IsBusy() const
{
    const CEntityCamera* camera = FindCamera(*GetKernel());
    if (camera && camera->IsMoving())
        return true;
    return m_actions && m_box && m_actions->IsTargetActive(m_box);
}

void CSceneTalk::Update(CKernel* kernel, float dt)
{
    // The idle clock stands still during a slide or camera move, so the 1.5 seconds count only
    // time in which a tap would work. A finished talk also waits here until the box is out.
    if (IsBusy() || IsClosing())
        return;
    if (m_finished) {
        kernel->SetInt("GamePause", 0);
        kernel->CloseSceneInstance(this);
        ShowBattleForm(true);
        return;
    }
    m_idle += dt;
    if (kernel->QueryInt("PlayMode") != 0 && m_idle > kAutoLineSeconds)
        OnTouchEnded(kernel, 0, 0.0f, 0.0f);
}

void CSceneTalk::OnTouchEnded(CKernel*, int, float, float)
{
    if (!IsBusy())
        NextDialogue();
}

bool CSceneTalk::OnBack(CKernel* kernel)
{
    // The back key reads on like a tap instead of leaving the talk.
    OnTouchEnded(kernel, 0, 0.0f, 0.0f);
    return true;
}
