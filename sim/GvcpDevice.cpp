/*
 * Plays the device's side of GVCP, the control protocol of GigE Vision: one datagram goes into
 * handle(), and the acknowledge comes out with instructions on how to deliver it. A command is
 * first compared with the last one from the same sender, then with the test rules that can disturb
 * its answer, and only then carried out against the device memory. Writes need the control
 * privilege, which a host takes through the Ccp register and keeps by sending commands before the
 * heartbeat runs out. Feature writes are stored, checked and rolled back on refusal, and the hooks
 * hear of them only once they stand. Effects outside the memory, such as a new address or a packet
 * resend, are handed to the caller in GvcpActions. Calls to checkHeartbeat() are needed for a
 * silent host to lose control.
 */
#include "GvcpDevice.h"

#include "ByteOrder.h"
#include "MemoryMap.h"
#include "NetAddress.h"
#include "vykreadersim/GevProtocol.h"

#include <algorithm>
#include <cstring>

namespace vykreadersim {

using namespace gev;

namespace {

// A host asking for less in Scps0 is refused, not raised to this size.
constexpr uint32_t kMinPacketSize = 576;

// All four fields are big-endian; length counts the payload alone, without these 8 bytes.
std::vector<uint8_t> ackHeader(uint16_t status, uint16_t ackCode, uint16_t length, uint16_t requestId)
{
    std::vector<uint8_t> a(8);
    put16(a.data(), status);
    put16(a.data() + 2, ackCode);
    put16(a.data() + 4, length);
    put16(a.data() + 6, requestId);
    return a;
}

// WRITEREG_ACK and WRITEMEM_ACK: two reserved bytes and the index of the register or byte count reached.
std::vector<uint8_t> indexAck(uint16_t status, uint16_t ackCode, uint16_t index, uint16_t requestId)
{
    std::vector<uint8_t> a = ackHeader(status, ackCode, 4, requestId);
    a.resize(12, 0);
    put16(a.data() + 10, index);
    return a;
}

// For acknowledges whose payload is appended after the header was built: three registers make 20
// bytes in total, so the field becomes 12.
void setAckLength(std::vector<uint8_t>& ack)
{
    put16(ack.data() + 4, static_cast<uint16_t>(ack.size() - 8));
}

} // namespace

GvcpDevice::GvcpDevice(DeviceMemory& memory, DeviceHooks& hooks, Setup setup)
    : m_memory(memory), m_hooks(hooks), m_setup(setup)
{
}

uint32_t GvcpDevice::ccp() const
{
    return m_memory.reg(reg::Ccp);
}

bool GvcpDevice::mayRead(Endpoint source) const
{
    if (!m_primary || *m_primary == source)
        return true;
    return (ccp() & 0x1) == 0; // exclusive access shuts everybody else out
}

// Without a primary application nobody may write; the write to Ccp that takes control is let
// through by the callers.
bool GvcpDevice::mayWrite(Endpoint source) const
{
    return m_primary && *m_primary == source;
}

// The hook comes last, so it already finds the device without a holder and the three registers
// cleared.
void GvcpDevice::releasePrivilege()
{
    m_primary.reset();
    m_memory.setReg(reg::Ccp, 0);
    m_memory.setReg(reg::PrimaryApplicationPort, 0);
    m_memory.setReg(reg::PrimaryApplicationIp, 0);
    m_hooks.controlLost();
}

// The hook is called even if no application held control.
void GvcpDevice::dropPrivilege()
{
    releasePrivilege();
}

// Also used for a switchover, where the new owner simply replaces the old one and controlLost is
// not called. The heartbeat starts afresh with now.
void GvcpDevice::takeControl(uint32_t ccpValue, Endpoint owner, Clock::time_point now)
{
    m_primary = owner;
    m_lastPrimaryCommand = now;
    m_memory.setReg(reg::Ccp, ccpValue);
    m_memory.setReg(reg::PrimaryApplicationPort, owner.port);
    m_memory.setReg(reg::PrimaryApplicationIp, owner.ip);
}

std::optional<Clock::time_point> GvcpDevice::heartbeatDeadline() const
{
    if (!m_primary)
        return std::nullopt;
    if (m_memory.reg(reg::GvcpConfiguration) & 0x1)
        return std::nullopt; // heartbeat disabled by the application
    // The time-out is read at each call, so a newly written value counts from the last command at
    // once: a command at 10 s with a time-out of 3000 gives 13 s.
    return m_lastPrimaryCommand + std::chrono::milliseconds(m_memory.reg(reg::HeartbeatTimeout));
}

bool GvcpDevice::checkHeartbeat(Clock::time_point now)
{
    const auto deadline = heartbeatDeadline();
    // A check exactly at the deadline still leaves the host in control.
    if (!deadline || now <= *deadline)
        return false;
    ++m_heartbeatExpiries;
    releasePrivilege();
    return true;
}

void GvcpDevice::record(uint32_t address, const uint8_t* data, uint32_t length, uint16_t status, Endpoint source)
{
    // Rules waiting for a certain write are armed here. Only a successful write that starts at
    // their address counts, compared by its first word; get32 needs the 4 bytes.
    if (status == Success && length >= 4) {
        for (AckRule& r : m_rules) {
            if (r.afterAddress == address && r.afterValue == get32(data))
                r.afterAddress = AckRule::kAnyAddress; // armed from now on
        }
    }
    WriteRecord w;
    w.address = address;
    w.data.assign(data, data + length);
    w.status = status;
    w.sourceIp = source.ip;
    w.sourcePort = source.port;
    m_writes.push_back(std::move(w));
    // A long test may write a lot; keep the most recent writes only.
    if (m_writes.size() > 100000)
        m_writes.erase(m_writes.begin(), m_writes.begin() + 50000);
}

// Finds the first rule that fits and uses up one of its counts, even if the command is refused
// later on. The pointer leads into m_rules, so it holds only while that container is not changed.
const AckRule* GvcpDevice::matchRule(uint16_t command, const uint8_t* payload, uint16_t length)
{
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        AckRule& r = *it;
        // Passed over are rules that are used up, rules for another command (0 fits any) and rules
        // still waiting for the write that record() looks for.
        if (r.count == 0 || (r.command != 0 && r.command != command) || r.afterAddress != AckRule::kAnyAddress)
            continue;
        bool hit = r.address == AckRule::kAnyAddress;
        if (!hit) {
            if (command == ReadRegCmd) {
                // READREG carries bare 4-byte addresses, WRITEREG pairs of address and value,
                // hence the steps of 4 and 8. A rule fits if any address in the list is its own.
                for (uint16_t o = 0; o + 4 <= length && !hit; o += 4)
                    hit = get32(payload + o) == r.address;
            } else if (command == WriteRegCmd) {
                for (uint16_t o = 0; o + 8 <= length && !hit; o += 8)
                    hit = get32(payload + o) == r.address;
            } else if ((command == ReadMemCmd && length >= 8) || (command == WriteMemCmd && length >= 4)) {
                const uint32_t start = get32(payload);
                const uint32_t count = command == ReadMemCmd ? get16(payload + 6) : length - 4u;
                // The sum is 64 bits wide so that a block at the top of the address space doesn't
                // wrap to zero. A block of 8 bytes at 0xA000 covers a rule at 0xA004, but not one
                // at 0xA008.
                hit = r.address >= start && r.address < uint64_t(start) + count;
            }
        }
        if (!hit)
            continue;
        if (r.count > 0)
            --r.count;
        return &r;
    }
    return nullptr;
}

