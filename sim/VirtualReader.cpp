/*
 * Forwards the reader's public calls to Impl, which holds the device memory, the control and
 * stream sides and the channels. Device memory is read and written here under m_mutex, the lock
 * that the rule engine relies on as well. Feature setters look up the name, store the value and
 * then update what follows from it, such as payload size, channels or rule states. Calls that
 * change what a waiting thread depends on notify m_streamCv, and messages are built under the lock
 * but sent after it is released.
 */
#include "vykreadersim/VirtualReader.h"

#include "VirtualReaderImpl.h"

#include "ByteOrder.h"

#include <algorithm>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

// Reads the first four bytes of the written data; a shorter write gives 0, and bytes after the
// fourth are ignored.
uint32_t WriteRecord::value() const
{
    return data.size() >= 4 ? get32(data.data()) : 0;
}

VirtualReader::VirtualReader(ReaderConfig config) : m_impl(std::make_unique<Impl>(std::move(config)))
{
}

// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
VirtualReader::~VirtualReader() = default;

bool VirtualReader::start(std::string* error)
{
    return m_impl->start(error);
}

void VirtualReader::stop()
{
    m_impl->stop();
}

bool VirtualReader::running() const
{
    return m_impl->m_running;
}

const ReaderConfig& VirtualReader::config() const
{
    return m_impl->m_config;
}

std::string VirtualReader::ip() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return formatIp(m_impl->m_ip);
}

std::array<uint8_t, 6> VirtualReader::mac() const
{
    return m_impl->m_mac;
}

uint32_t VirtualReader::readRegister(uint32_t address) const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // Starts at zero so that a read which fills nothing gives 0.
    uint8_t b[4] = {0, 0, 0, 0};
    m_impl->m_memory.readRaw(address, b, 4);
    return get32(b);
}

// Stores straight into device memory without passing through m_gvcp, then re-evaluates the rules,
// since their conditions may read the value just changed.
void VirtualReader::writeRegister(uint32_t address, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_memory.setReg(address, value);
    m_impl->refreshRules();
}

std::vector<uint8_t> VirtualReader::readMemory(uint32_t address, uint32_t length) const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    std::vector<uint8_t> out(length);
    m_impl->m_memory.readRaw(address, out.data(), length);
    return out;
}

// Also serves booleans and enumerations, which are held as integers; an enumeration gives its
// numeric value, and featureEnum gives its name. On false, value is left as it was.
bool VirtualReader::featureInt(const std::string& name, int64_t& value) const
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type == FeatureType::Float || f->type == FeatureType::String)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    value = m_impl->m_memory.intValue(*f);
    return true;
}

bool VirtualReader::featureFloat(const std::string& name, double& value) const
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type != FeatureType::Float)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    value = m_impl->m_memory.floatValue(*f);
    return true;
}

bool VirtualReader::featureString(const std::string& name, std::string& value) const
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type != FeatureType::String)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    value = m_impl->m_memory.stringValue(*f);
    return true;
}

bool VirtualReader::featureEnum(const std::string& name, std::string& entry) const
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type != FeatureType::Enumeration)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    const int64_t v = m_impl->m_memory.intValue(*f);
    // Searches the table backwards from number to name. If two entries share a value, the first
    // one wins; a register value that matches no entry gives false and leaves the caller's string
    // alone.
    for (uint32_t i = 0; i < f->entryCount; ++i) {
        if (f->entries[i].value == v) {
            entry = f->entries[i].name;
            return true;
        }
    }
    return false;
}

// Accepts the same types as featureInt. The value is stored without a check against the feature's
// range or its lock state here, so a test can set up states of its own choice.
bool VirtualReader::setFeatureInt(const std::string& name, int64_t value)
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type == FeatureType::Float || f->type == FeatureType::String)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_memory.setIntValue(*f, value);
    // Comparing pointers is enough, as a feature is identified by its table entry. The payload
    // size depends on width and height, so it has to follow either of them.
    if (f == m_impl->fWidth || f == m_impl->fHeight)
        m_impl->updatePayloadSize();
    m_impl->applyChannels();
    m_impl->refreshRules();
    return true;
}

