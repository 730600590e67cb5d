// The reader's life: its registers and features at power-up, starting its threads and sockets, and stopping them.
#include "VirtualReaderImpl.h"

#include "ByteOrder.h"
#include "MemoryMap.h"
#include "Records.h"
#include "ResultChunks.h"
#include "Scene.h"

#include <netinet/in.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

namespace {

constexpr uint32_t kMaxPacketSize = 9000;
constexpr uint32_t kDescriptionTimeoutMs = 5000;

} // namespace

// Builds the reader without opening its sockets or starting its threads; start() does both. The
// memory is filled before the channels are created, because they and the capture plan work from
// its values. The hooks capture this, so the object must stay at its address while they exist.
VirtualReader::Impl::Impl(ReaderConfig config)
    : m_config(std::move(config)),
      m_gvcp(m_memory, *this,
             GvcpDevice::Setup{m_config.gevVersionMajor, m_config.gevVersionMinor, kMaxPacketSize, m_config.timeScale}),
      m_service(m_mutex, m_config.timeScale),
      m_logic(m_memory, m_service,
              ReaderLogic::Settings{m_config.rebootMs, 20, &m_failTune, &m_failDecodeTest, &m_failFocus}),
      m_gvsp(m_config.historyFrames, m_config.seed)
{
    m_mac = m_config.identity.mac;
    // The parse results are not looked at here; start() decides whether the address can be used.
    parseIp(m_config.ip, m_ip);
    parseIp(m_config.netmask, m_mask);
    parseIp(m_config.gateway, m_gateway);
    m_initialIp = m_ip;
    m_initialMask = m_mask;
    m_initialGateway = m_gateway;
    m_standalone = m_config.standalone;
    initialiseMemory();
    ReaderChannels::Options options;
    options.serialDevice = m_config.serialDevice;
    options.csvPort = m_config.csvPort;
    options.serialNumber = m_config.identity.serial;
    ReaderChannels::Hooks hooks;
    hooks.trigger = [this](const TriggerRequest& r) { return takeTrigger(r); };
    hooks.stop = [this] {
        m_capture.stopCommand();
        m_streamCv.notify_all();
    };
    m_channels = std::make_unique<ReaderChannels>(m_memory, m_service, options, hooks);
    m_clock = std::make_unique<ClockSync>(
        m_service, m_config.ntpPort,
        ClockSync::Hooks{[this] { return m_logic.clockMs(); }, [this](int64_t ms) { m_logic.setClockMs(ms); }});
    m_capture.configure(planChannels(m_memory, m_config.csvPort).capture);
}

VirtualReader::Impl::~Impl()
{
    stop();
}

