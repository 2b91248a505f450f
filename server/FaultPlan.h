#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// Faults the server plays on purpose, per command, so the game's tests can meet a slow, failing or
// lying server. Only the "--test-fault" option fills a plan; a normal server has none.
enum class FaultKind {
    Delay,       // answers after value milliseconds
    Status,      // answers HTTP status value with no body, without doing the command
    ShortBody,   // does the command, then sends only the first three bytes of the reply
    WrongFields, // does the command, then answers another sequence number
    OtherSalt,   // does the command, then signs the reply with another salt
};

struct Fault {
    FaultKind kind = FaultKind::Delay;
    int32_t value = 0;
    // How many requests it still spoils; negative for every one.
    int32_t remaining = -1;
};

class CFaultPlan {
public:
    // "COMMAND:KIND[=VALUE][xTIMES]", e.g. "SaveRecord:status=500x1", "GetUTCTime:delay=1500",
    // "Coupon:short", "LoadRecord:wrong-fields", "ShareRecord:other-salt".
    [[nodiscard]] bool Add(const std::string& text);
    // True, with the fault, when one is planned for this command's next request; counted as used.
    [[nodiscard]] bool Take(int32_t commandId, Fault& fault);
    bool Empty() const { return m_faults.empty(); }

private:
    std::mutex m_mutex;
    std::map<int32_t, Fault> m_faults;
};
