#pragma once

// The inside of one virtual reader, shared by the units that each hold one of its concerns:
//   ReaderLifecycle.cpp          power-up registers and features, start and stop
//   ReaderFeatures.cpp           reactions to feature writes, rules, channels and triggers
//   ReaderAddressing.cpp         taking an address, going back to the configured one
//   ReaderControl.cpp            the control thread: GVCP, acknowledges, heartbeats, the test packet
//   ReaderDiscoveryRequests.cpp  the reader discovery's requests and answers
//   ReaderEvents.cpp             the message channel
//   ReaderReboot.cpp             reboots
//   ReaderStream.cpp             the stream thread
//   ReaderTransfers.cpp          FTP images and project files
//   VirtualReader.cpp            the public face
#include "CaptureControl.h"
#include "ClockSync.h"
#include "DeviceMemory.h"
#include "FtpUpload.h"
#include "GvcpDevice.h"
#include "GvspSender.h"
#include "NetAddress.h"
#include "ReaderChannels.h"
#include "ReaderDevice.h"
#include "ReaderLogic.h"
#include "ReaderService.h"
#include "ResultChunks.h"
#include "RuleEngine.h"
#include "UdpSocket.h"
#include "vykreadersim/GevProtocol.h"
#include "vykreadersim/VirtualReader.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vykreadersim {

inline constexpr uint16_t kDiscoveryPorts[2] = {5165, 55165};

class VirtualReader::Impl : public DeviceHooks {
public:
    explicit Impl(ReaderConfig config);
    ~Impl() override;

    bool start(std::string* error);
    void stop();

    // DeviceHooks
    void featureWritten(const FeatureDef& f) override;
    uint16_t checkWrite(const FeatureDef& f) override;
    void beforeRead(uint32_t address, uint32_t length) override { m_logic.beforeRead(address, length); }
    void controlLost() override;
    uint64_t timestampTicks() override;
    void resetTimestamp() override { m_epoch = Clock::now().time_since_epoch().count(); }
    bool realTimeWorkStarted() override { return m_startedJob != 0; }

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
        bool announced = false; // a PENDING_ACK told the sender to wait for it
    };
    std::vector<Deferred> m_deferred;
    // Jobs a command started that its acknowledge waits for (an FTP connection test).
    uint64_t m_nextJob = 1;
    uint64_t m_startedJob = 0;
    std::set<uint64_t> m_finishedJobs;
    uint64_t m_ftpTestJob = 0;              // the connection test at work (0: none)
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

} // namespace vykreadersim
