#pragma once

#include "QelScanDevices.h"

#include <cstdint>
#include <string>
#include <vector>

// The reader discovery protocol: request documents, answer parsing and the relay. No sockets, so that the parsers
// can be fuzzed.
namespace scan {

struct AdapterAddress_t {
    std::string ip;
    std::string netmask;
};

struct AdapterInfo_t {
    std::string ip;
    std::string netmask;
    std::string gateway;
    std::string mac;
    std::vector<AdapterAddress_t> addresses;
};

constexpr uint16_t kRequestPort = 5165;
constexpr uint16_t kRequestPort2 = 55165;
constexpr uint16_t kAnswerPort = 5166;
constexpr uint16_t kAnswerPort2 = 55166;

std::string discoveryRequest();
// "[BarcodeScanner, 1]" with the settings object; Content "IPConfigure" or, dynamic, "IPConfigure2".
std::string ipConfigRequest(bool dynamic, const std::string& destinationIPv4, const std::string& ipv4,
                            const std::string& netmask, const std::string& gateway, const std::string& macaddress);
std::string dhcpSwitch(bool dhcp, const std::string& ip, const std::string& mac);

// A received datagram as queued: everything up to and including the first "]" removed.
std::string answerText(const char* data, size_t length);

// The relay of a received answer: the document with its Destination replaced by the sender's address, behind
// "[BarcodeScanner, 0]". Empty unless the text is a well-formed answer (an answer document whose result carries a
// JSON object). *destination receives the Destination the answer named.
std::string relayDatagram(const std::string& text, const std::string& senderIp, std::string* destination);

bool parseDeviceInfo(const std::string& text, const std::vector<AdapterInfo_t>& adapters,
                     QELBASE::QelScanDevices::DeviceInfo_t& out);
bool parseDeviceInfo2(const std::string& text, const std::vector<AdapterInfo_t>& adapters,
                      QELBASE::QelScanDevices::DeviceInfo2_t& out);

// Helpers of the classification, exposed for tests.
std::vector<std::string> splitDash(const std::string& text);
int32_t leadingInt(const std::string& text);
uint32_t ipValue(const std::string& dotted); // network order; 0 when unreadable
bool readIpv4(const std::string& dotted, uint32_t& ip);

} // namespace scan
