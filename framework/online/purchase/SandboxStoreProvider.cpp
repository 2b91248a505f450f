/*
 * Sells through the game server's sandbox store over HTTP and keeps each paid transaction in a
 * list, mirrored in a file, until it is finished. A purchase runs from Purchase through the
 * payment prompt to ConfirmPayment, whose answer reaches OnPaid and then the listener through
 * Report. The listener may call FinishTransaction from inside that report, so the list can change
 * during any report. Start has to come before the first purchase, because it supplies the purchase
 * system in which products are looked up. The request callbacks hold this object, so no answer may
 * be dispatched after it is destroyed.
 */
#include "framework/online/purchase/SandboxStoreProvider.h"

#include "framework/online/http/HttpRequest.h"
#include "framework/online/http/HttpResponse.h"
#include "framework/online/http/IHttpTransport.h"
#include "framework/online/protocol/StoreProducts.h"
#include "framework/online/purchase/IAPSystem.h"
#include "settings/GameSettings.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// A receipt is base64 and a dot; a product id is the prefix and a suffix: neither holds a tab.
bool Carriable(const std::string& text)
{
    // Tabs and newlines separate the fields and lines of the file and of the store's lists, so a
    // text holding one would be read back as something else. Empty text is refused because it
    // would leave a required field blank.
    return !text.empty() && text.find_first_of("\t\n\r") == std::string::npos;
}

// Empty parts in the middle are kept, but a separator at the end adds none: "a", tab, tab, "b"
// gives three parts, "a", tab gives one, and an empty text gives none. Callers that count fields
// depend on this.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

} // namespace

CSandboxStoreProvider::CSandboxStoreProvider(IHttpTransport& transport, std::string storeUrl, std::string account,
                                             std::string transactionsPath)
    : m_transport(transport)
    , m_storeUrl(std::move(storeUrl))
    , m_account(std::move(account))
    , m_transactionsPath(std::move(transactionsPath))
{
    LoadTransactions();
}

void CSandboxStoreProvider::Start(CIAPSystem& system)
{
    m_system = &system;
    // The ids go in before anything is reported or asked: Purchase refuses a product without one,
    // and the store's answers are matched to products by it.
    for (int itemId : OnlineProtocol::kStoreItemIds)
        system.SetProductId(itemId, OnlineProtocol::StoreProductId(GameSettings::Store::ProductPrefix, itemId));
    // Copied: a report may finish a transaction and change the list.
    const std::vector<Transaction> unfinished = m_transactions;
    for (const Transaction& transaction : unfinished)
        Report(transaction.itemId, transaction.orderNo, STATUS_PURCHASED, transaction.receipt);
    // The request names the account, so without one the store is not asked; the transactions from
    // the file have been reported all the same.
    if (!m_account.empty())
        Post("sandbox-store/unfinished", m_account,
             [this](bool succeeded, std::string lines) { OnUnfinished(succeeded, lines); });
}

// Compared by receipt and not by product, since two payments for the same product can be
// unfinished together.
bool CSandboxStoreProvider::IsKept(const std::string& receipt) const
{
    return std::any_of(m_transactions.begin(), m_transactions.end(),
                       [&receipt](const Transaction& kept) { return kept.receipt == receipt; });
}

// The store's unfinished transactions that this client does not keep: paid while the game died
// before it could write the store's answer down.
void CSandboxStoreProvider::OnUnfinished(bool succeeded, const std::string& lines)
{
    if (!succeeded || !m_system) {
        LogWarning("sandbox store: its unfinished transactions could not be asked for");
        return;
    }
    std::vector<Transaction> found;
    for (const std::string& line : Split(lines, '\n')) {
        // A line is product id, receipt and perhaps order number. Two fields give an empty order
        // number, three give all of them, and one or more than three are refused.
        const std::vector<std::string> fields = Split(line, '\t');
        const CIAPProduct* product = fields.size() >= 2 ? m_system->FindProductByProductId(fields[0]) : nullptr;
        const std::string orderNo = fields.size() == 3 ? fields[2] : std::string();
        if (!product || fields.size() > 3 || !Carriable(fields[1]) || (!orderNo.empty() && !Carriable(orderNo))) {
            LogWarning("sandbox store: an unfinished transaction names no product this game sells");
            continue;
        }
        // A kept transaction has already been reported, by Start or by OnPaid, and would otherwise
        // be reported twice.
        if (!IsKept(fields[1]))
            found.push_back({product->itemId, fields[0], fields[1], orderNo});
    }
    if (found.empty())
        return;
    // The transactions join the list before the reports, so that a finish during a report finds
    // its own. The loop below runs over the separate list, which such a finish does not alter.
    m_transactions.insert(m_transactions.end(), found.begin(), found.end());
    if (!SaveTransactions())
        LogError("sandbox store: the store's unfinished transactions are not on the disk");
    for (const Transaction& transaction : found)
        Report(transaction.itemId, transaction.orderNo, STATUS_PURCHASED, transaction.receipt);
}

