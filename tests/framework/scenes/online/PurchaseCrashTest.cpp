// The game killed at random points while it buys medal packs through the shop, against the game's
// server and its sandbox store: after every restart the paid orders end delivered exactly once,
// as the server counts them, and no file is left damaged.
#include "framework/game/Game.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/PurchaseRecordFile.h"
#include "framework/online/purchase/SandboxStoreSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/RecordFile.h"
#include "framework/scenes/online/ScenePurchase.h"
#include "protobuf/Game.pb.h"
#include "gui/controls/Repeater.h"
#include "server/Sqlite.h"
#include "tests/framework/scenes/online/OnlineMachine.h"
#include "tests/server/process/ProtocolClient.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/server/process/StoreKeys.h"
#include "tests/support/HangGuard.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

namespace Protocol = Varnel::Protobuf;

constexpr int kRounds = 30;
constexpr const char* kDevice = "crash-device";
constexpr int kMedalProduct = 4;
constexpr int kMedalsOfProduct = 60;

// The shop's buy button of the medal product, or null.
CElement* BuyButton(CScenePurchase& shop)
{
    CRepeater* offers = shop.GetOffers();
    for (int i = 0; offers && i < offers->GetItemCount(); ++i) {
        CElement* button = offers->GetItem(i)->FindChild("btn_buy");
        if (button && static_cast<const PaySetting*>(button->GetUserData())->id == kMedalProduct)
            return button;
    }
    return nullptr;
}

// The player's part: medal packs bought one after another through the shop and the sandbox
// payment, for as long as it lives. Says on the pipe when the game has started.
[[noreturn]] void BuyUntilKilled(const std::string& documents, const COnlineMachine::Setup& setup, int ready)
{
    COnlineMachine machine(documents, setup);
    const char started = 1;
    if (::write(ready, &started, 1) != 1)
        ::_exit(2);
    machine.Open("SceneMain");
    auto* shop = dynamic_cast<CScenePurchase*>(machine.Open("ScenePurchase"));
    CElement* buy = shop ? BuyButton(*shop) : nullptr;
    if (!buy)
        ::_exit(3);
    for (;;) {
        const int medals = machine.Corps().GetMedal();
        buy->Notify(GUI_NOTIFY_CLICK, 0);
        if (!machine.FramesUntil([&] { return machine.TopName() == "SceneSandboxPayment"; }))
            ::_exit(4);
        machine.Click("btn_confirm");
        if (!machine.FramesUntil(
                [&] { return machine.Corps().GetMedal() > medals && machine.TopName() == "ScenePurchase"; }))
            ::_exit(5);
    }
}

// One run of the game, killed the delay after it started.
void RunKilledAfter(const std::string& documents, const COnlineMachine::Setup& setup, std::chrono::milliseconds delay)
{
    ASSERT_EQ(KillChildAfterItStarts([&](int started) { BuyUntilKilled(documents, setup, started); }, delay), "")
        << "the game";
}

// Every file the purchase touches reads whole, or is not there yet.
void ExpectNoFileDamaged(const TempDirectory& documents)
{
    for (const char* name : {CEntityHeadquarters::SAVE_FILE, CEntityHeadquarters::TWIN_FILE}) {
        Game::ProtoBuf::HeadquarterArgs record;
        std::string reason;
        const RecordFile::ReadResult read = RecordFile::Read(documents.File(name), record, &reason);
        EXPECT_NE(read, RecordFile::ReadResult::Damaged) << name << ": " << reason;
    }
    const std::string record = ReadWholeFile(documents.File(CPurchaseRecordFile::FILE_NAME));
    if (!record.empty()) {
        const CPurchaseRecordFile file(documents.File(CPurchaseRecordFile::FILE_NAME), {kDevice, kDevice});
        IAPOrderList orders;
        std::string reason;
        EXPECT_EQ(file.Parse(reinterpret_cast<const uint8_t*>(record.data()), record.size(), orders, reason),
                  CPurchaseRecordFile::LoadResult::Loaded)
            << reason;
    }
    // Item id, product id, receipt and the order number when known.
    static const std::regex kTransaction(R"(\d+\t[^\t]+\t[^\t]+(\t[^\t]+)?)");
    std::istringstream transactions(ReadWholeFile(documents.File(CSandboxStoreSystem::TRANSACTIONS_FILE)));
    for (std::string line; std::getline(transactions, line);)
        EXPECT_TRUE(std::regex_match(line, kTransaction)) << line;
}

class PurchaseCrash : public testing::Test {
protected:
    PurchaseCrash()
    {
        m_keys = MakeStoreKeys(m_folder, "store");
        const std::string products = std::string(HEXMARCH_DATA_DIR) + "/json/PaySettings.json";
        m_started = m_server.Start(
            {"--store-products", products, "--store-public-key", m_keys.publicKey, "--store-key", m_keys.privateKey});
    }

