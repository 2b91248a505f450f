/*
 * Gathers the generals the corps can recruit into a catalogue during Init, then shows one tab of
 * it at a time as pages of cards. SelectTab takes the tab's sorted list, lays it out in m_shown
 * with null for empty places and fills a card for each entry. The pager keeps the page position;
 * the arrows and swipes reach it through ShowPage. Each card carries its settings row as user
 * data, which a tap passes to the details screen. Init has to run before OnEntry, because the tabs
 * read the finished catalogue and the cards ask the bank who is owned.
 */
#include "framework/scenes/headquarters/SceneGeneralShop.h"

#include "framework/battle/objects/General.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// A domination general at this share of the price or above sells without a badge.
constexpr int kNoDiscount = 100;

// The cast is unchecked, so it suits only handlers that this scene registered for itself.
CSceneGeneralShop& Shop(CSceneBase* scene)
{
    return static_cast<CSceneGeneralShop&>(*scene);
}

} // namespace

bool CSceneGeneralShop::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_tab", GuiEvent_OnBtnTab);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_prev", GuiEvent_OnBtnPrev);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_next", GuiEvent_OnBtnNext);
    RegisterEvent("SceneEvent_AddGeneral", Event_OnAddGeneral);
    CGame game(*kernel);
    CCorps* corps = game.GetPlayerCorps();
    // Without a corps the bank stays null; the catalogue is still built, with nobody counted as
    // owned.
    m_bank = corps ? corps->GetGeneralBank() : nullptr;
    m_domination = game.GetDomination();
    if (!m_bank)
        LogError("SceneGeneralShop: no corps, so no generals to offer");
    m_pager.SetPixelRatio(kernel->GetPixelRatio());
    BuildCatalogue(kernel);
    return true;
}

void CSceneGeneralShop::BuildCatalogue(CKernel* kernel)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (!data)
        return;
    // A settings row that was not found goes in as null and not owned; testing the row first keeps
    // its id from being read.
    const auto offer = [this](const GeneralSetting* general) {
        m_catalogue.Offer(general, general && m_bank && m_bank->GetGeneral(general->id));
    };
    // One general can meet more than one of the three conditions below, so the same row can be
    // offered more than once.
    for (const GeneralSetting* general : data->GetGeneralList()) {
        if (general->inShop)
            offer(general);
    }
    // A stage with prize id 0 gives no general; the others count only once the stage is passed.
    if (const CEntityStage* stages = CGame(*kernel).GetStages()) {
        for (const auto& [id, stage] : data->GetStageSettings()) {
            if (stage->prizeGeneralId != 0 && stages->IsStagePassed(id))
                offer(data->GetGeneralSetting(stage->prizeGeneralId));
        }
    }
    // Status 0 keeps a domination general out of the shop.
    if (m_domination) {
        for (const GeneralSetting* general : data->GetGeneralList()) {
            const CDominationGeneral* offered = m_domination->GetDominationGeneral(general->id);
            if (offered && offered->status != 0)
                offer(general);
        }
    }
    // Sorting comes after the last offer, since SelectTab and the details screen read the sorted
    // lists.
    m_catalogue.Sort();
}

bool CSceneGeneralShop::OnEntry(const CVarSet&)
{
    // Entry succeeds even without the form. The control pointers then stay null, and SelectTab,
    // ShowOwned and OnTouchEnded stop at their test of m_cards.
    if (!LoadForm("form_generalshop", true))
        return true;
    m_tabs = GetControl<CRepeater>("rpt_tab");
    m_cards = GetControl<CRepeater>("rpt_generals");
    m_dots = GetControl<CRepeater>("rpt_point");
    m_viewer = GetControl<CScrollViewer>("sclv_generals");
    if (CCorps* corps = CGame(*GetKernel()).GetPlayerCorps()) {
        SetLabelOf(GetControl<CElement>("lbl_gold_num"), std::to_string(corps->GetGold()));
        SetLabelOf(GetControl<CElement>("lbl_medal_num"), std::to_string(corps->GetMedal()));
    }
    m_pager.Bind(m_viewer, m_dots, GetControl<CElement>("btn_prev"), GetControl<CElement>("btn_next"));
    SetUpTabs();
    // m_tab starts at 0, so tab 1 is not taken for the current tab here and gets filled.
    SelectTab(1);
    return true;
}

