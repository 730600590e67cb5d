#include "vykreadersim/VirtualReader.h"

#include "ByteOrder.h"
#include "CaptureControl.h"
#include "ClockSync.h"
#include "DeviceMemory.h"
#include "FtpUpload.h"
#include "GvcpDevice.h"
#include "GvspSender.h"
#include "LocalImages.h"
#include "MemoryMap.h"
#include "NetAddress.h"
#include "ProjectTransfer.h"
#include "ReaderChannels.h"
#include "ReaderDevice.h"
#include "ReaderDiscovery.h"
#include "ReaderLogic.h"
#include "ReaderService.h"
#include "Records.h"
#include "ResultChunks.h"
#include "RuleEngine.h"
#include "Scene.h"
#include "vykreadersim/GevProtocol.h"

#include <projectfile/ProjectFile.h>
#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

constexpr uint16_t kDiscoveryPorts[2] = {5165, 55165};
constexpr uint32_t kMaxPacketSize = 9000;
constexpr uint32_t kDescriptionTimeoutMs = 5000;

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// A UDP socket bound to ip:port (host order). -1 with `error` filled on failure.
int openUdp(uint32_t ip, uint16_t port, bool reuse, bool broadcast, bool pktinfo, std::string& error)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errnoText("socket");
        return -1;
    }
    const int one = 1;
    if (reuse)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (broadcast)
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (pktinfo)
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        const int saved = errno;
        error = errnoText(("binding " + formatIp(ip) + ":" + std::to_string(port)).c_str());
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

uint16_t localPort(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void sendTo(int fd, const std::vector<uint8_t>& bytes, Endpoint to)
{
    if (fd < 0 || bytes.empty())
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

struct Datagram {
    uint8_t data[9216];
    std::size_t length = 0;
    Endpoint source;
    uint32_t destination = 0; // host order, from IP_PKTINFO
    unsigned ifIndex = 0;
};

bool receive(int fd, Datagram& d)
{
    sockaddr_in from{};
    iovec iov{d.data, sizeof d.data};
    alignas(cmsghdr) char control[128];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT);
    if (n < 0)
        return false;
    d.length = static_cast<std::size_t>(n);
    d.source = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    d.destination = 0;
    d.ifIndex = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            d.destination = ntohl(info.ipi_addr.s_addr);
            d.ifIndex = static_cast<unsigned>(info.ipi_ifindex);
        }
    }
    return true;
}

// 16-bit Galois LFSR filling of a test packet (start 0xFFFF, taps 0x8016).
void lfsrFill(uint8_t* p, std::size_t n)
{
    uint16_t r = 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = static_cast<uint8_t>(r);
        const bool out = r & 1;
        r >>= 1;
        if (out)
            r ^= 0x8016;
    }
}

} // namespace

bool parseIp(const std::string& text, uint32_t& ip)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    ip = ntohl(a.s_addr);
    return true;
}

std::string formatIp(uint32_t ip)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    return buf;
}

uint32_t WriteRecord::value() const
{
    return data.size() >= 4 ? get32(data.data()) : 0;
}

class VirtualReader::Impl : public DeviceHooks {
public:
    explicit Impl(ReaderConfig config);
    ~Impl() override;

    bool start(std::string* error);
    void stop();

    // DeviceHooks
    void featureWritten(const FeatureDef& f) override;
    uint16_t checkWrite(const FeatureDef& f) override { return m_logic.checkWrite(f); }
    void beforeRead(uint32_t address, uint32_t length) override { m_logic.beforeRead(address, length); }
    void controlLost() override;
    uint64_t timestampTicks() override;
    void resetTimestamp() override { m_epoch = Clock::now().time_since_epoch().count(); }

    bool applyAddress(uint32_t ip, uint32_t mask, uint32_t gateway, std::string& error);
    void sshFollows(uint32_t ip); // without the lock
    void beginReboot();
    void endReboot();
    bool silent() const { return m_unplugged || m_rebooting; }
    bool sendMessage(std::vector<uint8_t> bytes, bool ackRequired);
    std::vector<uint8_t> eventDatagram(uint16_t command, uint16_t eventId, const std::vector<uint8_t>& data,
                                       const EventOptions& o);
    void updatePayloadSize();
    void wake();
    // The reader's states the rules see, and their re-evaluation (with the lock held).
    uint32_t states() const;
    void refreshRules();
    bool setByText(const std::string& name, const std::string& value); // a power-up value
    // The channels and the capture follow the features (with the lock held).
    void applyChannels();
    bool takeTrigger(const TriggerRequest& request);
    FtpUploader& ftp();
    std::string projectTransfer(bool exporting, std::vector<uint8_t>& file);
    void startFtpTest();
    void ftpFrame(const FrameTicket& ticket, uint32_t imageNumber, const std::shared_ptr<const Scene>& scene,
                  const std::vector<DecodeResult>& results, const RecordSettings& records);

    ReaderConfig m_config;
    std::string m_configError; // a configuration the reader cannot take: start() fails with it
    mutable std::mutex m_mutex;
    std::condition_variable m_streamCv;
    mutable std::condition_variable m_writeCv;
    DeviceMemory m_memory;
    RuleEngine m_rules;
    GvcpDevice m_gvcp;
    std::atomic<bool> m_failTune{false}, m_failDecodeTest{false}, m_failFocus{false};
    ReaderService m_service;
    ReaderLogic m_logic;
    GvspSender m_gvsp;

    uint32_t m_ip = 0, m_mask = 0, m_gateway = 0;
    uint32_t m_initialIp = 0, m_initialMask = 0, m_initialGateway = 0;
    InterfaceInfo m_if;
    std::array<uint8_t, 6> m_mac{};

    int m_ctrlFd = -1, m_bcastFd = -1, m_msgFd = -1, m_streamFd = -1, m_discSendFd = -1, m_wakeFd = -1;
    int m_discFd[2] = {-1, -1};

    std::thread m_control;
    std::thread m_stream;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_unplugged{false};
    std::atomic<bool> m_rebooting{false};

    struct Deferred {
        Clock::time_point due;
        Endpoint to;
        std::vector<uint8_t> bytes;
        uint16_t requestId;
        uint64_t job = 0;       // the acknowledge waits for this job of the reader's (0: none)
        uint32_t pendingMs = 0; // announced again while it waits
    };
    std::vector<Deferred> m_deferred;
    // Jobs a command started that its acknowledge waits for (an FTP connection test).
    uint64_t m_nextJob = 1;
    uint64_t m_startedJob = 0;
    std::set<uint64_t> m_finishedJobs;
    std::unique_ptr<FtpUploader> m_ftp;     // made when first needed
    std::unique_ptr<ReaderDevice> m_device; // the embedded system over SSH
    bool m_softwareRunning = true;
    uint64_t m_ftpIndex = 0;
    struct PendingEvent {
        Clock::time_point due;
        Endpoint to;
        std::vector<uint8_t> bytes;
        uint16_t requestId;
        uint32_t retriesLeft;
    };
    std::vector<PendingEvent> m_events;
    uint16_t m_eventRequestId = 0;

