/*
 * Keeps registers in a vector of owned entries, where a null slot is an absent register. Port
 * transfers go word by word through ReadRegister and WriteRegister, which test the access bits and
 * run callbacks, while the Get and Set methods reach the stored value directly. Spans are checked
 * as a whole before their first word moves. The map takes no lock: values are atomic, but adding
 * registers or changing access, callbacks or flags must not overlap other use of the map.
 */
#include "RegisterMap.h"

#include "GenTLException.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace GenTL {

namespace {

// memcpy lets the caller's buffer have any alignment; the bytes are taken in the host's order.
uint32_t LoadWord(const void* data, uint64_t index)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(data) + index * 4, sizeof word);
    return word;
}

void StoreWord(void* data, uint64_t index, uint32_t word)
{
    std::memcpy(static_cast<uint8_t*>(data) + index * 4, &word, sizeof word);
}

void CheckAddress(uint64_t address, uint64_t size)
{
    // The all-ones address gets its own message; it is no multiple of four, so the next test would
    // otherwise report it.
    if (address == ~uint64_t(0))
        throw invalid_address_exception(FormatString("Address is invalid."));
    if (address % 4 != 0 || size % 4 != 0)
        throw invalid_address_exception(FormatString("Address and/or uiSize have to be multiples of four."));
    // The whole span must lie inside the register space; address + size must not wrap around.
    const uint64_t limit = CRegisterMap::kMaxRegisters * 4;
    // The limit is 0x400000 bytes. Address 0x3FFFFC with size 8 fails, because only 4 bytes are
    // left there.
    if (address >= limit || size > limit - address)
        throw invalid_parameter_exception(FormatString("Address too large: 0 <= %llu <= %llu",
                                                       static_cast<unsigned long long>(address),
                                                       static_cast<unsigned long long>(limit - 4)));
}

// allowNull serves the definition calls, where a null source means empty text or zero words. A
// zero size is refused either way.
void CheckBuffer(const void* buffer, uint64_t size, bool allowNull = false)
{
    if (!buffer && !allowNull)
        throw invalid_parameter_exception(FormatString("Specified pBuffer is invalid: pBuffer = 0x%p.", buffer));
    if (size == 0)
        throw invalid_parameter_exception(FormatString("uiSize is not valid."));
}

void CheckAccess(uint32_t access)
{
    // Reading is bit 1 and writing is bit 2, so 1 to 3 are valid. Zero is refused because
    // TryFindRegister takes it to mean an absent register.
    if (access < REGISTER_ACCESS_RO || access > REGISTER_ACCESS_RW)
        throw invalid_parameter_exception(FormatString("iAccess is an unknown ACCESS value."));
}

// Runs `step` (register address, word index) over a span of whole registers after the span's checks.
template <class Step> size_t ForEachWord(uint64_t address, const void* buffer, uint64_t size, Step step)
{
    // Both checks come before the first step, so a misaligned or oversized span moves no word at
    // all.
    CheckAddress(address, size);
    CheckBuffer(buffer, size);
    const uint64_t words = size / 4;
    for (uint64_t i = 0; i < words; ++i)
        step(address + 4 * i, i);
    return static_cast<size_t>(words);
}

} // namespace

CRegisterMap::CRegisterMap(uint64_t initialRegisters)
{
    if (initialRegisters > kMaxRegisters)
        throw invalid_parameter_exception(FormatString("Initial size is larger than possible: 0 < %llu <= %llu",
                                                       static_cast<unsigned long long>(initialRegisters),
                                                       static_cast<unsigned long long>(kMaxRegisters)));
    // Only sets capacity aside; the map stays empty until AddRegister grows it.
    m_entries.reserve(static_cast<size_t>(initialRegisters));
}

CRegisterMap::~CRegisterMap() = default;

