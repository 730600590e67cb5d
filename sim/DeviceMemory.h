#pragma once

#include "FeatureDefs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vykreadersim {

// The reader's address space: bootstrap registers, the feature window and the two read-only windows that hold
// the GenICam description. All registers are big-endian. The object knows what the host may read and write;
// side effects of writes are the caller's business. Not thread-safe: the reader guards it with its lock.
class DeviceMemory {
public:
    DeviceMemory();

    // Host access as GVCP sees it: a GigE Vision status (0 on success). Register accesses are 4 bytes.
    uint16_t hostRead(uint32_t address, uint8_t* out, uint32_t length) const;
    uint16_t hostWrite(uint32_t address, const uint8_t* data, uint32_t length);
    // Whether a host write to this (4-aligned) address is allowed by the access rights alone.
    uint16_t checkHostWrite(uint32_t address, uint32_t length) const;

    // Device-side access without checks. Out-of-range addresses read as zero and ignore writes.
    uint32_t reg(uint32_t address) const;
    void setReg(uint32_t address, uint32_t value);
    void readRaw(uint32_t address, uint8_t* out, uint32_t length) const;
    void writeRaw(uint32_t address, const uint8_t* data, uint32_t length);
    void setString(uint32_t address, uint32_t fieldLength, const std::string& text);
    std::string string(uint32_t address, uint32_t fieldLength) const;

    // Typed feature values, as the feature's register holds them.
    int64_t intValue(const FeatureDef& f) const;
    double floatValue(const FeatureDef& f) const;
    std::string stringValue(const FeatureDef& f) const;
    void setIntValue(const FeatureDef& f, int64_t value);
    void setFloatValue(const FeatureDef& f, double value);
    void setStringValue(const FeatureDef& f, const std::string& value);
    // Validation of a value the host wrote (enumeration entries, ranges); a GigE Vision status.
    uint16_t validate(const FeatureDef& f) const;

    void setDescriptionUrls(const std::string& first, const std::string& second);
    // Serves these bytes in place of the reader's own description, zipped or plain.
    void serveDescription(bool zipped, std::string bytes);
    std::size_t descriptionSize(bool zipped) const { return zipped ? m_zip.size() : m_xml.size(); }

private:
    uint8_t* span(uint32_t address, uint32_t length);
    const uint8_t* span(uint32_t address, uint32_t length) const;

    std::vector<uint8_t> m_bootstrap;
    std::vector<uint8_t> m_features;
    std::string_view m_xml;
    std::string_view m_zip;
    std::string m_served; // what serveDescription gave
};

// Features overlapping [address, address + length), in address order.
std::vector<const FeatureDef*> featuresIn(uint32_t address, uint32_t length);

} // namespace vykreadersim