void GvcpDevice::remember(Endpoint source, uint16_t command, const GvcpReply& reply)
{
    // Keeps the cache at 257 senders at most. The entry that goes is the first in the container's
    // order, not necessarily the oldest.
    if (m_cache.size() > 256 && !m_cache.count(source))
        m_cache.erase(m_cache.begin());
    Cached& c = m_cache[source];
    c.requestId = reply.requestId;
    c.command = command;
    c.reply = reply;
    // A late or pending acknowledge is still to come; it counts as delivered once markDelivered()
    // is called for it.
    c.delivered = reply.delivery == GvcpReply::Delivery::Now || reply.delivery == GvcpReply::Delivery::None;
}

void GvcpDevice::markDelivered(Endpoint source, uint16_t requestId)
{
    auto it = m_cache.find(source);
    // If the sender has issued a newer command meanwhile, the entry belongs to that one and must
    // stay as it is.
    if (it != m_cache.end() && it->second.requestId == requestId)
        it->second.delivered = true;
}

// Extends the heartbeat without a command; for any source other than the primary application it
// does nothing.
void GvcpDevice::keepAlive(Endpoint source, Clock::time_point now)
{
    if (m_primary && *m_primary == source)
        m_lastPrimaryCommand = now;
}

std::vector<uint8_t> GvcpDevice::pendingAck(uint16_t requestId, uint16_t milliseconds)
{
    std::vector<uint8_t> a = ackHeader(Success, PendingAck, 4, requestId);
    a.resize(12, 0);
    put16(a.data() + 10, milliseconds);
    return a;
}