bool VirtualReader::setFeatureFloat(const std::string& name, double value)
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type != FeatureType::Float)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_memory.setFloatValue(*f, value);
    m_impl->applyChannels();
    return true;
}

bool VirtualReader::setFeatureString(const std::string& name, const std::string& value)
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type != FeatureType::String)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_memory.setStringValue(*f, value);
    m_impl->applyChannels();
    return true;
}

bool VirtualReader::setFeatureEnum(const std::string& name, const std::string& entry)
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type != FeatureType::Enumeration)
        return false;
    // The name is looked up before the mutex is taken, because the table does not change. An
    // unknown entry returns false with memory, channels and rules untouched.
    for (uint32_t i = 0; i < f->entryCount; ++i) {
        if (entry == f->entries[i].name) {
            std::lock_guard<std::mutex> lock(m_impl->m_mutex);
            m_impl->m_memory.setIntValue(*f, f->entries[i].value);
            m_impl->applyChannels();
            m_impl->refreshRules();
            return true;
        }
    }
    return false;
}

// Gives 0 for an unknown name, so a caller has to treat 0 as "not found" before using it with
// readRegister.
uint32_t VirtualReader::featureAddress(const std::string& name) const
{
    const FeatureDef* f = findFeature(name);
    return f ? f->address : 0;
}

std::string VirtualReader::genicamXml()
{
    return std::string(readerXml());
}

std::string VirtualReader::genicamZip()
{
    return std::string(readerZip());
}

void VirtualReader::setFailure(Failure failure, bool on)
{
    switch (failure) {
    case Failure::AutoTune:
        m_impl->m_failTune = on;
        break;
    case Failure::DecodeTest:
        m_impl->m_failDecodeTest = on;
        break;
    case Failure::AutoFocus:
        m_impl->m_failFocus = on;
        break;
    }
}

void VirtualReader::pauseProcedures(bool paused)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_service.setPaused(paused);
}

bool VirtualReader::rebooting() const
{
    return m_impl->m_rebooting;
}

// The channels and the clock run only while the reader is both plugged in and not rebooting, so
// plugging it in during a reboot does not start them here. The notify wakes threads waiting on
// m_streamCv so that they see the new state.
void VirtualReader::setUnplugged(bool unplugged)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_unplugged = unplugged;
    m_impl->m_channels->setActive(!unplugged && !m_impl->m_rebooting);
    m_impl->m_clock->setActive(!unplugged && !m_impl->m_rebooting);
    m_impl->m_streamCv.notify_all();
}

void VirtualReader::addAckRule(const AckRule& rule)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_gvcp.addRule(rule);
}

void VirtualReader::clearAckRules()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_gvcp.clearRules();
}

void VirtualReader::dropPrivilege()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_gvcp.dropPrivilege();
}

// Plays another application that holds the reader. The present holder is dropped first in every
// case; the low two bits of the value ask for exclusive (1) or control (2) access, so with 0 the
// call just leaves the reader free.
void VirtualReader::takeControl(uint32_t ccpValue)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_gvcp.dropPrivilege();
    if (ccpValue & 0x3) {
        // A heartbeat far in the future: the other application never goes silent.
        m_impl->m_gvcp.takeControl(ccpValue, Endpoint{0x00000001, 1}, Clock::now() + hours(24 * 365));
    }
}

