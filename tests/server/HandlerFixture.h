/*
 * Gives a test class a request handler to talk to without a network, and does the signing, posting
 * and checking around it. Send signs a body into an envelope and hands it to Post, which runs the
 * handler and checks the answer; Body then turns the checked envelope into the reply message. The
 * server's clock is the member now, which stands still until a test moves it.
 */
#pragma once

#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"
#include "framework/online/protocol/ReplyCheck.h"
#include "server/CouponTable.h"
#include "server/FaultPlan.h"
#include "server/RecordStore.h"
#include "server/RequestHandler.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// A request handler over a store in a temporary folder, with a small coupon table, and a device
// that signs requests as the game does.
class HandlerFixture : public testing::Test {
protected:
    static constexpr int32_t kSalt = 424242;
    static constexpr int64_t kCooldown = 600;
    static constexpr int64_t kStart = 1700000000;

    HandlerFixture()
    {
        store = CRecordStore::Open(folder.File("server.db"));
        // After the code and its scope come six gift amounts: FIRSTONLY may be used once in all
        // and carries 3, 0, 1, 0, 0 and 9.
        EXPECT_TRUE(coupons.Parse("ONCEEACH,device,0,5,0,100,0,0\nFIRSTONLY,global,3,0,1,0,0,9\n", "test coupons"));
        handler = std::make_unique<CRequestHandler>(*store, coupons, CRequestHandler::Settings{kSalt, kCooldown}, &faults);
    }

    struct Sent {
        std::string request;
        ServerReply reply;
        OnlineProtocol::ReplyVerdict verdict = OnlineProtocol::ReplyVerdict::Accepted;
        Varnel::Protobuf::ProtocolData envelope;
    };

    // Signs and posts a request from the device with the next sequence number.
    Sent Send(const std::string& device, int32_t command, std::optional<std::string> body,
              int64_t clientTime = kStart, int32_t salt = kSalt)
    {
        // The number goes up before it is used, so the first request carries 10001. The client's
        // time stays at kStart unless given, so a test that moves now by more than 300 seconds
        // must pass it along.
        const std::string request =
            OnlineProtocol::SignedEnvelope({device, 1, command, std::move(body), ++sequence, int32_t(clientTime)}, salt);
        return Post(device, request);
    }

    // Takes finished bytes and leaves the sequence number alone, so posting sent.request again is
    // a true retry.
    Sent Post(const std::string& device, const std::string& request)
    {
        Sent sent;
        sent.request = request;
        sent.reply = handler->Handle(request, now);
        Varnel::Protobuf::ProtocolData posted;
        const int32_t sequenceNo = OnlineProtocol::ParseEnvelope(request, posted) ? posted.sequenceno() : 0;
        // The reply is checked with kSalt even when the request was signed with another salt,
        // because the server signs its refusals too.
        sent.verdict = OnlineProtocol::CheckReply(sent.reply.body, {sequenceNo, device, now, kSalt}, sent.envelope);
        return sent;
    }

    template <typename Reply>
    static Reply Body(const Sent& sent)
    {
        Reply reply;
        EXPECT_EQ(sent.verdict, OnlineProtocol::ReplyVerdict::Accepted) << OnlineProtocol::ReplyVerdictName(sent.verdict);
        EXPECT_TRUE(reply.ParseFromString(sent.envelope.commandbody()));
        return reply;
    }

    static std::string Text(const std::string& value)
    {
        Varnel::Protobuf::StringArgs args;
        args.set_value(value);
        return args.SerializeAsString();
    }

    static std::string Record(const std::string& player, const std::string& extra)
    {
        Varnel::Protobuf::SaveRecordArgs args;
        args.set_player(player);
        args.set_progress("progress of " + player);
        args.set_extra(extra);
        return args.SerializeAsString();
    }

    static std::string Load()
    {
        Varnel::Protobuf::LoadRecordArgs args;
        args.set_forcible(false);
        return args.SerializeAsString();
    }

    static std::string Bind(const std::string& account)
    {
        Varnel::Protobuf::BindAccountArgs args;
        args.set_relatedaccount(account);
        return args.SerializeAsString();
    }

    // Declared first and so destroyed last, after the store has closed its file in it.
    TempDirectory folder;
    std::unique_ptr<CRecordStore> store;
    CCouponTable coupons;
    CFaultPlan faults;
    std::unique_ptr<CRequestHandler> handler;
    int64_t now = kStart;
    int32_t sequence = 10000;
};
