#pragma once

// Many virtual readers at once, for discoveries that must list every one of them that answers.

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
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

// The UDP drops of this network namespace: its error count (InErrors of /proc/net/snmp, which counts every datagram
// a socket dropped, a full receive buffer included) and each open socket's own drops by inode (/proc/net/udp).
struct UdpDrops {
    long long namespaceErrors = -1; // -1: the counter cannot be read
    std::map<unsigned long, long long> socketDrops;
};

inline UdpDrops udpDrops()
{
    UdpDrops drops;
    std::ifstream snmp("/proc/net/snmp");
    std::string names, values;
    while (drops.namespaceErrors < 0 && std::getline(snmp, names)) {
        if (names.rfind("Udp:", 0) != 0 || !std::getline(snmp, values))
            continue;
        std::istringstream nameWords(names), valueWords(values);
        std::string name, value;
        while (nameWords >> name && valueWords >> value)
            if (name == "InErrors")
                drops.namespaceErrors = std::stoll(value);
    }
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ref pointer drops
        std::istringstream words(line);
        std::string field[13];
        int n = 0;
        while (n < 13 && words >> field[n])
            ++n;
        if (n == 13)
            drops.socketDrops[std::stoul(field[9])] = std::stoll(field[12]);
    }
    return drops;
}

// What sockets that closed between the two looks dropped: the namespace's drops less those of every socket still
// open. A search's sockets live only for its run, so this is what the search itself lost, whatever the sockets of
// the readers answering it (busy on a loaded machine) dropped meanwhile. -1 when the counters cannot be read.
inline long long udpDropsOfSocketsClosedSince(const UdpDrops& before, const UdpDrops& after)
{
    if (before.namespaceErrors < 0 || after.namespaceErrors < 0)
        return -1;
    long long gone = after.namespaceErrors - before.namespaceErrors;
    for (const auto& [inode, dropped] : after.socketDrops) {
        const auto earlier = before.socketDrops.find(inode);
        gone -= dropped - (earlier == before.socketDrops.end() ? 0 : earlier->second);
    }
    return gone;
}

} // namespace qeltest
