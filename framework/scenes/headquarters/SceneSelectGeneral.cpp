/*
 * Shows the corps' generals as cards on pages of eight and announces the chosen one with an event.
 * InitGeneral reads the sorted list and fills the cards; UpdateGeneralSelection then shades them
 * from m_excluded and m_selectedId, which outlast a refill. Both reach a card through GetCard,
 * which turns a place in m_generals into a grid item. Touches go to the pager first, and one it
 * reports as a tap selects a card, whose button then leads to Choose.
 */
#include "framework/scenes/headquarters/SceneSelectGeneral.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "gui/elements/Form.h"
#include "gui/elements/UITools.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <algorithm>

namespace {

CSceneSelectGeneral& Selection(CSceneBase* scene)
{
    return static_cast<CSceneSelectGeneral&>(*scene);
}

// Climbs from the control, itself included, to the enclosing card, because InitGeneral stores the
// general on the card and not on its buttons. Null when the control lies outside a card.
CElement* GeneralCardOf(CElement* control)
{
    for (CElement* part = control; part; part = part->GetParent()) {
        if (part->GetId() == "gb_general")
            return part;
    }
    return nullptr;
}

} // namespace

bool CSceneSelectGeneral::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_select_general", GuiEvent_OnBtnSelect);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_general_info", GuiEvent_OnBtnInfo);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_prev", GuiEvent_OnBtnPrev);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_next", GuiEvent_OnBtnNext);
    CCorps* corps = CGame(*kernel).GetPlayerCorps();
    m_bank = corps ? corps->GetGeneralBank() : nullptr;
    if (!m_bank)
        LogError("SceneSelectGeneral: no corps, so no general to choose");
    m_pager.SetPixelRatio(kernel->GetPixelRatio());
    return true;
}

bool CSceneSelectGeneral::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_selectgeneral", true))
        return true;
    m_viewer = GetControl<CScrollViewer>("sclv_generals");
    m_cards = GetControl<CRepeater>("rpt_generals");
    m_dots = GetControl<CRepeater>("rpt_point");
    // InitGeneral goes first: it sizes the grid and fills the list that the marking walks through.
    InitGeneral();
    UpdateGeneralSelection();
    ShowPage(0);
    return true;
}

// Reads the bank again, so the cards follow changes made while another scene was on top. The
// selected id and the excluded ids are kept.
void CSceneSelectGeneral::OnReturn(const std::string&)
{
    InitGeneral();
    UpdateGeneralSelection();
}

// Never below two, even for an empty list, so the grid keeps two pages of cards.
int CSceneSelectGeneral::PageCount() const
{
    return std::max(2, PagesFor(int(m_generals.size())));
}

// The position is a place in m_generals, not a grid item; the mapping depends on the page count.
// It therefore matches the grid only while m_generals is the list InitGeneral sized it for. Null
// for a negative position or one past the grid.
CElement* CSceneSelectGeneral::GetCard(int position) const
{
    if (!m_cards || position < 0)
        return nullptr;
    const int item = PagedItemIndex(position, PageCount());
    return item < m_cards->GetItemCount() ? FindIn(m_cards->GetItem(item), "gb_general") : nullptr;
}

void CSceneSelectGeneral::InitGeneral()
{
    // Cleared first, so without a bank the list ends up empty and the "no general" label shows.
    m_generals.clear();
    if (m_bank)
        m_bank->GetSortedGenerals(m_generals);
    // A new player's corps has no general yet: the window says so rather than standing empty.
    ShowElement(GetControl<CElement>("lbl_no_general"), m_generals.empty());
    if (!m_cards)
        return;
    const int pages = PageCount();
    // Two pages hold every general the settings allow; more (a record written elsewhere) get
    // pages of their own rather than being left out.
    m_cards->SetWidth(float(pages) * kPageWidth);
    // Eight cards a page: three pages make 24 items in a width of three pages. This precedes the
    // loop below, which asks GetCard for items that must exist by then.
    m_cards->SetItemCount(pages * 8);
    if (m_dots) {
        m_dots->SetItemCount(pages);
        // The dots appear from the ninth general on; up to eight fit the first page, though the
        // grid has a second.
        m_dots->SetVisible(m_generals.size() > 8);
        m_pager.Bind(m_viewer, m_dots, GetControl<CElement>("btn_prev"), GetControl<CElement>("btn_next"));
    }
    for (size_t i = 0; i < m_generals.size(); ++i) {
        CElement* card = GetCard(int(i));
        CGeneral& general = *m_generals[i];
        // Lets the info button find its general again from the card.
        card->SetUserData(&general);
        ShowElement(card, true);
        CElement* photo = FindIn(card, "img_general");
        UpdateGeneralPhoto(photo, general);
        ShowElement(FindIn(photo, "gb_rank"), true);
        ShowElement(FindIn(card, "img_btn_info"), true);
        CElement* name = FindIn(card, "img_name");
        ShowElement(name, true);
        SetGeneralNameCard(GetKernel(), name, general.GetSetting());
    }
}

