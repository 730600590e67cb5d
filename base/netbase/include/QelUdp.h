#pragma once

#include <qel/Export.h>

#include <string>

namespace QelBase {

class QelUdp;
class QelUdpImp;

// Receives the datagrams of a QelUdp that was built with a listener, one per call, on its task thread.
class IQelUdpListener {
public:
    // `data` is followed by a zero byte when len is below 65535.
    virtual void OnRecvFrom(QelUdp* udp, const char* ip, int port, const char* data, int len) = 0;
};

// One IPv4 UDP socket: served by the engine when it has a listener, read synchronously with RecvFrom otherwise.
class QEL_EXPORT QelUdp {
public:
    QelUdp(IQelUdpListener* listener, bool ownThread);
    virtual ~QelUdp();
    QelUdp(const QelUdp&) = delete;
    QelUdp& operator=(const QelUdp&) = delete;

    // 0 created; -1 port below 0; -2 already created; -3 no socket, bind failed, or no thread to serve it. A null ip
    // (or one that is not an address) means every local address; ip and port both empty leave the socket unbound until
    // its first send. freePort ends other processes of this user that hold the port (never this one).
    int Create(const char* ip, int port, bool freePort);
    bool Close();
    // Bytes sent; -1 bad arguments; -2 not created; -3 send failed.
    int SendTo(const char* ip, int port, const char* data, int len);
    // Length of one datagram (0 for an empty one); -1 bad buffer; -2 not created; -3 timed out; -4 wait or receive
    // failed, also for a datagram longer than size; -5 the endpoint has a listener. timeoutMs < 0 waits without
    // limit, 0 only looks.
    int RecvFrom(std::string& ip, int& port, char* buf, int size, int timeoutMs);
    // Drops every datagram waiting; always true.
    bool ClearRecvBuffer();
    // Local address and port; false when not created or not yet bound.
    bool GetInfo(std::string& ip, int& port);

private:
    QelUdpImp* m_imp;
};

} // namespace QelBase
