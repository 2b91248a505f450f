/*
 * Asks the player to confirm or cancel a payment that the sandbox store holds pending. OnEntry
 * shows the product and price for the item id it is given. Confirm, cancel, close and the back key
 * then report to the store and close the dialog. The store is told something only while its
 * pending item is still the one shown.
 */
#include "framework/scenes/online/SceneSandboxPayment.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/SandboxStoreProvider.h"
#include "framework/online/purchase/SandboxStoreSystem.h"
#include "framework/scenes/base/ControlFill.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

// What the product brings, in the player's words: "a general", "60 medals", or its pack's name.
std::string ProductText(CKernel& kernel, const PaySetting& product)
{
    // Packs are tested first, so a pack that also brings a general is named as a pack. Daily
    // medals decide between the two pack names.
    if (!product.prizeItems.empty() || product.dailyMedals > 0)
        return kernel.GetText(product.dailyMedals > 0 ? "vip_pack" : "beginner_pack");
    if (product.prizeGeneralId > 0) {
        const CDataSystem* data = CDataSystem::FromKernel(kernel);
        const GeneralSetting* general = data ? data->GetGeneralSetting(product.prizeGeneralId) : nullptr;
        // A general the data does not know gives an empty text, and the dialog still opens.
        return general ? kernel.GetText(general->eName.c_str()) : std::string();
    }
    return kernel.FormatText("sandbox_pay_medals", product.medals);
}

} // namespace

bool CSceneSandboxPayment::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_confirm", GuiEvent_OnBtnConfirm);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_cancel", GuiEvent_OnBtnCancel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnCancel);
    return true;
}

// Looked up anew at each use instead of being kept, and null without a sandbox system, so callers
// must test it.
CSandboxStoreProvider* CSceneSandboxPayment::Store() const
{
    const CSandboxStoreSystem* system = CSandboxStoreSystem::FromKernel(*GetKernel());
    return system ? system->GetStore() : nullptr;
}

bool CSceneSandboxPayment::OnEntry(const CVarSet& args)
{
    // The id is noted before the form loads, because Cancel and confirm compare it with the
    // store's pending item. Without an argument it is -1.
    m_itemId = args.Count() > 0 ? args.GetInt(0) : -1;
    if (!LoadForm("form_sandboxpayment", true))
        return true;
    CKernel& kernel = *GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(kernel);
    const PaySetting* product = data ? data->GetPaySetting(m_itemId) : nullptr;
    const CIAPSystem* purchases = CIAPSystem::FromKernel(kernel);
    const char* price = purchases ? purchases->GetPrice(m_itemId) : nullptr;
    SetLabelOf(GetControl<CElement>("lbl_product"), product ? ProductText(kernel, *product) : std::string());
    SetLabelOf(GetControl<CElement>("lbl_price"), price ? price : "");
    LogInfo("SceneSandboxPayment: the sandbox store asks to confirm product %d", m_itemId);
    return true;
}

void CSceneSandboxPayment::Cancel()
{
    // If the store has moved on to another item, that payment is left alone and just this dialog
    // closes.
    if (CSandboxStoreProvider* store = Store(); store && store->GetPendingItem() == m_itemId)
        store->CancelPayment();
    GetKernel()->CloseSceneInstance(this);
}

// Leaving with the back key has to cancel as well; otherwise the payment would stay pending in the
// store with no dialog to answer it.
bool CSceneSandboxPayment::OnBack(CKernel*)
{
    Cancel();
    return true;
}

void CSceneSandboxPayment::GuiEvent_OnBtnConfirm(CKernel* kernel, CElement*, CSceneBase* scene)
{
    auto& payment = static_cast<CSceneSandboxPayment&>(*scene);
    // The same match as in Cancel: a dialog for item 5 cannot confirm a pending payment for item
    // 6.
    if (CSandboxStoreProvider* store = payment.Store(); store && store->GetPendingItem() == payment.m_itemId) {
        LogInfo("SceneSandboxPayment: product %d confirmed", payment.m_itemId);
        store->ConfirmPayment();
    }
    kernel->CloseSceneInstance(scene);
}

void CSceneSandboxPayment::GuiEvent_OnBtnCancel(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneSandboxPayment&>(*scene).Cancel();
}
