/*
 * Parses planned faults from text and deals them out by command. Add cuts the text from the
 * outside in: the command before the colon, then the repeat count at the end, then the kind and
 * its value. Take looks the command up and counts the fault down; both touch the map under the
 * same mutex.
 */
#include "server/FaultPlan.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "utility/Log.h"

#include <charconv>

namespace {

bool ReadNumber(const std::string& text, int32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value >= 0;
}

} // namespace

bool CFaultPlan::Add(const std::string& text)
{
    const size_t colon = text.find(':');
    Varnel::Protobuf::CommandId command = Varnel::Protobuf::SaveRecord;
    if (colon == std::string::npos || !Varnel::Protobuf::CommandId_Parse(text.substr(0, colon), &command)) {
        LogError("server: a fault needs a command name first: %s", text.c_str());
        return false;
    }
    std::string rule = text.substr(colon + 1);
    Fault fault;
    // With "status=500x1" the tail "1" becomes the count and the rule shrinks to "status=500";
    // without a count, remaining stays -1.
    if (const size_t times = rule.rfind('x'); times != std::string::npos && times + 1 < rule.size() &&
                                               ReadNumber(rule.substr(times + 1), fault.remaining)) {
        rule.resize(times);
    }
    const size_t equals = rule.find('=');
    const std::string kind = rule.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    if (hasValue && !ReadNumber(rule.substr(equals + 1), fault.value)) {
        LogError("server: a fault's value is a whole number: %s", text.c_str());
        return false;
    }
    const struct {
        const char* name;
        FaultKind kind;
        bool needsValue;
    } kinds[] = {
        {"delay", FaultKind::Delay, true},
        {"status", FaultKind::Status, true},
        {"short", FaultKind::ShortBody, false},
        {"wrong-fields", FaultKind::WrongFields, false},
        {"other-salt", FaultKind::OtherSalt, false},
    };
    for (const auto& known : kinds) {
        // The value must be present exactly when the kind needs one, so "short=3" and a bare
        // "delay" are both refused.
        if (kind == known.name && hasValue == known.needsValue) {
            fault.kind = known.kind;
            const std::lock_guard lock(m_mutex);
            // A later fault for the same command replaces the earlier one, count included.
            m_faults[command] = fault;
            return true;
        }
    }
    LogError("server: unknown fault %s (delay=MS, status=CODE, short, wrong-fields, other-salt)", text.c_str());
    return false;
}

bool CFaultPlan::Take(int32_t commandId, Fault& fault)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_faults.find(commandId);
    // A used-up fault stays in the map with 0 remaining and no longer matches.
    if (found == m_faults.end() || found->second.remaining == 0)
        return false;
    // Negative counts are left alone, so such a fault never runs out.
    if (found->second.remaining > 0)
        --found->second.remaining;
    fault = found->second;
    return true;
}
