/*
 * Checks the command number, body bytes and silent flag that the request senders hand to the
 * network system. The kernel under test holds just a "Network" system that stores what it is
 * given, so no server or transport takes part. A table runs one sender per case, and two further
 * tests cover the senders' refusals, which they report by returning false.
 */
#include "framework/game/RequestSenders.h"

#include "framework/kernel/IEntity.h"
#include "framework/kernel/INetwork.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Keeps what was queued.
class QueueingNetwork : public IEntity, public INetwork {
public:
    struct Sent {
        int commandId = 0;
        // Empty optional means that the caller passed a null body, which differs from a body of
        // zero bytes.
        std::optional<std::vector<uint8_t>> body;
        bool silent = false;
    };

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase*, bool silent) override
    {
        // The body is copied because the pointer belongs to the sender, and the test reads it
        // after the sender has returned.
        sent.push_back({commandId, body ? std::optional(*body) : std::nullopt, silent});
    }
    bool IsSending() const override { return false; }
    bool IsSilent() const override { return false; }
    int GetOverlayState() const override { return 0; }

    std::vector<Sent> sent;
};

struct SenderCase {
    const char* name = "";
    std::function<bool(CKernel&)> send;
    int commandId = 0;
    // Null: no body at all.
    std::optional<std::vector<uint8_t>> body;
    bool silent = false;
};

std::ostream& operator<<(std::ostream& out, const SenderCase& c)
{
    return out << c.name;
}

class RequestSendersTest : public testing::TestWithParam<SenderCase> {};

TEST_P(RequestSendersTest, QueueTheCommandWithEveryFieldPresent)
{
    const SenderCase& c = GetParam();
    // The kernel owns the network; this pointer, set by the factory, only looks into it and is
    // valid as long as the kernel lives.
    QueueingNetwork* network = nullptr;
    CKernelRegistration registration;
    registration.AddSystem("Network", [&network] {
        auto made = std::make_unique<QueueingNetwork>();
        network = made.get();
        return made;
    });
    CKernel kernel(registration);
    // Asserted before the pointer is used: a sender that found no network would return false, and
    // the test stops here.
    ASSERT_TRUE(c.send(kernel));
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].commandId, c.commandId);
    EXPECT_EQ(network->sent[0].body, c.body);
    EXPECT_EQ(network->sent[0].silent, c.silent);
}

// The bodies are written as wire bytes, so a field left out because it holds its default would
// show. A load that is not forcible still sends 08 00, which is field 1 with value 0, and an empty
// account still sends 5a 00, which is field 11 with length 0. In the recharge case 60 04 is field
// 12 with value 4, and 6a 02 'p' '4' is field 13 with two characters.
const SenderCase kSenders[] = {
    {"load_not_forcible", [](CKernel& k) { return SendLoadRecord(k, nullptr, false); }, 2,
     std::vector<uint8_t>{0x08, 0x00}, false},
    {"load_forcible", [](CKernel& k) { return SendLoadRecord(k, nullptr, true); }, 2,
     std::vector<uint8_t>{0x08, 0x01}, false},
    {"record_info_has_no_body", [](CKernel& k) { return SendGetRecordInfo(k, nullptr); }, 6, std::nullopt, false},
    {"bind_is_silent", [](CKernel& k) { return SendBindAccount(k, "p1", nullptr); }, 8,
     std::vector<uint8_t>{0x5a, 0x02, 'p', '1'}, true},
    {"bind_empty_account_still_sent", [](CKernel& k) { return SendBindAccount(k, "", nullptr); }, 8,
     std::vector<uint8_t>{0x5a, 0x00}, true},
    {"share", [](CKernel& k) { return SendShareRecord(k, "dv", nullptr); }, 15,
     std::vector<uint8_t>{0x3a, 0x02, 'd', 'v'}, false},
    {"coupon", [](CKernel& k) { return SendCoupon(k, "GIFT", nullptr); }, 3,
     std::vector<uint8_t>{0x3a, 0x04, 'G', 'I', 'F', 'T'}, false},
    {"begin_recharge", [](CKernel& k) { return SendBeginRecharge(k, 4, "p4", nullptr); }, 4,
     std::vector<uint8_t>{0x60, 0x04, 0x6a, 0x02, 'p', '4'}, false},
    {"account_info_has_no_body", [](CKernel& k) { return SendGetAccountInfo(k, nullptr); }, 7, std::nullopt, false},
    {"open_orders_have_no_body_and_go_silently", [](CKernel& k) { return SendGetIncompleteOrderNos(k, nullptr); }, 16,
     std::nullopt, true},
};

INSTANTIATE_TEST_SUITE_P(Commands, RequestSendersTest, testing::ValuesIn(kSenders),
                         [](const auto& info) { return std::string(info.param.name); });

// This kernel has a network but no game state, so the false result comes from the missing record
// and not from a missing network. The empty queue shows that the sender gave up before queueing
// anything.
TEST(RequestSendersWithoutGameTest, NothingIsUploadedWithoutACorpsAndProgress)
{
    QueueingNetwork* network = nullptr;
    CKernelRegistration registration;
    registration.AddSystem("Network", [&network] {
        auto made = std::make_unique<QueueingNetwork>();
        network = made.get();
        return made;
    });
    CKernel kernel(registration);
    EXPECT_FALSE(SendSaveRecord(kernel, nullptr));
    EXPECT_TRUE(network->sent.empty());
}

TEST(RequestSendersWithoutGameTest, WithoutANetworkNothingIsQueued)
{
    // The braces matter: with parentheses this line would declare a function instead of a kernel.
    CKernel kernel{CKernelRegistration()};
    EXPECT_FALSE(SendGetRecordInfo(kernel, nullptr));
}

} // namespace