void CSandboxStoreProvider::RequestProducts(int /*itemId*/)
{
    // The sandbox store's prices are the pay settings' own, which the products already show.
}

void CSandboxStoreProvider::Report(int itemId, const std::string& orderNo, int status, const std::string& receipt)
{
    IAPActionListener* listener = GetListener();
    if (!listener)
        return;
    // Set just for the length of the listener's call. Outside it the text is empty and matches no
    // kept transaction, because Carriable lets no empty receipt into the list.
    m_reporting = receipt;
    listener->OnTransaction(this, itemId, orderNo, status, receipt);
    m_reporting.clear();
}

bool CSandboxStoreProvider::Purchase(int itemId, const std::string& orderNo)
{
    const CIAPProduct* product = m_system ? m_system->FindProduct(itemId) : nullptr;
    // The store sells only what it describes; a product it does not know fails at once instead of
    // leaving the purchase open.
    if (m_pendingItem != -1 || !product || product->storeProductId.empty())
        return false;
    // The pending purchase is recorded before the prompt runs, so a prompt that confirms or
    // cancels at once finds it. True means that the purchase waits for the player; its outcome
    // comes later through Report.
    m_pendingItem = itemId;
    m_pendingOrderNo = orderNo;
    if (m_paymentPrompt)
        m_paymentPrompt(itemId);
    return true;
}

void CSandboxStoreProvider::CancelPayment()
{
    if (m_pendingItem == -1 || m_paying)
        return;
    // The pending purchase is cleared before the report, so the listener can start another one
    // from inside it.
    const int itemId = m_pendingItem;
    m_pendingItem = -1;
    m_pendingOrderNo.clear();
    Report(itemId, std::string(), STATUS_CANCELLED, std::string());
}

void CSandboxStoreProvider::ConfirmPayment()
{
    // While a payment is on its way a second confirmation ends here, so one purchase sends one
    // payment.
    const CIAPProduct* product = m_system ? m_system->FindProduct(m_pendingItem) : nullptr;
    if (!product || m_paying)
        return;
    m_paying = true;
    // The callback carries its own copies, because OnPaid clears the pending members before it
    // reports.
    const int itemId = m_pendingItem;
    const std::string orderNo = m_pendingOrderNo;
    // The order number goes with the payment, so the store hands it back with the transaction.
    const std::string orderLine = Carriable(orderNo) ? "\n" + orderNo : std::string();
    // The body has the account on its first line, the product id on its second and, if it can be
    // carried, the order number on a third.
    Post("sandbox-store/pay", m_account + "\n" + product->storeProductId + orderLine,
         [this, itemId, orderNo](bool succeeded, std::string receipt) { OnPaid(itemId, orderNo, succeeded, receipt); });
}

void CSandboxStoreProvider::OnPaid(int itemId, const std::string& orderNo, bool succeeded, const std::string& receipt)
{
    // Released before the outcome is looked at, so a failed payment also leaves the provider free
    // for the next purchase.
    m_paying = false;
    m_pendingItem = -1;
    m_pendingOrderNo.clear();
    const CIAPProduct* product = m_system ? m_system->FindProduct(itemId) : nullptr;
    // A receipt that would not fit on one line of the file counts as a failed payment too, since
    // it could not be kept.
    if (!succeeded || !product || !Carriable(receipt)) {
        LogWarning("sandbox store: the payment for product %d failed", itemId);
        Report(itemId, std::string(), STATUS_FAILED, std::string());
        return;
    }
    // An order number that cannot be carried is kept as empty, while the report below still passes
    // it on as it was given.
    m_transactions.push_back({itemId, product->storeProductId, receipt, Carriable(orderNo) ? orderNo : std::string()});
    // Kept before it is reported: a crash from here on reports it again at the next start.
    if (!SaveTransactions())
        LogError("sandbox store: the paid transaction of product %d is not on the disk", itemId);
    // Reported even when the file was not written: the transaction is in the list, so it can still
    // be finished in this run.
    Report(itemId, orderNo, STATUS_PURCHASED, receipt);
}

bool CSandboxStoreProvider::Restore()
{
    // False means that nothing was sent and no OnRestoreFinished will follow.
    if (m_account.empty())
        return false;
    Post("sandbox-store/restore", m_account,
         [this](bool succeeded, std::string receipts) { OnRestored(succeeded, receipts); });
    return true;
}