bool VirtualReader::setAddress(const std::string& ip, const std::string& netmask, const std::string& gateway,
                               std::string* error)
{
    uint32_t a = 0, m = 0, g = 0;
    std::string why = "not a dotted IPv4 address";
    // The more exact reason is chosen only if address and mask both parse but do not fit together.
    // An unreadable gateway beside a usable address keeps the general text.
    if (parseIp(ip, a) && parseIp(netmask, m) && !usableHostAddress(a, m))
        why = "not an address a reader can take: " + ip + "/" + netmask;
    // The order matters: applyAddress comes last and runs only when all three texts have parsed
    // and the address is usable, so bad input changes nothing. It is given why for its own reason.
    if (!parseIp(ip, a) || !parseIp(netmask, m) || !parseIp(gateway, g) || !usableHostAddress(a, m) ||
        !m_impl->applyAddress(a, m, g, why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool VirtualReader::sendEvent(uint16_t eventId, const EventOptions& options)
{
    std::vector<uint8_t> bytes;
    {
        // The lock covers only the building of the datagram. sendMessage runs after the block has
        // released it, so other calls are not held up while the message goes out.
        std::lock_guard<std::mutex> lock(m_impl->m_mutex);
        bytes = m_impl->eventDatagram(EventCmd, eventId, {}, options);
    }
    return m_impl->sendMessage(std::move(bytes), options.ackRequired);
}

bool VirtualReader::sendEventData(uint16_t eventId, const std::vector<uint8_t>& data, const EventOptions& options)
{
    // Keeps 16 bytes of the payload, or 24 with extended IDs, for the fields that go with the
    // data. Data of exactly the limit is sent; one byte more is refused before a datagram is
    // built.
    const std::size_t limit = kMaxGvcpPayload - (options.extendedIds ? 24 : 16);
    if (data.size() > limit)
        return false;
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(m_impl->m_mutex);
        bytes = m_impl->eventDatagram(EventDataCmd, eventId, data, options);
    }
    return m_impl->sendMessage(std::move(bytes), options.ackRequired);
}

bool VirtualReader::sendMessageRaw(const std::vector<uint8_t>& datagram)
{
    return m_impl->sendMessage(datagram, false);
}

void VirtualReader::setStreamFaults(const StreamFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_faults = faults;
}

// Writes the requested and the resulting rate alike, so a host reading either one sees the same
// number. Either feature may be absent from the table, hence the null checks.
void VirtualReader::setFrameRate(double framesPerSecond)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    if (m_impl->fFrameRate)
        m_impl->m_memory.setFloatValue(*m_impl->fFrameRate, framesPerSecond);
    if (m_impl->fResultingRate)
        m_impl->m_memory.setFloatValue(*m_impl->fResultingRate, framesPerSecond);
    m_impl->applyChannels();
}

void VirtualReader::setImageSize(uint32_t width, uint32_t height)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    if (m_impl->fWidth)
        m_impl->m_memory.setIntValue(*m_impl->fWidth, width);
    if (m_impl->fHeight)
        m_impl->m_memory.setIntValue(*m_impl->fHeight, height);
    // Called once after both values are stored, so the size is never worked out from a new width
    // and an old height.
    m_impl->updatePayloadSize();
}

void VirtualReader::setChunkMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_chunkMode = on;
    // The payload size is worked out again because the chunk mode is one of the things it depends
    // on.
    m_impl->updatePayloadSize();
}

void VirtualReader::setNextBlockId(uint64_t blockId)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_nextBlockId = blockId;
}

// Works only during acquisition; otherwise it returns false and no trigger is taken. In
// acquisition the result is that of takeTrigger.
bool VirtualReader::triggerFrame()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    if (!m_impl->m_acquiring)
        return false;
    return m_impl->takeTrigger(TriggerRequest{});
}

void VirtualReader::setStandalone(bool on)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_standalone = on;
    m_impl->m_streamCv.notify_all();
}

// Takes levels, not edges: the call is compared with the level stored by the last one, so passing
// true twice triggers once.
void VirtualReader::ioEdge(bool level)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    Impl& d = *m_impl;
    const bool rising = level && !d.m_ioLevel;
    const bool falling = !level && d.m_ioLevel;
    // Stored before the source is checked, so the level stays current while another source is
    // chosen. Otherwise a later switch to IOTrigger could meet a stale level and see an edge that
    // never happened.
    d.m_ioLevel = level;
    if (d.m_channels->plan().triggerSource != "IOTrigger")
        return;
    if (rising)
        d.takeTrigger(TriggerRequest{});
    else if (falling && featureBool(d.m_memory, "InputIOTriggerFollow"))
        d.m_capture.stopCommand(); // the hold follows the level
    d.m_streamCv.notify_all();
}

