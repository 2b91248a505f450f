/*
 * Wraps the socket calls the session needs: a handle that closes its descriptor once, and helpers
 * that open a socket, fill in an IPv4 address and read back a port.
 */
#include "platform/linux/nearby/SocketHandle.h"

#include "utility/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

CSocketHandle& CSocketHandle::operator=(CSocketHandle&& other) noexcept
{
    // Without this test a move onto itself would close the socket it should keep.
    if (this != &other) {
        Reset();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void CSocketHandle::Reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CSocketHandle OpenSocket(int type)
{
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        LogError("no socket for the two-player session: %s", std::strerror(errno));
    return CSocketHandle(fd);
}

bool MakeAddress(const std::string& address, uint16_t port, sockaddr_in& out)
{
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return ::inet_pton(AF_INET, address.c_str(), &out.sin_addr) == 1;
}

uint16_t BoundPort(const CSocketHandle& socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    // Back to host byte order, the same order MakeAddress takes.
    return ntohs(address.sin_port);
}
