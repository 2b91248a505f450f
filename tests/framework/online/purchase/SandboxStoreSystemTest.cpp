// The sandbox store joins the purchase system at start-up: a purchase asks the player through
// the payment screen, a transaction left by the last run is reported again, and a game without
// a server opens with no store instead of a store that never answers.
#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneManager.h"
#include "framework/online/http/HttpRequest.h"
#include "framework/online/http/IHttpTransport.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/SandboxStoreProvider.h"
#include "framework/online/purchase/SandboxStoreSystem.h"
#include "tests/framework/online/purchase/PurchaseDoubles.h"
#include "tests/support/TempDirectory.h"
#include "utility/Property.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class ServerAddress : public IEntity {
public:
    explicit ServerAddress(std::string url) : m_url(std::move(url)) {}
    // The address under test enters the kernel as the property CURL. The certificate file and
    // fingerprint properties are present but empty.
    bool Init(CKernel* kernel) override
    {
        kernel->GetProperties().Add("CURL", VAR_TYPE_STRING, m_url.c_str(), false);
        kernel->GetProperties().Add("CAFile", VAR_TYPE_STRING, "", false);
        kernel->GetProperties().Add("FPrint", VAR_TYPE_STRING, "", false);
        return true;
    }
    bool Exit(CKernel*) override { return true; }

private:
    std::string m_url;
};

// Keeps what is posted; nothing is answered.
class PostedRequests : public IHttpTransport {
public:
    // The list belongs to the fixture, so the requests can still be read after the transport has
    // been handed to the store system.
    explicit PostedRequests(std::vector<HttpRequestPtr>& posted) : m_posted(posted) {}
    void Send(HttpRequestPtr request) override { m_posted.push_back(std::move(request)); }
    // False says there was nothing to hand over. No payment is ever answered in these tests, so
    // they see what is asked and not how a purchase ends.
    bool DispatchResponse() override { return false; }

private:
    std::vector<HttpRequestPtr>& m_posted;
};

class PaymentScreen : public CSceneBase {
public:
    explicit PaymentScreen(std::vector<int>& openings) : CSceneBase(CSandboxStoreSystem::PAYMENT_SCREEN), m_openings(openings) {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    // Notes the item the screen was opened for, which is its first argument; -1 marks an opening
    // without one, so it cannot pass for an item number.
    bool OnEntry(const CVarSet& args) override
    {
        m_openings.push_back(args.Count() > 0 ? args.GetInt(0) : -1);
        return true;
    }

private:
    std::vector<int>& m_openings;
};

class SandboxStoreSystemTest : public testing::Test {
protected:
    // Builds a kernel with the property entity, the scene manager, the purchase system and the
    // store system, then runs one update. The systems keep references to the fixture's members, so
    // the kernel must be destroyed before the fixture; a local in the test body is.
    std::unique_ptr<CKernel> Start(const std::string& url, const std::string& account = "device-1")
    {
        CSandboxStoreSystem::Hooks hooks;
        hooks.makeTransport = [this](const ServerSettings&) { return std::make_unique<PostedRequests>(posted); };
        // An empty account is how a test describes a machine without a device identity.
        hooks.account = [account] { return account; };
        hooks.writablePath = [this](const std::string& name) { return folder.Path() + "/" + name; };
        CKernelRegistration registration;
        registration.AddEntity("Property", [url] { return std::make_unique<ServerAddress>(url); })
            .AddSystem("SceneManager",
                       [this] {
                           return std::make_unique<CSceneManager>([this](CSceneManager& manager) {
                               manager.RegisterScene(CSandboxStoreSystem::PAYMENT_SCREEN,
                                                     [this] { return std::make_unique<PaymentScreen>(payments); });
                           });
                       })
            .AddSystem(CIAPSystem::NAME, [this] { return std::make_unique<CIAPSystem>(host); })
            .AddSystem(CSandboxStoreSystem::NAME, [hooks] { return std::make_unique<CSandboxStoreSystem>(hooks); });
        auto kernel = std::make_unique<CKernel>(registration);
        kernel->Init(1334, 750, 0, 0, nullptr, 1.0f);
        kernel->Update(0.016f);
        return kernel;
    }