    // The store's transactions of the player that the game has not finished, a line each.
    std::string Unfinished()
    {
        httplib::SSLClient store("127.0.0.1", m_server.Port());
        store.set_ca_cert_path(m_server.CertificateFile().c_str());
        store.enable_server_certificate_verification(true);
        const httplib::Result answer = store.Post("/sandbox-store/unfinished", kDevice, "text/plain");
        return answer && answer->status == 200 ? answer->body : std::string("(no answer)");
    }

    HangGuard m_guard{600};
    TempDirectory m_folder;
    TempDirectory m_documents;
    StoreKeyFiles m_keys;
    CServerProcess m_server;
    bool m_started = false;
};

TEST_F(PurchaseCrash, AGameKilledAtAnyPointOfAPurchaseDeliversEachPaidOrderOnce)
{
    ASSERT_TRUE(m_started) << m_server.Log();
    const char* seedText = std::getenv("HEXMARCH_CRASH_SEED");
    const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
    std::cout << "purchase crash seed " << seed << " (HEXMARCH_CRASH_SEED replays it)" << std::endl;
    RecordProperty("seed", int(seed));
    SCOPED_TRACE(testing::Message() << "HEXMARCH_CRASH_SEED=" << seed);

    const COnlineMachine::Setup setup = COnlineMachine::For(m_server, kDevice);
    int startMedals = 0;
    {
        TempDirectory fresh;
        COnlineMachine machine(fresh.Path(), COnlineMachine::Setup{});
        startMedals = machine.Corps().GetMedal();
    }

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 1800);
    for (int round = 0; round < kRounds; ++round) {
        const std::chrono::milliseconds killedAfter(delay(random));
        SCOPED_TRACE(testing::Message() << "round " << round << ", killed " << killedAfter.count()
                                        << " ms after its start");
        ASSERT_NO_FATAL_FAILURE(RunKilledAfter(m_documents.Path(), setup, killedAfter));
        ExpectNoFileDamaged(m_documents);
    }

    // The last start: the game settles what the crashes left, with nobody buying.
    COnlineMachine machine(m_documents.Path(), setup);
    machine.Open("SceneMain");
    CIAPSystem* purchases = CIAPSystem::FromKernel(machine.Kernel());
    ASSERT_NE(purchases, nullptr);
    int frames = 0;
    const bool settled = machine.FramesUntil([&] {
        // The store is asked now and then, not every frame.
        return ++frames % 50 == 0 && !machine.Network().IsSending() && purchases->GetSendQueueSize() == 0 &&
               !purchases->NeedsAccountTotal() && Unfinished().empty();
    });
    ASSERT_TRUE(settled) << "unfinished at the store: " << Unfinished();
    EXPECT_FALSE(machine.log.Reported("is refused"));
    EXPECT_FALSE(machine.log.Reported("is no transaction"));
    EXPECT_FALSE(machine.log.Reported("is damaged"));

    // What the store was paid, what the server accomplished and what the game delivered agree.
    m_server.Kill();
    CSqliteDatabase store;
    ASSERT_TRUE(store.Open(m_server.DataFolder() + "/sandbox-store.db"));
    CSqliteStatement paid(store, "SELECT COUNT(*) FROM transactions WHERE account = ?");
    paid.Bind(1, kDevice);
    ASSERT_TRUE(paid.Step());
    const int64_t paidOrders = paid.Integer(0);
    CSqliteDatabase orders;
    ASSERT_TRUE(orders.Open(m_server.DataFolder() + "/hexmarch-server.db"));
    CSqliteStatement accomplished(orders, "SELECT COUNT(*) FROM orders WHERE uuid = ? AND transaction_id IS NOT NULL");
    accomplished.Bind(1, kDevice);
    ASSERT_TRUE(accomplished.Step());
    std::cout << "purchase crash: " << paidOrders << " orders paid in " << kRounds << " runs" << std::endl;
    EXPECT_GT(paidOrders, 0) << "no run got as far as a payment";
    EXPECT_EQ(accomplished.Integer(0), paidOrders) << "each paid order accomplished at the server";
    const auto* log = dynamic_cast<CEntityMedalLog*>(machine.Kernel().GetEntity("MedalLog"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetRechargeMedals(true), kMedalsOfProduct * paidOrders) << "the medal log";
    EXPECT_EQ(machine.Corps().GetMedal(), startMedals + kMedalsOfProduct * paidOrders) << "the corps";
    Game::ProtoBuf::HeadquarterArgs saved;
    ASSERT_EQ(RecordFile::Read(m_documents.File(CEntityHeadquarters::SAVE_FILE), saved), RecordFile::ReadResult::Ok);
    EXPECT_EQ(saved.corps().medal(), startMedals + kMedalsOfProduct * paidOrders) << "the saved corps";
    ExpectNoFileDamaged(m_documents);
}

} // namespace
