/*
 * Answers a device's purchase requests, each with a serialised reply body. Answer picks a handler
 * by command id; the handlers look items up in the catalogue and work on orders through m_orders,
 * which uses the same store as m_store. An order is opened with the catalogue's price, later
 * matched with a verified receipt, and from then on counted among what the device bought. A failed
 * read can look like a missing row, so Healthy() is asked before an absence is believed, and an
 * empty string tells the caller that the store failed.
 */
#include "server/PurchaseCommands.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "server/RecordStore.h"
#include "server/StoreCatalogue.h"
#include "server/StoreReceipt.h"

#include <openssl/rand.h>

#include <climits>
#include <optional>

namespace {

using namespace Varnel::Protobuf;

template <typename Reply>
std::string CodeReply(ResultCode code)
{
    Reply reply;
    reply.set_code(code);
    return reply.SerializeAsString();
}

// Random, so an order number tells nothing about the device or how many orders there are.
std::optional<std::string> NewOrderNo()
{
    unsigned char bytes[12] = {};
    // RAND_bytes returns 1 only on success; otherwise no number is made, rather than one built
    // from the zeroed buffer.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    static const char kDigits[] = "0123456789abcdef";
    std::string number = "HM";
    for (unsigned char b : bytes) {
        // High half first, then low: the byte 0xA7 adds "a7". Twelve bytes give 24 digits, so a
        // number has 26 characters with its prefix.
        number += kDigits[b >> 4];
        number += kDigits[b & 15];
    }
    return number;
}

} // namespace

CPurchaseCommands::CPurchaseCommands(CRecordStore& store, const CStoreCatalogue& catalogue, const CStoreKey& storePublicKey)
    : m_orders(store)
    , m_store(store)
    , m_catalogue(catalogue)
    , m_storeKey(storePublicKey)
{
}

bool CPurchaseCommands::Prepare()
{
    return m_orders.Prepare();
}

// Must name the same commands as the switch in Answer: the request handler uses this list to
// decide that a command needs a store transaction.
bool CPurchaseCommands::Serves(int32_t commandId)
{
    return commandId == BeginRecharge || commandId == EndRecharge || commandId == GetAccountInfo ||
           commandId == GetIncompleteOrderNos;
}

std::string CPurchaseCommands::Answer(const ProtocolData& request, int64_t now)
{
    if (request.uuid().empty())
        return CodeReply<ResultArgs>(ArgumentsError);
    switch (request.commandid()) {
    case BeginRecharge: return AnswerBeginRecharge(request, now);
    case EndRecharge: return AnswerEndRecharge(request, now);
    case GetAccountInfo: return AnswerGetAccountInfo(request, now);
    case GetIncompleteOrderNos: return AnswerGetIncompleteOrderNos(request);
    default: return CodeReply<ResultArgs>(ArgumentsError);
    }
}

std::string CPurchaseCommands::AnswerBeginRecharge(const ProtocolData& request, int64_t now)
{
    BeginRechargeArgs args;
    if (!args.ParseFromString(request.commandbody()) || !args.has_itemid())
        return CodeReply<BeginRechargeRtArgs>(ArgumentsError);
    const std::optional<StoreProduct> product = m_catalogue.FindItem(args.itemid());
    if (!product || args.productid() != product->productId)
        return CodeReply<BeginRechargeRtArgs>(ItemIdNotExist);
    // Only accomplished orders block a one-time pack, so an order that was opened and abandoned
    // does not stop the device from beginning again.
    if (product->oneTimePack) {
        const std::vector<StoredOrder> bought = m_orders.List(request.uuid(), true);
        for (const StoredOrder& order : bought) {
            if (order.itemId == product->itemId)
                return CodeReply<BeginRechargeRtArgs>(OrderAccomplished);
        }
    }
    const std::optional<std::string> orderNo = NewOrderNo();
    // The health check also covers the List above, whose failure could pass for a device that
    // bought nothing.
    if (!m_store.Healthy() || !orderNo)
        return std::string();
    StoredOrder order;
    order.orderNo = *orderNo;
    order.uuid = request.uuid();
    order.itemId = product->itemId;
    order.productId = product->productId;
    // The price is copied into the order, so EndRecharge compares the receipt with the price at
    // opening even if the catalogue has changed since.
    order.priceCents = product->priceCents;
    order.createdAt = now;
    if (!m_orders.Add(order))
        return std::string();
    BeginRechargeRtArgs reply;
    reply.set_code(OK);
    reply.set_orderno(*orderNo);
    return reply.SerializeAsString();
}

