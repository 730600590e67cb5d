/*
 * Turns a discovery record into the texts and numbers kept for one listed camera, and back into a
 * record. FillFromDiscovery supplies the fields that the other methods read, so it has to run
 * before an ID, a display name or a record means anything. GetPlainID joins prefix, serial number
 * and adapter address, GetID adds the camera address where the entry needs it, and IsDevice takes
 * the same text apart again, so a change to the ID format has to be made on both sides. Addresses
 * stay raw 32-bit values and become dotted text only for names, IDs and comparisons.
 */
#include "DeviceInfo.h"

#include "ProducerDebug.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace GenTL {

// The first four bytes go in reversed at the top, the last two follow in their own order, and the
// low 16 bits stay zero. For example, 00:11:22:33:44:55 becomes 0x3322110044550000.
uint64_t PackMacAddress(const uint8_t mac[6])
{
    return (uint64_t(mac[3]) << 56) | (uint64_t(mac[2]) << 48) | (uint64_t(mac[1]) << 40) | (uint64_t(mac[0]) << 32) |
           (uint64_t(mac[4]) << 24) | (uint64_t(mac[5]) << 16);
}

// Exact inverse of PackMacAddress; the two must use the same shifts, because ToDiscoveryRecord
// recovers the MAC from the packed value alone. The low 16 bits are ignored.
void UnpackMacAddress(uint64_t packed, uint8_t mac[6])
{
    mac[0] = static_cast<uint8_t>(packed >> 32);
    mac[1] = static_cast<uint8_t>(packed >> 40);
    mac[2] = static_cast<uint8_t>(packed >> 48);
    mac[3] = static_cast<uint8_t>(packed >> 56);
    mac[4] = static_cast<uint8_t>(packed >> 24);
    mac[5] = static_cast<uint8_t>(packed >> 16);
}

std::string FieldText(const char* field, size_t fieldSize)
{
    // Discovery texts that fill their field carry no terminator.
    return std::string(field, strnlen(field, fieldSize));
}

// Cuts at the first control character instead of removing it, so "Cam1\nleft" gives "Cam1", and a
// field that starts with one gives an empty text.
std::string SanitizeText(const char* field, size_t fieldSize)
{
    std::string text = FieldText(field, fieldSize);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Control characters end the text; bytes above 127 stay, so a UTF-8 name keeps its letters.
        if (c < 0x20 || c == 0x7F)
            return text.substr(0, i);
    }
    return text;
}

// The lowest byte is printed first, which is the first octet when a network-order address sits in
// a little-endian integer: 0x0A01A8C0 gives 192.168.1.10.
std::string DottedAddress(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 24) & 0xFF);
    return text;
}

// Overwrites the identity and network fields and clears the access flags. It leaves
// m_AvailableDeviceAccessStatus and m_bIDNamesCameraAddress as they were, so an entry that is
// filled again keeps both until its owner sets them.
void CDeviceInfo::FillFromDiscovery(const GEVDiscoveryParam& record)
{
    const std::string model = FieldText(record.Model, sizeof record.Model);
    char text[256];
    std::snprintf(text, sizeof text, "%s@%02X-%02X-%02X-%02X-%02X-%02X", model.c_str(), record.MAC[0], record.MAC[1],
                  record.MAC[2], record.MAC[3], record.MAC[4], record.MAC[5]);
    // The prefix writes the MAC with dashes while m_strDeviceMACAddress below uses colons;
    // IsDevice converts dashes to colons before it compares, so both forms must keep the same
    // upper-case, two-digit hex.
    m_strDeviceIDPrefix = text;
    m_strDeviceVendorName = FieldText(record.Manufacturer, sizeof record.Manufacturer);
    m_strDeviceModelName = model;
    m_strDeviceSerialNumber = FieldText(record.SN, sizeof record.SN);
    m_strDeviceVersion = FieldText(record.DeviceVersion, sizeof record.DeviceVersion);
    m_strDeviceUserID = SanitizeText(record.UserDefinedName, sizeof record.UserDefinedName);
    // A camera without a user-defined name, or whose name starts with a control character, is
    // shown by its model name.
    m_strDeviceDisplayName = m_strDeviceUserID.empty() ? model : m_strDeviceUserID;
    m_iDeviceIPAddress = record.IP;
    m_iDeviceSubnetMask = record.Subnet;
    m_iDeviceGateway = record.Gateway;
    m_iAdapterIPAddress = record.AdapterIP;
    m_iAdapterSubnetMask = record.AdapterMask;
    m_iDeviceMACAddress = PackMacAddress(record.MAC);
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", record.MAC[0], record.MAC[1], record.MAC[2],
                  record.MAC[3], record.MAC[4], record.MAC[5]);
    m_strDeviceMACAddress = text;
    m_szAdapterName = SanitizeText(record.AdapterName, 32);
    m_iDeviceAccessFlags = 0;
}