void CSceneGeneralShop::SetUpTabs()
{
    if (!m_tabs)
        return;
    m_tabs->SetItemCount(CGeneralShopCatalogue::TAB_COUNT);
    // The pictures count differently: row 0 takes generalshop_tab_1.png and icon_armytype_1.png,
    // but tech_tab_sel_0.png.
    for (int i = 0; i < CGeneralShopCatalogue::TAB_COUNT; ++i) {
        CElement* button = FindIn(m_tabs->GetItem(i), "btn_tab");
        SetImageOf(button, FormatString("generalshop_tab_%d.png", i + 1));
        SetImageOf(FindIn(button, "img_icon"), FormatString("tech_tab_sel_%d.png", i));
        SetImageOf(FindIn(button, "img_tab_type"), FormatString("icon_armytype_%d.png", i + 1));
    }
}

void CSceneGeneralShop::SelectTab(int tab)
{
    if (tab < 1 || tab > CGeneralShopCatalogue::TAB_COUNT || tab == m_tab || !m_cards)
        return;
    if (m_tabs) {
        // Row i stands for tab i + 1. The chosen tab's button is disabled, the others are enabled
        // again.
        for (int i = 0; i < m_tabs->GetItemCount(); ++i) {
            CElement* button = FindIn(m_tabs->GetItem(i), "btn_tab");
            ShowElement(FindIn(button, "img_selected"), i + 1 == tab);
            if (button)
                button->SetEnabled(i + 1 != tab);
        }
    }
    m_tab = tab;
    m_shown = PagedForDisplay(m_catalogue.GetSorted(tab));
    LogInfo("general shop: tab %d offers %d generals", tab, int(m_catalogue.GetSorted(tab).size()));
    const int pages = PagesFor(int(m_shown.size()));
    m_pager.Bind(m_viewer, m_dots, GetControl<CElement>("btn_prev"), GetControl<CElement>("btn_next"));
    if (m_dots)
        m_dots->SetItemCount(pages);
    ShowPage(0);
    // An empty tab still gets the width of one page: 0 pages give 1000, 3 pages give 3000.
    m_cards->SetWidth(float(std::max(1, pages)) * kPageWidth);
    m_cards->SetItemCount(int(m_shown.size()));
    for (int i = 0; i < int(m_shown.size()); ++i)
        FillItem(m_cards->GetItem(i), m_shown[size_t(i)]);
}

// Turns the owned mark and the discount badge on but never off, so it relies on cards that start
// with both hidden. A null general is an empty place: it gets the placeholder picture and no user
// data, which makes taps pass over it.
void CSceneGeneralShop::FillItem(CElement* item, const GeneralSetting* general)
{
    CElement* photo = FindIn(item, "img_general");
    if (!general) {
        SetTextureOf(photo, "image/generalphoto/general_avatar.png");
        ShowElement(FindIn(item, "img_name"), false);
        return;
    }
    // User data is held as a non-const pointer; the row itself is not changed here. ShowOwned
    // reads it from the card, OnTouchEnded from the photo, so both need it.
    auto* setting = const_cast<GeneralSetting*>(general);
    item->SetUserData(setting);
    if (photo)
        photo->SetUserData(setting);
    UpdateGeneralPhoto(GetKernel(), photo, general);
    ShowElement(FindIn(photo, "gb_rank"), true);
    SetGeneralNameCard(GetKernel(), FindIn(item, "img_name"), general);
    // An owned general is done here and shows no discount badge.
    if (m_bank && m_bank->GetGeneral(general->id)) {
        ShowElement(FindIn(item, "img_owned"), true);
        return;
    }
    // Only 1 to 99 earns a badge: 80 shows sell_discount_80.png, while 0 and 100 show none.
    const CDominationGeneral* offered = m_domination ? m_domination->GetDominationGeneral(general->id) : nullptr;
    // A stage without a sell-off gives its general 0: no price of his is written down.
    if (offered && offered->discount > 0 && offered->discount < kNoDiscount) {
        CElement* badge = FindIn(item, "bg_sell_discount");
        ShowElement(badge, true);
        SetImageOf(FindIn(badge, "img_discount"), FormatString("sell_discount_%d.png", offered->discount));
    }
}

