/*
 * Turns the bytes of one request into one reply. Handle parses the envelope, checks its checksum
 * and time, and lets RunCommand choose the handler that fills the body; SignedReply then wraps the
 * body in an envelope of its own. Commands that use the store run inside one CStoreTransaction,
 * and for those that change it the reply is stored in the same transaction, so change and reply
 * are kept or lost together. Handlers report a store failure with an empty body, which becomes a
 * status without a body. A fault plan, when given, can delay, replace or spoil replies.
 */
#include "server/RequestHandler.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"
#include "server/CouponTable.h"
#include "server/FaultPlan.h"
#include "server/PurchaseCommands.h"
#include "server/RecordStore.h"
#include "utility/Log.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <optional>

namespace {

using namespace Varnel::Protobuf;

// Builds a reply that carries only a code; Reply must be the type that belongs to the command, as
// its other fields stay unset.
template <typename Reply>
std::string Result(ResultCode code)
{
    Reply reply;
    reply.set_code(code);
    return reply.SerializeAsString();
}

// SHA-256 of the bytes, 32 raw bytes rather than hex digits, or an empty string when OpenSSL
// fails.
std::string Digest(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return std::string();
    return std::string(reinterpret_cast<const char*>(digest), size);
}

// An account's id towards the game: random, so it tells nothing about the device or the account.
std::optional<std::string> NewOpenId()
{
    unsigned char bytes[12] = {};
    // Without random bytes there is no id, and the caller fails the request instead of storing a
    // predictable one.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    static const char kDigits[] = "0123456789abcdef";
    std::string id = "o";
    for (unsigned char b : bytes) {
        // Each byte becomes two hex digits, 0x0F giving "0f", so an id is "o" and 24 digits.
        id += kDigits[b >> 4];
        id += kDigits[b & 15];
    }
    return id;
}

// A reply that answers the request: same game, device, platform, command and sequence number.
std::string SignedReply(const ProtocolData& request, const std::string& body, int64_t now, int32_t salt,
                        int32_t sequenceShift)
{
    ProtocolData reply;
    reply.set_uuid(request.uuid());
    reply.set_gameid(Flint);
    reply.set_platform(request.has_platform() ? request.platform() : Default);
    if (request.has_commandid())
        reply.set_commandid(request.commandid());
    // Added as unsigned because signed overflow is undefined: a shift of 1 on the largest sequence
    // number wraps to the smallest. A shift of 0 returns the request's own number.
    reply.set_sequenceno(int32_t(uint32_t(request.sequenceno()) + uint32_t(sequenceShift)));
    reply.set_unixtime(int32_t(now));
    reply.set_commandbody(body);
    // Computed from the reply as it stands here, so new fields must be set above this line.
    reply.set_checksum(OnlineProtocol::EnvelopeChecksum(reply, salt));
    return OnlineProtocol::SerializeEnvelope(reply);
}

// Commands that change nothing need no remembered reply.
bool ChangesState(int32_t commandId)
{
    // LoadRecord belongs here because it starts the cooldown: without a remembered reply, a device
    // that lost the answer would be told LoadRecordCD on its retry instead of getting its record.
    return commandId == SaveRecord || commandId == LoadRecord || commandId == Varnel::Protobuf::Coupon || commandId == BindAccount ||
           commandId == ShareRecord || commandId == BeginRecharge || commandId == EndRecharge;
}

// Decides whether Handle opens a transaction. A command that uses the store but is missing here
// would run without the lock and without a rollback.
bool ReadsStore(int32_t commandId)
{
    return ChangesState(commandId) || commandId == GetRecordInfo || CPurchaseCommands::Serves(commandId);
}

} // namespace

CRequestHandler::CRequestHandler(CRecordStore& store, const CCouponTable& coupons, Settings settings, CFaultPlan* faults)
    : m_store(store)
    , m_coupons(coupons)
    , m_settings(settings)
    , m_faults(faults)
{
}

