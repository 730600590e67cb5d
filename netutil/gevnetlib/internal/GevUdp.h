#pragma once

#include <cstddef>
#include <cstdint>

// One UDP socket of a GVCP sequence. Addresses are 32-bit values in network order, ports in network order as
// bound; a broadcast can be made to leave through one adapter (its interface index and source address).
class CUdp {
public:
    CUdp(bool reuse, int receiveBuffer, const void* userData);
    virtual ~CUdp();
    CUdp(const CUdp&) = delete;
    CUdp& operator=(const CUdp&) = delete;

    bool Open(uint32_t localIp, uint16_t localPort, uint32_t remoteIp, uint16_t remotePort);
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    uint16_t GetLocalPort();
    uint32_t GetLocalIp() const { return m_localIp; }
    uint32_t GetRemoteIp() const { return m_remoteIp; }
    uint16_t GetRemotePort() const { return m_remotePort; }
    const void* GetUserData() const { return m_userData; }
    int Handle() const { return m_fd; }

    // Broadcasts through this socket leave through the adapter with `ifIndex`, from `sourceIp`.
    void SetEgress(unsigned ifIndex, uint32_t sourceIp);

    long Send(const void* data, long length, uint32_t destIp = 0, uint16_t destPort = 0);
    long Receive(void* buffer, long size, uint32_t* fromIp = nullptr, uint16_t* fromPort = nullptr);

private:
    int m_fd = -1;
    bool m_reuse;
    int m_receiveBuffer;
    const void* m_userData;
    uint32_t m_localIp = 0;
    uint16_t m_localPort = 0;
    uint32_t m_remoteIp = 0;
    uint16_t m_remotePort = 0;
    unsigned m_ifIndex = 0;
    uint32_t m_sourceIp = 0;
};