    bool m_acquiring = false;
    bool m_standalone = false;
    uint64_t m_framesLeft = 0; // 0: until stopped
    CaptureControl m_capture;
    std::unique_ptr<ReaderChannels> m_channels;
    std::unique_ptr<ClockSync> m_clock;
    bool m_ioLevel = false;
    Clock::time_point m_lastSensing{};
    uint64_t m_nextBlockId = 1;
    bool m_chunkMode = true;
    StreamFaults m_faults;
    DecodeCounters m_counters;
    uint32_t m_imageNumber = 0;
    std::atomic<Clock::rep> m_epoch{Clock::now().time_since_epoch().count()}; // read by the stream thread
    int m_dontFragment = -1;                                                  // what the stream socket was last set to

    ReaderStats m_stats;
    std::vector<ResendRequest> m_resendLog;

    // Features the reader reacts to.
    const FeatureDef* fWidth = findFeature("Width");
    const FeatureDef* fHeight = findFeature("Height");
    const FeatureDef* fPayloadSize = findFeature("PayloadSize");
    const FeatureDef* fAcqStart = findFeature("AcquisitionStart");
    const FeatureDef* fAcqStop = findFeature("AcquisitionStop");
    const FeatureDef* fAcqMode = findFeature("AcquisitionMode");
    const FeatureDef* fFrameCount = findFeature("AcquisitionFrameCount");
    const FeatureDef* fFrameRate = findFeature("AcquisitionFrameRate");
    const FeatureDef* fResultingRate = findFeature("ResultingFrameRate");
    const FeatureDef* fTriggerMode = findFeature("TriggerMode");
    const FeatureDef* fTriggerSoftware = findFeature("TriggerSoftware");
    const FeatureDef* fReaderTrigger = findFeature("InputSoftwareTrigger");
    const FeatureDef* fChunkMode = findFeature("ChunkModeActive");
    const FeatureDef* fResetStatistics = findFeature("ResetStatistics");

private:
    void initialiseMemory();
    void controlLoop();
    void streamLoop();
    void handleControl(int fd, bool broadcastSocket, Datagram& d);
    void handleDiscovery(uint16_t port, Datagram& d);
    void handleMessageAck(const Datagram& d);
    void deliver(const GvcpReply& reply, Endpoint to, Clock::time_point now, uint64_t job);
    void runTimers(Clock::time_point now);
    bool forMe(const Datagram& d) const;
    void sendTestPacket();
    void restartIpConfiguration();
    void closeAll();
};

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

void VirtualReader::Impl::initialiseMemory()
{
    DeviceMemory& m = m_memory;
    const ReaderIdentity& id = m_config.identity;
    m.setReg(reg::Version, (uint32_t(m_config.gevVersionMajor) << 16) | m_config.gevVersionMinor);
    m.setReg(reg::DeviceMode, 0x80000001); // big-endian registers, UTF-8 strings
    m.setReg(reg::MacHigh, (uint32_t(m_mac[0]) << 8) | m_mac[1]);
    m.setReg(reg::MacLow, get32(m_mac.data() + 2));
    m.setReg(reg::NetworkCapability, 0x7);
    m.setReg(reg::NetworkConfiguration, 0x5);
    m.setReg(reg::CurrentIp, m_ip);
    m.setReg(reg::CurrentSubnetMask, m_mask);
    m.setReg(reg::CurrentGateway, m_gateway);
    m.setString(reg::ManufacturerName, 32, id.manufacturer);
    m.setString(reg::ModelName, 32, id.model);
    m.setString(reg::DeviceVersion, 32, id.deviceVersion);
    m.setString(reg::ManufacturerInfo, 48, id.manufacturerInfo);
    m.setString(reg::SerialNumber, 16, id.serial.substr(0, 15));
    m.setString(reg::UserDefinedName, 16, id.userName.substr(0, 16)); // a full field has no terminating NUL
    char first[96], second[96];
    const bool zipFirst = m_config.firstUrl == XmlUrl::Zipped;
    std::snprintf(first, sizeof first, "Local:%s;%x;%zx", zipFirst ? memmap::kZipFileName : memmap::kXmlFileName,
                  zipFirst ? memmap::kZipBase : memmap::kXmlBase, zipFirst ? readerZip().size() : readerXml().size());
    std::snprintf(second, sizeof second, "Local:%s;%x;%zx", zipFirst ? memmap::kXmlFileName : memmap::kZipFileName,
                  zipFirst ? memmap::kXmlBase : memmap::kZipBase, zipFirst ? readerXml().size() : readerZip().size());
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
    m.setReg(reg::HeartbeatTimeout, std::max<uint32_t>(500, m_config.heartbeatTimeoutMs));
    m.setReg(reg::TimestampFrequencyHigh, 0);
    m.setReg(reg::TimestampFrequencyLow, 1000000000);
    m.setReg(reg::PendingTimeout, kDescriptionTimeoutMs);
    m.setReg(reg::GvspConfiguration, gev2 && m_config.extendedIds ? 0x40000000 : 0);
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
    for (const auto& [name, value] : m_config.powerUp) {
        if (!setByText(name, value) && m_configError.empty())
            m_configError = "power-up value '" + value + "' for " + name + " is not one the reader takes";
    }
    updatePayloadSize();
    m_logic.powerUp();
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
    m_service.setAfterStep([this] { refreshRules(); });
    refreshRules();
}

