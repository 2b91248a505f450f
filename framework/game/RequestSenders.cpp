/*
 * Builds the request bodies for the game server and queues them on the kernel. A sender with
 * arguments fills a protobuf message, turns it into bytes and passes them on with the command and
 * the receiving scene; a command without arguments passes a null body. Only the upload gathers
 * game state first, from the progress, the stages and the corps. The returned bool speaks of
 * queuing alone: the server's answer comes later, to the receiver.
 */
#include "framework/game/RequestSenders.h"

#include "framework/data/CloudSaveSummary.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityStage.h"
#include "protobuf/Game.pb.h"

#include <google/protobuf/message_lite.h>

#include <vector>

namespace {

namespace Protocol = Varnel::Protobuf;

// The summary's version this game writes; copies of later versions are not downloaded.
constexpr int32_t kSummaryVersion = 2;

// A message with no fields set gives an empty vector, so its body is empty but not null.
std::vector<uint8_t> Serialize(const google::protobuf::MessageLite& message)
{
    std::vector<uint8_t> bytes(message.ByteSizeLong());
    // Serializing into a buffer of exactly the message's size cannot fail.
    (void)message.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

} // namespace

bool SendSaveRecord(CKernel& kernel, CSceneBase* receiver)
{
    const CGame game(kernel);
    const CEntityProgress* progress = game.GetProgress();
    const CEntityStage* stages = game.GetStages();
    const CCorps* corps = game.GetPlayerCorps();
    // The stage store is needed as well, because the summary's stage and stars come from it.
    if (!progress || !stages || !corps)
        return false;

    // Filled in the same call as the records below, so that the summary and the records describe
    // one state of the game.
    CloudSaveSummary summary;
    summary.time = kernel.GetServerTime();
    summary.level = corps->GetLevel();
    summary.reputeId = corps->GetReputeId();
    summary.playerName = corps->GetName();
    stages->GetCampaignStarSummary(summary.stageId, summary.star);
    summary.medal = corps->GetMedal();
    summary.money = corps->GetGold();
    summary.version = kSummaryVersion;

    Game::ProtoBuf::CorpsArgs corpsRecord;
    corps->Save(corpsRecord);
    Game::ProtoBuf::ProgressArgs progressRecord;
    progress->Save(progressRecord);
    // Each record is turned into bytes of its own and then placed as a field inside
    // SaveRecordArgs, so a reader has to decode twice: the outer message first, then the record.
    const std::vector<uint8_t> player = Serialize(corpsRecord);
    const std::vector<uint8_t> progressBytes = Serialize(progressRecord);
    Protocol::SaveRecordArgs args;
    args.set_player(player.data(), player.size());
    args.set_progress(progressBytes.data(), progressBytes.size());
    std::string extra;
    WriteCloudSummary(summary, &extra);
    args.set_extra(extra);
    const std::vector<uint8_t> body = Serialize(args);
    return kernel.SendRequest(Protocol::SaveRecord, &body, receiver, false);
}

bool SendLoadRecord(CKernel& kernel, CSceneBase* receiver, bool forcible)
{
    Protocol::LoadRecordArgs args;
    args.set_forcible(forcible);
    const std::vector<uint8_t> body = Serialize(args);
    return kernel.SendRequest(Protocol::LoadRecord, &body, receiver, false);
}

bool SendGetRecordInfo(CKernel& kernel, CSceneBase* receiver)
{
    return kernel.SendRequest(Protocol::GetRecordInfo, nullptr, receiver, false);
}

// The reply names no account, so the caller must remember which one it asked about, as
// CUserSystem::SendBind does.
bool SendBindAccount(CKernel& kernel, const std::string& relatedAccount, CSceneBase* receiver)
{
    Protocol::BindAccountArgs args;
    args.set_relatedaccount(relatedAccount);
    const std::vector<uint8_t> body = Serialize(args);
    return kernel.SendRequest(Protocol::BindAccount, &body, receiver, true);
}

bool SendShareRecord(CKernel& kernel, const std::string& value, CSceneBase* receiver)
{
    Protocol::StringArgs args;
    args.set_value(value);
    const std::vector<uint8_t> body = Serialize(args);
    return kernel.SendRequest(Protocol::ShareRecord, &body, receiver, false);
}

bool SendCoupon(CKernel& kernel, const std::string& code, CSceneBase* receiver)
{
    // The same single-value message as in SendShareRecord; the command alone tells the two apart.
    Protocol::StringArgs args;
    args.set_value(code);
    const std::vector<uint8_t> body = Serialize(args);
    return kernel.SendRequest(Protocol::Coupon, &body, receiver, false);
}

bool SendBeginRecharge(CKernel& kernel, int itemId, const std::string& productId, CSceneBase* receiver)
{
    // Asks for the order number; CKernelPurchaseHost::SendEndRecharge later sends an order number
    // together with the store's receipt.
    Protocol::BeginRechargeArgs args;
    args.set_itemid(itemId);
    args.set_productid(productId);
    const std::vector<uint8_t> body = Serialize(args);
    return kernel.SendRequest(Protocol::BeginRecharge, &body, receiver, false);
}

bool SendGetAccountInfo(CKernel& kernel, CSceneBase* receiver)
{
    return kernel.SendRequest(Protocol::GetAccountInfo, nullptr, receiver, false);
}

bool SendGetIncompleteOrderNos(CKernel& kernel, CSceneBase* receiver)
{
    // CKernelPurchaseHost calls this with a null receiver, so the reply to its query goes to
    // "SceneData".
    return kernel.SendRequest(Protocol::GetIncompleteOrderNos, nullptr, receiver, true);
}