// Replaces the earlier exclusions, duplicates counting once, and marks the cards anew.
void CSceneSelectGeneral::SetExcludedGenerals(const std::vector<int>& generalIds)
{
    m_excluded = std::set<int>(generalIds.begin(), generalIds.end());
    UpdateGeneralSelection();
}

// An excluded card is dimmed and carries the "img_selected" mark; a selected one is dimmed and
// shows its frame and button. A card that is both gets the mark but no button, so it can be tapped
// but not chosen.
void CSceneSelectGeneral::UpdateGeneralSelection()
{
    for (size_t i = 0; i < m_generals.size(); ++i) {
        CElement* card = GetCard(int(i));
        const int id = m_generals[i]->GetId();
        CElement* button = FindIn(card, "btn_select_general");
        const bool excluded = m_excluded.count(id) != 0;
        const bool selected = id == m_selectedId;
        ShowElement(FindIn(card, "img_selected"), excluded);
        // The card dims behind its choice button; the button itself stays bright.
        card->SetBrightness(excluded || selected ? kDimmed : 1.0f);
        for (CElement* part = card->GetFirstChild(); part; part = part->GetNextSibling()) {
            if (part != button)
                SetBrightnessTree(part, card->GetBrightness());
        }
        const bool choosable = selected && !excluded;
        ShowElement(FindIn(card, "img_selected_frame"), choosable);
        ShowElement(button, choosable);
        // The bounce and its sound start on every call that finds a choosable card, a return to
        // the window included.
        if (choosable) {
            Bounce(button);
            GetKernel()->PlaySound("sfx_select.wav");
        }
    }
}

void CSceneSelectGeneral::Bounce(CElement* button)
{
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    // Earlier moves are removed before new ones start, otherwise two sequences would pull at the
    // same button. With its place at y 200, the new moves run 250 to 197, 197 to 203 and 203 to
    // 200.
    if (!button || !actions)
        return;
    // Rises onto the card from below its place and settles, a tenth of a second a move.
    actions->RemoveActionsFromTarget(button);
    // The button was hidden until now: its place is known once the form is laid out again.
    CForm::UpdateLayout(GetForm());
    const float y = button->GetArrangedY();
    CVarSet steps;
    steps.AddPointer(actions->CreateMoveY(0.1f, y + 50.0f, y - 3.0f));
    steps.AddPointer(actions->CreateMoveY(0.1f, y - 3.0f, y + 3.0f));
    steps.AddPointer(actions->CreateMoveY(0.1f, y + 3.0f, y));
    if (CUIAction* bounce = actions->CreateSequenceList(steps))
        bounce->Run(button);
}

// The same id again is ignored, so repeated taps on one card do not replay the bounce and the
// sound.
void CSceneSelectGeneral::Select(int generalId)
{
    if (generalId == m_selectedId)
        return;
    m_selectedId = generalId;
    UpdateGeneralSelection();
}