// Status 400 means the bytes are no envelope, 503 that no transaction could begin, and 500 that
// the command or its commit failed. Errors the game should understand travel as a result code
// inside a normal signed reply. The body is built completely before the transaction commits, and
// the reply is signed only after that.
ServerReply CRequestHandler::Handle(std::string_view bytes, int64_t now)
{
    ProtocolData request;
    if (bytes.size() < OnlineProtocol::kShortestEnvelope || !OnlineProtocol::ParseEnvelope(bytes, request))
        return {400, std::string()};

    const int32_t command = request.has_commandid() ? request.commandid() : 0;
    Fault fault;
    // Take is called once per parsed request and its result reused below, so one request meets at
    // most one planned fault.
    const bool faulty = m_faults && m_faults->Take(command, fault);
    const auto planned = [faulty, &fault](FaultKind kind) { return faulty && fault.kind == kind; };
    ServerReply reply;
    if (planned(FaultKind::Delay))
        reply.delayMs = fault.value;
    // A planned status is returned before the command runs, so the store is not changed.
    if (planned(FaultKind::Status)) {
        reply.status = fault.value;
        return reply;
    }

    std::string body;
    const bool authentic = request.gameid() == OnlineProtocol::kGameId &&
                           OnlineProtocol::EnvelopeChecksum(request, m_settings.salt) == request.checksum();
    // GetUTCTime is exempt, so a device whose clock is wrong can still learn the right time.
    const bool timely = command == GetUTCTime || OnlineProtocol::IsWithinTimeWindow(now, request.unixtime());
    if (!authentic) {
        // Nothing is run or looked up for a request with a wrong game id or checksum; it gets an
        // error code in a signed reply.
        body = Result<ResultArgs>(ArgumentsError);
    } else if (!ReadsStore(command)) {
        if (!timely)
            body = Result<ResultArgs>(ArgumentsError);
        else if (!RunCommand(request, now, body))
            return {500, std::string()};
    } else {
        // Opened before the lookup of a remembered reply: if two copies of a request arrive
        // together, the second waits here and then finds the first one's answer instead of doing
        // the work again.
        CStoreTransaction transaction(m_store);
        if (!transaction.Began())
            return {503, std::string()};
        const bool remember = ChangesState(command);
        // Taken over the envelope as received, so only a retry with identical bytes matches. The
        // same command built anew, with another time or sequence number, is a new request.
        const std::string digest = remember ? Digest(bytes) : std::string();
        std::optional<std::string> remembered;
        if (remember)
            remembered = m_store.RememberedReply(request.uuid(), request.sequenceno(), digest);
        // A request already done is answered even when its time has passed since: the player may
        // retry long after the first answer was lost, and must get that answer, not an error.
        if (remembered) {
            body = std::move(*remembered);
        } else if (!timely) {
            body = Result<ResultArgs>(ArgumentsError);
        } else if (!RunCommand(request, now, body) ||
                   (remember && !m_store.RememberReply(request.uuid(), request.sequenceno(), digest, body, now))) {
            // Leaving here destroys the uncommitted transaction, which rolls back whatever the
            // handler had already written.
            return {500, std::string()};
        }
        // Read-only commands and remembered replies pass here too; Commit also refuses when a read
        // has failed, so no answer rests on a failed query.
        if (!transaction.Commit()) {
            LogError("server: a request's changes could not be committed");
            return {500, std::string()};
        }
    }

    // These faults act after the commit: the change is kept while the client gets a reply whose
    // checksum, sequence number or length does not fit. Its retry should then be met with the
    // remembered reply.
    const int32_t salt = planned(FaultKind::OtherSalt) ? m_settings.salt + 1 : m_settings.salt;
    const int32_t shift = planned(FaultKind::WrongFields) ? 1 : 0;
    reply.body = SignedReply(request, body, now, salt, shift);
    if (planned(FaultKind::ShortBody))
        reply.body.resize(3);
    return reply;
}

// False means that the body must not be sent and the transaction must be dropped. A refusal such
// as ArgumentsError still returns true, since it is a proper answer and is remembered like any
// other.
bool CRequestHandler::RunCommand(const ProtocolData& request, int64_t now, std::string& body)
{
    switch (request.has_commandid() ? request.commandid() : 0) {
    case GetUTCTime: {
        IntRtArgs reply;
        reply.set_code(OK);
        reply.set_value(int32_t(now));
        body = reply.SerializeAsString();
        return true;
    }
    case SaveRecord: body = AnswerSaveRecord(request, now); break;
    case LoadRecord: body = AnswerLoadRecord(request, now); break;
    case GetRecordInfo: body = AnswerGetRecordInfo(request, now); break;
    case Varnel::Protobuf::Coupon: body = AnswerCoupon(request, now); break;
    case BindAccount: body = AnswerBindAccount(request); break;
    case ShareRecord: body = AnswerShareRecord(request, now); break;
    case BeginRecharge:
    case EndRecharge:
    case GetAccountInfo:
    case GetIncompleteOrderNos:
        // Without a purchase object the purchase commands are answered like unknown ones.
        if (!m_purchases) {
            body = Result<ResultArgs>(ArgumentsError);
            return true;
        }
        body = m_purchases->Answer(request, now);
        break;
    default: body = Result<ResultArgs>(ArgumentsError); return true;
    }
    // An empty body is a handler's sign of failure; the health check also catches a failed read
    // that the handler took for a missing row.
    return m_store.Healthy() && !body.empty();
}

