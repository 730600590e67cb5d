#pragma once

// Stray GVSP datagrams from a streaming reader's own address to the host's stream port, sent on command by the
// hostile test device's injector (hostile_gev.py --inject) from a socket of its own: another source port than the
// reader's stream, the same address. The commands are the injector's ("data 16 1..5 1 1", "leader 64 9 8192x8192",
// see the script's text).

#include <qeltest/ChildProcess.h>
#include <vykreadersim/VirtualReader.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace hostilegev {

class StrayDatagrams {
public:
    // `script` is hostile_gev.py; `fromIp` the reader's address, `toIp`:`toPort` the host's stream channel.
    StrayDatagrams(const std::string& script, const std::string& fromIp, const std::string& toIp, uint16_t toPort)
        : m_process({"python3", script, "--ip", fromIp, "--inject", toIp + ":" + std::to_string(toPort)}, {},
                    qeltest::ChildProcess::Input::Pipe)
    {
    }

    bool ready(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return m_process.waitForOutput("ready", timeout);
    }

    // Sends the datagrams of one command; true once they went out (and so, on loopback, lie in the host's socket
    // before anything the reader sends later).
    bool send(const std::string& command, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        if (!m_process.writeInput(command + "\n"))
            return false;
        ++m_commands;
        return m_process.waitForOutputLine(std::regex("injected " + std::to_string(m_commands) + " [0-9]+"), timeout);
    }

    // Sends the datagrams of several commands back to back; true once they all went out.
    bool send(const std::vector<std::string>& commands, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::string lines;
        for (const std::string& command : commands)
            lines += command + "\n";
        if (!m_process.writeInput(lines))
            return false;
        m_commands += static_cast<int>(commands.size());
        return m_process.waitForOutputLine(std::regex("injected " + std::to_string(m_commands) + " [0-9]+"), timeout);
    }

    std::string output() { return m_process.output(); }

private:
    qeltest::ChildProcess m_process;
    int m_commands = 0;
};

// One kind of stray datagrams that the camera API's and the core's tests both send while a reader streams (64-bit
// block ids): the injector's commands of one round, made from the newest block the reader sent.
struct StrayCase {
    const char* name;
    std::vector<std::string> (*round)(uint64_t newest);
    bool beforeFirstPacket; // the first round goes out before the reader's first packet
};

// The reader the strays come beside: 640 x 480 at 10 frames a second with 64-bit block ids, at `ip` with a serial
// and a MAC of its own; held in trigger mode (no frame until the test lets it run free) for a case whose first
// round goes out before the reader's first packet.
constexpr uint32_t kStrayReaderWidth = 640, kStrayReaderHeight = 480;

inline vykreadersim::ReaderConfig strayReaderConfig(const std::string& ip, const std::string& serial, uint8_t macTail,
                                                    const StrayCase& c)
{
    vykreadersim::ReaderConfig config;
    config.ip = ip;
    config.identity.serial = serial;
    config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, macTail};
    config.width = kStrayReaderWidth;
    config.height = kStrayReaderHeight;
    config.frameRate = 10;
    config.extendedIds = true;
    if (c.beforeFirstPacket)
        config.powerUp["TriggerMode"] = "On";
    return config;
}

inline std::string blockRange(uint64_t first, uint64_t last)
{
    return std::to_string(first) + ".." + std::to_string(last);
}

inline const StrayCase kStrayCases[] = {
    // A handful of small data packets with 8-byte headers, to a stream that the host set to 64-bit block ids.
    {"OtherIdFormBeforeFirstPacket", [](uint64_t) { return std::vector<std::string>{"data 16 1..5 1 1"}; }, true},
    // Leaders of empty images for coming blocks.
    {"LeadersForComingBlocks",
     [](uint64_t n) { return std::vector<std::string>{"leader 64 " + blockRange(n + 3, n + 40) + " 0x0"}; }, false},
    {"DataForComingBlocks",
     [](uint64_t n) { return std::vector<std::string>{"data 64 " + blockRange(n + 3, n + 40) + " 1 2"}; }, false},
    // Whole blocks but their leaders: two data packets and the trailer that ends them.
    {"TrailersWithoutLeaders",
     [](uint64_t n) {
         const std::string blocks = blockRange(n + 3, n + 40);
         return std::vector<std::string>{"data 64 " + blocks + " 1 2", "trailer 64 " + blocks + " 3"};
     },
     false},
    // Retransmissions nobody asked for, of the newest blocks and the coming ones.
    {"UnsolicitedResends",
     [](uint64_t n) { return std::vector<std::string>{"resent 64 " + blockRange(n, n + 40) + " 1 3"}; }, false},
};

} // namespace hostilegev
