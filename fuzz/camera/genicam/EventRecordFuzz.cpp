// Device event data of any length and GigE Vision version (the first byte chooses it) into the event record.
#include "internal/EventWorker.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t versions[] = {1, 2, VYKGENICAM::kNotGigEVision, 0};
    uint8_t record[sizeof(VYKGENICAM::DeviceEventRecord) + 1];
    VYKGENICAM::BuildDeviceEventRecord(data + 1, size - 1, versions[data[0] % 4], record);
    return record[sizeof record - 1];
}
