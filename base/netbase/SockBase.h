#pragma once

#include "Ref.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace QelBase {

// Base of every socket object the engine polls.
class CSockBase : public CRef {
public:
    // The handle to poll, -1 when closed. Read without a lock: the polling pass must never wait for a sender.
    virtual int GetSocket() = 0;
    // Called on the task thread when the socket has data, a pending connection, or an error to collect.
    virtual void OnReadable() = 0;
};

// The handle of one socket with the locks around it: sends and receives share the handle (a blocked send never
// keeps the task thread from receiving), opening and closing own it exclusively. Closing first shuts the socket
// down, which wakes a send or receive blocked on it, so a close never waits for a peer.
class SocketHandle {
public:
    int get() const { return m_fd.load(); }

    // Held by Connect/Create and Close for their whole run, so that they never interleave.
    std::mutex& stateMutex() { return m_stateMutex; }
    std::shared_lock<std::shared_mutex> useLock() { return std::shared_lock<std::shared_mutex>(m_use); }
    std::mutex& sendMutex() { return m_sendMutex; }

    // Under stateMutex: installs a freshly opened handle.
    void set(int fd)
    {
        std::unique_lock<std::shared_mutex> lock(m_use);
        m_fd.store(fd);
    }
    // Under stateMutex: shuts the socket down, waits for users of the handle and closes it. True when one was open.
    bool close();

    // One receive of a read handler: the byte count; 0 when there is nothing to read (or no socket any more);
    // -1 when the peer closed the connection or it failed.
    int receiveSome(char* buffer, int size);
    // The whole buffer under the send lock: len; -1 without a socket; -3 when the send failed.
    int sendAll(const char* data, int len);
    // The bytes the socket has received and not yet given to a read; 0 without a socket.
    int unreadBytes();
    // Shuts the socket down in the direction(s) `how` (SHUT_RD, SHUT_WR or SHUT_RDWR) and leaves it open.
    void shutdown(int how);

private:
    std::atomic<int> m_fd{-1};
    std::mutex m_stateMutex;
    std::shared_mutex m_use;
    std::mutex m_sendMutex;
};

} // namespace QelBase
