#pragma once

// Shared helpers of the engine tests: a private working directory (the engine writes its settings and logs
// below the current directory) and the addressing glue between discovery records and camera opens.

#include "gev/gev_records.h"

#include "qeltest/TempDir.h"

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

using Bytes = std::vector<uint8_t>;

inline uint32_t ip(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

inline GEVConnectParam connectTo(uint32_t cameraIp, uint32_t adapterIp, uint32_t adapterMask,
                                 const char* adapterName = "lo")
{
    GEVConnectParam c{};
    c.IP_CANCam = cameraIp;
    c.AdapterIP = adapterIp;
    c.AdapterMask = adapterMask;
    std::strncpy(c.AdapterName, adapterName, sizeof c.AdapterName - 1);
    return c;
}

inline GEVConnectParam connectTo(const GEVDiscoveryParam& record)
{
    GEVConnectParam c{};
    c.IP_CANCam = record.IP;
    c.AdapterIP = record.AdapterIP;
    c.AdapterMask = record.AdapterMask;
    std::memcpy(c.AdapterName, record.AdapterName, sizeof c.AdapterName);
    return c;
}

inline std::string text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Each test program runs in a directory of its own, created with the producer's folders.
class WorkDir {
public:
    WorkDir();
    const std::filesystem::path& path() const { return m_dir.path(); }

private:
    qeltest::TempDir m_dir;
    qeltest::ScopedCwd m_cwd;
};

} // namespace enginetest
