#pragma once

#include "server/OrderBook.h"

#include <cstdint>
#include <string>

class CRecordStore;
class CStoreCatalogue;
class CStoreKey;

namespace Varnel::Protobuf {
class ProtocolData;
}

// The purchase commands: BeginRecharge opens an order, EndRecharge accomplishes it once against a
// receipt that the store's public key verifies, GetAccountInfo sums what the device bought and
// GetIncompleteOrderNos lists its open orders. Each answer runs inside the request's transaction;
// an empty body means the store failed and nothing may be kept.
class CPurchaseCommands {
public:
    CPurchaseCommands(CRecordStore& store, const CStoreCatalogue& catalogue, const CStoreKey& storePublicKey);

    // Creates the order table; false when the database refuses.
    [[nodiscard]] bool Prepare();
    static bool Serves(int32_t commandId);
    std::string Answer(const Varnel::Protobuf::ProtocolData& request, int64_t now);

private:
    std::string AnswerBeginRecharge(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerEndRecharge(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerGetAccountInfo(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerGetIncompleteOrderNos(const Varnel::Protobuf::ProtocolData& request);

    COrderBook m_orders;
    CRecordStore& m_store;
    const CStoreCatalogue& m_catalogue;
    const CStoreKey& m_storeKey;
};