std::string CDeviceInfo::GetPlainID() const
{
    return m_strDeviceIDPrefix + "[" + m_strDeviceSerialNumber + "]##" + std::to_string(m_iAdapterIPAddress) + "##";
}

std::string CDeviceInfo::GetID() const
{
    DebugOutput("CDeviceInfo:GetID begin");
    std::string id;
    if (!m_strDeviceIDPrefix.empty() && (!m_strDeviceSerialNumber.empty() || m_bIDNamesCameraAddress) &&
        m_iAdapterIPAddress != 0) {
        // After the adapter's closing "##", so that a parse that reads the adapter between the first "##" and the
        // last '#' still finds it.
        id = GetPlainID();
        if (m_bIDNamesCameraAddress)
            id += DottedAddress(m_iDeviceIPAddress);
        // The terminator counts in size(), so the returned string is one longer than its visible
        // text. Code that compares or extends it has to go through c_str() or allow for that
        // character.
        id.push_back('\0');
    }
    DebugOutput("CDeviceInfo::GetID ORG m_strDeviceSerialNumber:%s,m_iAdapterIPAddress(x):%x,"
                "m_iAdapterIPAddress(hex):%08x",
                m_strDeviceSerialNumber.c_str(), m_iAdapterIPAddress, m_iAdapterIPAddress);
    DebugOutput("CDeviceInfo:GetID return:%s", id.c_str());
    DebugOutput("CDeviceInfo:GetID end");
    return id;
}

std::string CDeviceInfo::GetDisplayName() const
{
    return m_strDeviceVendorName + ":" + m_strDeviceModelName + ":" + m_strDeviceSerialNumber + "@" +
           DottedAddress(m_iDeviceIPAddress);
}

namespace {

// A decimal number of at most 32 bits made only of digits.
bool ParseAdapter(const std::string& text, uint32_t& value)
{
    // Ten digits are enough for 4294967295, the largest 32-bit value, and keep the 64-bit sum
    // below from overflowing. Values such as 4294967296 pass this test and are refused by the
    // range check after the loop.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFULL)
        return false;
    // The output is written only on success, so the caller's value stays untouched when the text
    // is refused.
    value = static_cast<uint32_t>(number);
    return true;
}

} // namespace

