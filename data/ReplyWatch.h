#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Bounds the wait for a server's reply on one connection's socket. The driver's calls wait for
// the reply without a limit, and neither a statement timeout nor the socket's own timeouts
// end the wait for a server process that is stopped (its system still takes and acknowledges
// what is sent) or a network that drops everything. A thread of its own looks at the socket
// a few times a second; once a request has had no reply for `limitMs` while the thread that
// made it has not been back at its event loop for `stallMs`, it shuts the socket down, so that
// the waiting call returns at once with a broken connection.
class ReplyWatch {
public:
    ReplyWatch(int limitMs, int stallMs);
    ~ReplyWatch();
    ReplyWatch(const ReplyWatch&) = delete;
    ReplyWatch& operator=(const ReplyWatch&) = delete;

    // Watches `socket` (a TCP or Unix-domain socket; kept open through a copy of its own until
    // the next call) from now on; -1 stops watching. Clears fired().
    void watch(int socket);
    // Called from the connection's thread's event loop, at least every `stallMs`: it is not
    // waiting for a reply now.
    void notWaiting();
    // Whether the socket was shut down for a reply that did not come.
    bool fired() const { return m_fired.load(); }

    int limitMs() const { return m_limitMs; }

private:
    void run();
    // Whether a request has waited for a reply longer than the limit; `unreadMs` counts, for
    // a Unix-domain socket, how long the server has left what was sent unread.
    bool overdue(int socket, int& unreadMs) const;

    const int m_limitMs;
    const int m_stallMs;
    std::atomic<std::int64_t> m_notWaitingAt;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_socket = -1;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
