#pragma once

#include "internal/GevUdp.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// One IPv4 address of an adapter. Addresses: 32-bit values holding the octets in network order.
struct GevAdapterAddress {
    uint32_t ip = 0;
    uint32_t mask = 0;
    char name[260] = {};
    unsigned ifIndex = 0; // the adapter broadcasts leave through
};

// One camera found by a discovery run (zero-filled before use).
struct GevCameraRecord {
    char manufacturer[32];
    char model[32];
    char deviceVersion[32];
    char userName[16];
    char serial[16];
    uint32_t ip;
    uint8_t mac[6];
    uint32_t mask;
    uint32_t gateway;
    char adapterName[260];
    uint32_t adapterIp;
    uint32_t adapterMask;
    uint8_t status;
};

namespace gevnet {
constexpr uint8_t kStatusFree = 0;
constexpr uint8_t kStatusExclusive = 1;
constexpr uint8_t kStatusNotAsked = 2;
constexpr uint8_t kStatusControl = 3;
constexpr uint8_t kStatusNoAnswer = 5;
constexpr int kFilterMac = 1;
constexpr int kFilterSerial = 2;

// Dotted IPv4 text (four groups of decimal digits, each 0..255) to its network-order value; 0 for anything else.
uint32_t parseIpv4Text(const char* text);
// The order of records: the address read with its last octet most significant.
uint32_t sortKey(uint32_t ip);
// The IPv4 addresses of the adapters that are up, without duplicates.
std::vector<GevAdapterAddress> adapterAddresses();

// A DISCOVERY_ACK (8-byte header, 248-byte payload) as a camera record; false when the datagram is not one.
bool parseDiscoveryAck(const uint8_t* data, long length, const GevAdapterAddress& adapter, GevCameraRecord& out);
// The CCP status answer of a status read: the record's new status, or -1 when the datagram is no such answer.
int parseStatusAnswer(const uint8_t* data, long length);
} // namespace gevnet

// One discovery run: a broadcast through every adapter address, answers collected for the wait time.
class CDiscovery {
public:
    CDiscovery(std::list<GevCameraRecord>* results, int waitUs, int filter, GevCameraRecord* target);
    virtual ~CDiscovery();

    // Number of records, or -1 no result list, -2 no adapter address, -3 no socket could send.
    int Run();
    // Handles one datagram received through `socket` (exposed for tests); true when the run is complete.
    bool HandleDatagram(CUdp& socket, const uint8_t* data, long length, uint32_t fromIp, uint16_t fromPort);

private:
    void Send();
    void Receive();
    bool HandleAnswer(CUdp& socket, const GevCameraRecord& record);
    void QueryDeviceStatus(CUdp& socket, GevCameraRecord& record);

    std::list<GevCameraRecord>* m_results;
    int m_waitUs;
    int m_filter;
    GevCameraRecord* m_target;
    std::vector<GevAdapterAddress> m_adapters;
    std::vector<std::unique_ptr<CUdp>> m_sockets;
};
