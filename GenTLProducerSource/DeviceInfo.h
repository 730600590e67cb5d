#pragma once

// One discovered camera as the interface module lists it: identity, network settings and the host adapter on
// which it answered. It builds the GenTL device ID and decides whether an ID handed in by the consumer names it.

#include "gev/gev_records.h"

#include <cstdint>
#include <string>

namespace GenTL {

class CDeviceInfo {
public:
    CDeviceInfo() = default;
    CDeviceInfo(const CDeviceInfo&) = default;
    CDeviceInfo& operator=(const CDeviceInfo&) = default;
    virtual ~CDeviceInfo() = default;

    // Fills the entry from one discovery record; texts are taken up to their first zero byte within their field.
    void FillFromDiscovery(const GEVDiscoveryParam& record);

    // model@MM-MM-MM-MM-MM-MM[serial]##<adapter address as an unsigned decimal number>## followed by one NUL
    // character that belongs to the text; empty without prefix, serial number or adapter address. An entry named by
    // its camera address (m_bIDNamesCameraAddress) has the camera address in dotted form after the last "##", and
    // an identifier even with an empty serial number.
    std::string GetID() const;
    // The identifier's visible text before any camera address, whatever the serial number: entries whose plain
    // identifiers are equal cannot be told apart by it.
    std::string GetPlainID() const;
    // vendor:model:serial@<camera IP in dotted form>
    std::string GetDisplayName() const;
    uint32_t GetAdapterIPAddress() const { return m_iAdapterIPAddress; }
    // Whether the ID names this camera; also accepts the shortened forms (no adapter part, MAC with ':', model
    // alone with or without "@"). A camera address after the adapter part must be this camera's.
    bool IsDevice(const char* id) const;

    // The discovery record of this entry (the producer's DEVICE_INFO 1001), status = the GenTL access status.
    GEVDiscoveryParam ToDiscoveryRecord() const;

    int32_t m_iDeviceAccessFlags = 0;
    int32_t m_AvailableDeviceAccessStatus = 0;
    std::string m_strDeviceVersion;
    std::string m_strDeviceIDPrefix;
    std::string m_strDeviceVendorName;
    std::string m_strDeviceModelName;
    std::string m_strDeviceUserID;
    std::string m_strDeviceSerialNumber;
    uint32_t m_iDeviceIPAddress = 0; // network byte order
    uint32_t m_iDeviceSubnetMask = 0;
    uint32_t m_iDeviceGateway = 0;
    uint64_t m_iDeviceMACAddress = 0; // b3 b2 b1 b0 b4 b5 from the most significant byte down, then 16 zero bits
    std::string m_strDeviceMACAddress;
    uint32_t m_iAdapterIPAddress = 0;
    uint32_t m_iAdapterSubnetMask = 0;
    std::string m_szAdapterName; // at most 32 characters
    std::string m_strDeviceDisplayName;
    // Set by the interface for an entry its plain identifier cannot name: one without a serial number, or one that
    // shares its plain identifier with another listed entry (a host claiming another camera's serial number and
    // MAC, cameras sharing a MAC).
    bool m_bIDNamesCameraAddress = false;
};

// Helpers shared with the interface module.
uint64_t PackMacAddress(const uint8_t mac[6]);
void UnpackMacAddress(uint64_t packed, uint8_t mac[6]);
// The text of a fixed-size field up to its first zero byte, cut at the first byte outside 0x20..0x7E.
std::string SanitizeText(const char* field, size_t fieldSize);
// The text of a fixed-size field up to its first zero byte (at most fieldSize characters).
std::string FieldText(const char* field, size_t fieldSize);
// Dotted form of an address held in network byte order.
std::string DottedAddress(uint32_t address);

} // namespace GenTL
