// The game's own server: cloud records, coupons, account binding and the time, over HTTPS.
#include "server/CouponTable.h"
#include "server/FaultPlan.h"
#include "server/HttpsServer.h"
#include "server/PurchaseCommands.h"
#include "server/RecordStore.h"
#include "server/RequestHandler.h"
#include "server/SandboxStore.h"
#include "server/ServerOptions.h"
#include "server/StoreCatalogue.h"
#include "server/StoreReceipt.h"
#include "settings/GameSettings.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace {

// The database file inside the data folder.
constexpr const char* kDatabaseName = "hexmarch-server.db";
// The sandbox store keeps its own database: it is another service that happens to share the process.
constexpr const char* kStoreDatabaseName = "sandbox-store.db";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(ServerUsage(), stdout);
        return 0;
    }
    ServerOptions options;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fputs(ServerUsage(), stderr);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(options.dataFolder, error);
    if (error) {
        LogError("server: cannot make the data folder %s: %s", options.dataFolder.c_str(), error.message().c_str());
        return 1;
    }
    CCouponTable coupons;
    if (!coupons.Load(options.coupons))
        return 1;
    CFaultPlan faults;
    for (const std::string& fault : options.testFaults) {
        if (!faults.Add(fault))
            return 2;
    }
    if (!faults.Empty() || options.testClockOffset != 0)
        LogWarning("server: test options are on: faults are played and the clock is moved; never use them in service");
    const std::unique_ptr<CRecordStore> store =
        CRecordStore::Open((std::filesystem::path(options.dataFolder) / kDatabaseName).string());
    if (!store)
        return 1;

    // The stop signals are taken by one thread that stops the server, not by a handler that could
    // interrupt it anywhere; every thread started later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    CRequestHandler handler(*store, coupons, {GameSettings::Online::Salt, options.loadCooldownSeconds},
                            faults.Empty() ? nullptr : &faults);
    CHttpsServer server(handler, options.testClockOffset);
    CStoreCatalogue catalogue;
    std::unique_ptr<CStoreKey> storePublicKey;
    std::unique_ptr<CPurchaseCommands> purchases;
    std::unique_ptr<CStoreKey> storePrivateKey;
    std::unique_ptr<CSandboxStore> sandboxStore;
    if (!options.storeProducts.empty()) {
        storePublicKey = CStoreKey::LoadPublic(options.storePublicKey);
        if (!catalogue.Load(options.storeProducts, GameSettings::Store::ProductPrefix) || !storePublicKey)
            return 1;
        purchases = std::make_unique<CPurchaseCommands>(*store, catalogue, *storePublicKey);
        if (!purchases->Prepare())
            return 1;
        handler.ServePurchases(*purchases);
        LogInfo("server: purchases served for %zu store products", catalogue.Size());
    }
    if (!options.storePrivateKey.empty()) {
        storePrivateKey = CStoreKey::LoadPrivate(options.storePrivateKey);
        if (!storePrivateKey)
            return 1;
        sandboxStore = CSandboxStore::Open((std::filesystem::path(options.dataFolder) / kStoreDatabaseName).string(),
                                           catalogue, *storePrivateKey);
        if (!sandboxStore)
            return 1;
        server.ServeStore(*sandboxStore);
        LogWarning("server: the sandbox store is on: it charges nothing and its receipts are for testing only");
    }
    const int port = server.Bind(options);
    if (port < 0)
        return 1;
    LogInfo("server: listening on %s port %d with %zu coupon codes, data in %s", options.address.c_str(), port,
            coupons.Size(), options.dataFolder.c_str());
    // The port file comes last: whoever waits for it finds the server bound and its line logged.
    if (!options.portFile.empty()) {
        const std::string text = std::to_string(port) + "\n";
        if (!WriteFileAtomically(options.portFile, text.data(), text.size()))
            return 1;
    }

    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Serve();
    if (!served) {
        // Serving failed by itself: wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    LogInfo("server: stopped");
    return served ? 0 : 1;
}
