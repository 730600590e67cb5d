/*
 * Holds the register memory of the simulated device: a bootstrap block, a feature block and the
 * two description texts. The host goes through hostRead and hostWrite, which check alignment,
 * address and access rights, while the reader uses the register, raw and feature accessors, which
 * skip those rights. Both work on the same bytes, with numbers stored big-endian, so a value set
 * on one side is at once visible on the other. A host write is not checked for its value; validate
 * looks at what is stored afterwards.
 */
#include "DeviceMemory.h"

#include "MemoryMap.h"
#include "vykreadersim/GevProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace vykreadersim {

namespace {

using namespace gev;

// Bootstrap registers a host may write; everything else in the bootstrap area is read-only.
bool bootstrapWritable(uint32_t address)
{
    // The name spans 16 bytes, so each of its four words has to pass, not just the first address.
    if (address >= reg::UserDefinedName && address < reg::UserDefinedName + 16)
        return true;
    switch (address) {
    case reg::NetworkConfiguration:
    case reg::PersistentIp:
    case reg::PersistentSubnetMask:
    case reg::PersistentGateway:
    case 0x090C: // action device key
    case reg::HeartbeatTimeout:
    case reg::TimestampControl:
    case reg::DiscoveryAckDelay:
    case reg::GvcpConfiguration:
    case 0x095C: // control switchover key
    case reg::GvspConfiguration:
    case reg::Ccp:
    case reg::Mcp:
    case reg::Mcda:
    case reg::Mctt:
    case reg::Mcrc:
    case reg::Scp0:
    case reg::Scps0:
    case reg::Scpd0:
    case reg::Scda0:
    case reg::Sccfg0:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kBootstrapReadable = 0x1000;

// The whole range must lie in the window. One that only overlaps it goes through the feature check
// instead.
bool inRuleWindow(uint64_t address, uint64_t end)
{
    return address >= memmap::kRuleBase && end <= memmap::kRuleBase + 4 * uint64_t(kRuleCount);
}

// Every byte of [address, end) in the feature window must belong to a feature whose access is not `refused`.
uint16_t featureWindowAccess(uint64_t address, uint64_t end, FeatureAccess refused, uint16_t refusal)
{
    // Steps from feature to feature instead of byte by byte. With a 4-byte feature followed by a
    // 64-byte one, an 8-byte range needs two lookups. The range may start or end inside a feature,
    // but a gap between features makes it invalid.
    for (uint64_t a = address; a < end;) {
        const FeatureDef* f = findFeatureAt(static_cast<uint32_t>(a));
        if (!f)
            return InvalidAddress;
        if (f->access == refused)
            return refusal;
        a = uint64_t(f->address) + f->length;
    }
    return Success;
}

// Lookup tables over kFeatures. They hold pointers and name views into that table, so it must stay
// in place.
struct Index {
    std::unordered_map<std::string_view, const FeatureDef*> byName;
    std::vector<const FeatureDef*> byAddress; // features of the feature window, sorted by address
};

const Index& index()
{
    // Built once at the first lookup; the language makes this initialisation thread-safe.
    static const Index idx = [] {
        Index i;
        for (std::size_t n = 0; n < kFeatureCount; ++n) {
            i.byName.emplace(kFeatures[n].name, &kFeatures[n]);
            // Features backed by bootstrap registers can be found by name but not through
            // findFeatureAt.
            if (kFeatures[n].address >= memmap::kFeatureBase)
                i.byAddress.push_back(&kFeatures[n]);
        }
        std::sort(i.byAddress.begin(), i.byAddress.end(),
                  [](const FeatureDef* a, const FeatureDef* b) { return a->address < b->address; });
        return i;
    }();
    return idx;
}

// Most significant byte first: 00 00 01 F4 gives 500. At most 8 bytes fit.
uint64_t loadBig(const uint8_t* p, uint32_t n)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Fills from the last byte backwards and drops the bits that do not fit, so -2 in 4 bytes becomes
// FF FF FF FE.
void storeBig(uint8_t* p, uint32_t n, uint64_t v)
{
    for (uint32_t i = n; i-- > 0;) {
        p[i] = static_cast<uint8_t>(v);
        v >>= 8;
    }
}

} // namespace

const FeatureDef* findFeature(std::string_view name)
{
    const auto& m = index().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const FeatureDef* findFeatureAt(uint32_t address)
{
    const auto& v = index().byAddress;
    // Finds the first feature that starts after the address, so the one before it is the only
    // candidate. With features at 0x100 (4 bytes) and 0x110, address 0x103 belongs to the first,
    // while 0x108 lies in the gap and gives null.
    auto it =
        std::upper_bound(v.begin(), v.end(), address, [](uint32_t a, const FeatureDef* f) { return a < f->address; });
    if (it == v.begin())
        return nullptr;
    const FeatureDef* f = *(it - 1);
    return address < f->address + f->length ? f : nullptr;
}

// Goes through the whole table, so bootstrap-backed features are included, unlike in
// findFeatureAt. A feature counts as soon as one of its bytes lies in the range.
std::vector<const FeatureDef*> featuresIn(uint32_t address, uint32_t length)
{
    std::vector<const FeatureDef*> out;
    const uint64_t end = uint64_t(address) + length;
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        const FeatureDef& f = kFeatures[n];
        if (f.address < end && address < uint64_t(f.address) + f.length)
            out.push_back(&f);
    }
    std::sort(out.begin(), out.end(), [](const FeatureDef* a, const FeatureDef* b) { return a->address < b->address; });
    return out;
}

// Both blocks start as zeros, which is also what Register features keep. The other features then
// get their table defaults through the same setters used later, so the byte order matches.
DeviceMemory::DeviceMemory()
    : m_bootstrap(memmap::kBootstrapSize, 0), m_features(memmap::kFeatureSize, 0), m_xml(readerXml()),
      m_zip(readerZip())
{
    for (std::size_t n = 0; n < kFeatureCount; ++n) {
        const FeatureDef& f = kFeatures[n];
        switch (f.type) {
        case FeatureType::Float:
            setFloatValue(f, f.floatDefault);
            break;
        case FeatureType::String:
            setStringValue(f, f.stringDefault);
            break;
        case FeatureType::Command:
            setIntValue(f, 0);
            break;
        case FeatureType::Register:
            break;
        default:
            if (f.address >= memmap::kFeatureBase) // bootstrap-backed features get their values from the reader
                setIntValue(f, f.intDefault);
        }
    }
}

void DeviceMemory::serveDescription(bool zipped, std::string bytes)
{
    m_served = std::move(bytes);
    (zipped ? m_zip : m_xml) = m_served;
}

// Gives a pointer only if the whole range lies in one block, otherwise null. Callers rely on this
// as their bounds check.
uint8_t* DeviceMemory::span(uint32_t address, uint32_t length)
{
    // Computed in 64 bits, because address + length could wrap around in 32 bits and pass the
    // check.
    const uint64_t end = uint64_t(address) + length;
    if (end <= memmap::kBootstrapSize)
        return m_bootstrap.data() + address;
    if (address >= memmap::kFeatureBase && end <= uint64_t(memmap::kFeatureBase) + memmap::kFeatureSize)
        return m_features.data() + (address - memmap::kFeatureBase);
    return nullptr;
}

const uint8_t* DeviceMemory::span(uint32_t address, uint32_t length) const
{
    return const_cast<DeviceMemory*>(this)->span(address, length);
}

// Nothing is written to `out` unless the result is Success.
uint16_t DeviceMemory::hostRead(uint32_t address, uint8_t* out, uint32_t length) const
{
    if (address % 4 != 0 || length % 4 != 0)
        return BadAlignment;
    const uint64_t end = uint64_t(address) + length;
    if (end <= kBootstrapReadable) {
        std::memcpy(out, m_bootstrap.data() + address, length);
        return Success;
    }
    for (auto [base, text] : {std::pair{memmap::kXmlBase, m_xml}, std::pair{memmap::kZipBase, m_zip}}) {
        // Hosts read whole words, so the text is extended to a multiple of 4. For a text of 10
        // bytes the limit is 12: reading 4 bytes at offset 8 returns the last 2 and two zeros.
        const uint64_t padded = (text.size() + 3) / 4 * 4;
        if (address >= base && end <= base + padded) {
            const uint32_t offset = address - base;
            const uint32_t avail = offset < text.size() ? static_cast<uint32_t>(text.size() - offset) : 0;
            const uint32_t n = std::min(avail, length);
            std::memcpy(out, text.data() + offset, n);
            std::memset(out + n, 0, length - n);
            return Success;
        }
    }
    if (address < memmap::kFeatureBase || end > uint64_t(memmap::kFeatureBase) + memmap::kFeatureSize)
        return InvalidAddress;
    // Rule words are readable without belonging to a feature, so they are handled before the
    // feature check.
    if (inRuleWindow(address, end)) {
        std::memcpy(out, span(address, length), length);
        return Success;
    }
    const uint16_t status = featureWindowAccess(address, end, FeatureAccess::WO, AccessDenied);
    if (status == Success)
        std::memcpy(out, span(address, length), length);
    return status;
}

// Only decides and changes nothing. The order of the checks determines which status the host sees.
uint16_t DeviceMemory::checkHostWrite(uint32_t address, uint32_t length) const
{
    if (address % 4 != 0 || length % 4 != 0)
        return BadAlignment;
    const uint64_t end = uint64_t(address) + length;
    if (end <= kBootstrapReadable) {
        // One read-only word refuses the whole write.
        for (uint32_t a = address; a < end; a += 4) {
            if (!bootstrapWritable(a))
                return WriteProtect;
        }
        return Success;
    }
    // The bootstrap block reaches beyond the part open to the host; the rest is for the reader's
    // own use.
    if (end <= memmap::kBootstrapSize)
        return InvalidAddress;
    // Only the start address counts, and the full window is protected, even past the end of the
    // text.
    if ((address >= memmap::kXmlBase && address < memmap::kXmlBase + memmap::kDescriptionWindow) ||
        (address >= memmap::kZipBase && address < memmap::kZipBase + memmap::kDescriptionWindow))
        return WriteProtect;
    if (address < memmap::kFeatureBase || end > uint64_t(memmap::kFeatureBase) + memmap::kFeatureSize)
        return InvalidAddress;
    if (inRuleWindow(address, end))
        return WriteProtect; // the rule engine's, not the host's
    return featureWindowAccess(address, end, FeatureAccess::RO, WriteProtect);
}

uint16_t DeviceMemory::hostWrite(uint32_t address, const uint8_t* data, uint32_t length)
{
    const uint16_t status = checkHostWrite(address, length);
    if (status != Success)
        return status;
    // The check has passed for the whole range, so a write is stored completely or not at all.
    // Success is given only for ranges in the bootstrap or feature part, which is why the pointer
    // is not tested.
    std::memcpy(span(address, length), data, length);
    return Success;
}

// An address outside both blocks reads as 0, just like a register that holds 0.
uint32_t DeviceMemory::reg(uint32_t address) const
{
    const uint8_t* p = span(address, 4);
    return p ? static_cast<uint32_t>(loadBig(p, 4)) : 0;
}

void DeviceMemory::setReg(uint32_t address, uint32_t value)
{
    if (uint8_t* p = span(address, 4))
        storeBig(p, 4, value);
}

// Always fills `out` completely, with zeros for whatever cannot be read, and reports no status.
void DeviceMemory::readRaw(uint32_t address, uint8_t* out, uint32_t length) const
{
    if (const uint8_t* p = span(address, length)) {
        std::memcpy(out, p, length);
        return;
    }
    // Must come before the copy below, which may cover only part of the buffer. With a 10-byte
    // text, 5 bytes from offset 8 give 2 bytes of text and 3 zeros.
    std::memset(out, 0, length);
    // The descriptions, byte-exact and without the host's alignment rules.
    const uint64_t end = uint64_t(address) + length;
    for (auto [base, text] : {std::pair{memmap::kXmlBase, m_xml}, std::pair{memmap::kZipBase, m_zip}}) {
        if (address >= base && end <= base + uint64_t(memmap::kDescriptionWindow)) {
            const uint64_t offset = address - base;
            if (offset < text.size())
                std::memcpy(out, text.data() + offset, std::min<uint64_t>(length, text.size() - offset));
            return;
        }
    }
    if (hostRead(address, out, length) != Success)
        std::memset(out, 0, length);
}

void DeviceMemory::writeRaw(uint32_t address, const uint8_t* data, uint32_t length)
{
    if (uint8_t* p = span(address, length))
        std::memcpy(p, data, length);
}

void DeviceMemory::setString(uint32_t address, uint32_t fieldLength, const std::string& text)
{
    uint8_t* p = span(address, fieldLength);
    if (!p)
        return;
    // Clears the whole field first, so a shorter text leaves no remains of the old one. A text as
    // long as the field is stored without a NUL, and a longer one is cut.
    std::memset(p, 0, fieldLength);
    std::memcpy(p, text.data(), std::min<std::size_t>(text.size(), fieldLength));
}

std::string DeviceMemory::string(uint32_t address, uint32_t fieldLength) const
{
    const uint8_t* p = span(address, fieldLength);
    if (!p)
        return {};
    const auto* c = reinterpret_cast<const char*>(p);
    // strnlen stops at the field's end, because a full field has no NUL.
    return std::string(c, strnlen(c, fieldLength));
}

int64_t DeviceMemory::intValue(const FeatureDef& f) const
{
    const uint8_t* p = span(f.address, f.length);
    if (!p || f.type == FeatureType::Float || f.type == FeatureType::String || f.type == FeatureType::Register)
        return 0;
    uint64_t raw = loadBig(p, f.length);
    if (f.masked) {
        // Bits are numbered from the most significant one, so bit 31 is the lowest. With msb 8 and
        // lsb 15 the width is 8 and the shift 16, and 0x12AB3456 gives 0xAB.
        const int width = f.lsb - f.msb + 1;
        raw = (raw >> (31 - f.lsb)) & ((uint64_t(1) << width) - 1);
        return static_cast<int64_t>(raw);
    }
    // Only integers in the feature window carry a sign: FF FF FF FE reads as -2 there, but as
    // 4294967294 in a bootstrap register.
    const bool isSigned = f.type == FeatureType::Integer && f.address >= memmap::kFeatureBase;
    if (isSigned && f.length == 4)
        return static_cast<int32_t>(raw);
    return static_cast<int64_t>(raw);
}

double DeviceMemory::floatValue(const FeatureDef& f) const
{
    const uint8_t* p = span(f.address, f.length);
    if (!p || f.type != FeatureType::Float)
        return 0;
    const uint64_t raw = loadBig(p, f.length);
    if (f.length == 4) {
        float v;
        const auto r32 = static_cast<uint32_t>(raw);
        // Copies the bit pattern; a cast would convert the number instead. 0x3F800000 becomes 1.0.
        std::memcpy(&v, &r32, 4);
        return v;
    }
    double v;
    std::memcpy(&v, &raw, 8);
    return v;
}

std::string DeviceMemory::stringValue(const FeatureDef& f) const
{
    return string(f.address, f.length);
}

void DeviceMemory::setIntValue(const FeatureDef& f, int64_t value)
{
    uint8_t* p = span(f.address, f.length);
    if (!p)
        return;
    if (f.masked) {
        const int width = f.lsb - f.msb + 1;
        const uint32_t mask = static_cast<uint32_t>(((uint64_t(1) << width) - 1) << (31 - f.lsb));
        uint32_t word = static_cast<uint32_t>(loadBig(p, 4));
        // Replaces the feature's own bits and keeps its neighbours in the word. With msb 8 and lsb
        // 15, writing 5 turns 0x12AB3456 into 0x12053456. Bits of the value beyond the width are
        // masked off.
        word = (word & ~mask) | ((static_cast<uint32_t>(value) << (31 - f.lsb)) & mask);
        storeBig(p, 4, word);
        return;
    }
    storeBig(p, f.length, static_cast<uint64_t>(value));
}

// A length of 4 stores a float, with the loss of precision that brings; any other length is
// treated as an 8-byte double.
void DeviceMemory::setFloatValue(const FeatureDef& f, double value)
{
    uint8_t* p = span(f.address, f.length);
    if (!p)
        return;
    if (f.length == 4) {
        const float v = static_cast<float>(value);
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        storeBig(p, 4, raw);
        return;
    }
    uint64_t raw;
    std::memcpy(&raw, &value, 8);
    storeBig(p, 8, raw);
}

void DeviceMemory::setStringValue(const FeatureDef& f, const std::string& value)
{
    // Feature strings keep room for their terminating NUL; a bootstrap name field may be full without one.
    const uint32_t room = f.address < memmap::kBootstrapSize ? f.length : (f.length ? f.length - 1 : 0);
    setString(f.address, f.length, value.substr(0, room));
}

// Checks the value now in memory, so it has to run after the write it is meant to judge. Commands,
// strings and registers have no range and pass.
uint16_t DeviceMemory::validate(const FeatureDef& f) const
{
    switch (f.type) {
    case FeatureType::Integer: {
        const int64_t v = intValue(f);
        return v < f.intMin || v > f.intMax ? InvalidParameter : Success;
    }
    case FeatureType::Boolean: {
        const int64_t v = intValue(f);
        return v == 0 || v == 1 ? Success : InvalidParameter;
    }
    case FeatureType::Enumeration: {
        const int64_t v = intValue(f);
        // The value must equal one of the listed entries; lying between two of them is not enough.
        for (uint32_t i = 0; i < f.entryCount; ++i) {
            if (f.entries[i].value == v)
                return Success;
        }
        return InvalidParameter;
    }
    case FeatureType::Float: {
        const double v = floatValue(f);
        // isfinite turns away NaN and infinities, which a host can write as plain bytes.
        return std::isfinite(v) && v >= f.floatMin && v <= f.floatMax ? Success : InvalidParameter;
    }
    default:
        return Success;
    }
}

// Each field has 512 bytes. Longer texts are cut, and shorter ones are filled up with zeros.
void DeviceMemory::setDescriptionUrls(const std::string& first, const std::string& second)
{
    setString(reg::FirstUrl, 512, first);
    setString(reg::SecondUrl, 512, second);
}

} // namespace vykreadersim