bool VirtualReader::Impl::setByText(const std::string& name, const std::string& value)
{
    const FeatureDef* f = findFeature(name);
    if (!f)
        return false;
    char* end = nullptr;
    switch (f->type) {
    case FeatureType::Enumeration:
        for (uint32_t i = 0; i < f->entryCount; ++i) {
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
        if (value.size() >= f->length)
            return false;
        m_memory.setStringValue(*f, value);
        return true;
    default:
        return false;
    }
}

uint32_t VirtualReader::Impl::states() const
{
    return (m_acquiring ? stateBit(ReaderState::Grabbing) : 0) | m_logic.states();
}

void VirtualReader::Impl::refreshRules()
{
    m_rules.update(m_memory, states());
}

void VirtualReader::Impl::updatePayloadSize()
{
    if (!fWidth || !fHeight || !fPayloadSize)
        return;
    const int64_t image = m_memory.intValue(*fWidth) * m_memory.intValue(*fHeight);
    m_memory.setIntValue(*fPayloadSize, image + (m_chunkMode ? chunkTailSize(m_config.maxDecodeRecords) : 0));
    if (fChunkMode)
        m_memory.setIntValue(*fChunkMode, m_chunkMode ? 1 : 0);
}

uint64_t VirtualReader::Impl::timestampTicks()
{
    const Clock::time_point epoch{Clock::duration(m_epoch.load())};
    return static_cast<uint64_t>(duration_cast<nanoseconds>(Clock::now() - epoch).count());
}

void VirtualReader::Impl::wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        ssize_t r = write(m_wakeFd, &one, sizeof one);
        (void)r;
    }
}

bool VirtualReader::Impl::start(std::string* error)
{
    std::string why;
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
        std::lock_guard<std::mutex> lock(m_mutex);
        applyChannels(); // power-up values may name servers to ask
        if (m_device) {
            m_device->watchRequests();
            m_device->setSoftwareRunning(m_softwareRunning);
        }
    }

    m_running = true;
    m_service.start();
    m_control = std::thread([this] { controlLoop(); });
    m_stream = std::thread([this] { streamLoop(); });
    return true;
}

void VirtualReader::Impl::stop()
{
    if (!m_running.exchange(false)) {
        closeAll();
        return;
    }
    m_service.stop(); // its steps may change the address; none runs after this
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channels->shutdown();
        m_clock->shutdown();
        m_streamCv.notify_all();
    }
    wake();
    if (m_control.joinable())
        m_control.join();
    if (m_stream.joinable())
        m_stream.join();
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
    closeAll();
}

void VirtualReader::Impl::closeAll()
{
    for (int* fd :
         {&m_ctrlFd, &m_bcastFd, &m_msgFd, &m_streamFd, &m_discSendFd, &m_wakeFd, &m_discFd[0], &m_discFd[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

bool VirtualReader::Impl::applyAddress(uint32_t ip, uint32_t mask, uint32_t gateway, std::string& error)
{
    int ctrl = openUdp(ip, kGvcpPort, true, true, false, error);
    if (ctrl < 0 && errno == EADDRNOTAVAIL && m_config.manageAddresses) {
        InterfaceInfo target = m_if;
        InterfaceInfo found;
        if (interfaceFor(ip, mask, found))
            target = found;
        if (target.index == 0 || !addInterfaceAddress(target.index, ip, mask, error))
            return false;
        ctrl = openUdp(ip, kGvcpPort, true, true, false, error);
    }
    if (ctrl < 0)
        return false;
    const int msg = openUdp(ip, 0, false, false, false, error);
    const int stream = openUdp(ip, 0, false, false, false, error);
    const int disc = openUdp(ip, 0, false, true, false, error);
    if (msg < 0 || stream < 0 || disc < 0) {
        for (int fd : {ctrl, msg, stream, disc}) {
            if (fd >= 0)
                close(fd);
        }
        return false;
    }
    // Stream sockets keep up with a fast sender.
    const int sendBuffer = 4 << 20;
    setsockopt(stream, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);

    std::lock_guard<std::mutex> lock(m_mutex);
    // The new sockets take over the numbers of the old ones: dup2 swaps them in one step, so a thread that took a
    // number a moment ago sends through the old socket or the new one, never through a closed or reused number,
    // and the old sockets go as soon as nobody uses them.
    const int fresh[4] = {ctrl, msg, stream, disc};
    int* held[4] = {&m_ctrlFd, &m_msgFd, &m_streamFd, &m_discSendFd};
    for (int i = 0; i < 4; ++i) {
        if (*held[i] < 0) {
            *held[i] = fresh[i];
        } else {
            dup2(fresh[i], *held[i]);
            close(fresh[i]);
        }
    }
    m_dontFragment = -1;
    m_ip = ip;
    m_mask = mask;
    m_gateway = gateway;
    InterfaceInfo now;
    if (interfaceFor(ip, mask, now))
        m_if = now;
    m_memory.setReg(reg::CurrentIp, ip);
    m_memory.setReg(reg::CurrentSubnetMask, mask);
    m_memory.setReg(reg::CurrentGateway, gateway);
    m_memory.setReg(reg::Mcsp, localPort(m_msgFd));
    m_memory.setReg(reg::Scsp0, localPort(m_streamFd));
    m_channels->setAddress(ip);
    m_clock->setAddress(ip);
    if (m_device)
        m_service.after(
            0, [this, ip] { sshFollows(ip); }, false); // the server moves on the service thread, without the lock
    wake();
    return true;
}

void VirtualReader::Impl::sshFollows(uint32_t ip)
{
    // A rebooting reader brings its server back at the end; a running one moves it (unless it moved on meanwhile).
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_device || m_rebooting || ip != m_ip)
            return;
    }
    std::string error;
    if (!m_device->moveTo(formatIp(ip), error))
        std::fprintf(stderr, "vykreadersim %s: sshd at %s: %s\n", m_config.identity.serial.c_str(),
                     formatIp(ip).c_str(), error.c_str());
}

void VirtualReader::Impl::restartIpConfiguration()
{
    uint32_t ip = m_initialIp, mask = m_initialMask, gateway = m_initialGateway;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t config = m_memory.reg(reg::NetworkConfiguration);
        uint32_t lease = 0;
        if ((config & 0x1) && m_memory.reg(reg::PersistentIp) != 0) {
            ip = m_memory.reg(reg::PersistentIp);
            mask = m_memory.reg(reg::PersistentSubnetMask);
            gateway = m_memory.reg(reg::PersistentGateway);
        } else if ((config & 0x2) && parseIp(m_config.dhcpAddress, lease) && lease != 0) {
            ip = lease;
        }
    }
    std::string error;
    if (!applyAddress(ip, mask, gateway, error))
        std::fprintf(stderr, "vykreadersim %s: restarting the IP configuration: %s\n", m_config.identity.serial.c_str(),
                     error.c_str());
}

bool VirtualReader::Impl::forMe(const Datagram& d) const
{
    // Broadcasts count when they arrived on the reader's own wire; unicasts when they name its address.
    if (d.destination == m_ip)
        return true;
    const bool broadcast = d.destination == 0xFFFFFFFF || d.destination == (m_ip | ~m_mask);
    return broadcast && (d.ifIndex == 0 || d.ifIndex == m_if.index);
}

void VirtualReader::Impl::controlLoop()
{
    Datagram d;
    while (m_running) {
        std::vector<pollfd> fds;
        int ctrl, bcast, msg, stream, disc0, disc1;
        Clock::time_point next = Clock::now() + milliseconds(500);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ctrl = m_ctrlFd;
            bcast = m_bcastFd;
            msg = m_msgFd;
            stream = m_streamFd;
            disc0 = m_discFd[0];
            disc1 = m_discFd[1];
            for (const Deferred& x : m_deferred)
                next = std::min(next, x.due);
            for (const PendingEvent& e : m_events)
                next = std::min(next, e.due);
            if (auto hb = m_gvcp.heartbeatDeadline())
                next = std::min(next, *hb + milliseconds(1));
        }
        for (int fd : {m_wakeFd, ctrl, bcast, msg, stream, disc0, disc1})
            fds.push_back({fd, POLLIN, 0});
        const auto wait = duration_cast<milliseconds>(next - Clock::now()).count();
        const int r = poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, wait) + 1));
        if (!m_running)
            break;
        if (r > 0) {
            if (fds[0].revents & POLLIN) {
                uint64_t v;
                ssize_t n = read(m_wakeFd, &v, sizeof v);
                (void)n;
            }
            for (int k = 0; k < 32 && (fds[1].revents & POLLIN) && receive(ctrl, d); ++k)
                handleControl(ctrl, false, d);
            for (int k = 0; k < 32 && (fds[2].revents & POLLIN) && receive(bcast, d); ++k)
                handleControl(ctrl, true, d);
            for (int k = 0; k < 32 && (fds[3].revents & POLLIN) && receive(msg, d); ++k)
                handleMessageAck(d);
            for (int k = 0; k < 32 && (fds[4].revents & POLLIN) && receive(stream, d); ++k) {
                // keep-alives of the host's stream socket: nothing to do
            }
            for (int i = 0; i < 2; ++i) {
                const int fd = i == 0 ? disc0 : disc1;
                for (int k = 0; k < 32 && (fds[5 + i].revents & POLLIN) && receive(fd, d); ++k)
                    handleDiscovery(kDiscoveryPorts[i], d);
            }
        }
        runTimers(Clock::now());
    }
}