// A receipt pays exactly one order: the one it accomplished first. Shown again for that order it
// is answered OrderAccomplished, so a lost reply can be asked for again without a second delivery.
std::string CPurchaseCommands::AnswerEndRecharge(const ProtocolData& request, int64_t now)
{
    EndRechargeArgs args;
    if (!args.ParseFromString(request.commandbody()))
        return CodeReply<EndRechargeRtArgs>(ArgumentsError);
    const auto answer = [&request](ResultCode code) {
        EndRechargeRtArgs reply;
        reply.set_code(code);
        reply.set_uuid(request.uuid());
        return reply.SerializeAsString();
    };
    const std::optional<StoreReceipt> receipt = m_storeKey.Verify(args.receiptdata());
    if (!receipt)
        return answer(OrderNotPurchase);
    const std::optional<StoredOrder> paidBefore = m_orders.FindByTransaction(receipt->transactionId);
    std::optional<StoredOrder> order;
    // An order number sent by the client is final: if it is unknown, no other order is tried.
    // Without one, a receipt that has already paid leads back to its own order, and a new receipt
    // goes to an open order of this device for the same product.
    if (!args.orderno().empty()) {
        order = m_orders.Find(args.orderno());
    } else if (paidBefore) {
        order = paidBefore;
    } else if (const std::optional<StoreProduct> product = m_catalogue.FindProduct(receipt->productId)) {
        order = m_orders.OldestOpen(request.uuid(), product->itemId);
    }
    if (!m_store.Healthy())
        return std::string();
    // Another device's order is answered like an unknown one, so the reply does not reveal that it
    // exists.
    if (!order || order->uuid != request.uuid())
        return answer(OrderNotExist);
    // Must come before the order is accomplished, or one receipt could pay twice. If a receipt
    // paid order A, showing it with A gives OrderAccomplished and showing it with B gives
    // OrderNoError.
    if (paidBefore)
        return answer(paidBefore->orderNo == order->orderNo ? OrderAccomplished : OrderNoError);
    if (order->Accomplished())
        return answer(OrderAccomplished);
    if (receipt->productId != order->productId)
        return answer(OrderNoError);
    if (receipt->priceCents != order->priceCents)
        return answer(OrderMoneyError);
    // Storing the transaction id with the order is what lets FindByTransaction recognise this
    // receipt next time.
    if (!m_orders.Accomplish(order->orderNo, receipt->transactionId, now))
        return std::string();
    return answer(OK);
}

std::string CPurchaseCommands::AnswerGetAccountInfo(const ProtocolData& request, int64_t now)
{
    long long medals = 0;
    int32_t gifts = 0;
    for (const StoredOrder& order : m_orders.List(request.uuid(), true)) {
        const std::optional<StoreProduct> product = m_catalogue.FindItem(order.itemId);
        if (!product)
            continue;
        if (product->medalsOnly)
            medals += product->medals;
        // Item n sets bit n - 1, so packs 1 and 3 give 1 + 4 = 5. A one-time pack's item id must
        // therefore lie between 1 and 32.
        if (product->oneTimePack)
            gifts |= int32_t(1u << (product->itemId - 1));
    }
    if (!m_store.Healthy())
        return std::string();
    GetAccountInfoRtArgs reply;
    reply.set_code(OK);
    // The sum is kept in 64 bits and capped here, so a huge total shows as INT_MAX instead of
    // turning negative.
    reply.set_totalmedal(int32_t(std::min<long long>(medals, INT_MAX)));
    reply.set_gift(gifts);
    reply.set_utctime(int32_t(now));
    return reply.SerializeAsString();
}

std::string CPurchaseCommands::AnswerGetIncompleteOrderNos(const ProtocolData& request)
{
    GetIncompleteOrderNosRtArgs reply;
    for (const StoredOrder& order : m_orders.List(request.uuid(), false)) {
        OrderArgs* listed = reply.add_orders();
        listed->set_orderno(order.orderNo);
        listed->set_itemid(order.itemId);
    }
    // Asked after the loop, so a list cut short by a failed read is not sent as complete.
    if (!m_store.Healthy())
        return std::string();
    reply.set_code(OK);
    return reply.SerializeAsString();
}
