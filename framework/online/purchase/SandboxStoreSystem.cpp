/*
 * Connects the sandbox store to the kernel's purchase system for as long as the kernel runs. Init
 * creates the transport and the provider that sends through it, and registers the provider. The
 * first Update starts the provider, and each Update then hands the arrived answers to its
 * callbacks. Exit unregisters the provider before destroying it. Without a store both members stay
 * null and Update does nothing.
 */
#include "framework/online/purchase/SandboxStoreSystem.h"

#include "framework/kernel/Kernel.h"
#include "framework/online/http/IHttpTransport.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/SandboxStoreProvider.h"
#include "utility/Log.h"
#include "utility/Var.h"

CSandboxStoreSystem::CSandboxStoreSystem(Hooks hooks) : m_hooks(std::move(hooks)) {}

CSandboxStoreSystem::~CSandboxStoreSystem() = default;

CSandboxStoreSystem* CSandboxStoreSystem::FromKernel(const CKernel& kernel)
{
    return dynamic_cast<CSandboxStoreSystem*>(kernel.GetSystem(NAME));
}

std::string CSandboxStoreSystem::StoreUrlOf(const std::string& serverUrl)
{
    const size_t scheme = serverUrl.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return std::string();
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = serverUrl.find_first_of("/?#", hostStart);
    const std::string root = serverUrl.substr(0, hostEnd);
    // Nothing stands between the scheme and the path, so there is no host to ask.
    if (root.size() == hostStart)
        return std::string();
    return root + "/";
}

bool CSandboxStoreSystem::Init(CKernel* kernel)
{
    CIAPSystem* purchases = kernel ? CIAPSystem::FromKernel(*kernel) : nullptr;
    ServerSettings settings;
    if (kernel) {
        settings.url = kernel->QueryString("CURL");
        settings.caFile = kernel->QueryString("CAFile");
        settings.pin = kernel->QueryString("FPrint");
    }
    const std::string storeUrl = StoreUrlOf(settings.url);
    // Each hook is tested before its call, because calling an empty std::function throws.
    const std::string account = m_hooks.account ? m_hooks.account() : std::string();
    const std::string transactionsPath = m_hooks.writablePath ? m_hooks.writablePath(TRANSACTIONS_FILE) : std::string();
    // Having no store is no error: Init still returns true and no provider is set.
    if (!purchases || storeUrl.empty() || account.empty() || transactionsPath.empty() || !m_hooks.makeTransport) {
        LogInfo("no store is connected (no game server, or no device identity): purchases are unavailable");
        return true;
    }
    m_transport = m_hooks.makeTransport(settings);
    if (!m_transport)
        return true;
    m_store = std::make_unique<CSandboxStoreProvider>(*m_transport, storeUrl, account, transactionsPath);
    m_store->SetPaymentPrompt([kernel](int itemId) {
        CVarSet args;
        args.AddInt(itemId);
        if (!kernel->OpenScene(PAYMENT_SCREEN, args))
            LogError("sandbox store: the payment screen did not open for product %d", itemId);
    });
    // The provider is registered here but not yet started, as Start needs its listener in place.
    purchases->SetProvider(m_store.get());
    LogInfo("sandbox store connected at %s", storeUrl.c_str());
    return true;
}

bool CSandboxStoreSystem::Exit(CKernel* kernel)
{
    // The provider is taken out only if it is still this one; another that was set since stays.
    if (CIAPSystem* purchases = kernel ? CIAPSystem::FromKernel(*kernel) : nullptr;
        purchases && m_store && purchases->GetProvider() == m_store.get())
        purchases->SetProvider(nullptr);
    // The worker goes before the store its answers would reach.
    m_transport.reset();
    m_store.reset();
    return true;
}

void CSandboxStoreSystem::Update(CKernel* kernel, float)
{
    if (!m_transport || !m_store)
        return;
    // The transactions left by the last run are reported once the whole kernel runs, so that
    // their server requests find the network and the screens in place.
    if (!m_started) {
        // Set before the call, so Start is tried once, even when no purchase system is found.
        m_started = true;
        if (CIAPSystem* purchases = kernel ? CIAPSystem::FromKernel(*kernel) : nullptr)
            m_store->Start(*purchases);
    }
    m_transport->DispatchResponse();
}
