// What reaches the module objects from outside: device IDs a consumer hands in, discovery records, port
// accesses at any address and size, and event data handed back to the info queries.

#include "DeviceInfo.h"
#include "EventError.h"
#include "EventRemoteDevice.h"
#include "RegisterMap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

using namespace GenTL;

namespace {

uint64_t Take64(const uint8_t*& data, size_t& size)
{
    uint64_t value = 0;
    const size_t n = size < 8 ? size : 8;
    if (n > 0)
        std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A discovery record made of the input, then its ID parsed back, and the input itself as an ID.
    GEVDiscoveryParam record{};
    if (size > 0)
        std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
    CDeviceInfo info;
    info.FillFromDiscovery(record);
    const std::string id = info.GetID();
    if (!id.empty() && !info.IsDevice(id.c_str()))
        __builtin_trap();
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    (void)info.IsDevice(text.c_str());
    (void)info.ToDiscoveryRecord();

    // Port accesses at any address and size on a small map.
    const uint8_t* cursor = data;
    size_t left = size;
    const uint64_t address = Take64(cursor, left);
    const uint64_t length = Take64(cursor, left) % 4096;
    CRegisterMap map;
    map.AddRegister(0x0, REGISTER_ACCESS_RW, 1);
    map.AddStringRegister(0x10, REGISTER_ACCESS_RO, "text", 16);
    map.AddRegister(0x24, REGISTER_ACCESS_WO, 0);
    uint8_t buffer[4096] = {};
    try {
        map.ReadBytes(address, buffer, length);
    } catch (const std::exception&) {
    }
    try {
        map.WriteBytes(address, cursor, left < length ? left : length);
    } catch (const std::exception&) {
    }
    try {
        map.SetString(0x10, text);
    } catch (const std::exception&) {
    }

    // Event data handed back to the data info queries.
    CEventError error;
    CEventRemoteDevice remote(0);
    for (EVENT_DATA_INFO_CMD command = 0; command < 3; ++command) {
        size_t outSize = sizeof buffer;
        INFO_DATATYPE type = 0;
        try {
            error.GetDataInfo(data, size, command, &type, buffer, &outSize);
        } catch (const std::exception&) {
        }
        outSize = sizeof buffer;
        try {
            remote.GetDataInfo(data, size, command, &type, buffer, &outSize);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
