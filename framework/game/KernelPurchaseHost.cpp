/*
 * Lets the purchase system act on the running game: it reads the pay list, sends the recharge
 * requests and hands out what a product brings. The methods here work through the kernel pointer
 * that Attach stores; before that they give an empty, false or negative answer, or do nothing. The
 * corps, the banks and the stores are fetched again on each call, so no pointer to them is held
 * between calls. SaveHeadquarters is the step that writes the goods and then the orders, so it
 * belongs after the grants.
 */
#include "framework/game/KernelPurchaseHost.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/game/RequestSenders.h"
#include "framework/kernel/INetwork.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "utility/Log.h"

namespace {

// Null when the kernel, the corps or the bank is missing, so callers have a single pointer to
// test.
CGeneralBank* GeneralBank(CKernel* kernel)
{
    CCorps* corps = kernel ? CGame(*kernel).GetPlayerCorps() : nullptr;
    return corps ? corps->GetGeneralBank() : nullptr;
}

// The dynamic_cast gives null both for a missing entity and for one of another type; callers treat
// the two alike.
CEntityPurchase* PurchaseStore(CKernel* kernel)
{
    return kernel ? dynamic_cast<CEntityPurchase*>(kernel->GetEntity("Purchase")) : nullptr;
}

} // namespace

const std::vector<const PaySetting*>& CKernelPurchaseHost::GetPayList() const
{
    // The list is returned by reference, so the empty one must outlive the call, which a static
    // does.
    static const std::vector<const PaySetting*> kNone;
    const CDataSystem* data = m_kernel ? CDataSystem::FromKernel(*m_kernel) : nullptr;
    return data ? data->GetPayList() : kNone;
}

bool CKernelPurchaseHost::IsSending() const
{
    const INetwork* network = m_kernel ? m_kernel->GetNetwork() : nullptr;
    return network && network->IsSending();
}

bool CKernelPurchaseHost::CanSendQueued() const
{
    const CSceneBase* top = m_kernel ? m_kernel->GetTopScene() : nullptr;
    // Testing top first also covers the kernel: top is null without one, so the later uses of
    // m_kernel are reached only when it is set.
    return top && !m_kernel->IsLoading() && !m_kernel->HasPendingSceneChange() && top->GetName() != "SceneLogo";
}

bool CKernelPurchaseHost::SendEndRecharge(const std::string& orderNo, const std::string& receipt)
{
    if (!m_kernel)
        return false;
    Varnel::Protobuf::EndRechargeArgs args;
    args.set_orderno(orderNo);
    args.set_receiptdata(receipt);
    const std::string bytes = args.SerializeAsString();
    // Protobuf hands back a string while SendRequest takes a byte vector, hence the copy.
    const std::vector<uint8_t> body(bytes.begin(), bytes.end());
    return m_kernel->SendRequest(Varnel::Protobuf::EndRecharge, &body, nullptr, false);
}

bool CKernelPurchaseHost::SendAccountQuery()
{
    // The same command as SendGetAccountInfo, but with true as the last argument, the value
    // SendGetIncompleteOrderNos passes for its silent query.
    return m_kernel && m_kernel->SendRequest(Varnel::Protobuf::GetAccountInfo, nullptr, nullptr, true);
}

bool CKernelPurchaseHost::SendIncompleteOrdersQuery()
{
    return m_kernel && SendGetIncompleteOrderNos(*m_kernel, nullptr);
}

bool CKernelPurchaseHost::HasGeneral(int generalId) const
{
    const CGeneralBank* bank = GeneralBank(m_kernel);
    return bank && bank->GetGeneral(generalId);
}

bool CKernelPurchaseHost::UnlockGeneral(int generalId)
{
    CGeneralBank* bank = GeneralBank(m_kernel);
    // True only when this call unlocked the general. One already in the bank gives false, so a
    // repeated delivery does not count as a new unlock.
    return bank && !bank->GetGeneral(generalId) && bank->UnlockGeneral(generalId);
}

bool CKernelPurchaseHost::IsSeatUnlocked(int seat) const
{
    const CGeneralBank* bank = GeneralBank(m_kernel);
    return bank && bank->IsSeatUnlocked(seat);
}

void CKernelPurchaseHost::UnlockSeat(int seat)
{
    if (CGeneralBank* bank = GeneralBank(m_kernel))
        bank->UnlockSeat(seat);
}

int CKernelPurchaseHost::GetPurchaseCount(int itemId) const
{
    const CEntityPurchase* store = PurchaseStore(m_kernel);
    // -1 tells a missing store apart from a product bought zero times.
    return store ? store->GetProductCount(itemId) : -1;
}

void CKernelPurchaseHost::AddPurchaseCount(int itemId)
{
    if (CEntityPurchase* store = PurchaseStore(m_kernel))
        store->AddProductCount(itemId);
}

void CKernelPurchaseHost::GrantPurchaseMedals(int itemId)
{
    // Only the reason and the item id go to the log; the number of medals is not worked out here.
    if (CEntityMedalLog* log = m_kernel ? CGame(*m_kernel).GetMedalLog() : nullptr)
        log->AddLog(CEntityMedalLog::REASON_PURCHASE, itemId);
}

void CKernelPurchaseHost::AddGold(int gold)
{
    if (CCorps* corps = m_kernel ? CGame(*m_kernel).GetPlayerCorps() : nullptr)
        corps->AddGold(gold);
}

void CKernelPurchaseHost::AddPrizeItems(const PaySetting& product)
{
    CCorps* corps = m_kernel ? CGame(*m_kernel).GetPlayerCorps() : nullptr;
    const CDataSystem* data = m_kernel ? CDataSystem::FromKernel(*m_kernel) : nullptr;
    // Checked before the loop, so a missing corps, item bank or data system means that no prize is
    // added, rather than a part of them.
    if (!corps || !corps->GetItemBank() || !data)
        return;
    for (const auto& [itemId, count] : product.prizeItems) {
        const ItemSetting* item = data->GetItemSetting(itemId);
        if (!item) {
            LogError("product %d names item %d, which the settings do not have", product.id, itemId);
            // An unknown item costs only itself: the remaining prizes are still added.
            continue;
        }
        // The prize's count is multiplied by the item's unit: a count of 3 for an item with unit
        // 10 adds 30.
        corps->GetItemBank()->AddItem(itemId, count * item->unit);
    }
}

void CKernelPurchaseHost::PlayDeliverySound()
{
    if (m_kernel)
        m_kernel->PlaySound("sfx_lvup.wav");
}

void CKernelPurchaseHost::FireUnlocked(const PaySetting& product)
{
    // The event carries the product's address as an integer. A handler has to cast it back to a
    // PaySetting pointer, which is valid only while the product object lives.
    if (m_kernel)
        m_kernel->FireEvent("EventUnlockIAPSucc", reinterpret_cast<intptr_t>(&product));
}

bool CKernelPurchaseHost::SaveHeadquarters()
{
    CEntityHeadquarters* headquarters = m_kernel ? CGame(*m_kernel).GetHeadquarters() : nullptr;
    const auto* purchases = m_kernel ? dynamic_cast<const CIAPSystem*>(m_kernel->GetSystem(CIAPSystem::NAME)) : nullptr;
    // The goods first, then the orders: a crash between the two leaves an order unfinished whose
    // goods are there, which the server answers "accomplished" and which brings no medals again.
    const bool saved = headquarters && headquarters->Save();
    // A failed headquarters save skips the orders, which keeps the order of the two writes.
    // Without a purchase system the headquarters result alone counts.
    return saved && (!purchases || purchases->SaveOrders());
}