void CSandboxStoreProvider::OnRestored(bool succeeded, const std::string& receipts)
{
    // The restored receipts name their products inside the signed part only, which the game does
    // not read: each is matched to the product the store sold under that receipt's line.
    IAPActionListener* listener = GetListener();
    if (succeeded && m_system) {
        for (const std::string& line : Split(receipts, '\n')) {
            // The first tab ends the product id: in "p1", tab, "abc" it is at index 2, which gives
            // "p1" and the receipt "abc". A second tab stays in the receipt, and Carriable refuses
            // it.
            const size_t tab = line.find('\t');
            const CIAPProduct* product =
                tab == std::string::npos ? nullptr : m_system->FindProductByProductId(line.substr(0, tab));
            if (!product || !Carriable(line.substr(tab + 1))) {
                LogWarning("sandbox store: a restored receipt names no product this game sells");
                continue;
            }
            Report(product->itemId, std::string(), STATUS_PURCHASED, line.substr(tab + 1));
        }
    }
    // Called after the last receipt, and on failure as well, where its argument is true.
    if (listener)
        listener->OnRestoreFinished(!succeeded);
}

void CSandboxStoreProvider::FinishTransaction(int itemId)
{
    // With receipts A and B kept for one product, a finish during the report of B removes B,
    // although A comes first in the list.
    auto transaction =
        std::find_if(m_transactions.begin(), m_transactions.end(), [this, itemId](const Transaction& kept) {
            return kept.itemId == itemId && kept.receipt == m_reporting;
        });
    // A finish that comes outside its report has no receipt to go by and takes the first kept
    // transaction of the product.
    if (transaction == m_transactions.end())
        transaction = std::find_if(m_transactions.begin(), m_transactions.end(),
                                   [itemId](const Transaction& kept) { return kept.itemId == itemId; });
    if (transaction == m_transactions.end())
        return;
    // Copied out because the erase destroys the transaction, and the request below still needs its
    // receipt.
    const std::string receipt = transaction->receipt;
    m_transactions.erase(transaction);
    if (!SaveTransactions())
        LogError("sandbox store: a finished transaction stays in %s", m_transactionsPath.c_str());
    // Unanswered, the store lists it again at the next start, where the purchase record knows its
    // order as delivered and finishes it once more.
    Post("sandbox-store/finish", m_account + "\n" + receipt, [itemId](bool succeeded, std::string) {
        if (!succeeded)
            LogWarning("sandbox store: the store did not take the finish of product %d", itemId);
    });
}

void CSandboxStoreProvider::Post(const std::string& path, const std::string& body,
                                 std::function<void(bool, std::string)> done)
{
    HttpRequestPtr request = HttpRequestPtr::Adopt(new HttpRequest);
    request->type = HttpRequest::Post;
    request->url = m_storeUrl + path;
    request->body.assign(body.begin(), body.end());
    request->tag = "sandbox store";
    request->headerLines.push_back("Content-Type: text/plain");
    request->callback = [done = std::move(done)](HttpResponse& response, void*) {
        const std::vector<uint8_t>& bytes = response.GetBody();
        // Any status other than 200 is a failure to the caller, even if the exchange itself
        // succeeded. The body is passed on in both cases.
        done(response.IsSucceed() && response.GetHttpCode() == 200, std::string(bytes.begin(), bytes.end()));
    };
    m_transport.Send(request);
}

// One transaction a line: item id, product id, receipt and, when known, order number, separated by
// tabs.
void CSandboxStoreProvider::LoadTransactions()
{
    // A file that cannot be opened, as on the first run, leaves the list empty.
    std::ifstream file(m_transactionsPath, std::ios::binary);
    if (!file)
        return;
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        Transaction transaction;
        // The number of fields is tested first, which keeps the indexes after it in range. Three
        // fields are a transaction saved without an order number.
        const bool read = (fields.size() == 3 || (fields.size() == 4 && Carriable(fields[3]))) &&
                          std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), transaction.itemId).ec ==
                              std::errc() &&
                          Carriable(fields[1]) && Carriable(fields[2]);
        if (!read) {
            LogWarning("sandbox store: a line of %s is no transaction and is left out", m_transactionsPath.c_str());
            // The line is also gone from the disk after the next save, which writes the file anew
            // from the list.
            continue;
        }
        transaction.productId = fields[1];
        transaction.receipt = fields[2];
        if (fields.size() == 4)
            transaction.orderNo = fields[3];
        m_transactions.push_back(transaction);
    }
}

bool CSandboxStoreProvider::SaveTransactions() const
{
    std::string text;
    // Item 7 with product p, receipt r and order o becomes 7, p, r and o with tabs between them.
    // Without an order its tab is left out too, so that LoadTransactions counts three fields.
    for (const Transaction& transaction : m_transactions)
        text += std::to_string(transaction.itemId) + "\t" + transaction.productId + "\t" + transaction.receipt +
                (transaction.orderNo.empty() ? "" : "\t" + transaction.orderNo) + "\n";
    return WriteFileAtomically(m_transactionsPath, text.data(), text.size(), FileAccess::OwnerOnly);
}