// A misaligned address, one past the end of the vector, an empty slot and an entry without access
// rights all give null, so callers see one kind of absence.
CRegisterMap::RegisterEntry* CRegisterMap::TryFindRegister(uint64_t address) const
{
    if (address % 4 != 0)
        return nullptr;
    const uint64_t index = address / 4;
    if (index >= m_entries.size())
        return nullptr;
    RegisterEntry* entry = m_entries[static_cast<size_t>(index)].get();
    return entry && entry->access != 0 ? entry : nullptr;
}

CRegisterMap::RegisterEntry& CRegisterMap::FindRegister(uint64_t address) const
{
    // Malformed addresses throw here with their own exception types, which leaves out_of_range for
    // a well-formed address that has no register.
    CheckAddress(address, 4);
    RegisterEntry* entry = TryFindRegister(address);
    if (!entry)
        throw std::out_of_range(
            FormatString("Register %llX is not available.", static_cast<unsigned long long>(address)));
    return *entry;
}

void CRegisterMap::Grow(uint64_t registers)
{
    // Never shrinks, so registers may be added in any address order. New slots are null and count
    // as absent.
    if (m_entries.size() < registers)
        m_entries.resize(static_cast<size_t>(registers));
}

uint32_t CRegisterMap::ReadRegister(uint64_t address)
{
    RegisterEntry& entry = FindRegister(address);
    if (!(entry.access & REGISTER_ACCESS_RO))
        throw access_exception(
            FormatString("Register %llX is not readable.", static_cast<unsigned long long>(address)));
    uint32_t value = entry.value.load(std::memory_order_relaxed);
    // The callback starts from the stored value and may replace it; what it leaves behind is both
    // stored and returned.
    if (entry.onRead) {
        entry.onRead(address, &value, entry.context);
        entry.value.store(value, std::memory_order_relaxed);
    }
    return value;
}

void CRegisterMap::WriteRegister(uint64_t address, uint32_t value)
{
    RegisterEntry& entry = FindRegister(address);
    if (!(entry.access & REGISTER_ACCESS_WO))
        throw access_denied_exception(
            FormatString("Register %llX is not writable.", static_cast<unsigned long long>(address)));
    // Stored before the callback runs, so a callback that looks into the map finds the new value.
    // The second store keeps whatever the callback turned it into.
    entry.value.store(value, std::memory_order_relaxed);
    if (entry.onWrite) {
        entry.onWrite(address, &value, entry.context);
        entry.value.store(value, std::memory_order_relaxed);
    }
}

size_t CRegisterMap::Read(uint64_t address, void* buffer, uint64_t size)
{
    return ForEachWord(address, buffer, size, [&](uint64_t at, uint64_t i) { StoreWord(buffer, i, ReadRegister(at)); });
}

size_t CRegisterMap::Write(uint64_t address, const void* buffer, uint64_t size)
{
    return ForEachWord(address, buffer, size, [&](uint64_t at, uint64_t i) { WriteRegister(at, LoadWord(buffer, i)); });
}

void CRegisterMap::ReadBytes(uint64_t address, void* buffer, uint64_t size)
{
    // Size 0 also goes to Read, whose checks reject it.
    if (size >= 4 || size == 0) {
        Read(address, buffer, size);
        return;
    }
    CheckBuffer(buffer, size);
    // The whole register is read, callback included, and then cut: on a little-endian host, 2
    // bytes of 0x11223344 are 44 33.
    const uint32_t value = ReadRegister(address);
    std::memcpy(buffer, &value, static_cast<size_t>(size));
}

void CRegisterMap::WriteBytes(uint64_t address, const void* buffer, uint64_t size)
{
    if (size >= 4 || size == 0) {
        Write(address, buffer, size);
        return;
    }
    CheckBuffer(buffer, size);
    // The register's other bytes keep their stored value.
    uint32_t value = FindRegister(address).value.load(std::memory_order_relaxed);
    // The old value came from storage without a read check or read callback, so a write-only
    // register can be written in part. On a little-endian host, one byte AA over 0x11223344 gives
    // 0x112233AA, which then takes the normal write path.
    std::memcpy(&value, buffer, static_cast<size_t>(size));
    WriteRegister(address, value);
}

