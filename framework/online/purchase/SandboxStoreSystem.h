#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/online/net/NetworkSystem.h"

#include <functional>
#include <memory>
#include <string>

class CSandboxStoreProvider;
class IHttpTransport;

// "SandboxStore": connects the game server's sandbox store to the purchase system at start-up, so
// that a purchase can start from the game and a transaction left unfinished by the last run is
// reported again. Without a game server no store is connected and purchases are unavailable.
// Registered after "IAPSystem".
class CSandboxStoreSystem : public IEntity {
public:
    static constexpr const char* NAME = "SandboxStore";
    // The file of the store's unfinished transactions, in the writable folder.
    static constexpr const char* TRANSACTIONS_FILE = "store_transactions.txt";
    // The screen that asks the player to confirm a sandbox payment (its argument: the item id).
    static constexpr const char* PAYMENT_SCREEN = "SceneSandboxPayment";

    struct Hooks {
        std::function<std::unique_ptr<IHttpTransport>(const ServerSettings&)> makeTransport;
        // The player's store account: this machine's identity.
        std::function<std::string()> account;
        // Where the transactions file is kept.
        std::function<std::string(const std::string& name)> writablePath;
    };

    explicit CSandboxStoreSystem(Hooks hooks);
    ~CSandboxStoreSystem() override;

    // The kernel's store system; null in a kernel without one.
    static CSandboxStoreSystem* FromKernel(const CKernel& kernel);
    // The store's root ("scheme://host[:port]/") of the game server's address; empty for an
    // address that names no host.
    static std::string StoreUrlOf(const std::string& serverUrl);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;

    // Null when no store is connected: purchases are unavailable.
    CSandboxStoreProvider* GetStore() const { return m_store.get(); }

private:
    Hooks m_hooks;
    std::unique_ptr<IHttpTransport> m_transport;
    std::unique_ptr<CSandboxStoreProvider> m_store;
    bool m_started = false;
};