std::vector<uint8_t> GvcpDevice::discoveryAck(uint16_t requestId) const
{
    std::vector<uint8_t> a = ackHeader(Success, DiscoveryAck, 248, requestId);
    // Resizing fills with zeros, and the gaps between the fields below are left that way.
    a.resize(256, 0);
    uint8_t* p = a.data() + 8;
    put16(p + 0, m_setup.versionMajor);
    put16(p + 2, m_setup.versionMinor);
    put32(p + 4, m_memory.reg(reg::DeviceMode));
    put16(p + 10, static_cast<uint16_t>(m_memory.reg(reg::MacHigh)));
    put32(p + 12, m_memory.reg(reg::MacLow));
    put32(p + 16, m_memory.reg(reg::NetworkCapability));
    put32(p + 20, m_memory.reg(reg::NetworkConfiguration));
    put32(p + 36, m_memory.reg(reg::CurrentIp));
    put32(p + 52, m_memory.reg(reg::CurrentSubnetMask));
    put32(p + 68, m_memory.reg(reg::CurrentGateway));
    // Read without access checks, so a discovery is answered even while another host has exclusive
    // access.
    m_memory.readRaw(reg::ManufacturerName, p + 72, 32);
    m_memory.readRaw(reg::ModelName, p + 104, 32);
    m_memory.readRaw(reg::DeviceVersion, p + 136, 32);
    m_memory.readRaw(reg::ManufacturerInfo, p + 168, 48);
    m_memory.readRaw(reg::SerialNumber, p + 216, 16);
    m_memory.readRaw(reg::UserDefinedName, p + 232, 16);
    return a;
}