// The order matters: fixed registers first, then the configured features, then the power-up
// values, and only then the logic's powerUp(). That last call snapshots the memory as the factory
// parameters, so anything set before it becomes part of them.
void VirtualReader::Impl::initialiseMemory()
{
    DeviceMemory& m = m_memory;
    const ReaderIdentity& id = m_config.identity;
    // Major version in the upper 16 bits, minor in the lower: 2.1 becomes 0x00020001.
    m.setReg(reg::Version, (uint32_t(m_config.gevVersionMajor) << 16) | m_config.gevVersionMinor);
    m.setReg(reg::DeviceMode, 0x80000001); // big-endian registers, UTF-8 strings
    // The first two octets of the MAC address go into the low half of MacHigh, the other four into
    // MacLow.
    m.setReg(reg::MacHigh, (uint32_t(m_mac[0]) << 8) | m_mac[1]);
    m.setReg(reg::MacLow, get32(m_mac.data() + 2));
    m.setReg(reg::NetworkCapability, 0x7);
    m.setReg(reg::NetworkConfiguration, 0x5);
    m.setReg(reg::CurrentIp, m_ip);
    m.setReg(reg::CurrentSubnetMask, m_mask);
    m.setReg(reg::CurrentGateway, m_gateway);
    m.setString(reg::ManufacturerName, 32, id.manufacturer);
    m.setString(reg::ModelName, 32, id.model);
    m.setString(reg::DeviceVersion, 32, deviceVersionText(id, id.firmware));
    m.setString(reg::ManufacturerInfo, 48, id.manufacturerInfo);
    // Cut to 15 characters so that a NUL still fits in the 16-byte field.
    m.setString(reg::SerialNumber, 16, id.serial.substr(0, 15));
    m.setString(reg::UserDefinedName, 16, id.userName.substr(0, 16)); // a full field has no terminating NUL
    char first[96], second[96];
    const bool zipFirst = m_config.firstUrl == XmlUrl::Zipped;
    // A replacement description has to be in place before the URLs are made, because they quote
    // descriptionSize().
    if (!m_config.firstUrlDescription.empty())
        m.serveDescription(zipFirst, m_config.firstUrlDescription);
    // The form is Local:name;address;size with both numbers in hexadecimal and no prefix, so a
    // file of 4096 bytes ends in ;1000. The second URL names whichever of the two files the first
    // does not.
    std::snprintf(first, sizeof first, "Local:%s;%x;%zx", zipFirst ? memmap::kZipFileName : memmap::kXmlFileName,
                  zipFirst ? memmap::kZipBase : memmap::kXmlBase, m.descriptionSize(zipFirst));
    std::snprintf(second, sizeof second, "Local:%s;%x;%zx", zipFirst ? memmap::kXmlFileName : memmap::kZipFileName,
                  zipFirst ? memmap::kXmlBase : memmap::kZipBase, m.descriptionSize(!zipFirst));
    m.setDescriptionUrls(first, second);
    m.setReg(reg::NumberOfInterfaces, 1);
    m.setReg(reg::PersistentIp, m_ip);
    m.setReg(reg::PersistentSubnetMask, m_mask);
    m.setReg(reg::PersistentGateway, m_gateway);
    m.setReg(reg::LinkSpeed, 1000);
    m.setReg(reg::NumberOfMessageChannels, 1);
    m.setReg(reg::NumberOfStreamChannels, 1);
    m.setReg(reg::NumberOfActiveLinks, 1);
    const bool gev2 = m_config.gevVersionMajor >= 2;
    m.setReg(reg::GvspCapability, 0x80000000 | (gev2 ? 0x40000000 : 0));
    m.setReg(reg::MessageChannelCapability, 0x80000000);
    m.setReg(reg::GvcpCapability, cap::UserDefinedName | cap::SerialNumber | cap::HeartbeatDisable | cap::LinkSpeed |
                                      cap::CcpApplicationPortIp | cap::TestData | cap::ExtendedStatusCodes |
                                      cap::PendingAck | cap::EventData | cap::Event | cap::PacketResend |
                                      cap::WriteMem | cap::Concatenation);
    // A configured timeout below 500 ms is raised to 500.
    m.setReg(reg::HeartbeatTimeout, std::max<uint32_t>(500, m_config.heartbeatTimeoutMs));
    m.setReg(reg::TimestampFrequencyHigh, 0);
    // One tick is a nanosecond, which has to agree with what timestampTicks() returns.
    m.setReg(reg::TimestampFrequencyLow, 1000000000);
    m.setReg(reg::PendingTimeout, kDescriptionTimeoutMs);
    // Extended ids need both the configuration switch and a major version of at least 2.
    m.setReg(reg::GvspConfiguration, gev2 && m_config.extendedIds ? 0x40000000 : 0);
    // sendMessage() reads this as the wait in milliseconds before an unacknowledged event is due
    // again, and Mcrc as the retry count stored with it.
    m.setReg(reg::Mctt, 300);
    m.setReg(reg::Mcrc, 2);
    m.setReg(reg::Scps0, 1500);

    if (fWidth)
        m.setIntValue(*fWidth, m_config.width);
    if (fHeight)
        m.setIntValue(*fHeight, m_config.height);
    if (fFrameRate)
        m.setFloatValue(*fFrameRate, m_config.frameRate);
    if (fResultingRate)
        m.setFloatValue(*fResultingRate, m_config.frameRate);
    if (const FeatureDef* f = findFeature("DeviceFirmwareVersion"))
        m.setStringValue(*f, id.firmware);
    if (fChunkMode)
        m_chunkMode = m.intValue(*fChunkMode) != 0;
    // A value that does not fit does not stop the loop. The first such message is kept, and
    // start() refuses to run with it.
    for (const auto& [name, value] : m_config.powerUp) {
        if (!setByText(name, value) && m_configError.empty())
            m_configError = "power-up value '" + value + "' for " + name + " is not one the reader takes";
    }
    // The power-up values may have changed the image size, so the payload is computed after them.
    updatePayloadSize();
    m_logic.powerUp();
    // Evaluated when the logic asks, not here, so it follows the Width and Height of that moment.
    // It unites the code types of every scene variant and leaves OCR results out.
    m_logic.setSceneCodeTypes([this] {
        std::set<uint64_t> types;
        const auto w = static_cast<uint32_t>(m_memory.intValue(*fWidth));
        const auto h = static_cast<uint32_t>(m_memory.intValue(*fHeight));
        for (int v = 0; v < kSceneVariants; ++v) {
            for (const DecodeResult& r : makeScene(w, h, v)->results) {
                if (r.codeType != kCodeTypeOcr)
                    types.insert(r.codeType);
            }
        }
        return types;
    });
    // Timed procedures change states() without a feature write, so featureWritten() alone would
    // leave the rules stale.
    m_service.setAfterStep([this] { refreshRules(); });
    refreshRules();
}

