#pragma once

#include "DeviceMemory.h"
#include "vykreadersim/VirtualReader.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vykreadersim {

using Clock = std::chrono::steady_clock;

struct Endpoint {
    uint32_t ip = 0; // host byte order
    uint16_t port = 0;
    bool operator==(const Endpoint& o) const { return ip == o.ip && port == o.port; }
    bool operator<(const Endpoint& o) const { return ip != o.ip ? ip < o.ip : port < o.port; }
};

// What the device side of GVCP needs from the rest of the reader. Called with the reader's lock held.
class DeviceHooks {
public:
    virtual ~DeviceHooks() = default;
    // A host write changed a feature register (after validation). Commands start acquisition, triggers etc.
    virtual void featureWritten(const FeatureDef& feature) = 0;
    // The reader's own check of a value the host wrote, after range and rules: a GigE Vision status; non-zero keeps
    // the old value (a ROI text that does not parse, a full store, a project that does not exist).
    virtual uint16_t checkWrite(const FeatureDef& /*feature*/) { return 0; }
    // Before a host read: values that change by themselves (a clock) are brought up to date.
    virtual void beforeRead(uint32_t /*address*/, uint32_t /*length*/) {}
    // The write just handled started work that takes real time (a login on a server): its PENDING_ACK times are
    // not scaled for a fast reader, or a host would be left only a few tens of milliseconds between announcements.
    virtual bool realTimeWorkStarted() { return false; }
    // The privilege was released or dropped: acquisition stops, channels close.
    virtual void controlLost() = 0;
    virtual uint64_t timestampTicks() = 0;
    virtual void resetTimestamp() = 0;
};

// Things the control thread must do outside the lock once a command has been handled.
struct GvcpActions {
    struct AddressChange {
        uint32_t ip = 0, mask = 0, gateway = 0;
    };
    std::optional<AddressChange> forceIp; // FORCEIP: take this address, then acknowledge from it
    bool restartIpConfiguration = false;  // FORCEIP with address 0
    bool fireTestPacket = false;
    std::vector<ResendRequest> resends;
};

// The answer to one command and how it goes out.
struct GvcpReply {
    enum class Delivery { None, Now, Late, Pending };
    Delivery delivery = Delivery::None;
    std::vector<uint8_t> ack;
    uint32_t delayMs = 0;
    uint32_t pendingMs = 0;
    uint16_t requestId = 0;
    // The control channel answers nothing for this long, before this reply goes out or (stallAfter) after it.
    uint32_t stallMs = 0;
    bool stallAfter = false;
};

// The device side of the GigE Vision control protocol over the reader's memory: command parsing, access rules of
// the control channel privilege (CCP), the heartbeat, the bootstrap register semantics, retry detection and the
// fault rules for acknowledges. It owns no socket, so a fuzz target can drive it directly.
class GvcpDevice {
public:
    struct Setup {
        uint16_t versionMajor = 2;
        uint16_t versionMinor = 0;
        uint32_t maxPacketSize = 9000;
        double timeScale = 1.0; // of the slow features' PENDING_ACK times (fault rules and real work keep theirs)
    };

    GvcpDevice(DeviceMemory& memory, DeviceHooks& hooks, Setup setup);

    // Handles one datagram received on the control port from `source` at `now`.
    GvcpReply handle(const uint8_t* data, std::size_t length, Endpoint source, Clock::time_point now,
                     GvcpActions& actions);

    // The heartbeat: drops the privilege when the primary application has been silent for longer than the
    // heartbeat timeout. Returns true when it did.
    bool checkHeartbeat(Clock::time_point now);
    std::optional<Clock::time_point> heartbeatDeadline() const;

    void dropPrivilege();
    // A command of `source` is still at work (its acknowledge pending): the primary application's heartbeat counts as
    // kept, as it cannot send while it waits.
    void keepAlive(Endpoint source, Clock::time_point now);
    void takeControl(uint32_t ccpValue, Endpoint owner, Clock::time_point now);
    uint32_t ccp() const;
    std::optional<Endpoint> primary() const { return m_primary; }

    void addRule(const AckRule& rule) { m_rules.push_back(rule); }
    void clearRules() { m_rules.clear(); }

    // A finished reply to `requestId` from `source` can be answered again on a retry.
    void remember(Endpoint source, uint16_t command, const GvcpReply& reply);
    void markDelivered(Endpoint source, uint16_t requestId);

    // Builds the 256-byte DISCOVERY_ACK of the current memory content.
    std::vector<uint8_t> discoveryAck(uint16_t requestId) const;
    static std::vector<uint8_t> pendingAck(uint16_t requestId, uint16_t milliseconds);

    const std::vector<WriteRecord>& writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    uint64_t commands() const { return m_commands; }
    uint64_t discoveries() const { return m_discoveries; }
    uint64_t heartbeatExpiries() const { return m_heartbeatExpiries; }

private:
    struct Cached {
        uint16_t requestId = 0;
        uint16_t command = 0;
        GvcpReply reply;
        bool delivered = false;
    };

    uint16_t readRegisters(const uint8_t* payload, uint16_t length, Endpoint source, std::vector<uint8_t>& out);
    uint16_t writeRegisters(const uint8_t* payload, uint16_t length, Endpoint source, Clock::time_point now,
                            GvcpActions& actions, uint16_t& index, uint32_t& pendingMs);
    uint16_t readMemory(const uint8_t* payload, uint16_t length, Endpoint source, std::vector<uint8_t>& out);
    uint16_t writeMemory(const uint8_t* payload, uint16_t length, Endpoint source, Clock::time_point now,
                         GvcpActions& actions, uint16_t& index, uint32_t& pendingMs);
    uint16_t writeRegister(uint32_t address, uint32_t value, Endpoint source, Clock::time_point now,
                           GvcpActions& actions, uint32_t& pendingMs);
    uint16_t writeBootstrap(uint32_t address, uint32_t value, Endpoint source, Clock::time_point now,
                            GvcpActions& actions);
    uint16_t forceIp(const uint8_t* payload, uint16_t length, GvcpActions& actions);
    uint16_t ruleAllowsWrite(const FeatureDef& f) const;
    // Writes feature-window bytes once the rules allow it; `complete` are the features to check and report.
    uint16_t commitWrite(uint32_t address, const uint8_t* data, uint32_t count,
                         const std::vector<const FeatureDef*>& complete, uint32_t& pendingMs);
    void packetResend(const uint8_t* payload, uint16_t length, bool extended, GvcpActions& actions);
    bool mayRead(Endpoint source) const;
    bool mayWrite(Endpoint source) const;
    void releasePrivilege();
    void record(uint32_t address, const uint8_t* data, uint32_t length, uint16_t status, Endpoint source);
    const AckRule* matchRule(uint16_t command, const uint8_t* payload, uint16_t length);

    DeviceMemory& m_memory;
    DeviceHooks& m_hooks;
    Setup m_setup;
    std::optional<Endpoint> m_primary;
    Clock::time_point m_lastPrimaryCommand{};
    std::vector<AckRule> m_rules;
    std::map<Endpoint, Cached> m_cache;
    std::vector<WriteRecord> m_writes;
    uint64_t m_commands = 0;
    uint64_t m_discoveries = 0;
    uint64_t m_heartbeatExpiries = 0;
};

} // namespace vykreadersim
