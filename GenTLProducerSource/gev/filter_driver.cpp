/*
 * Holds the driver backend and the driver version number that the whole process shares, and packs
 * the little-endian records that requests carry. GEVFilterDriverBackend and
 * GEVSetFilterDriverBackend read and swap the backend under one lock, while the version number is
 * a separate atomic. The Put and Get helpers work byte by byte, so a record comes out the same
 * whatever the host's byte order or alignment.
 */
#include "gev/filter_driver.h"

#include "gev/packet_ring_driver.h"

#include <qelplatform/ProcessLifetime.h>

#include <atomic>
#include <mutex>

namespace {

// No driver on this platform: opening fails as for a driver that is not installed.
class AbsentFilterDriver final : public FilterDriverBackend {
public:
    bool Open(intptr_t& handle, uint32_t& error) override
    {
        handle = 0;
        error = FILTER_ERROR_FILE_NOT_FOUND;
        return false;
    }
    void Close(intptr_t) override {}
    bool Control(intptr_t, uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t& returned,
                 uint32_t& error) override
    {
        returned = 0;
        error = FILTER_ERROR_INVALID_HANDLE;
        return false;
    }
    bool Read(intptr_t, void*, uint32_t, uint32_t& returned, uint32_t& error) override
    {
        returned = 0;
        error = FILTER_ERROR_INVALID_HANDLE;
        return false;
    }
    bool FileVersion(uint16_t&, uint16_t&, uint16_t&, uint16_t&) override { return false; }
};

// backendSlot hands out a bare reference, so its callers hold this lock for as long as they use
// it.
std::mutex g_backendLock;
// Streams still running while the process ends pull through the driver.
std::shared_ptr<FilterDriverBackend>& backendSlot()
{
    static qelplatform::ProcessLifetime<std::shared_ptr<FilterDriverBackend>> backend(GEVMakePacketRingDriver());
    return *backend;
}

std::atomic<uint32_t> g_versionNumber{0};

} // namespace

std::shared_ptr<FilterDriverBackend> GEVFilterDriverBackend()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    // The caller gets its own shared_ptr, so a backend replaced in the middle of a request lives
    // until that request returns.
    return backendSlot();
}

void GEVSetFilterDriverBackend(std::shared_ptr<FilterDriverBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    backendSlot() = backend ? std::move(backend) : GEVMakePacketRingDriver();
}

std::shared_ptr<FilterDriverBackend> GEVMakeAbsentFilterDriver()
{
    return std::make_shared<AbsentFilterDriver>();
}

uint32_t GEVFilterDriverVersionNumber()
{
    return g_versionNumber;
}

void GEVSetFilterDriverVersionNumber(uint32_t number)
{
    g_versionNumber = number;
}

void FilterPut16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void FilterPut32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void FilterPut64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t FilterGet32(const uint8_t* p)
{
    // Each byte is widened before its shift: a top byte of 0x80 or more, promoted to int, would
    // reach the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool BuildFilterBindRecord(const std::string& adapterName, uint32_t mode, uint8_t out[FILTER_BIND_RECORD_SIZE])
{
    for (size_t i = 0; i < FILTER_BIND_RECORD_SIZE; ++i)
        out[i] = 0;
    // Adapter names are plain ASCII (a device path with the adapter's identifier); each byte becomes one UTF-16
    // code unit.
    if (adapterName.size() > 256)
        return false;
    for (size_t i = 0; i < adapterName.size(); ++i)
        FilterPut16(out + 2 * i, static_cast<uint8_t>(adapterName[i]));
    // The name fills at most bytes 0 to 511, so its length starts at 512; a name of 10 characters
    // gives 20.
    FilterPut32(out + 512, static_cast<uint32_t>(2 * adapterName.size()));
    FilterPut32(out + 516, mode);
    return true;
}