// Converts text by the feature's type and writes it only if it fits. False means the memory is
// unchanged: unknown name, unknown enumeration entry, malformed number, or a type that text cannot
// set, such as a command.
bool VirtualReader::Impl::setByText(const std::string& name, const std::string& value)
{
    const FeatureDef* f = findFeature(name);
    if (!f)
        return false;
    char* end = nullptr;
    switch (f->type) {
    case FeatureType::Enumeration:
        for (uint32_t i = 0; i < f->entryCount; ++i) {
            // Enumerations are given by entry name; the number behind the name is what gets
            // stored.
            if (value == f->entries[i].name) {
                m_memory.setIntValue(*f, f->entries[i].value);
                return true;
            }
        }
        return false;
    case FeatureType::Boolean:
        if (value != "0" && value != "1")
            return false;
        m_memory.setIntValue(*f, value == "1");
        return true;
    case FeatureType::Integer: {
        // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8. Characters left over after the
        // number refuse the value.
        const long long v = std::strtoll(value.c_str(), &end, 0);
        if (!end || *end || v < f->intMin || v > f->intMax)
            return false;
        m_memory.setIntValue(*f, v);
        return true;
    }
    case FeatureType::Float: {
        const double v = std::strtod(value.c_str(), &end);
        if (!end || *end)
            return false;
        m_memory.setFloatValue(*f, v);
        return true;
    }
    case FeatureType::String:
        // One byte is kept for the terminating NUL, so a field of 16 takes 15 characters.
        if (value.size() >= f->length)
            return false;
        m_memory.setStringValue(*f, value);
        return true;
    default:
        return false;
    }
}

// Nanoseconds since m_epoch, which holds a raw Clock tick count. The load is atomic, so callers
// need not hold m_mutex for it.
uint64_t VirtualReader::Impl::timestampTicks()
{
    const Clock::time_point epoch{Clock::duration(m_epoch.load())};
    return static_cast<uint64_t>(duration_cast<nanoseconds>(Clock::now() - epoch).count());
}

// Makes the event descriptor readable. Wakes that come before it is read add up in its counter and
// cost one wake-up. A write can only find the counter full when the descriptor is readable
// already, so its result does not matter.
void VirtualReader::Impl::wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        ssize_t r = write(m_wakeFd, &one, sizeof one);
        (void)r;
    }
}