void VirtualReader::Impl::runTimers(Clock::time_point now)
{
    std::vector<Deferred> due;
    std::vector<std::pair<Endpoint, std::vector<uint8_t>>> events;
    int ctrl, msg;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gvcp.checkHeartbeat(now);
        for (auto it = m_deferred.begin(); it != m_deferred.end();) {
            if (it->due > now) {
                ++it;
            } else if (it->job != 0 && !m_finishedJobs.count(it->job)) {
                // Still at work: the host is told to wait again, before its wait runs out.
                m_gvcp.keepAlive(it->to, now);
                const uint32_t wait = std::max<uint32_t>(2, it->pendingMs);
                due.push_back(
                    {now, it->to,
                     GvcpDevice::pendingAck(it->requestId, static_cast<uint16_t>(std::min<uint32_t>(wait, 0xFFFF))),
                     it->requestId});
                it->due = now + milliseconds(wait / 2);
                ++it;
            } else {
                m_finishedJobs.erase(it->job);
                m_gvcp.markDelivered(it->to, it->requestId);
                due.push_back(std::move(*it));
                it = m_deferred.erase(it);
            }
        }
        for (auto it = m_events.begin(); it != m_events.end();) {
            if (it->due > now) {
                ++it;
                continue;
            }
            if (it->retriesLeft == 0) {
                it = m_events.erase(it);
                continue;
            }
            --it->retriesLeft;
            it->due = now + milliseconds(std::max<uint32_t>(10, m_memory.reg(reg::Mctt)));
            events.emplace_back(it->to, it->bytes);
            ++it;
        }
        ctrl = m_ctrlFd;
        msg = m_msgFd;
    }
    if (silent())
        return;
    for (const Deferred& x : due)
        sendTo(ctrl, x.bytes, x.to);
    for (const auto& [to, bytes] : events)
        sendTo(msg, bytes, to);
}

void VirtualReader::Impl::deliver(const GvcpReply& reply, Endpoint to, Clock::time_point now, uint64_t job)
{
    switch (reply.delivery) {
    case GvcpReply::Delivery::None:
        return;
    case GvcpReply::Delivery::Now: {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_ctrlFd;
        }
        sendTo(fd, reply.ack, to);
        return;
    }
    case GvcpReply::Delivery::Pending: {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_ctrlFd;
            // An acknowledge that waits for a job is announced again before the host's wait runs out.
            const uint32_t first = job != 0 ? std::max<uint32_t>(1, reply.pendingMs / 2) : reply.delayMs;
            m_deferred.push_back({now + milliseconds(first), to, reply.ack, reply.requestId, job, reply.pendingMs});
        }
        sendTo(
            fd,
            GvcpDevice::pendingAck(reply.requestId, static_cast<uint16_t>(std::min<uint32_t>(reply.pendingMs, 0xFFFF))),
            to);
        return;
    }
    case GvcpReply::Delivery::Late: {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deferred.push_back({now + milliseconds(reply.delayMs), to, reply.ack, reply.requestId});
        return;
    }
    }
}

void VirtualReader::Impl::handleControl(int /*fd*/, bool broadcastSocket, Datagram& d)
{
    if (silent())
        return;
    const auto now = Clock::now();
    GvcpActions actions;
    GvcpReply reply;
    uint64_t job = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (broadcastSocket && !forMe(d))
            return;
        reply = m_gvcp.handle(d.data, d.length, d.source, now, actions);
        job = std::exchange(m_startedJob, 0);
        m_stats.gvcpCommands = m_gvcp.commands();
        m_stats.discoveries = m_gvcp.discoveries();
        m_writeCv.notify_all();
        m_streamCv.notify_all();
    }
    if (actions.forceIp) {
        std::string error;
        if (!applyAddress(actions.forceIp->ip, actions.forceIp->mask, actions.forceIp->gateway, error)) {
            std::fprintf(stderr, "vykreadersim %s: FORCEIP to %s: %s\n", m_config.identity.serial.c_str(),
                         formatIp(actions.forceIp->ip).c_str(), error.c_str());
            if (reply.ack.size() >= 2)
                put16(reply.ack.data(), Error);
        }
    }
    if (actions.restartIpConfiguration)
        restartIpConfiguration();
    if (actions.fireTestPacket)
        sendTestPacket();
    if (!actions.resends.empty()) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fd = m_streamFd;
            for (const ResendRequest& r : actions.resends) {
                if (m_resendLog.size() < 100000)
                    m_resendLog.push_back(r);
            }
        }
        for (const ResendRequest& r : actions.resends)
            m_gvsp.resend(fd, r);
    }
    deliver(reply, d.source, now, job);
}

