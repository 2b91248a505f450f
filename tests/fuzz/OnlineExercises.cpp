#include "tests/fuzz/OnlineExercises.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"
#include "framework/online/protocol/ReplyCheck.h"
#include "server/CouponTable.h"
#include "server/RecordStore.h"
#include "server/RequestHandler.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

constexpr int32_t kSalt = 5353;
constexpr int64_t kNow = 1700000000;

// The same server for every input of a run, as a real one sees request after request.
std::string MakeFolder()
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/hexmarch-fuzz-server-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder for the fuzzed server's database");
    return pattern;
}

struct FuzzServer {
    FuzzServer()
        : folder(MakeFolder())
        , store(CRecordStore::Open(folder + "/server.db"))
    {
        (void)coupons.Parse("CODE,device,1,2,3,4,5,6\nALL,global,0,0,0,0,0,1\n", "fuzz coupons");
        if (store)
            handler = std::make_unique<CRequestHandler>(*store, coupons, CRequestHandler::Settings{kSalt, 600});
    }
    ~FuzzServer()
    {
        handler.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<CRecordStore> store;
    CCouponTable coupons;
    std::unique_ptr<CRequestHandler> handler;
};

// The envelope with its checksum made right for the salt, or empty when it does not parse.
std::string Resigned(std::string_view bytes)
{
    Varnel::Protobuf::ProtocolData envelope;
    if (!OnlineProtocol::ParseEnvelope(bytes, envelope))
        return std::string();
    envelope.set_checksum(OnlineProtocol::EnvelopeChecksum(envelope, kSalt));
    return OnlineProtocol::SerializeEnvelope(envelope);
}

template <typename... Replies>
void ReadAsEveryReply(const std::string& body)
{
    (Replies().ParseFromString(body), ...);
}

} // namespace

void ExerciseServerRequest(const uint8_t* data, size_t size)
{
    static FuzzServer server;
    if (!server.handler)
        return;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)server.handler->Handle(bytes, kNow);
    const std::string signedBytes = Resigned(bytes);
    if (!signedBytes.empty())
        (void)server.handler->Handle(signedBytes, kNow);
}

void ExerciseGameReply(const uint8_t* data, size_t size)
{
    using namespace Varnel::Protobuf;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& reply : {std::string(bytes), Resigned(bytes)}) {
        ProtocolData envelope;
        Varnel::Protobuf::ProtocolData parsed;
        const int32_t sequenceNo = OnlineProtocol::ParseEnvelope(reply, parsed) ? parsed.sequenceno() : 0;
        if (OnlineProtocol::CheckReply(reply, {sequenceNo, parsed.uuid(), kNow, kSalt}, envelope) !=
            OnlineProtocol::ReplyVerdict::Accepted)
            continue;
        ReadAsEveryReply<ResultArgs, IntRtArgs, CouponArgs, SaveRecordRtArgs, LoadRecordRtArgs, GetRecordInfoRtArgs,
                         BindAccountRtArgs, GetAccountInfoRtArgs, BeginRechargeRtArgs, EndRechargeRtArgs,
                         GetIncompleteOrderNosRtArgs>(envelope.commandbody());
    }
}
