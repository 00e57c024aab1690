#include "ReplyWatch.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int lookIntervalMs = 250;

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}   // namespace

ReplyWatch::ReplyWatch(int limitMs, int stallMs)
    : m_limitMs(limitMs), m_stallMs(stallMs), m_notWaitingAt(nowMs()), m_thread([this] { run(); })
{
}

void ReplyWatch::notWaiting()
{
    m_notWaitingAt = nowMs();
}

ReplyWatch::~ReplyWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

void ReplyWatch::watch(int socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_socket >= 0)
        ::close(m_socket);
    // A copy of its own: the number cannot come to name another file while it is watched.
    m_socket = socket >= 0 ? ::fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1;
    m_fired = false;
    m_wake.notify_all();
}

void ReplyWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    int unreadMs = 0;
    while (!m_stop) {
        // Nothing to look at: asleep until there is.
        if (m_socket < 0 || m_fired) {
            unreadMs = 0;
            m_wake.wait(lock, [this] { return m_stop || (m_socket >= 0 && !m_fired); });
            continue;
        }
        if (m_wake.wait_for(lock, std::chrono::milliseconds(lookIntervalMs), [this] { return m_stop; }))
            break;
        if (m_socket < 0)
            continue;
        if (overdue(m_socket, unreadMs)) {
            ::shutdown(m_socket, SHUT_RDWR);
            m_fired = true;
        }
    }
}

bool ReplyWatch::overdue(int socket, int& unreadMs) const
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0) {
        // Over TCP the server's system acknowledges what is sent even while the server itself
        // is stopped: what counts is that data went out after the last data that came in. The
        // times are counted in the system's ticks, so a reply and the next request may share
        // one; the connection's thread still waiting tells the request from an idle connection.
        return info.tcpi_state == TCP_ESTABLISHED && info.tcpi_last_data_recv >= info.tcpi_last_data_sent
               && info.tcpi_last_data_sent >= unsigned(m_limitMs) && nowMs() - m_notWaitingAt >= m_stallMs;
    }
    // A Unix-domain socket: what was sent and is still unread by the server.
    int unread = 0;
    if (::ioctl(socket, SIOCOUTQ, &unread) != 0 || unread <= 0) {
        unreadMs = 0;
        return false;
    }
    unreadMs += lookIntervalMs;
    return unreadMs >= m_limitMs;
}
