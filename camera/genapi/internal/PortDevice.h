#pragma once

// An engine device whose register and memory accesses go to the node map's connected port.

#include <arv.h>

#include <cstdint>

namespace GenApi::detail {

// Implemented by the node map: carries one access to the connected port and reports failures as GError.
class PortRouter {
public:
    virtual bool routeRead(uint64_t address, uint32_t size, void* buffer, GError** error) = 0;
    virtual bool routeWrite(uint64_t address, uint32_t size, const void* buffer, GError** error) = 0;

protected:
    ~PortRouter() = default;
};

// A new device (one reference, owned by the caller) that routes every access to the router.
ArvDevice* newPortDevice(PortRouter* router);

} // namespace GenApi::detail
