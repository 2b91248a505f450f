#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CCouponTable;
class CFaultPlan;
class CPurchaseCommands;
class CRecordStore;

namespace Varnel::Protobuf {
class ProtocolData;
}

// What goes back over HTTP.
struct ServerReply {
    int status = 200;
    std::string body;
    // Milliseconds to wait before answering (a planned fault).
    int32_t delayMs = 0;
};

// Turns one posted envelope into the signed reply envelope: checks it as the game checks replies
// (game, checksum, time window but for the time request), answers a repeated request (same device,
// sequence number and bytes) with the result it already gave, and otherwise runs the command in one
// transaction with the record of its reply. Safe to call from many threads at once.
class CRequestHandler {
public:
    struct Settings {
        int32_t salt = 0;
        // Seconds after a download before the same record may be downloaded again.
        int64_t loadCooldownSeconds = 600;
    };

    CRequestHandler(CRecordStore& store, const CCouponTable& coupons, Settings settings, CFaultPlan* faults = nullptr);

    // The purchase commands are answered ArgumentsError until a store's commands are given.
    void ServePurchases(CPurchaseCommands& purchases) { m_purchases = &purchases; }

    ServerReply Handle(std::string_view request, int64_t now);

private:
    // The reply body of a checked request; false when the store failed (nothing was kept).
    [[nodiscard]] bool RunCommand(const Varnel::Protobuf::ProtocolData& request, int64_t now, std::string& body);
    std::string AnswerSaveRecord(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerLoadRecord(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerGetRecordInfo(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerCoupon(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    std::string AnswerBindAccount(const Varnel::Protobuf::ProtocolData& request);
    std::string AnswerShareRecord(const Varnel::Protobuf::ProtocolData& request, int64_t now);
    int64_t CooldownLeft(int64_t loadedAt, int64_t now) const;

    CRecordStore& m_store;
    const CCouponTable& m_coupons;
    Settings m_settings;
    CFaultPlan* m_faults = nullptr;
    CPurchaseCommands* m_purchases = nullptr;
};