std::string CRequestHandler::AnswerSaveRecord(const ProtocolData& request, int64_t now)
{
    SaveRecordArgs args;
    if (!args.ParseFromString(request.commandbody()) || !args.has_player() || !args.has_progress() ||
        request.uuid().empty())
        return Result<SaveRecordRtArgs>(ArgumentsError);
    // A failed lookup also gives nothing here, but it has marked the store unhealthy, so
    // RunCommand rejects the answer.
    const std::optional<StoredRecord> old = m_store.FindRecord(request.uuid());
    // A first save gets 0, which CooldownLeft reads as never loaded.
    const StoredRecord record{args.player(), args.progress(), args.extra(), now, old ? old->loadedAt : 0};
    if (!m_store.SaveRecord(request.uuid(), record))
        return std::string();
    SaveRecordRtArgs reply;
    reply.set_code(OK);
    reply.set_extra(args.extra());
    reply.set_timestamp(int32_t(now));
    return reply.SerializeAsString();
}

// With a cooldown of 300 and a load at 1000, 200 seconds are left at 1100 and none at 1400. If the
// clock was set back to 900, the sum gives 400 and is held to 300. The configured cooldown must
// not be negative, as std::clamp needs its bounds in order.
int64_t CRequestHandler::CooldownLeft(int64_t loadedAt, int64_t now) const
{
    if (loadedAt == 0)
        return 0;
    return std::clamp<int64_t>(loadedAt + m_settings.loadCooldownSeconds - now, 0, m_settings.loadCooldownSeconds);
}

std::string CRequestHandler::AnswerLoadRecord(const ProtocolData& request, int64_t now)
{
    LoadRecordArgs args;
    if (!args.ParseFromString(request.commandbody()))
        return Result<LoadRecordRtArgs>(ArgumentsError);
    const std::optional<StoredRecord> record = m_store.FindRecord(request.uuid());
    // NoRecord is said only when the read worked; a failed read must not make the game believe
    // that its save is gone.
    if (!record)
        return m_store.Healthy() ? Result<LoadRecordRtArgs>(NoRecord) : std::string();
    LoadRecordRtArgs reply;
    // During the cooldown only the remaining seconds are sent, and the stored load time stays, so
    // asking again does not prolong the wait.
    if (const int64_t left = CooldownLeft(record->loadedAt, now); left > 0) {
        reply.set_code(LoadRecordCD);
        reply.set_cd(int32_t(left));
        return reply.SerializeAsString();
    }
    // Starts the cooldown in the same transaction as the reply, so a load that fails to commit
    // costs the player no waiting time.
    if (!m_store.SetLoadedAt(request.uuid(), now))
        return std::string();
    reply.set_code(OK);
    reply.set_player(record->player);
    reply.set_progress(record->progress);
    reply.set_timestamp(int32_t(record->savedAt));
    reply.set_cd(int32_t(m_settings.loadCooldownSeconds));
    return reply.SerializeAsString();
}

// Describes the record without handing it over, so it neither starts a cooldown nor is refused
// during one.
std::string CRequestHandler::AnswerGetRecordInfo(const ProtocolData& request, int64_t now)
{
    const std::optional<StoredRecord> record = m_store.FindRecord(request.uuid());
    if (!record)
        return m_store.Healthy() ? Result<GetRecordInfoRtArgs>(NoRecord) : std::string();
    GetRecordInfoRtArgs reply;
    reply.set_code(OK);
    reply.set_savetime(int32_t(record->savedAt));
    reply.set_extra(record->extra);
    reply.set_timestamp(int32_t(record->savedAt));
    reply.set_cd(int32_t(CooldownLeft(record->loadedAt, now)));
    return reply.SerializeAsString();
}