void VirtualReader::Impl::beginReboot()
{
    // With the lock held, while the DeviceReboot write is handled: its acknowledge still leaves (deliver sends
    // whatever the reader's state), everything after it meets a silent reader.
    m_rebooting = true;
    ++m_stats.reboots;
    m_acquiring = false;
    m_capture.end();
    m_channels->setActive(false);
    m_clock->setActive(false);
    if (m_device) {
        m_device->setSoftwareRunning(false);
        m_service.after(
            0, [this] { m_device->stop(); }, false); // every session ends with the server
    }
    m_logic.rebootBegins();
    m_gvcp.dropPrivilege();
    m_deferred.clear();
    m_streamCv.notify_all();
    m_service.after(
        m_config.rebootMs, [this] { endReboot(); }, false);
}

void VirtualReader::Impl::endReboot()
{
    // Back at the persistent or DHCP address (or the one it started with), with a clean slate.
    restartIpConfiguration();
    std::string version;
    if (m_device) {
        std::string error;
        uint32_t ip;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ip = m_ip;
        }
        if (!m_device->start(formatIp(ip), error))
            std::fprintf(stderr, "vykreadersim %s: sshd after the reboot: %s\n", m_config.identity.serial.c_str(),
                         error.c_str());
        version = m_device->installedVersion();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A package installed before the reboot shows its version now.
    if (!version.empty())
        m_memory.setStringValue(*findFeature("DeviceFirmwareVersion"), version);
    if (m_device)
        m_device->setSoftwareRunning(m_softwareRunning);
    m_counters = DecodeCounters{};
    m_imageNumber = 0;
    m_capture.end();
    m_capture.resetCount();
    m_logic.rebootEnds();
    m_rebooting = false;
    m_channels->setActive(true);
    m_clock->setActive(true);
    applyChannels();
    refreshRules();
}

void VirtualReader::Impl::sendTestPacket()
{
    uint32_t dest, size, ip;
    uint16_t port;
    bool dontFragment;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dest = m_memory.reg(reg::Scda0);
        port = static_cast<uint16_t>(m_memory.reg(reg::Scp0));
        const uint32_t scps = m_memory.reg(reg::Scps0);
        size = scps & 0xFFFF;
        dontFragment = scps & 0x40000000;
        ip = m_ip;
    }
    if (dest == 0 || port == 0 || size <= kIpUdpHeader + kGvspHeaderStandard)
        return;
    std::string error;
    const int fd = openUdp(ip, 0, false, false, false, error);
    if (fd < 0)
        return;
    const int mode = dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
    setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &mode, sizeof mode);
    std::vector<uint8_t> packet(size - kIpUdpHeader, 0);
    lfsrFill(packet.data() + kGvspHeaderStandard, packet.size() - kGvspHeaderStandard);
    sendTo(fd, packet, {dest, port}); // too big for the path with do-not-fragment: lost, as on a wire
    close(fd);
}

void VirtualReader::Impl::handleMessageAck(const Datagram& d)
{
    if (silent() || d.length < 8)
        return;
    const uint16_t code = get16(d.data + 2);
    const uint16_t id = get16(d.data + 6);
    if (code != EventAck && code != EventDataAck)
        return; // keep-alives and anything else
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_events.begin(); it != m_events.end(); ++it) {
        if (it->requestId == id) {
            m_events.erase(it);
            ++m_stats.eventAcks;
            return;
        }
    }
}

void VirtualReader::Impl::handleDiscovery(uint16_t port, Datagram& d)
{
    if (silent())
        return;
    const std::string text(reinterpret_cast<const char*>(d.data), d.length);
    const DiscoveryRequest request = parseDiscoveryRequest(text);
    if (request.kind == DiscoveryRequest::Kind::None)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!forMe(d))
            return;
    }
    const bool ipChange = request.kind == DiscoveryRequest::Kind::IpConfigure ||
                          request.kind == DiscoveryRequest::Kind::IpConfigureDynamic;
    if (ipChange || request.kind == DiscoveryRequest::Kind::Dhcp) {
        uint32_t dest = 0;
        if (!parseIp(request.destination, dest) || dest != m_ip)
            return;
        if (!request.mac.empty() && !macMatches(request.mac, m_mac.data()))
            return;
    }
    bool refused = false;
    if (ipChange) {
        uint32_t ip = 0, mask = 0, gateway = 0;
        std::string error;
        if (!parseIp(request.ipv4, ip) || !parseIp(request.netmask, mask) || !parseIp(request.gateway, gateway) ||
            !usableHostAddress(ip, mask)) {
            refused = true; // broadcast, multicast, a subnet's own number or no address at all: nothing changes
        } else if (!applyAddress(ip, mask, gateway, error)) {
            std::fprintf(stderr, "vykreadersim %s: IP setting to %s: %s\n", m_config.identity.serial.c_str(),
                         request.ipv4.c_str(), error.c_str());
            refused = true;
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            const bool dynamic = request.kind == DiscoveryRequest::Kind::IpConfigureDynamic;
            m_memory.setReg(reg::NetworkConfiguration, (dynamic ? 0x2 : 0x1) | 0x4);
            m_memory.setReg(reg::PersistentIp, ip);
            m_memory.setReg(reg::PersistentSubnetMask, mask);
            m_memory.setReg(reg::PersistentGateway, gateway);
        }
    } else if (request.kind == DiscoveryRequest::Kind::Dhcp) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_memory.setReg(reg::NetworkConfiguration, (request.dhcp ? 0x2 : 0x1) | 0x4);
        }
        uint32_t lease = 0;
        if (request.dhcp && parseIp(m_config.dhcpAddress, lease) && lease != 0 && lease != m_ip) {
            std::string error;
            if (!applyAddress(lease, m_mask, m_gateway, error))
                std::fprintf(stderr, "vykreadersim %s: DHCP address %s: %s\n", m_config.identity.serial.c_str(),
                             m_config.dhcpAddress.c_str(), error.c_str());
        }
    }

    ReaderReport report;
    int sendFd;
    unsigned ifIndex;
    uint32_t ip;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const ReaderIdentity& id = m_config.identity;
        report.ipv4 = formatIp(m_ip);
        report.netmask = formatIp(m_mask);
        report.gateway = formatIp(m_gateway);
        report.mac = formatMac(m_mac.data());
        report.adapter = formatIp(d.source.ip);
        report.serial = m_memory.string(reg::SerialNumber, 16);
        report.alias = m_memory.string(reg::UserDefinedName, 16);
        report.maker = m_memory.string(reg::ManufacturerName, 32);
        report.productType = id.productType;
        report.deviceType = id.deviceType;
        report.deviceFullType = id.deviceFullType;
        report.firmware = featureText(m_memory, "DeviceFirmwareVersion");
        report.codeVersion = id.codeVersion;
        report.chip = id.chip;
        if (fWidth && fHeight) {
            report.imageWidth = static_cast<uint32_t>(m_memory.intValue(*fWidth));
            report.imageHeight = static_cast<uint32_t>(m_memory.intValue(*fHeight));
        }
        report.busy = m_gvcp.primary().has_value();
        report.dhcp = m_memory.reg(reg::NetworkConfiguration) & 0x2;
        report.refused = refused;
        ++m_stats.readerDiscoveries;
        sendFd = m_discSendFd;
        ifIndex = m_if.index;
        ip = m_ip;
    }
    const std::string answer = buildDiscoveryAnswer(report);
    qelplatform::sendToVia(sendFd, answer.data(), answer.size(), htonl(0xFFFFFFFF), static_cast<uint16_t>(port + 1),
                           ifIndex, htonl(ip));
}