    TempDirectory folder;
    CRecordingPurchaseHost host;
    std::vector<HttpRequestPtr> posted;
    std::vector<int> payments;
};

// The scheme, host and port are kept, followed by one slash; path, query and fragment are cut. An
// address lacking a scheme or a host gives an empty string, the sign that there is no store to
// reach.
TEST(SandboxStoreUrl, IsTheServersRoot)
{
    const struct {
        const char* server = nullptr;
        const char* store = nullptr;
    } cases[] = {
        {"https://127.0.0.1:4433", "https://127.0.0.1:4433/"},
        {"https://127.0.0.1:4433/", "https://127.0.0.1:4433/"},
        {"https://game.example:8443/api/v1?x=1", "https://game.example:8443/"},
        {"https://host#part", "https://host/"},
        {"", ""},
        {"127.0.0.1:4433", ""},
        {"https://", ""},
        {"https:///path", ""},
        {"://host", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CSandboxStoreSystem::StoreUrlOf(test.server), test.store) << test.server;
}

TEST_F(SandboxStoreSystemTest, WithoutAServerNoStoreIsConnectedAndAPurchaseDoesNotStart)
{
    // One address is empty and the other has text but no scheme, so both count as no server.
    for (const char* url : {"", "not an address"}) {
        std::unique_ptr<CKernel> kernel = Start(url);
        CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel);
        ASSERT_NE(purchases, nullptr);
        EXPECT_EQ(CSandboxStoreSystem::FromKernel(*kernel)->GetStore(), nullptr) << url;
        EXPECT_EQ(purchases->GetProvider(), nullptr) << url;
        // With no provider the purchase must be dropped at once. A current order left here would
        // wait for a report that cannot come.
        purchases->StartPurchase(4, "order-1");
        EXPECT_EQ(purchases->GetCurrentOrder(), nullptr) << "no purchase hangs on a missing store";
        EXPECT_TRUE(payments.empty());
    }
}

TEST_F(SandboxStoreSystemTest, WithoutADeviceIdentityNoStoreIsConnected)
{
    // The server address is usable here, so the empty account alone has to keep the store from
    // being connected.
    std::unique_ptr<CKernel> kernel = Start("https://127.0.0.1:4433/game", "");
    EXPECT_EQ(CSandboxStoreSystem::FromKernel(*kernel)->GetStore(), nullptr);
    EXPECT_EQ(CIAPSystem::FromKernel(*kernel)->GetProvider(), nullptr);
}

// Follows a purchase up to the payment request: the question about unfinished transactions at the
// start, the payment screen, and the request sent after confirmation.
TEST_F(SandboxStoreSystemTest, APurchaseAsksThePlayerAndPaysAtTheServersStore)
{
    std::unique_ptr<CKernel> kernel = Start("https://127.0.0.1:4433/game");
    CIAPSystem* purchases = CIAPSystem::FromKernel(*kernel);
    CSandboxStoreProvider* store = CSandboxStoreSystem::FromKernel(*kernel)->GetStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(purchases->GetProvider(), store);
    EXPECT_FALSE(purchases->FindProduct(4)->storeProductId.empty()) << "the store registered its products";

    ASSERT_EQ(posted.size(), 1u) << "the store is asked for its unfinished transactions at the start";
    // The "/game" path of the server address is gone: the store's paths start at the server's
    // root. The body is just the account.
    EXPECT_EQ(posted[0]->url, "https://127.0.0.1:4433/sandbox-store/unfinished");
    EXPECT_EQ(std::string(posted[0]->body.begin(), posted[0]->body.end()), "device-1");

    purchases->StartPurchase(4, "order-1");
    // The screen opened once, with the item number as its argument, while the provider holds the
    // same item as pending until ConfirmPayment or a cancellation.
    EXPECT_EQ(payments, std::vector<int>{4});
    EXPECT_EQ(store->GetPendingItem(), 4);
    EXPECT_EQ(posted.size(), 1u) << "nothing is paid before the player confirms";
    store->ConfirmPayment();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1]->url, "https://127.0.0.1:4433/sandbox-store/pay");
    const std::string body(posted[1]->body.begin(), posted[1]->body.end());
    // The body is three lines, account, product id and order number, with no newline at the end.
    EXPECT_EQ(body, "device-1\n" + purchases->FindProduct(4)->storeProductId + "\norder-1")
        << "the order number goes with the payment";
}

TEST_F(SandboxStoreSystemTest, ATransactionLeftByTheLastRunIsReportedAgain)
{
    {
        std::ofstream file(folder.Path() + "/" + CSandboxStoreSystem::TRANSACTIONS_FILE);
        // The file must be written before Start, which connects the store and lets it read the
        // file. The fields are separated by tabs: item, product id and receipt.
        file << "4\tany.iapmedals1\tcmVjZWlwdA==.c2ln\n";
    }
    std::unique_ptr<CKernel> kernel = Start("https://127.0.0.1:4433");
    kernel->Update(0.016f);
    // The kept transaction leads to one request for the server, with its receipt passed on exactly
    // as it stood in the file.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].second, "cmVjZWlwdA==.c2ln");
    EXPECT_TRUE(host.medalGrants.empty()) << "nothing is delivered before the server accepts the receipt";
}

TEST_F(SandboxStoreSystemTest, TheTransactionsFileKeepsEachOrderNumberAndReadsItsOlderLines)
{
    const std::string path = folder.Path() + "/" + CSandboxStoreSystem::TRANSACTIONS_FILE;
    {
        std::ofstream file(path);
        // The lines have three, four and five fields. The first lacks an order number and is still
        // valid; the second carries one; in the third, two tabs in a row make an empty fourth
        // field before the fifth.
        file << "4\tany.iapmedals1\tb2xk.c2ln\n"
             << "1\tany.iapgeneral1\tbmV3.c2ln\tHM0123\n"
             << "4\tany.iapmedals1\tbad.c2ln\t\tx\n";
    }
    std::unique_ptr<CKernel> kernel = Start("https://127.0.0.1:4433");
    kernel->Update(0.016f);
    // The first request was not answered, so the second transaction has to wait its turn although
    // it is valid. The empty first value is the order number missing from the older line.
    EXPECT_EQ(host.sent, (std::vector<std::pair<std::string, std::string>>{{"", "b2xk.c2ln"}}))
        << "one request at a time; the line of five fields is no transaction";
    const std::vector<CSandboxStoreProvider::Transaction>& kept =
        CSandboxStoreSystem::FromKernel(*kernel)->GetStore()->GetTransactions();
    // Both valid lines stay in the list, including the one already sent, because neither has been
    // finished.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].orderNo, "");
    EXPECT_EQ(kept[1].orderNo, "HM0123");
    EXPECT_EQ(kept[1].receipt, "bmV3.c2ln");
}

} // namespace