void CRegisterMap::AddRegister(uint64_t address, uint32_t access, uint32_t value, uint8_t flags,
                               RegisterCallback onWrite, void* context, RegisterCallback onRead)
{
    CheckAddress(address, 4);
    CheckAccess(access);
    const uint64_t index = address / 4;
    // Address 0x48 has index 18, so at least 19 slots are needed.
    Grow(index + 1);
    auto entry = std::make_unique<RegisterEntry>();
    entry->access = access;
    entry->value.store(value, std::memory_order_relaxed);
    entry->flags = flags;
    entry->onWrite = onWrite;
    entry->onRead = onRead;
    entry->context = context;
    // Frees any earlier entry at this address, so no reference to that entry may be used
    // afterwards.
    m_entries[static_cast<size_t>(index)] = std::move(entry);
}

void CRegisterMap::AddRegister64(uint64_t address, uint32_t access, uint64_t value, uint8_t flags, bool lowWordFirst,
                                 RegisterCallback onWrite, void* context, RegisterCallback onRead)
{
    // Checking all 8 bytes first keeps a pair at the end of the space from being half defined.
    CheckAddress(address, 8);
    CheckAccess(access);
    // For 0x0000000100000002, low is 2 and high is 1; by default the 1 goes to the lower address.
    const auto low = static_cast<uint32_t>(value);
    const auto high = static_cast<uint32_t>(value >> 32);
    AddRegister(address, access, lowWordFirst ? low : high, flags, onWrite, context, onRead);
    AddRegister(address + 4, access, lowWordFirst ? high : low, flags, onWrite, context, onRead);
}

// Writes through SetValue, so the registers must already exist, and neither access rights nor
// callbacks play a part.
void CRegisterMap::PackText(uint64_t address, uint64_t size, const char* text, size_t length)
{
    // Byte k of the text goes to register k / 4, bits 8 * (k % 4) and up; the rest of the run is zero.
    for (uint64_t word = 0; word < size / 4; ++word) {
        // The text "GEV" fills the bytes 47 45 56 00, which a little-endian host loads as
        // 0x00564547.
        uint8_t bytes[4] = {};
        for (uint64_t k = 0; k < 4; ++k) {
            const uint64_t at = word * 4 + k;
            if (at < length)
                bytes[k] = static_cast<uint8_t>(text[at]);
        }
        SetValue(address + word * 4, LoadWord(bytes, 0));
    }
}

void CRegisterMap::AddStringRegister(uint64_t address, uint32_t access, const char* text, uint64_t size, uint8_t flags,
                                     RegisterCallback onWrite, void* context, RegisterCallback onRead)
{
    CheckAddress(address, size);
    CheckBuffer(text, size, true);
    CheckAccess(access);
    // From the highest register down, so the array grows once.
    for (uint64_t word = size / 4; word-- > 0;)
        AddRegister(address + word * 4, access, 0, flags, onWrite, context, onRead);
    // The entries carry no mark of belonging to a string; this record alone tells GetString and
    // SetString how long the run is.
    m_stringRegisters[address] = size;
    // The checks above leave size at 4 or more, so size - 1 cannot wrap. A 64-byte run holds up to
    // 63 characters.
    const size_t length = text ? std::min<size_t>(std::strlen(text), static_cast<size_t>(size - 1)) : 0;
    PackText(address, size, text ? text : "", length);
}

void CRegisterMap::AddRegisterBlock(uint64_t address, uint32_t access, const void* data, uint64_t size, uint8_t flags,
                                    RegisterCallback onWrite, void* context, RegisterCallback onRead)
{
    CheckAddress(address, size);
    CheckBuffer(data, size, true);
    CheckAccess(access);
    for (uint64_t word = size / 4; word-- > 0;)
        AddRegister(address + word * 4, access, data ? LoadWord(data, word) : 0, flags, onWrite, context, onRead);
}

