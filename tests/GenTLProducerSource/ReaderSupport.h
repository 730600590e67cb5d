#pragma once

// Virtual readers for the engine tests: readers on 127.0.0.x, reached through the loopback adapter 127.0.0.1/8.

#include "EngineTestSupport.h"

#include "vykreadersim/VirtualReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace enginetest {

inline std::unique_ptr<vykreadersim::VirtualReader> startReader(const std::string& address,
                                                                vykreadersim::ReaderConfig config = {})
{
    config.ip = address;
    config.netmask = "255.0.0.0";
    config.identity.serial = "VYK" + address.substr(address.rfind('.') + 1);
    config.identity.mac[5] = static_cast<uint8_t>(std::stoi(address.substr(address.rfind('.') + 1)));
    auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
    std::string error;
    EXPECT_TRUE(reader->start(&error)) << error;
    return reader;
}

// Connect parameters for a reader at `address`, through the loopback adapter.
inline GEVConnectParam loopbackConnect(const char* address)
{
    return connectTo(ip(address), ip("127.0.0.1"), ip("255.0.0.0"));
}

} // namespace enginetest