void VirtualReader::Impl::featureWritten(const FeatureDef& f)
{
    m_logic.featureWritten(f);
    if (f.name == std::string_view("DeviceReboot"))
        beginReboot();
    if (f.name == std::string_view("FtpConnectTest"))
        startFtpTest();
    if (&f == fAcqStart) {
        m_logic.acquisitionStarted();
        m_acquiring = true;
        const int64_t mode = fAcqMode ? m_memory.intValue(*fAcqMode) : 0;
        m_framesLeft = mode == 1                  ? 1
                       : mode == 2 && fFrameCount ? static_cast<uint64_t>(m_memory.intValue(*fFrameCount))
                                                  : 0;
    } else if (&f == fAcqStop) {
        m_acquiring = false;
    } else if (&f == fTriggerSoftware || &f == fReaderTrigger) {
        takeTrigger(TriggerRequest{}); // a software trigger, whatever the input trigger source
    } else if (&f == fFrameRate) {
        if (fResultingRate)
            m_memory.setFloatValue(*fResultingRate, m_memory.floatValue(f));
    } else if (&f == fResetStatistics) {
        m_counters = DecodeCounters{};
    } else if (&f == fChunkMode) {
        m_chunkMode = m_memory.intValue(f) != 0;
        updatePayloadSize();
    }
    if (f.type == FeatureType::Command)
        m_memory.setIntValue(f, 0); // commands clear themselves
    applyChannels();
    refreshRules();
    m_streamCv.notify_all();
}

void VirtualReader::Impl::applyChannels()
{
    m_capture.configure(m_channels->update().capture);
    // NTPServer holds the address's first octet in its lowest byte.
    const uint32_t server = static_cast<uint32_t>(vykreadersim::featureInt(m_memory, "NTPServer"));
    m_clock->configure(__builtin_bswap32(server), static_cast<uint32_t>(std::max<int64_t>(
                                                      1, vykreadersim::featureInt(m_memory, "NTPCheckPeriod"))));
    m_streamCv.notify_all();
}

bool VirtualReader::Impl::takeTrigger(const TriggerRequest& request)
{
    if (silent() || !(m_acquiring || m_standalone))
        return false; // an idle reader takes no trigger
    const bool taken = m_capture.trigger(request, Clock::now(), m_logic.clockMs());
    m_streamCv.notify_all();
    return taken;
}

std::string VirtualReader::Impl::projectTransfer(bool exporting, std::vector<uint8_t>& file)
{
    std::string error;
    if (exporting) {
        const Project& p = m_logic.editProject();
        projectfile::ProjectFile f;
        f.manifest.name = p.name;
        f.manifest.model = m_config.identity.model;
        f.manifest.time = m_logic.clockSeconds();
        f.values = projectValues(p);
        file = projectfile::serialize(f);
        return file.empty() ? "error: the project cannot be packed" : "ok exported " + p.name;
    }
    projectfile::ProjectFile f;
    Project p;
    if (!projectfile::parse(file.data(), file.size(), f, error) ||
        !projectFromValues(f.values, f.manifest.name, p, error) || !m_logic.addProject(std::move(p), error))
        return "error: " + error;
    refreshRules();
    return "ok imported " + f.manifest.name;
}

FtpUploader& VirtualReader::Impl::ftp()
{
    if (!m_ftp)
        m_ftp = std::make_unique<FtpUploader>();
    return *m_ftp;
}

void VirtualReader::Impl::startFtpTest()
{
    // The acknowledge waits for a real login; the host is told to wait meanwhile (PENDING_ACK).
    const uint64_t job = m_nextJob++;
    m_startedJob = job;
    m_memory.setIntValue(*findFeature("FtpConnectTestResult"), 0);
    const int64_t port = vykreadersim::featureInt(m_memory, "FtpServerPort");
    ftp().test(featureText(m_memory, "FtpServerIp"), static_cast<uint16_t>(port), featureText(m_memory, "FtpUserName"),
               featureText(m_memory, "FtpPassword"), [this, job](bool ok) {
                   std::lock_guard<std::mutex> lock(m_mutex);
                   m_memory.setIntValue(*findFeature("FtpConnectTestResult"), ok ? 1 : 0);
                   m_finishedJobs.insert(job);
                   for (Deferred& d : m_deferred) {
                       if (d.job == job)
                           d.due = Clock::now();
                   }
                   wake();
               });
}

