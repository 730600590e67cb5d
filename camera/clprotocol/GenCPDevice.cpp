/*
 * Turns a device's bootstrap registers into an identity, builds and matches the identifier strings
 * made from it, and finds the device's description file through its manifest. The identity comes
 * first, since it supplies the manifest's address as well as the names that are compared. All
 * device access goes through the Host passed in, whose failure statuses are returned unchanged.
 */
#include "internal/GenCPDevice.h"

#include <algorithm>
#include <vector>

namespace gencp {

namespace {

constexpr uint64_t kMaxDescription = 64ull * 1024 * 1024;
// Entries looked at; a manifest claiming more is read only this far.
constexpr uint64_t kMaxManifestEntries = 16;

// Empty fields are kept, so positions stay fixed: "A##M#1#S" gives five fields with the second
// empty, and an empty text gives one empty field.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t hash = text.find('#', start);
        // At the last field hash is npos, and the length npos - start makes substr take the rest
        // of the text.
        fields.push_back(text.substr(start, hash - start));
        if (hash == std::string::npos)
            return fields;
        start = hash + 1;
    }
}

} // namespace

std::string BootstrapString(const uint8_t* field)
{
    // A field filled to its last byte has no zero; find then returns the field's end and all 64
    // bytes are taken.
    const uint8_t* end = std::find(field, field + abrm::StringSize, 0);
    return std::string(field, end);
}

int32_t ReadIdentity(Host& host, Identity& identity)
{
    // One block from address 0 up to DeviceConfiguration, 480 bytes, so that register addresses
    // serve directly as offsets into it.
    std::vector<uint8_t> regs(abrm::DeviceConfiguration);
    const int32_t result = host.Read(0, regs.data(), static_cast<uint32_t>(regs.size()));
    if (result != VYK_CLP_OK)
        return result;
    identity.version = GetU32(regs.data() + abrm::GenCPVersion);
    // The major version is in the upper half: 0x00010002 gives 1 and passes, 0x00020000 gives 2
    // and is refused.
    if ((identity.version >> 16) != 1)
        return VYK_CLP_ERR_NO_DEVICE;
    identity.manufacturer = BootstrapString(regs.data() + abrm::ManufacturerName);
    identity.model = BootstrapString(regs.data() + abrm::ModelName);
    identity.deviceVersion = BootstrapString(regs.data() + abrm::DeviceVersion);
    identity.serialNumber = BootstrapString(regs.data() + abrm::SerialNumber);
    identity.capability = GetU64(regs.data() + abrm::DeviceCapability);
    // Optional names are read only where the capability bit vouches for them; otherwise the field
    // keeps its value, which is empty for a fresh Identity.
    if (identity.capability & kCapFamilyName)
        identity.family = BootstrapString(regs.data() + abrm::FamilyName);
    if (identity.capability & kCapUserDefinedName)
        identity.userName = BootstrapString(regs.data() + abrm::UserDefinedName);
    identity.maxResponseMs = GetU32(regs.data() + abrm::MaxDeviceResponseTime);
    identity.manifestAddress = GetU64(regs.data() + abrm::ManifestTableAddress);
    return VYK_CLP_OK;
}

std::string DeviceIdOf(const Identity& identity)
{
    // A missing family still leaves its separator, so the model and serial number keep the
    // positions Names looks at.
    std::string id = identity.manufacturer + "#" + identity.family + "#" + identity.model + "#" +
                     identity.deviceVersion + "#" + identity.serialNumber;
    if (!identity.userName.empty())
        id += "#" + identity.userName;
    return id;
}

bool Names(const std::string& deviceId, const Identity& identity, bool& wellFormed)
{
    wellFormed = true;
    if (deviceId == kShortTemplate)
        return true;
    const std::vector<std::string> fields = split(deviceId);
    if (fields.size() != 5 && fields.size() != 6) {
        wellFormed = false;
        return false;
    }
    // Family, device version and user name are left out of the comparison, so an identifier stored
    // earlier still matches after the user renames the device.
    return fields[0] == identity.manufacturer && fields[2] == identity.model && fields[4] == identity.serialNumber;
}

int32_t ReadManifest(Host& host, uint64_t manifestAddress, DescriptionFile& file, std::string& error)
{
    uint8_t countBytes[8];
    int32_t result = host.Read(manifestAddress, countBytes, sizeof countBytes);
    if (result != VYK_CLP_OK)
        return result;
    const uint64_t count = std::min(GetU64(countBytes), kMaxManifestEntries);
    if (count == 0) {
        error = "the device's manifest is empty";
        return VYK_CLP_ERR_DATA;
    }
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t entry[manifest::EntrySize];
        // Entries follow the 8-byte count: entry 2 starts at 8 + 2 * 64 = 136 bytes into the
        // manifest.
        result = host.Read(manifestAddress + 8 + i * manifest::EntrySize, entry, sizeof entry);
        if (result != VYK_CLP_OK)
            return result;
        const uint32_t type = manifest::FileType(GetU32(entry + manifest::FileFormat));
        const uint64_t size = GetU64(entry + manifest::FileSize);
        // An unusable entry is passed over rather than ending the search; file is written only
        // when an entry is accepted.
        if ((type != manifest::TypeXml && type != manifest::TypeZip) || size == 0 || size > kMaxDescription)
            continue;
        file.address = GetU64(entry + manifest::Address);
        file.size = size;
        file.fileType = type;
        return VYK_CLP_OK;
    }
    error = "no manifest entry holds a usable description";
    return VYK_CLP_ERR_DATA;
}

} // namespace gencp