GvcpReply GvcpDevice::handle(const uint8_t* data, std::size_t length, Endpoint source, Clock::time_point now,
                             GvcpActions& actions)
{
    GvcpReply reply;
    if (length < 8 || data[0] != kGvcpKey)
        return reply; // not a GVCP command: dropped without answer
    const uint8_t flags = data[1];
    const uint16_t command = get16(data + 2);
    const uint16_t payloadLength = get16(data + 4);
    const uint16_t requestId = get16(data + 6);
    const bool ackRequired = flags & kFlagAckRequired;
    reply.requestId = requestId;
    ++m_commands;
    if (m_primary && *m_primary == source)
        m_lastPrimaryCommand = now; // every command of the primary application counts as a heartbeat

    // A retry of the previous command: answer as before, never execute twice.
    if (command != DiscoveryCmd && command != PacketResendCmd && requestId != 0) {
        // Both the request number and the command must agree, since only the latest acknowledged
        // command of each sender is kept.
        auto it = m_cache.find(source);
        if (it != m_cache.end() && it->second.requestId == requestId && it->second.command == command) {
            const Cached& c = it->second;
            GvcpReply again;
            again.requestId = requestId;
            // An acknowledge that has gone out is repeated byte for byte. While the work is
            // pending the host gets another PENDING_ACK, its time capped to the 16-bit field. In
            // other cases, such as a late acknowledge still on its way, the retry stays
            // unanswered.
            if (c.delivered && !c.reply.ack.empty()) {
                again.delivery = GvcpReply::Delivery::Now;
                again.ack = c.reply.ack;
            } else if (!c.delivered && c.reply.delivery == GvcpReply::Delivery::Pending) {
                again.delivery = GvcpReply::Delivery::Now;
                again.ack = pendingAck(requestId, static_cast<uint16_t>(std::min<uint32_t>(c.reply.pendingMs, 0xFFFF)));
            }
            return again;
        }
    }

    // In GVCP an acknowledge has its command's code plus one: READREG is 0x0080, its acknowledge
    // 0x0081.
    const uint16_t ackCode = static_cast<uint16_t>(command + 1);
    // From here on payloadLength bytes can be read without going past the datagram. One of 12
    // bytes carries at most 4 of payload, so a header that claims 8 is refused.
    if (payloadLength > length - 8 || (requestId == 0 && command != PacketResendCmd)) {
        if (ackRequired) {
            reply.delivery = GvcpReply::Delivery::Now;
            reply.ack = ackHeader(InvalidHeader, ackCode, 0, requestId);
        }
        return reply;
    }
    const uint8_t* payload = data + 8;

    const AckRule* rule = matchRule(command, payload, payloadLength);
    // Leaves before anything is executed or remembered, so a retry is treated as a new command and
    // meets the rules again.
    if (rule && rule->action == AckRule::Action::Ignore)
        return reply;

    uint32_t pendingMs = 0;
    bool answer = ackRequired;
    switch (command) {
    case DiscoveryCmd:
        ++m_discoveries;
        reply.ack = discoveryAck(requestId);
        break;
    case ForceIpCmd: {
        const uint16_t status = forceIp(payload, payloadLength, actions);
        // A value for use between forceIp() and this place only; it is never sent as a status.
        if (status == 0xFFFF)
            return GvcpReply{}; // addressed to another device
        reply.ack = ackHeader(status, ForceIpAck, 0, requestId);
        break;
    }
    case ReadRegCmd: {
        std::vector<uint8_t> values;
        const uint16_t status = readRegisters(payload, payloadLength, source, values);
        // Changes the value in the acknowledge only, the register keeps its own. One offset serves
        // both lists because addresses and values are 4 bytes each.
        if (rule && rule->action == AckRule::Action::Answer && status == Success) {
            for (uint16_t o = 0; o + 4 <= payloadLength && o + 4u <= values.size(); o += 4) {
                if (get32(payload + o) == rule->address)
                    put32(values.data() + o, rule->value);
            }
        }
        reply.ack = ackHeader(status, ReadRegAck, 0, requestId);
        reply.ack.insert(reply.ack.end(), values.begin(), values.end());
        setAckLength(reply.ack);
        break;
    }
    case WriteRegCmd: {
        uint16_t index = 0;
        const uint16_t status = writeRegisters(payload, payloadLength, source, now, actions, index, pendingMs);
        reply.ack = indexAck(status, WriteRegAck, index, requestId);
        break;
    }
    case ReadMemCmd: {
        std::vector<uint8_t> bytes;
        const uint16_t status = readMemory(payload, payloadLength, source, bytes);
        reply.ack = ackHeader(status, ReadMemAck, 0, requestId);
        reply.ack.resize(12, 0);
        // The acknowledge repeats the requested address before the data; a request too short to
        // hold one gets zeros there.
        if (payloadLength >= 4)
            std::memcpy(reply.ack.data() + 8, payload, 4);
        reply.ack.insert(reply.ack.end(), bytes.begin(), bytes.end());
        setAckLength(reply.ack);
        break;
    }
    case WriteMemCmd: {
        uint16_t index = 0;
        const uint16_t status = writeMemory(payload, payloadLength, source, now, actions, index, pendingMs);
        reply.ack = indexAck(status, WriteMemAck, index, requestId);
        break;
    }
    case PacketResendCmd:
        packetResend(payload, payloadLength, flags & kFlagExtendedIds, actions);
        return reply; // never acknowledged
    default:
        reply.ack = ackHeader(NotImplemented, ackCode, 0, requestId);
        break;
    }

    // The command has been carried out all the same, only the answer is left out. It is not
    // remembered either.
    if (!answer) {
        reply.delivery = GvcpReply::Delivery::None;
        reply.ack.clear();
    } else if (rule) {
        // A rule decides the delivery alone; the feature's own pending time is not used when one
        // fits.
        switch (rule->action) {
        case AckRule::Action::Drop:
            // The acknowledge stays in the reply although it isn't sent, because the cache needs
            // it for the retry.
            reply.delivery = GvcpReply::Delivery::None;
            break;
        case AckRule::Action::Late:
            reply.delivery = GvcpReply::Delivery::Late;
            reply.delayMs = rule->delayMs;
            break;
        case AckRule::Action::Pending:
            reply.delivery = GvcpReply::Delivery::Pending;
            reply.delayMs = rule->delayMs;
            reply.pendingMs = rule->pendingMs;
            break;
        case AckRule::Action::Stall:
        case AckRule::Action::StallAfter:
            reply.delivery = GvcpReply::Delivery::Now;
            reply.stallMs = rule->delayMs;
            reply.stallAfter = rule->action == AckRule::Action::StallAfter;
            break;
        // Not reached, since handle() has returned before; listed so that the switch covers this
        // action too.
        case AckRule::Action::Ignore:
            break;
        case AckRule::Action::Answer:
            reply.delivery = GvcpReply::Delivery::Now;
            break;
        }
    } else if (pendingMs > 0) {
        // The time is scaled unless the hooks report that work in real time has started: 2000 ms
        // at a scale of 0.1 become 200. It never falls below 1 ms, so the answer stays a pending
        // one.
        if (!m_hooks.realTimeWorkStarted())
            pendingMs = std::max<uint32_t>(1, static_cast<uint32_t>(pendingMs * m_setup.timeScale));
        reply.delivery = GvcpReply::Delivery::Pending;
        reply.delayMs = pendingMs;
        reply.pendingMs = pendingMs;
    } else {
        reply.delivery = GvcpReply::Delivery::Now;
    }
    // Discovery is left out here because the retry check above skips it as well.
    if (command != DiscoveryCmd && answer) {
        remember(source, command, reply);
        if (rule && rule->action == AckRule::Action::Drop)
            markDelivered(source, requestId); // the acknowledge was "lost": a retry gets it
    }
    return reply;
}

