#pragma once

#include <qel/Export.h>

#include <string>

namespace QelBase {

class QelTcpClient;
class QelTcpClientImp;

// Receives what happens on a QelTcpClient, on the engine's task thread that serves it. Not owned; it must
// outlive the client.
class IQelTcpClientListener {
public:
    // The peer closed the connection, or it failed.
    virtual void OnClose(QelTcpClient* client) = 0;
    // Bytes arrived (at most 65536 per call, not terminated).
    virtual void OnRecv(QelTcpClient* client, const char* data, int len) = 0;
};

// One outgoing IPv4 TCP connection. Every operation reports by return value; nothing throws. Any operation,
// the destructor included, may be called from any thread, also from inside a listener call.
class QEL_EXPORT QelTcpClient {
public:
    // ownThread: this socket gets a task thread of its own instead of sharing one with up to 63 others.
    QelTcpClient(IQelTcpClientListener* listener, bool ownThread);
    virtual ~QelTcpClient();
    QelTcpClient(const QelTcpClient&) = delete;
    QelTcpClient& operator=(const QelTcpClient&) = delete;

    // 0 connected; -1 bad ip/port; -2 already connected; -3 no socket; -4 connect or keep-alive set-up failed,
    // timed out, or no thread to serve the connection. A timeout of 0 or less waits as long as the system does.
    int Connect(const char* ip, int port, int timeoutMs);
    // The same from a local address (the system picks the port): -1 also for a bad localIp, -3 for a failed bind.
    int Connect(const char* ip, int port, const char* localIp, int timeoutMs);
    // Closes the connection without a listener call; true when one was open.
    bool Close();
    // len when everything was sent; -1 bad arguments; -2 not connected; -3 send failed.
    int Send(const char* data, int len);
    bool IsConnected();
    // Always true: the addresses as they stand (empty and 0 before the first connection).
    bool GetInfo(std::string& localIp, int& localPort, std::string& remoteIp, int& remotePort);

private:
    QelTcpClientImp* m_imp;
};

} // namespace QelBase