// Opens the sockets, then starts the optional SSH side, and starts the threads last, so each
// earlier failure can return without a thread to join. Starting a running reader succeeds and
// changes nothing. The error pointer may be null.
bool VirtualReader::Impl::start(std::string* error)
{
    std::string why;
    // Each failure after this point closes the descriptors opened so far, so a later start()
    // begins from -1 again.
    auto fail = [&](const std::string& what) {
        closeAll();
        if (error)
            *error = what;
        return false;
    };
    if (m_running)
        return true;
    if (!m_configError.empty())
        return fail(m_configError);
    if (!usableHostAddress(m_ip, m_mask))
        return fail("no usable reader address: " + m_config.ip + "/" + m_config.netmask);
    if (!interfaceFor(m_ip, m_mask, m_if))
        return fail("no interface holds or reaches " + formatIp(m_ip));

    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Bound to the wildcard address, because a socket bound to one unicast address does not
    // receive broadcasts on Linux.
    m_bcastFd = openUdp(INADDR_ANY, kGvcpPort, true, true, true, why);
    if (m_bcastFd < 0)
        return fail(why);
    if (m_config.readerDiscovery) {
        for (int i = 0; i < 2; ++i) {
            m_discFd[i] = openUdp(INADDR_ANY, kDiscoveryPorts[i], true, true, true, why);
            if (m_discFd[i] < 0)
                return fail(why);
        }
    }
    if (!applyAddress(m_ip, m_mask, m_gateway, why))
        return fail(why);
    if (m_config.device.ssh) {
        // The constructor may throw; the exception becomes an ordinary start error here.
        try {
            ReaderDevice::Hooks hooks;
            hooks.reboot = [this] { beginReboot(); };
            hooks.project = [this](bool exporting, std::vector<uint8_t>& file) {
                return projectTransfer(exporting, file);
            };
            m_device = std::make_unique<ReaderDevice>(m_service, m_config, hooks);
        } catch (const std::exception& e) {
            return fail(std::string("the SSH side: ") + e.what());
        }
        if (!m_device->start(formatIp(m_ip), why))
            return fail("the SSH side: " + why);
    }
    {
        // The device has already been started at this point, so the channel settings are applied
        // under the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        applyChannels(); // power-up values may name servers to ask
        if (m_device) {
            m_device->watchRequests();
            m_device->setSoftwareRunning(m_softwareRunning);
        }
    }

    // Set before the threads exist, so none of them can begin while it is still false.
    m_running = true;
    m_service.start();
    m_control = std::thread([this] { controlLoop(); });
    m_stream = std::thread([this] { streamLoop(); });
    return true;
}

// Takes things down in the order of their dependencies: timed steps, channels and clock, the two
// threads, the uploader, the SSH side, and the sockets at the end. It may be called again, and the
// destructor does so.
void VirtualReader::Impl::stop()
{
    // The exchange lets one caller do the shutdown. Others, and readers that did not start fully,
    // only have descriptors to close.
    if (!m_running.exchange(false)) {
        closeAll();
        return;
    }
    m_service.stop(); // its steps may change the address; none runs after this
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channels->shutdown();
        m_clock->shutdown();
        // Notified under the lock, so the stream thread cannot miss it between testing its
        // condition and going to sleep.
        m_streamCv.notify_all();
    }
    wake();
    if (m_control.joinable())
        m_control.join();
    if (m_stream.joinable())
        m_stream.join();
    // The pointer is moved out under the lock but destroyed outside it, so a report that needs
    // m_mutex during destruction cannot deadlock.
    std::unique_ptr<FtpUploader> ftp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ftp = std::move(m_ftp);
    }
    ftp.reset(); // its last test reports without the lock held
    if (m_device) {
        m_device->stopWatching();
        m_device.reset(); // the server goes, with every session
    }
    // Closed after the joins: a descriptor closed earlier could be reused by the system while a
    // thread still worked with its number.
    closeAll();
}

// The value -1 marks a closed descriptor, which makes repeated calls harmless.
void VirtualReader::Impl::closeAll()
{
    for (int* fd :
         {&m_ctrlFd, &m_bcastFd, &m_msgFd, &m_streamFd, &m_discSendFd, &m_wakeFd, &m_discFd[0], &m_discFd[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

} // namespace vykreadersim