uint16_t GvcpDevice::readRegisters(const uint8_t* payload, uint16_t length, Endpoint source, std::vector<uint8_t>& out)
{
    if (length == 0 || length % 4 != 0 || length > kMaxGvcpPayload)
        return InvalidParameter;
    if (!mayRead(source))
        return AccessDenied;
    for (uint16_t o = 0; o < length; o += 4) {
        uint8_t value[4];
        // Comes before the read of the same register, so what the hook changes there is what the
        // host gets.
        m_hooks.beforeRead(get32(payload + o), 4);
        const uint16_t status = m_memory.hostRead(get32(payload + o), value, 4);
        if (status != Success)
            return status; // the values read so far go out with the error
        out.insert(out.end(), value, value + 4);
    }
    return Success;
}

uint16_t GvcpDevice::writeRegisters(const uint8_t* payload, uint16_t length, Endpoint source, Clock::time_point now,
                                    GvcpActions& actions, uint16_t& index, uint32_t& pendingMs)
{
    if (length == 0 || length % 8 != 0 || length > kMaxGvcpPayload)
        return InvalidParameter;
    // Stops at the first refusal and leaves earlier writes in place. With three pairs and the
    // second refused, index is 1 and the third is not tried.
    for (uint16_t o = 0; o < length; o += 8) {
        const uint32_t address = get32(payload + o);
        const uint32_t value = get32(payload + o + 4);
        const uint16_t status = writeRegister(address, value, source, now, actions, pendingMs);
        // Refused writes are recorded too, with their status.
        record(address, payload + o + 4, 4, status, source);
        if (status != Success)
            return status;
        ++index;
    }
    return Success;
}

