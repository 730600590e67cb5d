/*
 * Declares the client socket object and the listener it reports to; the pool reaches it through
 * GetSocket and OnReadable, the program through the other public methods.
 */
#pragma once

#include "SockBase.h"

#include <string>

namespace QelBase {

class CTcpClient;

class ITcpClientListener {
public:
    virtual void OnClientClosed(CTcpClient* client) = 0;
    // data points into the client's own buffer, which the next read overwrites: copy what must
    // outlive the call.
    virtual void OnClientData(CTcpClient* client, const char* data, int len) = 0;
};

// The socket object behind QelTcpClient.
class CTcpClient : public CSockBase {
public:
    static constexpr int kReceiveBufferSize = 65536;

    CTcpClient(ITcpClientListener* listener, bool ownThread);

    int Connect(const char* ip, int port, const char* localIp, bool withLocal, int timeoutMs);
    bool Close();
    int Send(const char* data, int len);
    bool IsConnected() { return m_handle.get() >= 0; }
    bool GetInfo(std::string& localIp, int& localPort, std::string& remoteIp, int& remotePort);

    int GetSocket() override { return m_handle.get(); }
    void OnReadable() override;

protected:
    ~CTcpClient() override;

private:
    SocketHandle m_handle;
    ITcpClientListener* m_listener;
    const bool m_ownThread;
    // Guards the four address fields below, so GetInfo need not wait for a Connect that holds the
    // state mutex.
    std::mutex m_infoMutex;
    std::string m_localIp;
    int m_localPort = 0;
    std::string m_remoteIp;
    int m_remotePort = 0;
    char m_buffer[kReceiveBufferSize + 1];
};

} // namespace QelBase
