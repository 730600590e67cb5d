#pragma once

// The virtual reader as TriggerProbe's tests use it: on 127.0.0.2, running on its own, one capture per trigger
// command "start".

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace probetest {

inline std::unique_ptr<vykreadersim::VirtualReader> startReader(const std::string& serialDevice = {})
{
    vykreadersim::ReaderConfig c;
    c.ip = "127.0.0.2";
    c.identity.serial = "VYKPROBE0001";
    c.width = 320;
    c.height = 240;
    c.frameRate = 50;
    c.timeScale = 0.05;
    c.standalone = true;
    c.serialDevice = serialDevice;
    c.powerUp["InputTriggerMode"] = "Hold";
    auto reader = std::make_unique<vykreadersim::VirtualReader>(c);
    std::string error;
    EXPECT_TRUE(reader->start(&error)) << error;
    return reader;
}

inline void setFeatures(vykreadersim::VirtualReader& reader,
                        const std::vector<std::pair<const char*, std::string>>& texts,
                        const std::vector<std::pair<const char*, int64_t>>& numbers,
                        const std::vector<std::pair<const char*, const char*>>& entries)
{
    // The source last: the channel opens once its address and command are in place.
    for (const auto& [name, value] : numbers)
        EXPECT_TRUE(reader.setFeatureInt(name, value)) << name;
    for (const auto& [name, value] : texts)
        EXPECT_TRUE(reader.setFeatureString(name, value)) << name;
    for (const auto& [name, entry] : entries)
        EXPECT_TRUE(reader.setFeatureEnum(name, entry)) << name;
}

} // namespace probetest