void VirtualReader::Impl::ftpFrame(const FrameTicket& ticket, uint32_t imageNumber,
                                   const std::shared_ptr<const Scene>& scene, const std::vector<DecodeResult>& results,
                                   const RecordSettings& records)
{
    if (!featureBool(m_memory, "FtpEnable"))
        return;
    const bool ok = !results.empty();
    if (!ticket.storeImage) {
        const std::string condition = featureEntry(m_memory, "FtpSendCondition");
        if ((condition == "OK" && !ok) || (condition == "NG" && ok))
            return;
        const std::string strategy = featureEntry(m_memory, "FtpImageStorageStrategy");
        const int64_t frame = ticket.frame;
        if (strategy == "SpecifiedFrame" && frame != vykreadersim::featureInt(m_memory, "FtpSpecifiedFrame"))
            return;
        if (strategy == "FrameRange" && (frame < vykreadersim::featureInt(m_memory, "FtpStartFrame") ||
                                         frame > vykreadersim::featureInt(m_memory, "FtpStopFrame")))
            return;
    }
    FtpImage im;
    im.server = featureText(m_memory, "FtpServerIp");
    im.port = static_cast<uint16_t>(vykreadersim::featureInt(m_memory, "FtpServerPort"));
    im.user = featureText(m_memory, "FtpUserName");
    im.password = featureText(m_memory, "FtpPassword");
    im.format = featureEntry(m_memory, "FtpImageFormat");
    im.quality = static_cast<int>(vykreadersim::featureInt(m_memory, "FtpImageQuality"));
    im.width = scene->width;
    im.height = scene->height;
    im.pixels = std::shared_ptr<const std::vector<uint8_t>>(scene, &scene->pixels);
    if (featureBool(m_memory, "ROIFrame")) {
        for (const auto& [slot, roi] : records.codeRois)
            im.rois.push_back(roi);
    }
    if (featureBool(m_memory, "Result"))
        im.results = results;
    if (featureBool(m_memory, "FtpDeviceID"))
        im.folders.push_back(safeComponent(m_config.identity.serial));
    if (featureBool(m_memory, "FtpGenerateTimestamp")) {
        // The trigger's time, yyyyMMddhhmmss.
        const std::string t = ftpTime(ticket.triggerTimeMs);
        im.folders.push_back(t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2) + t.substr(11, 2) + t.substr(14, 2) +
                             t.substr(17, 2));
    }
    if (featureBool(m_memory, "TriggerNumber"))
        im.folders.push_back(std::to_string(ticket.triggerNumber));
    FtpNameValues v;
    v.currentTimeMs = m_logic.clockMs();
    v.triggerTimeMs = ticket.triggerTimeMs;
    v.triggerCount = ticket.triggerNumber;
    v.incrementalIndex = m_ftpIndex++;
    v.frameNumber = imageNumber;
    v.parameterSet = records.groupNumber;
    v.ok = ok;
    if (ok) {
        v.codeString = results.front().text;
        v.codeType = codeTypeName(results.front().codeType);
    }
    const char* extension = im.format == "JPG" ? ".jpg" : im.format == "PNG" ? ".png" : ".bmp";
    im.name = ftpFileName(featureText(m_memory, "FtpImageNameRule"), v, extension);
    ftp().upload(std::move(im));
}

void VirtualReader::Impl::controlLost()
{
    m_acquiring = false;
    m_memory.setReg(reg::Scp0, 0);
    m_memory.setReg(reg::Mcp, 0);
    m_events.clear();
    refreshRules();
    m_streamCv.notify_all();
}

std::vector<uint8_t> VirtualReader::Impl::eventDatagram(uint16_t command, uint16_t eventId,
                                                        const std::vector<uint8_t>& data, const EventOptions& o)
{
    const std::size_t head = o.extendedIds ? 24 : 16;
    std::vector<uint8_t> b(8 + head + data.size(), 0);
    b[0] = kGvcpKey;
    b[1] = static_cast<uint8_t>((o.ackRequired ? kFlagAckRequired : 0) | (o.extendedIds ? kFlagExtendedIds : 0));
    put16(b.data() + 2, command);
    put16(b.data() + 4, static_cast<uint16_t>(head + data.size()));
    m_eventRequestId = static_cast<uint16_t>(m_eventRequestId == 0xFFFF ? 1 : m_eventRequestId + 1);
    put16(b.data() + 6, m_eventRequestId);
    uint8_t* p = b.data() + 8;
    put16(p + 2, eventId);
    put16(p + 4, o.streamChannel);
    const uint64_t ts = timestampTicks();
    if (o.extendedIds) {
        put64(p + 8, o.blockId);
        put64(p + 16, ts);
    } else {
        put16(p + 6, static_cast<uint16_t>(o.blockId));
        put64(p + 8, ts);
    }
    if (!data.empty())
        std::memcpy(p + head, data.data(), data.size());
    return b;
}

bool VirtualReader::Impl::sendMessage(std::vector<uint8_t> bytes, bool ackRequired)
{
    Endpoint to;
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        to = {m_memory.reg(reg::Mcda), static_cast<uint16_t>(m_memory.reg(reg::Mcp) & 0xFFFF)};
        if (to.ip == 0 || to.port == 0 || silent())
            return false;
        fd = m_msgFd;
        ++m_stats.eventsSent;
        if (ackRequired && bytes.size() >= 8) {
            m_events.push_back({Clock::now() + milliseconds(std::max<uint32_t>(10, m_memory.reg(reg::Mctt))), to, bytes,
                                get16(bytes.data() + 6), m_memory.reg(reg::Mcrc)});
        }
    }
    wake();
    sendTo(fd, bytes, to);
    return true;
}