// Marks the card in place without refilling the tab. A general of another tab matches no card
// here; he gets his mark when that tab is filled and FillItem asks the bank.
void CSceneGeneralShop::ShowOwned(int generalId)
{
    if (!m_cards)
        return;
    for (int i = 0; i < m_cards->GetItemCount(); ++i) {
        CElement* item = m_cards->GetItem(i);
        const auto* general = static_cast<const GeneralSetting*>(item->GetUserData());
        if (general && general->id == generalId)
            ShowElement(FindIn(item, "img_owned"), true);
    }
}

// Hands the number on unchecked; callers pass the current page plus or minus a step without
// testing the range.
void CSceneGeneralShop::ShowPage(int page)
{
    m_pager.ShowPage(GetKernel(), page);
}

void CSceneGeneralShop::Update(CKernel*, float dt)
{
    m_pager.Update(dt);
}

void CSceneGeneralShop::OnTouchBegan(CKernel* kernel, int, float x, float y)
{
    m_pager.TouchBegan(x / PixelRatioOf(*kernel), y / PixelRatioOf(*kernel));
}

void CSceneGeneralShop::OnTouchMoved(CKernel* kernel, int, float x, float y)
{
    if (const int turn = m_pager.TouchMoved(x / PixelRatioOf(*kernel), y / PixelRatioOf(*kernel)))
        ShowPage(m_pager.GetPage() + turn);
}

void CSceneGeneralShop::OnTouchEnded(CKernel* kernel, int, float x, float y)
{
    // The pager is asked first, so it learns of the end of every touch even when there are no
    // cards. It gets coordinates divided by the pixel ratio, while HitTest gets them as they came.
    if (!m_pager.TouchEnded(x / PixelRatioOf(*kernel), y / PixelRatioOf(*kernel)) || !m_cards || !m_viewer ||
        !m_viewer->HitTest(x, y))
        return;
    for (int i = 0; i < m_cards->GetItemCount(); ++i) {
        CElement* photo = FindIn(m_cards->GetItem(i), "img_general");
        if (!photo || !photo->GetUserData() || !photo->HitTest(x, y))
            continue;
        kernel->PlaySound("sfx_click.wav");
        CVarSet args;
        // 2 is CSceneGeneralInfo::MODE_SHOP, which takes the settings row as its next argument.
        args.AddInt(2);
        args.AddPointer(photo->GetUserData());
        OpenSceneAnimated(kernel, "SceneGeneralInfo", this, args);
        return;
    }
}

void CSceneGeneralShop::GuiEvent_OnBtnTab(CKernel* kernel, CElement* sender, CSceneBase* scene)
{
    // A tab tap is ignored while the pager still has scrolling to do, so the cards are not swapped
    // in the middle of a page turn.
    CSceneGeneralShop& self = Shop(scene);
    if (self.m_pager.GetPendingScroll() != 0)
        return;
    if (self.m_viewer)
        self.m_viewer->ScrollToBegin(0, true);
    // Rows count from 0 and tabs from 1. A row of -1 would become tab 0, which SelectTab refuses.
    self.SelectTab(RowIndexOf(sender) + 1);
    kernel->PlaySound("sfx_flip.wav");
}

void CSceneGeneralShop::GuiEvent_OnBtnPrev(CKernel*, CElement*, CSceneBase* scene)
{
    Shop(scene).ShowPage(Shop(scene).GetPager().GetPage() - 1);
}

void CSceneGeneralShop::GuiEvent_OnBtnNext(CKernel*, CElement*, CSceneBase* scene)
{
    Shop(scene).ShowPage(Shop(scene).GetPager().GetPage() + 1);
}

// The argument is the address of the added general and userData is this scene; a null general is
// ignored.
void CSceneGeneralShop::Event_OnAddGeneral(CKernel*, const char*, intptr_t argument, void* userData)
{
    if (const auto* general = reinterpret_cast<const CGeneral*>(argument))
        Shop(static_cast<CSceneBase*>(userData)).ShowOwned(general->GetId());
}
