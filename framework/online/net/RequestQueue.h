#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CSceneBase;

// The screen a reply goes to, by pointer and serial: the pointer is followed only after the
// scene manager vouched for it, and the serial tells a new screen at the same address apart.
struct ReplyTarget {
    CSceneBase* scene = nullptr;
    uint64_t serial = 0;
};

struct QueuedRequest {
    int32_t commandId = 0;
    int32_t sequenceNo = 0;
    bool silent = false;
    ReplyTarget target;
    // The device UUID the request went under; its reply must name the same one.
    std::string deviceUuid;
    // Sealed once: a retry posts the very same bytes.
    std::vector<uint8_t> bytes;
};

// Requests waiting for the server, the head one possibly on its way.
class CRequestQueue {
public:
    void Append(QueuedRequest request) { m_entries.push_back(std::move(request)); }
    bool IsEmpty() const { return m_entries.empty(); }
    const QueuedRequest& Head() const { return m_entries.front(); }
    // Takes the head out; nothing is in flight afterwards.
    QueuedRequest PopHead();
    bool IsSending() const { return m_sending; }
    void SetSending(bool sending) { m_sending = sending; }
    // Everything goes, the in-flight mark too.
    std::deque<QueuedRequest> TakeAll();

private:
    std::deque<QueuedRequest> m_entries;
    bool m_sending = false;
};