uint16_t GvcpDevice::writeRegister(uint32_t address, uint32_t value, Endpoint source, Clock::time_point now,
                                   GvcpActions& actions, uint32_t& pendingMs)
{
    // Must come before the privilege check: a host without control gains it by this very write.
    if (address == reg::Ccp)
        return writeBootstrap(address, value, source, now, actions);
    if (!mayWrite(source))
        return AccessDenied;
    const uint16_t allowed = m_memory.checkHostWrite(address, 4);
    if (allowed != Success)
        return allowed;
    if (address < memmap::kBootstrapSize)
        return writeBootstrap(address, value, source, now, actions);

    uint8_t bytes[4];
    put32(bytes, value);
    // A feature longer than a register is complete with its last word; only then is it checked and taken.
    std::vector<const FeatureDef*> complete;
    for (const FeatureDef* f : featuresIn(address, 4)) {
        // For a 16-byte feature, the writes at offsets 0, 4 and 8 are only stored; the one at
        // offset 12 reaches its end and has the whole value checked.
        if (address + 4 >= f->address + f->length)
            complete.push_back(f);
    }
    return commitWrite(address, bytes, 4, complete, pendingMs);
}

// Each rule has a 4-byte register, so rule 3 is at kRuleBase + 12; a negative index means no such
// rule. The registers are read at each call, so the answer is good for this moment only.
uint16_t GvcpDevice::ruleAllowsWrite(const FeatureDef& f) const
{
    // Rule registers hold 1 where the condition holds.
    if (f.availableRule >= 0 && m_memory.reg(memmap::kRuleBase + 4 * f.availableRule) == 0)
        return AccessDenied; // not available now
    if (f.lockedRule >= 0 && m_memory.reg(memmap::kRuleBase + 4 * f.lockedRule) != 0)
        return AccessDenied; // read-only now
    return Success;
}

uint16_t GvcpDevice::commitWrite(uint32_t address, const uint8_t* data, uint32_t count,
                                 const std::vector<const FeatureDef*>& complete, uint32_t& pendingMs)
{
    // The rules of the moment first: a locked or unavailable feature keeps its value, even a part of it.
    for (const FeatureDef* f : featuresIn(address, count)) {
        const uint16_t status = ruleAllowsWrite(*f);
        if (status != Success)
            return status;
    }
    std::vector<uint8_t> old(count);
    m_memory.readRaw(address, old.data(), count);
    // Stored before it is checked, because validate() and checkWrite() look at the value in
    // memory. The old bytes are kept to undo this.
    m_memory.writeRaw(address, data, count);
    for (const FeatureDef* f : complete) {
        uint16_t status = m_memory.validate(*f);
        if (status == Success && f->type == FeatureType::Enumeration) {
            const int64_t v = m_memory.intValue(*f);
            for (uint32_t i = 0; i < f->entryCount; ++i) {
                const EnumEntryDef& e = f->entries[i];
                // Only the entry that was written matters; others may be unavailable without
                // spoiling the write.
                if (e.value == v && e.availableRule >= 0 && m_memory.reg(memmap::kRuleBase + 4 * e.availableRule) == 0)
                    status = InvalidParameter; // an entry the reader does not offer now
            }
        }
        if (status == Success)
            status = m_hooks.checkWrite(*f);
        if (status != Success) {
            // One refused feature takes back the whole block, including features that had passed.
            m_memory.writeRaw(address, old.data(), count);
            return status;
        }
    }
    // A loop of its own, so that no hook hears of a value that a later feature's refusal would
    // still take back.
    for (const FeatureDef* f : complete) {
        // The longest time counts, not the sum: features with 200 and 500 ms give 500.
        pendingMs = std::max(pendingMs, f->pendingMs);
        m_hooks.featureWritten(*f);
    }
    return Success;
}

