#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small GigE Vision camera of the test's own on UDP 3956 (or a port of its choice), for what no real peer can
// show on demand: a FORCEIP that takes effect without an acknowledge, acknowledges from a stranger, and the
// exact packets a command was split into. Addresses are in network byte order.
class ScriptedCamera {
public:
    struct Config {
        std::string serial = "SCRIPTED0001";
        uint8_t mac[6] = {0x00, 0x11, 0x1c, 0x00, 0x00, 0x42};
        uint32_t ip = 0, mask = 0, gateway = 0;
        uint16_t port = 3956;
        bool answerForceIp = true;   // send FORCEIP_ACK
        bool applyForceIp = true;    // take the new address
        uint32_t forceIpAckFrom = 0; // answer FORCEIP from this address instead of the camera's
        uint32_t nicCapability = 3;  // persistent IP and DHCP supported
    };

    explicit ScriptedCamera(Config config);
    ~ScriptedCamera();

    uint16_t port() const { return m_port; }
    uint32_t ip();
    uint32_t reg(uint32_t address);
    void setReg(uint32_t address, uint32_t value);
    // Every command datagram received, in order.
    std::vector<std::vector<uint8_t>> commands();
    // Answers to send instead of the normal one to the next command with this code: the first at once, each further
    // one `delayMs` later. An answer whose request id is 0xFFFF gets the command's id.
    void script(uint16_t command, std::vector<std::vector<uint8_t>> answers, int delayMs = 0);
    // Commands are recorded but not answered.
    void setSilent(bool silent);

private:
    void loop();
    void handle(const uint8_t* data, long n, uint32_t fromIp, uint16_t fromPort);
    void sendFrom(uint32_t sourceIp, const std::vector<uint8_t>& data, uint32_t toIp, uint16_t toPort);

    Config m_config;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::map<uint32_t, uint32_t> m_regs;
    std::vector<std::vector<uint8_t>> m_commands;
    std::map<uint16_t, std::vector<std::vector<uint8_t>>> m_scripts;
    int m_scriptDelayMs = 0;
    bool m_silent = false;
    std::thread m_thread;
};
