/*
 * Passes four kinds of server reply to the purchase and user systems. Init ties each reply to a
 * static handler, which ignores its scene argument and looks the service up in the kernel every
 * time, so the class keeps no state. Failures take two routes: recharge and binding replies hand
 * them on to the service, while account totals and open orders are dropped unless they parse with
 * OK.
 */
#include "framework/scenes/online/SceneData.h"

#include "framework/game/UserSystem.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityPurchase.h"

namespace Protocol = Varnel::Protobuf;

bool CSceneData::Init(CKernel*)
{
    RegisterReplyHandler(Protocol::EndRecharge, OnEndRechargeReply);
    RegisterReplyHandler(Protocol::BindAccount, OnBindAccountReply);
    RegisterReplyHandler(Protocol::GetAccountInfo, OnAccountInfoReply);
    RegisterReplyHandler(Protocol::GetIncompleteOrderNos, OnIncompleteOrdersReply);
    return true;
}

int CSceneData::BindKindOf(int code)
{
    switch (code) {
    case Protocol::OK:
        return CUserSystem::BIND_OK;
    case Protocol::AlreadyBind:
        return CUserSystem::BIND_ALREADY;
    case Protocol::NoAccount:
        return CUserSystem::BIND_NO_ACCOUNT;
    // Any code without a case of its own counts as a failed binding, including codes added to the
    // protocol later.
    default:
        return CUserSystem::BIND_FAILED;
    }
}

void CSceneData::OnEndRechargeReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase*)
{
    CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel);
    if (!purchases)
        return;
    Protocol::EndRechargeRtArgs reply;
    // A body that does not parse is a rejection: the order waits for its next sending.
    const int code = reply.ParseFromArray(body, length) ? reply.code() : Protocol::ArgumentsError;
    purchases->OnEndRecharge(CIAPSystem::EndRechargeResultOf(code));
}

void CSceneData::OnBindAccountReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase*)
{
    CUserSystem* users = CUserSystem::FromKernel(*kernel);
    if (!users)
        return;
    Protocol::BindAccountRtArgs reply;
    // A body that does not parse answers nothing: the binding failed.
    const int kind = reply.ParseFromArray(body, length) ? BindKindOf(reply.code()) : CUserSystem::BIND_FAILED;
    const std::string masterUuid = kind == CUserSystem::BIND_OK ? reply.masteruuid() : std::string();
    // The master UUID is passed on only for a new binding, but the open id also when the account
    // was already bound. In the other cases both strings go out empty and the kind alone tells the
    // result.
    const bool withOpenId = kind == CUserSystem::BIND_OK || kind == CUserSystem::BIND_ALREADY;
    users->OnBindAccountResult(masterUuid, withOpenId ? reply.masteropenid() : std::string(), kind);
}

void CSceneData::OnAccountInfoReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase*)
{
    auto* store = dynamic_cast<CEntityPurchase*>(kernel->GetEntity("Purchase"));
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(kernel->GetEntity("Headquarters"));
    CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel);
    Protocol::GetAccountInfoRtArgs reply;
    // Everything is checked before the medals change, so a missing service cannot leave the total
    // taken but never reported. The casts also give null for an entity of another type.
    if (!store || !headquarters || !purchases || !reply.ParseFromArray(body, length) || reply.code() != Protocol::OK)
        return;
    // The reply holds the account's whole medal total, not an amount to add.
    store->RetrieveMedals(reply.totalmedal());
    // Saved before the store's transactions are finished: until then they come back at the next
    // start and ask for the total again.
    if (headquarters->Save())
        purchases->OnAccountTotalTaken();
}

void CSceneData::OnIncompleteOrdersReply(CKernel* kernel, int, const uint8_t* body, int length, CSceneBase*)
{
    CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel);
    Protocol::GetIncompleteOrderNosRtArgs reply;
    if (!purchases || !reply.ParseFromArray(body, length) || reply.code() != Protocol::OK)
        return;
    // The result is ignored on purpose, so one order that is not taken does not keep the rest from
    // being offered.
    for (const Protocol::OrderArgs& order : reply.orders())
        (void)purchases->AddIncompleteOrder(order.itemid(), order.orderno());
}