uint32_t CRegisterMap::GetAccess(uint64_t address) const
{
    const RegisterEntry* entry = TryFindRegister(address);
    return entry ? entry->access : 0;
}

uint8_t CRegisterMap::GetFlags(uint64_t address) const
{
    const RegisterEntry* entry = TryFindRegister(address);
    return entry ? entry->flags : 0;
}

// Throws for an absent register, unlike GetAccess and GetFlags, which return 0.
uint32_t CRegisterMap::GetValue(uint64_t address) const
{
    return FindRegister(address).value.load(std::memory_order_relaxed);
}

size_t CRegisterMap::GetValues(uint64_t address, void* buffer, uint64_t size) const
{
    return ForEachWord(address, buffer, size, [&](uint64_t at, uint64_t i) { StoreWord(buffer, i, GetValue(at)); });
}

uint64_t CRegisterMap::GetValue64(uint64_t address, bool lowWordFirst) const
{
    CheckAddress(address, 8);
    // Words 2 and 1 in address order give 0x0000000100000002 with lowWordFirst and
    // 0x0000000200000001 without.
    const uint64_t first = GetValue(address);
    const uint64_t second = GetValue(address + 4);
    return lowWordFirst ? (second << 32) | first : (first << 32) | second;
}

std::string CRegisterMap::GetString(uint64_t address) const
{
    // Only the start address of a string register is known here; an address inside its run is not
    // found.
    auto it = m_stringRegisters.find(address);
    if (it == m_stringRegisters.end())
        throw std::out_of_range(
            FormatString("Register %llX is not available.", static_cast<unsigned long long>(address)));
    std::string bytes(static_cast<size_t>(it->second), '\0');
    GetValues(address, bytes.data(), it->second);
    // If a port write has filled the run without a zero byte, find returns npos and the whole run
    // is the text.
    return bytes.substr(0, bytes.find('\0'));
}

void CRegisterMap::SetAccess(uint64_t address, uint32_t access)
{
    // Since zero is refused, this call cannot turn a register into an absent one.
    CheckAccess(access);
    FindRegister(address).access = access;
}

void CRegisterMap::SetCallbacks(uint64_t address, RegisterCallback onWrite, void* context, RegisterCallback onRead)
{
    RegisterEntry& entry = FindRegister(address);
    // All three are replaced together; a null callback switches that hook off.
    entry.onWrite = onWrite;
    entry.context = context;
    entry.onRead = onRead;
}

void CRegisterMap::SetString(uint64_t address, const std::string& text)
{
    auto it = m_stringRegisters.find(address);
    if (it == m_stringRegisters.end())
        throw std::out_of_range(
            FormatString("Register %llX is not available.", static_cast<unsigned long long>(address)));
    const uint64_t size = it->second;
    // strlen stops at an embedded zero, so text behind one is dropped.
    const size_t length = std::min<size_t>(std::strlen(text.c_str()), static_cast<size_t>(size - 1));
    PackText(address, size, text.c_str(), length);
}

size_t CRegisterMap::SetValues(uint64_t address, const void* buffer, uint64_t size)
{
    return ForEachWord(address, buffer, size, [&](uint64_t at, uint64_t i) { SetValue(at, LoadWord(buffer, i)); });
}

void CRegisterMap::SetValue(uint64_t address, uint32_t value)
{
    FindRegister(address).value.store(value, std::memory_order_relaxed);
}

void CRegisterMap::SetValue64(uint64_t address, uint64_t value, bool lowWordFirst)
{
    CheckAddress(address, 8);
    const auto low = static_cast<uint32_t>(value);
    const auto high = static_cast<uint32_t>(value >> 32);
    SetValue(address, lowWordFirst ? low : high);
    SetValue(address + 4, lowWordFirst ? high : low);
}

void CRegisterMap::SetFlags(uint64_t address, uint8_t flags)
{
    FindRegister(address).flags = flags;
}

} // namespace GenTL
