#pragma once

#include <cstdint>
#include <string>

namespace vykreadersim {

// The reader side of the reader discovery protocol (UDP 5165/55165): "[BarcodeScanner, n]" followed by an XML
// document whose Command element carries the request, or a bare JSON object that switches DHCP.
struct DiscoveryRequest {
    enum class Kind { None, Find, IpConfigure, IpConfigureDynamic, Dhcp };
    Kind kind = Kind::None;
    std::string destination; // the reader the request is meant for (IP configuration)
    std::string ipv4, netmask, gateway, mac;
    bool dhcp = false; // Dhcp: switch DHCP on (true) or off
};

// Parses one datagram; Kind::None for anything that is not a request (answers of other readers, relays, garbage).
DiscoveryRequest parseDiscoveryRequest(const std::string& datagram);

// What a reader reports about itself.
struct ReaderReport {
    std::string ipv4, netmask, gateway, mac;
    std::string adapter; // the requesting PC's address as the reader saw it
    std::string serial, alias, maker, productType, deviceType, deviceFullType, firmware, codeVersion, chip;
    uint32_t imageWidth = 0, imageHeight = 0;
    bool busy = false;
    bool dhcp = false;
    bool refused = false; // the answer to a request the reader turned down: a non-zero status, settings unchanged
};

// The answer datagram: prefix, XML document, and in ComamndResult the status ("0", or "1" for a refused request)
// followed by "|" and the JSON object.
std::string buildDiscoveryAnswer(const ReaderReport& report);

// MAC text as the reader writes it ("02:56:59:4B:00:01") and comparison with a MAC text of any common spelling.
std::string formatMac(const uint8_t mac[6]);
bool macMatches(const std::string& text, const uint8_t mac[6]);

} // namespace vykreadersim
