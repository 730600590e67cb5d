/*
 * Declares the socket object that either reports datagrams to an IUdpListener or is read by its
 * caller, depending on whether a listener was given.
 */
#pragma once

#include "SockBase.h"

#include <string>

namespace QelBase {

class CUdp;

class IUdpListener {
public:
    virtual void OnDatagram(CUdp* udp, const char* ip, int port, const char* data, int len) = 0;
};

// The socket object behind QelUdp.
class CUdp : public CSockBase {
public:
    // 65535 is the most that UDP's 16-bit length field can express, so no datagram is cut.
    static constexpr int kReceiveBufferSize = 0xFFFF;

    CUdp(IUdpListener* listener, bool ownThread);

    int Create(const char* ip, int port, bool freePort);
    bool Close();
    int SendTo(const char* ip, int port, const char* data, int len);
    int RecvFrom(std::string& ip, int& port, char* buf, int size, int timeoutMs);
    bool ClearRecvBuffer();
    bool GetInfo(std::string& ip, int& port);

    int GetSocket() override { return m_handle.get(); }
    void OnReadable() override;

protected:
    // Protected, so that owners end the object through Destroy and not with delete.
    ~CUdp() override;

private:
    IUdpListener* m_listener;
    const bool m_ownThread;
    SocketHandle m_handle;
    char m_buffer[kReceiveBufferSize + 1];
};

} // namespace QelBase