// Writes a register that has a meaning of its own, storing only the bits the device keeps. Apart
// from Ccp, access must have been checked before.
uint16_t GvcpDevice::writeBootstrap(uint32_t address, uint32_t value, Endpoint source, Clock::time_point now,
                                    GvcpActions& actions)
{
    switch (address) {
    case reg::Ccp: {
        if (m_primary && *m_primary == source) {
            // The holder gives up control by clearing bits 0 and 1 together; other values just
            // change the kind of access.
            if ((value & 0x3) == 0) {
                releasePrivilege();
            } else {
                m_memory.setReg(reg::Ccp, value & 0x7);
            }
            return Success;
        }
        if (m_primary) {
            // Switchover: the holder allowed it and the key matches.
            const uint32_t current = ccp();
            // The upper 16 bits carry the key, which must equal the low half of the key register.
            // With key 0x1234 stored and bit 2 set in Ccp, writing 0x12340002 takes control and
            // leaves 2 in Ccp.
            if ((current & 0x4) && (value & 0x3) && (value >> 16) == (m_memory.reg(0x095C) & 0xFFFF)) {
                takeControl(value & 0x7, source, now);
                return Success;
            }
            return AccessDenied;
        }
        // Without bit 0 or 1 there is nothing to take, and the write succeeds without effect.
        if (value & 0x3)
            takeControl(value & 0x7, source, now);
        return Success;
    }
    // Writing 0x3 with a capability of 0x5 stores 0x5: bit 1 is not supported and drops out, bit 2
    // is added.
    case reg::NetworkConfiguration:
        // Link-local addressing is always on; the rest follows the capability.
        m_memory.setReg(address, (value & m_memory.reg(reg::NetworkCapability) & 0x3) | 0x4);
        return Success;
    case reg::HeartbeatTimeout:
        // A shorter time-out is raised, not refused: a host that writes 100 reads back 500.
        m_memory.setReg(address, std::max<uint32_t>(value, 500));
        return Success;
    case reg::TimestampControl:
        if (value & 0x1)
            m_hooks.resetTimestamp();
        // With both bits set the clock is reset first, so the latched value is the one after the
        // reset.
        if (value & 0x2) {
            // One reading fills both registers, so that the halves belong to the same moment.
            const uint64_t t = m_hooks.timestampTicks();
            m_memory.setReg(reg::TimestampValueHigh, static_cast<uint32_t>(t >> 32));
            m_memory.setReg(reg::TimestampValueLow, static_cast<uint32_t>(t));
        }
        return Success;
    case reg::GvcpConfiguration:
        // Only the bit that switches off the heartbeat is kept; heartbeatDeadline() reads it.
        m_memory.setReg(address, value & 0x1);
        return Success;
    case reg::GvspConfiguration:
        // Below major version 2 the write is accepted, but changes nothing.
        if (m_setup.versionMajor >= 2)
            m_memory.setReg(address, value & 0x40000000);
        return Success;
    case reg::Mcp:
        m_memory.setReg(address, value & 0xFFFF);
        return Success;
    case reg::Scp0:
        m_memory.setReg(address, value & 0xFFFF);
        return Success;
    case reg::Scps0: {
        uint32_t size = value & 0xFFFF;
        if (size < kMinPacketSize)
            return InvalidParameter;
        // Limited to the largest size of the setup and rounded down to a multiple of 4: 1502
        // becomes 1500 if the limit allows it.
        size = std::min(size, m_setup.maxPacketSize) & ~3u;
        // The top bit is a one-time request for a test packet. It goes to the caller through
        // actions and is not stored, so it reads back as 0.
        m_memory.setReg(address, (value & 0x40000000) | size);
        if (value & 0x80000000)
            actions.fireTestPacket = true;
        return Success;
    }
    case reg::Sccfg0:
        return Success; // no optional stream features to switch on
    default:
        m_memory.setReg(address, value);
        return Success;
    }
}

uint16_t GvcpDevice::readMemory(const uint8_t* payload, uint16_t length, Endpoint source, std::vector<uint8_t>& out)
{
    if (length < 8)
        return InvalidParameter;
    const uint32_t address = get32(payload);
    // The count is in the last two bytes of the 8; the two before it are not looked at.
    const uint16_t count = get16(payload + 6);
    if (address % 4 != 0 || count % 4 != 0)
        return BadAlignment;
    if (count == 0 || count > kMaxMemoryBlock)
        return InvalidParameter;
    if (!mayRead(source))
        return AccessDenied;
    out.resize(count);
    m_hooks.beforeRead(address, count);
    const uint16_t status = m_memory.hostRead(address, out.data(), count);
    // All or nothing, unlike readRegisters(), which sends the values it had read before the error.
    if (status != Success)
        out.clear();
    return status;
}

