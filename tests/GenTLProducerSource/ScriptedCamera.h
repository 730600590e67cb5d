#pragma once

// A GVCP peer whose every answer a test can script: it stands in for a camera where the test needs answers no
// real device gives (foreign senders, short or wrong acknowledges, endless PENDING_ACKs). Without a script it
// answers register and memory commands from its own register map and memory.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

using Bytes = std::vector<uint8_t>;

struct GvcpCommand {
    uint8_t flags = 0;
    uint16_t command = 0;
    uint16_t requestId = 0;
    Bytes payload;
    uint32_t senderIp = 0; // network byte order
    uint16_t senderPort = 0;
    uint32_t address() const; // first register or memory address of the payload
};

class ScriptedCamera {
public:
    // Returns true when it answered (or deliberately ignored) the command itself.
    using Script = std::function<bool(const GvcpCommand&, ScriptedCamera&)>;

    explicit ScriptedCamera(const char* ip = "127.0.0.1");
    ~ScriptedCamera();

    void setScript(Script script);
    // Commands received so far, and a wait for the n-th one.
    std::vector<GvcpCommand> commands();
    bool waitForCommands(size_t count, int timeoutMs);
    size_t countOf(uint16_t command, uint32_t address);

    // The answer the camera would give from its register map and memory.
    Bytes standardAck(const GvcpCommand& c);
    void reply(const GvcpCommand& to, const Bytes& datagram);
    // Sends a datagram to the command's sender from another address and port (a foreign host).
    void replyFrom(const char* ip, uint16_t port, const GvcpCommand& to, const Bytes& datagram);

    uint32_t reg(uint32_t address);
    void setReg(uint32_t address, uint32_t value);
    Bytes memory(uint32_t address, size_t length);

    static Bytes ack(uint16_t status, uint16_t code, uint16_t id, const Bytes& payload);

private:
    void run();

    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    Script m_script;
    std::vector<GvcpCommand> m_commands;
    std::map<uint32_t, uint32_t> m_registers;
    Bytes m_memory;
    std::thread m_thread;
};

} // namespace enginetest
