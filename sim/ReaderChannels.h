#pragma once

#include "ChannelPlan.h"
#include "CommandMatcher.h"
#include "ReaderService.h"
#include "vykreadersim/VirtualReader.h"

#include <functional>
#include <map>
#include <string>

namespace vykreadersim {

// The reader's trigger inputs and result outputs outside GigE Vision: TCP servers on its address, TCP connections
// it makes (with heartbeats and reconnection with back-off), UDP, its RS-232 line and the CSV push. The plan comes
// from the features (ChannelPlan); sockets of triggers and outputs that name one port or server are shared, so a
// trigger that came over a connection is answered on it. Sockets are non-blocking and polled by the reader's service
// thread; every send queue is bounded (a full queue drops the message) and what a peer sends is read into bounded
// buffers, so a flooding or stalled peer grows no memory and holds no frame. Called with the reader's lock held.
class ReaderChannels {
public:
    struct Options {
        std::string serialDevice; // the RS-232 port (a terminal; empty: the reader has none)
        uint16_t csvPort = 1355;
        std::string serialNumber; // the reader's, for the CSV push
    };
    struct Hooks {
        std::function<bool(const TriggerRequest&)> trigger; // false: the trigger was dropped
        std::function<void()> stop;                         // a stop command of a hold
    };

    static constexpr std::size_t kMaxQueuedBytes = 64 * 1024; // per connection or line
    static constexpr std::size_t kMaxClientsPerPort = 8;

    ReaderChannels(DeviceMemory& memory, ReaderService& service, Options options, Hooks hooks);
    ~ReaderChannels();
    ReaderChannels(const ReaderChannels&) = delete;
    ReaderChannels& operator=(const ReaderChannels&) = delete;

    // Sockets live on this address; a change reopens them there.
    void setAddress(uint32_t ip);
    // A silent reader (rebooting, unplugged) keeps no channel open.
    void setActive(bool active);
    // Applies the features' plan: opens, closes and re-roles sockets. Returns the plan.
    const ChannelPlan& update();
    const ChannelPlan& plan() const { return m_plan; }
    // A finished cycle goes out on every output channel, and back to where its trigger came from.
    void output(const CycleReport& report);
    void shutdown();

    ChannelStats stats() const;

private:
    struct Stream {
        uint64_t id = 0;
        int fd = -1;
        uint64_t watch = 0;
        bool outgoing = false;
        bool connected = false;
        Endpoint peer;         // incoming: the client; outgoing: the server
        uint16_t listener = 0; // incoming: the port it came in on
        std::string tx;
        CommandStream rx;
        uint32_t backoffMs = 0;
        uint64_t retryTimer = 0;
        std::vector<uint64_t> heartbeatTimers;
    };
    struct Listener {
        int fd = -1;
        uint64_t watch = 0;
        ChannelRoles roles;
    };
    struct UdpPort {
        int fd = -1;
        uint64_t watch = 0;
        ChannelRoles roles;
        CommandStream rx{CommandStream::Framing::Datagram};
    };
    struct Serial {
        int fd = -1;
        uint64_t watch = 0;
        ChannelRoles roles;
        SerialSettings settings;
        CommandStream rx;
        std::string tx;
    };

    void closeAll(bool serialToo);
    bool openListener(uint16_t port, Listener& l);
    void closeListener(uint16_t port);
    void accept(uint16_t port);
    Stream& newStream(int fd, bool outgoing, Endpoint peer);
    void connect(uint64_t id);
    void streamEvent(uint64_t id, short revents);
    void closeStream(uint64_t id, bool reconnect);
    void connected(Stream& s);
    void startHeartbeats(Stream& s);
    void heartbeat(uint64_t id, size_t index);
    void stopHeartbeats(Stream& s);
    const ChannelRoles* rolesOf(const Stream& s) const;
    void received(const ChannelRoles& roles, CommandStream& rx, const uint8_t* data, size_t n, TriggerOrigin origin,
                  const std::function<void(const std::string&)>& reply);
    bool queue(Stream& s, const std::string& bytes);
    void flush(Stream& s);
    bool openUdp(uint16_t port, UdpPort& u);
    void udpEvent(uint16_t port);
    void serialEvent();
    void serialWrite(const std::string& bytes);
    void applySerial();
    void scheduleAutoTrigger();
    void autoTrigger();
    void scheduleRetry();
    std::string csvInfo() const;

    DeviceMemory& m_memory;
    ReaderService& m_service;
    Options m_options;
    Hooks m_hooks;
    uint32_t m_ip = 0;
    bool m_active = true;
    ChannelPlan m_plan;
    std::map<uint16_t, Listener> m_listeners;
    std::map<uint64_t, Stream> m_streams;
    std::map<Endpoint, uint64_t> m_outgoing; // server -> its stream
    std::map<uint16_t, UdpPort> m_udp;
    int m_udpOut = -1;
    Serial m_serial;
    uint64_t m_nextStream = 1;
    uint64_t m_autoTimer = 0;
    uint32_t m_autoMs = 0;
    uint64_t m_retryTimer = 0; // a socket that could not be opened is tried again
    std::string m_serialError;
    ChannelStats m_stats;
};

} // namespace vykreadersim