std::string CRequestHandler::AnswerCoupon(const ProtocolData& request, int64_t now)
{
    StringArgs args;
    if (!args.ParseFromString(request.commandbody()) || args.value().empty() || request.uuid().empty())
        return Result<CouponArgs>(ArgumentsError);
    CouponArgs reply;
    reply.set_couponcode(args.value());
    reply.set_uuid(request.uuid());
    const std::optional<CouponGift> coupon = m_coupons.Find(args.value());
    if (!coupon) {
        reply.set_code(CouponCodeNotExist);
        return reply.SerializeAsString();
    }
    // An empty user makes IsCouponUsed look for a use by anyone, so a coupon that is not once per
    // device works once in all.
    const std::string user = coupon->oncePerDevice ? request.uuid() : std::string();
    bool used = false;
    if (!m_store.IsCouponUsed(args.value(), user, used))
        return std::string();
    if (used) {
        reply.set_code(CouponCodeUsed);
        return reply.SerializeAsString();
    }
    // The use is stored under the device's own UUID for both kinds of coupon. The transaction's
    // lock spans the check and this insert, so two devices cannot both take a single-use code.
    if (!m_store.MarkCouponUsed(args.value(), request.uuid(), now))
        return std::string();
    reply.set_code(OK);
    reply.set_commander(coupon->commander);
    reply.set_medaladjust(coupon->medal);
    reply.set_hqleveladjust(coupon->hqLevel);
    reply.set_res1adjust(coupon->res1);
    reply.set_res2adjust(coupon->res2);
    reply.set_res3adjust(coupon->res3);
    return reply.SerializeAsString();
}

// The first device to bind an account owns it: later devices are told its UUID, so they can take
// its records. A device that owns one account and brings an unknown one is told NoAccount, so the
// game starts the new account afresh under a new UUID.
std::string CRequestHandler::AnswerBindAccount(const ProtocolData& request)
{
    BindAccountArgs args;
    if (!args.ParseFromString(request.commandbody()) || args.relatedaccount().empty() || request.uuid().empty())
        return Result<BindAccountRtArgs>(ArgumentsError);
    BindAccountRtArgs reply;
    if (const std::optional<StoredAccount> account = m_store.FindAccount(args.relatedaccount())) {
        // The owner itself gets AlreadyBind and no master UUID; another device gets OK with the
        // owner's UUID. Both get the account's open id.
        const bool ownedHere = account->masterUuid == request.uuid();
        reply.set_code(ownedHere ? AlreadyBind : OK);
        if (!ownedHere)
            reply.set_masteruuid(account->masterUuid);
        reply.set_masteropenid(account->openId);
        return reply.SerializeAsString();
    }
    bool ownsAnother = false;
    // Health comes first, because a failed FindAccount looks like an unknown account and must not
    // lead to a new binding.
    if (!m_store.Healthy() || !m_store.OwnsAnAccount(request.uuid(), ownsAnother))
        return std::string();
    if (ownsAnother)
        return Result<BindAccountRtArgs>(NoAccount);
    const std::optional<std::string> openId = NewOpenId();
    if (!openId || !m_store.AddAccount(args.relatedaccount(), {request.uuid(), *openId}))
        return std::string();
    reply.set_code(OK);
    reply.set_masteruuid(request.uuid());
    reply.set_masteropenid(*openId);
    return reply.SerializeAsString();
}

// A headquarters save made on another device moves here once: its record is copied to this device
// and the other device's record can no longer move elsewhere.
std::string CRequestHandler::AnswerShareRecord(const ProtocolData& request, int64_t now)
{
    StringArgs args;
    if (!args.ParseFromString(request.commandbody()) || args.value().empty() || request.uuid().empty())
        return Result<ResultArgs>(ArgumentsError);
    const std::string& from = args.value();
    if (from == request.uuid())
        return Result<ResultArgs>(RecordTargetIsSelf);
    // The device that already received the record is told OK again without a second copy, which
    // would overwrite what it has saved since.
    if (const std::optional<std::string> target = m_store.ShareTarget(from))
        return Result<ResultArgs>(*target == request.uuid() ? OK : RecordSharedToOther);
    // The share is stored before the copy; if the copy fails, the rollback removes both.
    if (!m_store.Healthy() || !m_store.AddShare(from, request.uuid()))
        return std::string();
    // A source without a record is no error: the share stands, nothing is copied and the answer is
    // OK.
    if (std::optional<StoredRecord> record = m_store.FindRecord(from)) {
        record->savedAt = now;
        record->loadedAt = 0;
        if (!m_store.SaveRecord(request.uuid(), *record))
            return std::string();
    }
    // Catches a failed FindRecord, which would otherwise pass for a source without a record and
    // use up its only move.
    return m_store.Healthy() ? Result<ResultArgs>(OK) : std::string();
}