uint16_t GvcpDevice::writeMemory(const uint8_t* payload, uint16_t length, Endpoint source, Clock::time_point now,
                                 GvcpActions& actions, uint16_t& index, uint32_t& pendingMs)
{
    if (length < 8)
        return InvalidParameter;
    const uint32_t address = get32(payload);
    const uint32_t count = length - 4u;
    const uint8_t* data = payload + 4;
    if (address % 4 != 0 || count % 4 != 0)
        return BadAlignment;
    if (count > kMaxMemoryBlock)
        return InvalidParameter;
    // The exception lets a host take control with WRITEMEM, but only by a block that is exactly
    // the Ccp register.
    if (!mayWrite(source) && !(address == reg::Ccp && count == 4)) {
        record(address, data, count, AccessDenied, source);
        return AccessDenied;
    }
    uint16_t status = m_memory.checkHostWrite(address, count);
    if (status == Success && address < memmap::kBootstrapSize) {
        // Bootstrap registers keep their meaning, word by word.
        for (uint32_t o = 0; o < count && status == Success; o += 4) {
            // A refusal ends the block here but does not undo the words before it; index then
            // tells how many bytes were taken.
            status = writeBootstrap(address + o, get32(data + o), source, now, actions);
            if (status == Success)
                index = static_cast<uint16_t>(o + 4);
        }
    } else if (status == Success) {
        // Features are written as a whole or not at all, so index ends up as the full count or
        // stays 0.
        status = commitWrite(address, data, count, featuresIn(address, count), pendingMs);
        if (status == Success)
            index = static_cast<uint16_t>(count);
    }
    record(address, data, count, status, source);
    return status;
}

uint16_t GvcpDevice::forceIp(const uint8_t* payload, uint16_t length, GvcpActions& actions)
{
    // The last field read is the gateway at offset 52, which ends at byte 56.
    if (length < 56)
        return InvalidParameter;
    // The command is broadcast, so the MAC address in bytes 2 to 7 tells which device is meant.
    // This is checked before everything else, so that a command for another device draws no
    // answer.
    if (get16(payload + 2) != (m_memory.reg(reg::MacHigh) & 0xFFFF) || get32(payload + 4) != m_memory.reg(reg::MacLow))
        return 0xFFFF;
    if (m_primary)
        return AccessDenied; // an application holds the device; its address stays
    const uint32_t ip = get32(payload + 20);
    // Address 0 asks for the normal IP configuration to run again; mask and gateway are not read
    // then.
    if (ip == 0) {
        actions.restartIpConfiguration = true;
        return Success;
    }
    const uint32_t mask = get32(payload + 36);
    if (!usableHostAddress(ip, mask))
        return InvalidParameter; // broadcast, multicast or a subnet's own number: the reader keeps its address
    // The change is only noted for the caller; the address registers are not touched here.
    actions.forceIp = GvcpActions::AddressChange{ip, mask, get32(payload + 52)};
    return Success;
}

void GvcpDevice::packetResend(const uint8_t* payload, uint16_t length, bool extended, GvcpActions& actions)
{
    ResendRequest r;
    r.extendedIds = extended;
    // Extended IDs have 32-bit packet numbers and a 64-bit block ID at the end of a 20-byte
    // payload. The short form has a 16-bit block ID and 24-bit packet numbers, so their top byte
    // is masked off.
    if (extended) {
        if (length < 20)
            return;
        r.firstPacket = get32(payload + 4);
        r.lastPacket = get32(payload + 8);
        r.blockId = get64(payload + 12);
    } else {
        if (length < 12)
            return;
        r.blockId = get16(payload + 2);
        r.firstPacket = get32(payload + 4) & 0xFFFFFF;
        r.lastPacket = get32(payload + 8) & 0xFFFFFF;
    }
    // A reversed range is dropped silently, as this command has no acknowledge to report it. Equal
    // numbers ask for a single packet.
    if (r.lastPacket < r.firstPacket)
        return;
    actions.resends.push_back(r);
}

} // namespace vykreadersim
