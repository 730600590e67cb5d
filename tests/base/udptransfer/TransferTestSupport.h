#pragma once

// Peers for the transfer tests: a raw endpoint that speaks datagrams field by field, and a relay that sits
// between client and server and can drop chosen datagrams.
#include "Datagram.h"
#include "QelUdp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace transfertest {

using namespace QELUDP_TRANSFER;

struct Received {
    Datagram d;
    std::string bytes; // the whole datagram; d points into it
    std::string ip;
    int port = 0;
};

// A synchronous endpoint that sends and receives single transfer datagrams.
class RawPeer {
public:
    explicit RawPeer(int port = 0) { EXPECT_EQ(m_udp.Create("127.0.0.1", port, false), 0); }
    int port()
    {
        std::string ip;
        int p = 0;
        m_udp.GetInfo(ip, p);
        return p;
    }
    int send(int toPort, uint16_t direction, uint8_t command, uint8_t kind, uint16_t f10, uint32_t f12, uint32_t f16,
             const std::string& data = "", uint16_t sequence = 0)
    {
        char buffer[kDatagramBufferSize];
        size_t len = buildDatagram(buffer, direction, sequence, command, kind, f10, f12, f16, data.data(), data.size());
        return m_udp.SendTo("127.0.0.1", toPort, buffer, static_cast<int>(len));
    }
    int sendBytes(int toPort, const std::string& bytes)
    {
        return m_udp.SendTo("127.0.0.1", toPort, bytes.data(), static_cast<int>(bytes.size()));
    }
    // The next well-formed datagram of that direction within the timeout.
    bool receive(Received& out, uint16_t direction, int timeoutMs = 5000)
    {
        char buffer[65536];
        for (;;) {
            int n = m_udp.RecvFrom(out.ip, out.port, buffer, sizeof buffer, timeoutMs);
            if (n < 0)
                return false;
            out.bytes.assign(buffer, static_cast<size_t>(n));
            if (parseDatagram(out.bytes.data(), out.bytes.size(), direction, out.d))
                return true;
        }
    }
    // Nothing arrives within the time.
    bool silentFor(int ms)
    {
        char buffer[65536];
        std::string ip;
        int p = 0;
        return m_udp.RecvFrom(ip, p, buffer, sizeof buffer, ms) == -3;
    }

private:
    QelBase::QelUdp m_udp{nullptr, false};
};

// Forwards client datagrams to the server and the server's replies back to the client; `drop` may swallow any.
class Relay {
public:
    using Filter = std::function<bool(const Datagram&, bool toServer)>;

    Relay(int listenPort, int serverPort, Filter drop)
        : m_serverPort(serverPort), m_drop(std::move(drop)), m_front(this, false, true), m_back(this, false, false)
    {
        EXPECT_EQ(m_frontUdp.Create("127.0.0.1", listenPort, false), 0);
        EXPECT_EQ(m_backUdp.Create("127.0.0.1", 0, false), 0);
    }
    ~Relay()
    {
        m_frontUdp.Close();
        m_backUdp.Close();
    }
    int clientPort()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clientPort;
    }
    // Sends raw bytes to the client from the relay's front socket (so they look like the server's).
    void sendToClient(const char* data, int len) { m_frontUdp.SendTo("127.0.0.1", clientPort(), data, len); }
    std::atomic<int> dropped{0};
    std::atomic<int> resendRequests{0};

private:
    struct Side : QelBase::IQelUdpListener {
        Side(Relay* r, bool, bool front) : relay(r), isFront(front) {}
        void OnRecvFrom(QelBase::QelUdp*, const char* ip, int port, const char* data, int len) override
        {
            relay->forward(isFront, port, data, len);
        }
        Relay* relay;
        bool isFront;
    };

    void forward(bool fromClient, int port, const char* data, int len)
    {
        Datagram d;
        const bool parsed = parseDatagram(data, static_cast<size_t>(len), fromClient ? kToServer : kToClient, d);
        if (fromClient) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clientPort = port;
        }
        if (parsed && !fromClient && d.command == 'c')
            ++resendRequests;
        if (parsed && m_drop && m_drop(d, fromClient)) {
            ++dropped;
            return;
        }
        if (fromClient)
            m_backUdp.SendTo("127.0.0.1", m_serverPort, data, len);
        else
            m_frontUdp.SendTo("127.0.0.1", clientPort(), data, len);
    }

    int m_serverPort;
    Filter m_drop;
    std::mutex m_mutex;
    int m_clientPort = 0;
    Side m_front;
    Side m_back;
    QelBase::QelUdp m_frontUdp{&m_front, true};
    QelBase::QelUdp m_backUdp{&m_back, true};
};

} // namespace transfertest
