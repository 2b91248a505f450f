#include "framework/scenes/online/SceneData.h"

#include "framework/game/UserSystem.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"

namespace Protocol = Varnel::Protobuf;

bool CSceneData::Init(CKernel*)
{
    RegisterReplyHandler(Protocol::EndRecharge, OnEndRechargeReply);
    RegisterReplyHandler(Protocol::BindAccount, OnBindAccountReply);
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
    const bool withOpenId = kind == CUserSystem::BIND_OK || kind == CUserSystem::BIND_ALREADY;
    users->OnBindAccountResult(masterUuid, withOpenId ? reply.masteropenid() : std::string(), kind);
}
