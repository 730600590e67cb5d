#pragma once

// The in-memory register space behind a module's GenTL port: 32-bit registers indexed by address / 4, each with
// access rights, a stored value and optional read and write callbacks. The port path (Read, Write and their
// single-register forms) checks access and runs callbacks; the module's own path (Get*, Set*) does neither.
//
// The set of registers is fixed once the module is built; afterwards only values change, possibly from several
// threads (a stream's counters from its acquisition thread while the consumer reads the port), so each stored
// value is an atomic word. Callbacks run on the thread of the port access.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GenTL {

// Called with the register's address, a pointer to its value (which a read callback may refresh and a write
// callback may change) and the context given with the register.
using RegisterCallback = void (*)(uint64_t address, uint32_t* value, void* context);

enum RegisterAccess : uint32_t {
    REGISTER_ACCESS_RO = 1,
    REGISTER_ACCESS_WO = 2,
    REGISTER_ACCESS_RW = 3,
};

class CRegisterMap {
public:
    // Largest number of 32-bit registers a map can address (a 4 MiB register space).
    static constexpr uint64_t kMaxRegisters = uint64_t(1) << 20;

    explicit CRegisterMap(uint64_t initialRegisters = 100);
    ~CRegisterMap();
    CRegisterMap(const CRegisterMap&) = delete;
    CRegisterMap& operator=(const CRegisterMap&) = delete;

    // Port path. Read and Write move whole registers (address and size multiples of 4); the first failing
    // register ends the operation and the registers before it stay done. Both return the number of registers.
    size_t Read(uint64_t address, void* buffer, uint64_t size);
    size_t Write(uint64_t address, const void* buffer, uint64_t size);
    uint32_t ReadRegister(uint64_t address);
    void WriteRegister(uint64_t address, uint32_t value);
    // Byte-exact port access: 1 to 3 bytes touch only the leading bytes of the one register at the address
    // (a write keeps its other bytes); 4 or more bytes go through Read or Write. Exactly `size` bytes of the
    // caller's buffer are read or written.
    void ReadBytes(uint64_t address, void* buffer, uint64_t size);
    void WriteBytes(uint64_t address, const void* buffer, uint64_t size);

    // Definitions. Adding at an address that holds a register replaces it (value and callbacks included).
    void AddRegister(uint64_t address, uint32_t access, uint32_t value, uint8_t flags = 0,
                     RegisterCallback onWrite = nullptr, void* context = nullptr, RegisterCallback onRead = nullptr);
    // Two registers; with lowWordFirst the low 32 bits sit at the lower address.
    void AddRegister64(uint64_t address, uint32_t access, uint64_t value, uint8_t flags = 0, bool lowWordFirst = false,
                       RegisterCallback onWrite = nullptr, void* context = nullptr, RegisterCallback onRead = nullptr);
    // size / 4 registers holding the text cut to size - 1 characters, zero-terminated and zero-filled.
    void AddStringRegister(uint64_t address, uint32_t access, const char* text, uint64_t size, uint8_t flags = 0,
                           RegisterCallback onWrite = nullptr, void* context = nullptr,
                           RegisterCallback onRead = nullptr);
    // size / 4 registers, each the next 4 bytes of `data` as a little-endian word (0 when data is null).
    void AddRegisterBlock(uint64_t address, uint32_t access, const void* data, uint64_t size, uint8_t flags = 0,
                          RegisterCallback onWrite = nullptr, void* context = nullptr,
                          RegisterCallback onRead = nullptr);

    // Module path: no access check, no callback.
    uint32_t GetAccess(uint64_t address) const; // 0 when absent
    uint8_t GetFlags(uint64_t address) const;   // 0 when absent
    size_t GetValues(uint64_t address, void* buffer, uint64_t size) const;
    uint32_t GetValue(uint64_t address) const;
    uint64_t GetValue64(uint64_t address, bool lowWordFirst) const;
    // The text of the string register at the address (up to its first zero byte).
    std::string GetString(uint64_t address) const;
    void SetAccess(uint64_t address, uint32_t access);
    void SetCallbacks(uint64_t address, RegisterCallback onWrite, void* context, RegisterCallback onRead);
    // Replaces the text of the string register that starts at the address, cut to fit that register, the
    // rest zero-filled; the registers after it are never touched.
    void SetString(uint64_t address, const std::string& text);
    size_t SetValues(uint64_t address, const void* buffer, uint64_t size);
    void SetValue(uint64_t address, uint32_t value);
    void SetValue64(uint64_t address, uint64_t value, bool lowWordFirst);
    void SetFlags(uint64_t address, uint8_t flags);

private:
    struct RegisterEntry {
        uint32_t access = 0;
        std::atomic<uint32_t> value{0};
        RegisterCallback onWrite = nullptr;
        RegisterCallback onRead = nullptr;
        void* context = nullptr;
        uint8_t flags = 0;
    };

    RegisterEntry& FindRegister(uint64_t address) const;
    RegisterEntry* TryFindRegister(uint64_t address) const;
    void Grow(uint64_t registers);
    void PackText(uint64_t address, uint64_t size, const char* text, size_t length);

    std::vector<std::unique_ptr<RegisterEntry>> m_entries;
    std::map<uint64_t, uint64_t> m_stringRegisters; // start address -> size in bytes
};

} // namespace GenTL