// Goes on only with a selected id that is not excluded and that the bank still knows. IsClosing
// keeps a second press from sending the event twice.
void CSceneSelectGeneral::Choose()
{
    if (!m_bank || m_selectedId < 0 || m_excluded.count(m_selectedId) != 0 || IsClosing())
        return;
    CGeneral* general = m_bank->GetGeneral(m_selectedId);
    if (!general)
        return;
    CKernel* kernel = GetKernel();
    // The close is asked for before the event goes out, and kernel and general are locals, so no
    // member of this scene is read afterwards. The event carries the general's pointer as an
    // integer.
    kernel->CloseSceneInstance(this);
    kernel->FireEvent("EventSelectGeneral", reinterpret_cast<intptr_t>(general));
}

void CSceneSelectGeneral::ShowPage(int page)
{
    m_pager.ShowPage(GetKernel(), page);
}

void CSceneSelectGeneral::Update(CKernel*, float dt)
{
    m_pager.Update(dt);
}

void CSceneSelectGeneral::OnTouchBegan(CKernel* kernel, int, float x, float y)
{
    // Touches arrive in screen pixels and the pager gets them divided by the pixel ratio: 300 at a
    // ratio of 2 becomes 150.
    m_pager.TouchBegan(x / PixelRatioOf(*kernel), y / PixelRatioOf(*kernel));
}

void CSceneSelectGeneral::OnTouchMoved(CKernel* kernel, int, float x, float y)
{
    // A turn of 0 means the page stays; any other value is added to the current page while the
    // finger is still down.
    if (const int turn = m_pager.TouchMoved(x / PixelRatioOf(*kernel), y / PixelRatioOf(*kernel)))
        ShowPage(m_pager.GetPage() + turn);
}

// HitTest takes the undivided coordinates, unlike the pager. The viewer is tested before the cards
// because the list also holds cards of pages scrolled out of it.
void CSceneSelectGeneral::OnTouchEnded(CKernel* kernel, int, float x, float y)
{
    if (!m_pager.TouchEnded(x / PixelRatioOf(*kernel), y / PixelRatioOf(*kernel)) || !m_viewer || !m_viewer->HitTest(x, y))
        return;
    for (size_t i = 0; i < m_generals.size(); ++i) {
        CElement* card = GetCard(int(i));
        if (card && card->HitTest(x, y)) {
            Select(m_generals[i]->GetId());
            return;
        }
    }
}

void CSceneSelectGeneral::GuiEvent_OnBtnSelect(CKernel*, CElement*, CSceneBase* scene)
{
    Selection(scene).Choose();
}

// Passes mode 0 and then the general. A card that was given no general is ignored.
void CSceneSelectGeneral::GuiEvent_OnBtnInfo(CKernel* kernel, CElement* sender, CSceneBase*)
{
    CElement* card = GeneralCardOf(sender);
    auto* general = static_cast<CGeneral*>(card ? card->GetUserData() : nullptr);
    if (!general)
        return;
    CVarSet args;
    args.AddInt(0);
    args.AddPointer(general);
    kernel->OpenScene("SceneGeneralInfo", args);
}

void CSceneSelectGeneral::GuiEvent_OnBtnPrev(CKernel*, CElement*, CSceneBase* scene)
{
    Selection(scene).ShowPage(Selection(scene).GetPager().GetPage() - 1);
}

void CSceneSelectGeneral::GuiEvent_OnBtnNext(CKernel*, CElement*, CSceneBase* scene)
{
    Selection(scene).ShowPage(Selection(scene).GetPager().GetPage() + 1);
}

// Opens the window first and then excludes the generals already assigned to the country, which
// marks the open cards again. Without a country nobody is excluded; null when the scene did not
// open.
CSceneSelectGeneral* OpenGeneralSelection(CKernel* kernel, const CUnitCountry* country)
{
    auto* selection = dynamic_cast<CSceneSelectGeneral*>(kernel->OpenScene("SceneSelectGeneral", CVarSet()));
    if (!selection || !country)
        return selection;
    std::vector<int> assigned;
    for (int slot = 0; slot < std::min(country->GetGeneralSlots(), int(CUnitCountry::MAX_ASSIGN_GENERALS)); ++slot) {
        // An id of 0 or less is an empty slot: slots holding 5, 0 and 9 exclude 5 and 9.
        if (const int id = country->GetAssignedGeneral(slot); id > 0)
            assigned.push_back(id);
    }
    selection->SetExcludedGenerals(assigned);
    return selection;
}
