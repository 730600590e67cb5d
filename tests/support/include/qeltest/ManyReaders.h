#pragma once

// Many virtual readers at once, for discoveries that must list every one of them that answers.

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qeltest {

// Readers at <prefix><first> and up (prefix "10.77.1." and so on), each with a serial and a MAC of its own taken
// from its last octet; addresses not yet local are added to the interface of their subnet.
inline std::vector<std::unique_ptr<vykreadersim::VirtualReader>> startReaders(const std::string& prefix, int first,
                                                                              int count, const std::string& netmask)
{
    std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
    for (int octet = first; octet < first + count; ++octet) {
        vykreadersim::ReaderConfig config;
        config.ip = prefix + std::to_string(octet);
        config.netmask = netmask;
        config.manageAddresses = true;
        char serial[24]; // room for any int, so the compiler sees no truncation; the serials used are 12 long
        std::snprintf(serial, sizeof serial, "E24M05%06d", octet);
        config.identity.serial = serial;
        config.identity.mac[4] = static_cast<uint8_t>(octet >> 8);
        config.identity.mac[5] = static_cast<uint8_t>(octet);
        readers.push_back(std::make_unique<vykreadersim::VirtualReader>(config));
        std::string error;
        EXPECT_TRUE(readers.back()->start(&error)) << config.ip << ": " << error;
    }
    return readers;
}

// The UDP datagrams this network namespace has dropped for a full receive buffer (RcvbufErrors of /proc/net/snmp),
// or -1 when the counter cannot be read.
inline long long udpReceiveBufferErrors()
{
    std::ifstream snmp("/proc/net/snmp");
    std::string names, values;
    while (std::getline(snmp, names)) {
        if (names.rfind("Udp:", 0) != 0 || !std::getline(snmp, values))
            continue;
        std::istringstream nameWords(names), valueWords(values);
        std::string name, value;
        while (nameWords >> name && valueWords >> value)
            if (name == "RcvbufErrors")
                return std::stoll(value);
    }
    return -1;
}

} // namespace qeltest
