#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <string>

// Owns one socket descriptor; move-only, closed when it goes.
class CSocketHandle {
public:
    CSocketHandle() = default;
    explicit CSocketHandle(int fd) : m_fd(fd) {}
    ~CSocketHandle() { Reset(); }
    CSocketHandle(CSocketHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CSocketHandle& operator=(CSocketHandle&& other) noexcept;
    CSocketHandle(const CSocketHandle&) = delete;
    CSocketHandle& operator=(const CSocketHandle&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Reset();

private:
    int m_fd = -1;
};

// A non-blocking IPv4 socket of that type (SOCK_STREAM, SOCK_DGRAM), closed on exec; not open on
// failure (logged).
CSocketHandle OpenSocket(int type);
// An IPv4 address and port; false for text that is no dotted address.
bool MakeAddress(const std::string& address, uint16_t port, sockaddr_in& out);
// The port a bound socket got; 0 on failure.
uint16_t BoundPort(const CSocketHandle& socket);
