// A probe's answer (outside text of any length and form) into the serial probe's record.
#include "internal/SerialProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<VYKGENICAM::SerialProbeRecord> records;
    VYKGENICAM::CSerialProbe probe("T", &records, {});
    std::ostringstream errors;
    probe.RecordAnswer("/dev/ttyUSB0", std::string(reinterpret_cast<const char*>(data), size), errors);
    if (records.size() > 1 || (!records.empty() && !errors.str().empty()))
        std::abort();
    for (const auto& record : records) {
        const auto* bytes = reinterpret_cast<const char*>(&record);
        for (size_t field = 0; field < 8; ++field)
            if (std::memchr(bytes + field * 256, 0, 256) == nullptr)
                std::abort(); // every text ends inside its field
    }
    return 0;
}