void VirtualReader::sensingEdge()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    Impl& d = *m_impl;
    if (d.m_channels->plan().triggerSource != "SensingTrigger")
        return;
    // The sensor ignores what it sees again within its wait period.
    const auto now = Clock::now();
    // The namespace is spelled out because the member featureInt would hide the free function. A
    // negative period counts as 0, which lets every edge through.
    const auto wait =
        milliseconds(std::max<int64_t>(0, vykreadersim::featureInt(d.m_memory, "TriggerSensingWaitPeriod")));
    // A default time point means no edge has been taken yet, so the first one passes. The period
    // runs from the last edge taken, not from ignored ones: with 500 ms, edges at 0, 300 and 600
    // ms trigger at 0 and 600.
    if (d.m_lastSensing != Clock::time_point{} && now - d.m_lastSensing < wait)
        return;
    d.m_lastSensing = now;
    d.takeTrigger(TriggerRequest{});
}

// Starts from the channels' own counters and adds those of the clock and the FTP side. Without an
// FTP side its three fields stay as the channels gave them.
ChannelStats VirtualReader::channelStats() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    ChannelStats s = m_impl->m_channels->stats();
    s.clockSyncs = m_impl->m_clock->syncs();
    if (m_impl->m_ftp) {
        s.ftpUploads = m_impl->m_ftp->uploads();
        s.ftpFailures = m_impl->m_ftp->failures();
        s.ftpDropped = m_impl->m_ftp->dropped();
    }
    return s;
}

std::string VirtualReader::sshPassword() const
{
    return m_impl->m_device ? m_impl->m_device->password() : std::string();
}

// Gives 0 when there is no device behind the reader; sshPassword and devicePath give an empty
// string then.
int VirtualReader::sshPort() const
{
    return m_impl->m_device ? m_impl->m_device->port() : 0;
}

std::string VirtualReader::devicePath(const std::string& path) const
{
    return m_impl->m_device ? m_impl->m_device->devicePath(path).string() : std::string();
}

void VirtualReader::setDeviceFailure(DeviceFailure failure, bool on)
{
    if (m_impl->m_device)
        m_impl->m_device->setFailure(failure, on);
}

void VirtualReader::setSoftwareRunning(bool running)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // The wish is recorded even if it can't be passed on now. During a reboot the device is left
    // alone, so that software does not appear to run on a reader that is still starting.
    m_impl->m_softwareRunning = running;
    if (m_impl->m_device && !m_impl->m_rebooting)
        m_impl->m_device->setSoftwareRunning(running);
}

uint32_t VirtualReader::triggerCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_capture.triggerCount();
}

bool VirtualReader::acquiring() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_acquiring;
}

std::vector<SentFrame> VirtualReader::recentFrames() const
{
    return m_impl->m_gvsp.history();
}

std::vector<WriteRecord> VirtualReader::writes() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_gvcp.writes();
}

void VirtualReader::clearWrites()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_gvcp.clearWrites();
}

// Looks through the whole record, so a write made before the call satisfies it at once; to wait
// for a new one, call clearWrites first. The mutex is released while waiting, which lets the write
// be recorded, and is held again for each check. Returns false if the time runs out without a
// match.
bool VirtualReader::waitForWrite(uint32_t address, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_writeCv.wait_for(lock, timeout, [&] {
        const auto& w = m_impl->m_gvcp.writes();
        return std::any_of(w.begin(), w.end(), [&](const WriteRecord& r) { return r.address == address; });
    });
}

std::vector<ResendRequest> VirtualReader::resendRequests() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_resendLog;
}

ReaderStats VirtualReader::stats() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    // Starts from a copy of m_stats and overwrites the fields whose counters are kept by the
    // stream and control sides, so those fields of m_stats itself do not reach the caller.
    ReaderStats s = m_impl->m_stats;
    s.packetsSent = m_impl->m_gvsp.packetsSent();
    s.packetsResent = m_impl->m_gvsp.packetsResent();
    s.packetsDropped = m_impl->m_gvsp.packetsDropped();
    s.heartbeatExpiries = m_impl->m_gvcp.heartbeatExpiries();
    return s;
}

uint32_t VirtualReader::ccp() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->m_gvcp.ccp();
}

// Gives 0 when nobody holds control, as primaryPort does. Each takes the lock on its own, so the
// holder may change between the two calls.
uint32_t VirtualReader::primaryIp() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    const auto p = m_impl->m_gvcp.primary();
    return p ? p->ip : 0;
}

uint16_t VirtualReader::primaryPort() const
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    const auto p = m_impl->m_gvcp.primary();
    return p ? p->port : 0;
}

} // namespace vykreadersim