bool CDeviceInfo::IsDevice(const char* id) const
{
    if (!id)
        return false;
    std::string part = id;
    // The ID this entry hands out always names it, even when a model name or serial number holds one of the
    // characters the parse below splits at ('@', '[', '#').
    const std::string own = GetID();
    // Comparing through c_str() drops the NUL that GetID appends; a comparison with the whole
    // string would fail, as part ends before any NUL.
    if (!own.empty() && part == own.c_str())
        return true;
    const size_t hashes = part.find("##");
    if (hashes != std::string::npos) {
        const std::string tail = part.substr(hashes);
        const size_t lastHash = tail.rfind('#');
        const std::string adapterText = lastHash >= 3 ? tail.substr(2, lastHash - 3) : std::string();
        uint32_t adapter = 0;
        if (!ParseAdapter(adapterText, adapter) || adapter != m_iAdapterIPAddress) {
            DebugOutput("CDeviceInfo::IsDevice adapter %s != %u", adapterText.c_str(), m_iAdapterIPAddress);
            return false;
        }
        // An identifier that names a camera address names only the camera there: entries alike in everything
        // else (no serial number, or another's claimed) differ in it.
        const std::string cameraText = lastHash >= 3 ? tail.substr(lastHash + 1) : std::string();
        const std::string cameraAddress = DottedAddress(m_iDeviceIPAddress);
        // An ID without a camera address is still accepted here, even when this entry's own ID
        // carries one.
        if (!cameraText.empty() && cameraText != cameraAddress) {
            DebugOutput("CDeviceInfo::IsDevice camera address %s != %s", cameraText.c_str(), cameraAddress.c_str());
            return false;
        }
        part = part.substr(0, hashes);
    }
    // The last '@' is taken, so a model name that contains '@' itself stays in one piece.
    const size_t at = part.rfind('@');
    const std::string model = at == std::string::npos ? part : part.substr(0, at);
    if (model != m_strDeviceModelName) {
        DebugOutput("CDeviceInfo::IsDevice model %s != %s", model.c_str(), m_strDeviceModelName.c_str());
        return false;
    }
    const std::string rest = at == std::string::npos ? part : part.substr(at + 1);
    const size_t bracket = rest.rfind('[');
    // Without a bracket there is no serial number to check, and the match rests on the model and
    // on whatever adapter part was given.
    if (bracket == std::string::npos) {
        DebugOutput("CDeviceInfo::IsDevice iOffsetMacAndSN == -1 and return true");
        return true;
    }
    std::string mac = rest.substr(0, bracket);
    // Makes the dashed MAC of a full ID and the colon form of a shortened one equal. The
    // comparison is case-sensitive, so the hex digits must be upper case.
    for (char& c : mac) {
        if (c == '-')
            c = ':';
    }
    if (mac != m_strDeviceMACAddress) {
        DebugOutput("CDeviceInfo::IsDevice MAC %s != %s", mac.c_str(), m_strDeviceMACAddress.c_str());
        return false;
    }
    const std::string closing = rest.substr(bracket + 1);
    // Drops the closing bracket. The empty case is kept apart because size() - 1 would wrap around
    // there; "[]" gives an empty serial number, which matches a camera that has none.
    const std::string serial = closing.empty() ? closing : closing.substr(0, closing.size() - 1);
    if (serial != m_strDeviceSerialNumber) {
        DebugOutput("CDeviceInfo::IsDevice serial %s != %s", serial.c_str(), m_strDeviceSerialNumber.c_str());
        return false;
    }
    return true;
}

namespace {

// Cuts the text to size - 1 bytes so that the terminator always fits, unlike CopyWholeField, which
// may use the last byte for text.
void CopyTextBounded(char* destination, const std::string& text, size_t size)
{
    if (!destination || size == 0)
        return;
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

// The serial number and the user-defined name as the discovery answer carries them: a text as long as the field
// fills it without a terminator (its readers stop at the field's end), so a 16-character serial stays whole and
// the device stays findable by it.
void CopyWholeField(char* destination, const std::string& text, size_t size)
{
    const size_t length = std::min(text.size(), size);
    std::memcpy(destination, text.data(), length);
    if (length < size)
        destination[length] = '\0';
}

} // namespace

GEVDiscoveryParam CDeviceInfo::ToDiscoveryRecord() const
{
    // Value initialization zeroes the record, so whatever is not assigned below reads as zero.
    GEVDiscoveryParam record{};
    record.IP = m_iDeviceIPAddress;
    record.Subnet = m_iDeviceSubnetMask;
    record.Gateway = m_iDeviceGateway;
    record.AdapterIP = m_iAdapterIPAddress;
    record.AdapterMask = m_iAdapterSubnetMask;
    CopyTextBounded(record.Manufacturer, m_strDeviceVendorName, sizeof record.Manufacturer);
    CopyTextBounded(record.Model, m_strDeviceModelName, sizeof record.Model);
    CopyTextBounded(record.DeviceVersion, m_strDeviceVersion, sizeof record.DeviceVersion);
    CopyWholeField(record.SN, m_strDeviceSerialNumber, sizeof record.SN);
    CopyWholeField(record.UserDefinedName, m_strDeviceUserID, sizeof record.UserDefinedName);
    CopyTextBounded(record.AdapterName, m_szAdapterName, sizeof record.AdapterName);
    UnpackMacAddress(m_iDeviceMACAddress, record.MAC);
    record.status = static_cast<uint8_t>(m_AvailableDeviceAccessStatus);
    return record;
}

} // namespace GenTL
