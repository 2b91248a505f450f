/*
 * Fills a detail form for the one pay setting passed in and offers to buy it. OnEntry picks the
 * form by content: no prize items leads to ShowGeneral, prize items lead to ShowPack, and both go
 * on to ShowPriceAndBuy. The pay setting is held as a bare pointer in m_product and leaves the
 * screen again through "EventBuyPack".
 */
#include "framework/scenes/online/SceneProductDetail.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

bool CSceneProductDetail::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_generalinfo", GuiEvent_OnBtnGeneralInfo);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_buy", GuiEvent_OnBtnBuy);
    return true;
}

bool CSceneProductDetail::OnEntry(const CVarSet& args)
{
    // The pointer is kept, not copied, and is passed on when the player buys, so the pay setting
    // must outlive this screen. A refused product still makes OnEntry return true, with no form
    // loaded.
    m_product = args.Count() > 0 ? static_cast<const PaySetting*>(args.GetPointer(0)) : nullptr;
    RK_ASSERT(m_product != nullptr);
    if (!m_product)
        return true;
    const bool claim = args.Count() > 1 && args.GetBool(1);
    if (m_product->prizeItems.empty()) {
        // A general product shown here is the daily pack's kind: one without daily medals is
        // damaged data, refused with a message instead of stopping the game.
        if (m_product->dailyMedals < 1) {
            LogError("SceneProductDetail: product %d has neither prize items nor daily medals", m_product->id);
            return true;
        }
        if (!LoadForm("form_productdetail2", true))
            return true;
        ShowGeneral();
    } else {
        if (!LoadForm(claim ? "form_productclaim1" : "form_productdetail1", true))
            return true;
        ShowPack(claim);
    }
    ShowPriceAndBuy();
    return true;
}

void CSceneProductDetail::ShowGeneral()
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    UpdateGeneralPhoto(GetKernel(), GetControl<CElement>("img_general"),
                       data ? data->GetGeneralSetting(m_product->prizeGeneralId) : nullptr);
    // The button carries the product itself, because GuiEvent_OnBtnGeneralInfo reads it from the
    // sender and not from the scene.
    if (CElement* info = GetControl<CElement>("btn_generalinfo"))
        info->SetUserData(const_cast<PaySetting*>(m_product));
    SetLabelOf(GetControl<CElement>("lbl_medalValue"), std::to_string(m_product->dailyMedals));
}

void CSceneProductDetail::ShowPack(bool)
{
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    RewardList rewards;
    for (const auto& [itemId, count] : m_product->prizeItems) {
        const ItemSetting* item = data ? data->GetItemSetting(itemId) : nullptr;
        // The shown amount is count times the item's unit: a count of 3 with unit 5 shows 15. An
        // item the data does not know counts with unit 1 and shows 3.
        rewards.emplace_back(itemId, count * (item ? item->unit : 1));
    }
    FillRewardRepeater(GetKernel(), GetControl<CRepeater>("rpt_asset"), rewards);
    SetLabelOf(GetControl<CElement>("lbl_goldValue"), std::to_string(m_product->gold));
    SetLabelOf(GetControl<CElement>("lbl_medalValue"), std::to_string(m_product->medals));
}

void CSceneProductDetail::ShowPriceAndBuy()
{
    CKernel* kernel = GetKernel();
    if (CElement* price = GetControl<CElement>("lbl_price")) {
        const CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel);
        // Without a purchase system or a known price the label is emptied, so the form's
        // placeholder text cannot pass for a price.
        const char* text = purchases ? purchases->GetPrice(m_product->id) : nullptr;
        SetLabelOf(price, text ? text : "");
    }
    if (CElement* buy = GetControl<CElement>("btn_buy")) {
        // A pack is bought once.
        const auto* store = dynamic_cast<const CEntityPurchase*>(kernel->GetEntity("Purchase"));
        // The count is tested for whatever product is shown, a general as well as a pack. The
        // button is never enabled again here.
        if (store && store->GetProductCount(m_product->id) > 0)
            buy->SetEnabled(false);
    }
}

void CSceneProductDetail::GuiEvent_OnBtnGeneralInfo(CKernel* kernel, CElement* sender, CSceneBase*)
{
    const auto* product = sender ? static_cast<const PaySetting*>(sender->GetUserData()) : nullptr;
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const GeneralSetting* general = product && data ? data->GetGeneralSetting(product->prizeGeneralId) : nullptr;
    RK_ASSERT(general && "pGeneralSet");
    if (!general)
        return;
    CVarSet args;
    args.AddInt(1);
    args.AddPointer(const_cast<GeneralSetting*>(general));
    kernel->OpenScene("SceneGeneralInfo", args);
}

void CSceneProductDetail::GuiEvent_OnBtnBuy(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The product is read before the scene is closed, since the scene may not be usable
    // afterwards. The event carries the pointer as an integer, which
    // CScenePurchase::Event_OnBuyPack casts back.
    const PaySetting* product = static_cast<CSceneProductDetail*>(scene)->m_product;
    kernel->CloseSceneInstance(scene);
    kernel->FireEvent("EventBuyPack", reinterpret_cast<intptr_t>(product));
}