void VirtualReader::Impl::streamLoop()
{
    std::vector<std::shared_ptr<const Scene>> scenes;
    std::vector<LocalImage> local; // the pictures of a local image source, loaded when production starts
    size_t localNext = 0;
    bool localLoaded = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool producing = false;
    while (m_running) {
        const uint32_t destIp = m_memory.reg(reg::Scda0);
        const uint16_t destPort = static_cast<uint16_t>(m_memory.reg(reg::Scp0) & 0xFFFF);
        // A host that acquires gets the frames; a reader that runs on its own takes them for its outputs only.
        const bool host = m_acquiring && destIp != 0 && destPort != 0;
        const bool produce = !silent() && (host || m_standalone);
        auto now = Clock::now();
        if (produce != producing) {
            producing = produce;
            localLoaded = false;
            if (producing)
                m_capture.begin(now);
            else
                m_capture.end();
        }
        if (!producing) {
            m_streamCv.wait_for(lock, milliseconds(100));
            continue;
        }
        // A local image source plays the pictures in the device's image folder, once.
        const bool localSource = m_device && featureEntry(m_memory, "DeviceImageSource") == "Local";
        if (localSource && !localLoaded) {
            const auto w = static_cast<uint32_t>(m_memory.intValue(*fWidth));
            const auto h = static_cast<uint32_t>(m_memory.intValue(*fHeight));
            lock.unlock();
            std::vector<LocalImage> images = loadLocalImages(m_device->localImageFiles(), w, h);
            lock.lock();
            local = std::move(images);
            localNext = 0;
            localLoaded = true;
            m_logic.setLocalImages(static_cast<uint32_t>(local.size()));
            refreshRules();
            continue;
        }
        if (localSource && localNext >= local.size()) {
            m_streamCv.wait_for(lock, milliseconds(100)); // the pictures are over (CaptureStopStatus says so)
            continue;
        }
        CaptureControl::Next next = m_capture.next(now, m_logic.clockMs());
        if (next.action == CaptureControl::Next::Action::Finish) {
            m_channels->output(next.report);
            continue;
        }
        if (next.action == CaptureControl::Next::Action::Wait) {
            // Bootstrap writes (the stream channel) announce nothing: look again now and then.
            m_streamCv.wait_until(lock, next.until ? std::min(*next.until, now + milliseconds(100))
                                                   : now + milliseconds(100));
            continue;
        }
        const FrameTicket ticket = next.ticket;

        // Snapshot the stream channel and the frame's content.
        StreamSetup setup;
        setup.destIp = destIp;
        setup.destPort = destPort;
        const uint32_t scps = m_memory.reg(reg::Scps0);
        setup.packetSize = std::max<uint32_t>(576, scps & 0xFFFF);
        setup.extendedIds = m_config.gevVersionMajor >= 2 && (m_memory.reg(reg::GvspConfiguration) & 0x40000000);
        setup.packetDelayNs = m_memory.reg(reg::Scpd0);
        setup.linkMbps = m_config.linkMbps;
        setup.faults = m_faults;
        const int fd = m_streamFd;
        const int dontFragment = (scps & 0x40000000) ? 1 : 0;
        const uint32_t width = fWidth ? static_cast<uint32_t>(m_memory.intValue(*fWidth)) : m_config.width;
        const uint32_t height = fHeight ? static_cast<uint32_t>(m_memory.intValue(*fHeight)) : m_config.height;
        const bool chunks = m_chunkMode;
        const uint32_t image = m_imageNumber++;
        std::shared_ptr<const Scene> picture;
        std::string imageName = "Image" + std::to_string(image + 1);
        if (localSource) {
            picture = local[localNext].scene;
            imageName = local[localNext].name;
            ++localNext;
        }
        uint64_t blockId = 0;
        if (host) {
            if (setup.extendedIds) {
                blockId = m_nextBlockId++;
            } else {
                if ((m_nextBlockId & 0xFFFF) == 0)
                    ++m_nextBlockId; // block id 0 is never used
                blockId = m_nextBlockId++ & 0xFFFF;
            }
            if (m_dontFragment != dontFragment) {
                const int mode = dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
                setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &mode, sizeof mode);
                m_dontFragment = dontFragment;
            }
            if (m_framesLeft > 0 && --m_framesLeft == 0) {
                m_acquiring = false; // single and multi frame acquisitions end by themselves
                refreshRules();
            }
        }
        const RecordSettings records = m_logic.recordSettings();
        lock.unlock();

        if (!picture) {
            if (scenes.empty() || scenes.front()->width != width || scenes.front()->height != height) {
                scenes.clear();
                for (int v = 0; v < kSceneVariants; ++v)
                    scenes.push_back(makeScene(width, height, v));
            }
            picture = scenes[image % kSceneVariants];
        }
        FrameContent content;
        content.blockId = blockId;
        content.timestamp = timestampTicks();
        content.scene = picture;
        content.payloadType = chunks ? kPayloadImageExtendedChunk : kPayloadImage;
        content.results = readScene(content.scene->results, records);
        const std::vector<DecodeResult> results = content.results;
        if (host && chunks) {
            CycleInfo cycle;
            cycle.triggerTimeMs = ticket.triggerTimeMs;
            cycle.imageNumber = image + 1;
            cycle.triggerNumber = ticket.triggerNumber;
            cycle.groupNumber = records.groupNumber;
            DecodeCounters counters;
            {
                std::lock_guard<std::mutex> relock(m_mutex);
                ++m_counters.decodeCount;
                if (content.results.empty())
                    ++m_counters.ngCount;
                else
                    ++m_counters.okCount;
                counters = m_counters;
            }
            content.tail =
                chunkTail(width * height, counters, cycle, content.results, m_config.maxDecodeRecords, records.grading);
        }
        if (host)
            m_gvsp.sendFrame(fd, setup, std::move(content));

        lock.lock();
        if (host)
            ++m_stats.framesSent;
        m_logic.frameSent();
        CycleReport details;
        details.groupNumber = records.groupNumber;
        details.codeRois = records.codeRois;
        details.captureMs = 4;
        details.detectMs = 3;
        details.algorithmMs = 8;
        details.imageName = imageName;
        ftpFrame(ticket, image + 1, picture, results, records);
        if (auto report = m_capture.frameDone(ticket, image + 1, results, details, Clock::now()))
            m_channels->output(*report);
    }
}

// ---- VirtualReader --------------------------------------------------------------------------------------------

VirtualReader::VirtualReader(ReaderConfig config) : m_impl(std::make_unique<Impl>(std::move(config)))
{
}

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
    uint8_t b[4] = {0, 0, 0, 0};
    m_impl->m_memory.readRaw(address, b, 4);
    return get32(b);
}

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
    for (uint32_t i = 0; i < f->entryCount; ++i) {
        if (f->entries[i].value == v) {
            entry = f->entries[i].name;
            return true;
        }
    }
    return false;
}

bool VirtualReader::setFeatureInt(const std::string& name, int64_t value)
{
    const FeatureDef* f = findFeature(name);
    if (!f || f->type == FeatureType::Float || f->type == FeatureType::String)
        return false;
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_memory.setIntValue(*f, value);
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
    if (parseIp(ip, a) && parseIp(netmask, m) && !usableHostAddress(a, m))
        why = "not an address a reader can take: " + ip + "/" + netmask;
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
        std::lock_guard<std::mutex> lock(m_impl->m_mutex);
        bytes = m_impl->eventDatagram(EventCmd, eventId, {}, options);
    }
    return m_impl->sendMessage(std::move(bytes), options.ackRequired);
}

bool VirtualReader::sendEventData(uint16_t eventId, const std::vector<uint8_t>& data, const EventOptions& options)
{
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
    m_impl->updatePayloadSize();
}

void VirtualReader::setChunkMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_chunkMode = on;
    m_impl->updatePayloadSize();
}

void VirtualReader::setNextBlockId(uint64_t blockId)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_nextBlockId = blockId;
}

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

void VirtualReader::ioEdge(bool level)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    Impl& d = *m_impl;
    const bool rising = level && !d.m_ioLevel;
    const bool falling = !level && d.m_ioLevel;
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
    const auto wait =
        milliseconds(std::max<int64_t>(0, vykreadersim::featureInt(d.m_memory, "TriggerSensingWaitPeriod")));
    if (d.m_lastSensing != Clock::time_point{} && now - d.m_lastSensing < wait)
        return;
    d.m_lastSensing = now;
    d.takeTrigger(TriggerRequest{});
}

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
