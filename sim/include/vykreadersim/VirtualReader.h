#pragma once

#include <qel/Export.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The virtual reader: one simulated code reader that speaks GigE Vision (GVCP on UDP 3956, GVSP, message
// channel) and the reader discovery protocol (UDP 5165/55165) on a local IPv4 address. Tests link it to get a
// device on loopback or inside their network namespace; the program vykreadersim runs many of them.
//
// Test-facing API in short (all calls are thread-safe; addresses and IPv4 values are in host byte order):
//   identity and addressing    ReaderConfig (serial, MAC, names, address), setAddress()
//   device memory              readRegister/writeRegister/readMemory, feature getters and setters by name
//   faults                     setUnplugged(), addAckRule() (drop, late, PENDING_ACK), dropPrivilege(),
//                              takeControl() (another application takes CCP), setFailure() (procedures)
//   message channel            sendEvent(), sendEventData(), sendMessageRaw() (garbage)
//   stream                     setStreamFaults() (loss, reordering, duplication per thousand packets),
//                              setFrameRate(), setImageSize(), triggerFrame(), recentFrames()
//   observation                writes() (writes received), clearWrites(), stats(), resendRequests()
//   behaviour                  ReaderConfig::timeScale (procedures run faster), pauseProcedures() (hold them
//                              between steps), setFailure(), rebooting(); presets by applyPreset() and
//                              ReaderConfig::powerUp (feature values at power-up)
//   trigger inputs, outputs    configured by the reader's features (trigger mode and source, TCP, UDP, RS-232 on
//                              ReaderConfig::serialDevice, CSV push, FTP upload, NTP); setStandalone() (runs
//                              without a host), ioEdge(), sensingEdge(), channelStats()
//   embedded system            ReaderConfig::device (sshd with the root login, device files and commands),
//                              sshPassword(), devicePath(), setDeviceFailure(), setSoftwareRunning()
namespace vykreadersim {

// By default the reader of the preset "barcode": an "E" serial and a model text of six parts, as the suite's tools
// expect of a real reader.
struct ReaderIdentity {
    std::string manufacturer = "VYK";
    std::string model = "LxD2-M05-12-LQ-K5-E";
    // The GigE Vision device version. Empty: the firmware version followed by "_" and the model's first two parts,
    // the name of the model's picture ("V1.2.3.20240101_LxD2-M05"), kept in step with the firmware after an update.
    std::string deviceVersion;
    std::string manufacturerInfo = "Virtual code reader";
    std::string serial = "E24M05000001";
    std::string userName; // user-defined name (DeviceUserID), at most 16 bytes (a full field has no NUL)
    std::array<uint8_t, 6> mac{0x02, 0x56, 0x59, 0x4B, 0x00, 0x01};
    // DeviceFirmwareVersion at power-up, also in the reader discovery answers.
    std::string firmware = "V1.2.3.20240101";
    std::string codeVersion = "1.2.3";
    std::string productType = "LxD2-M05-12-LQ-K5-E";
    std::string deviceType = "VYK-LxD2";
    std::string deviceFullType = "VYK-LxD2-M05-12-E";
    std::string chip = "SIM";
};

enum class XmlUrl { Zipped, Plain };

// The reader's embedded system as SSH reaches it (the batch updater, image import, project transfer).
struct DeviceSide {
    bool ssh = false;               // a real sshd on the reader's address with the root login (needs root)
    uint16_t sshPort = 22;          // 0: a free port
    std::string rootPassword;       // empty: a random one (VirtualReader::sshPassword tells it)
    std::string rootAuthorizedKeys; // public keys the root login also accepts (authorized_keys lines)
    std::string cpu = "rk3566";     // MachineConfiguration.xml
    std::string projectName;        // MachineConfiguration.xml (empty: the product type)
    std::string emmcSize = "7.3G";  // the size `df -h` shows for /dev/root
    bool realtimeKernel = false;    // /proc/version names a real-time kernel
};

// Firmware updates of the reader's hardware that a test can make fail.
enum class DeviceFailure { Mcu, Rv1106, Rk3566 };

struct ReaderConfig {
    ReaderIdentity identity;
    std::string ip = "127.0.0.1"; // the reader's address; must be local (127/8 always is)
    std::string netmask = "255.0.0.0";
    std::string gateway = "0.0.0.0";
    // Addresses that are not local yet (FORCEIP, discovery IP setting, startup) are added to the interface of
    // the reader's first address (needs CAP_NET_ADMIN; meant for test namespaces). Off: such a change fails.
    bool manageAddresses = false;
    uint16_t gevVersionMajor = 2; // 1: 16-bit block ids only, 36-byte headers
    uint16_t gevVersionMinor = 0;
    bool extendedIds = true;          // 64-bit block ids enabled at power-up (GigE Vision 2 only)
    XmlUrl firstUrl = XmlUrl::Zipped; // the second URL register names the other form
    // For tests of hostile descriptions: the bytes the first URL names in place of the reader's own (zipped when
    // the first URL names the zip).
    std::string firstUrlDescription;
    uint32_t width = 1280;
    uint32_t height = 1024;
    double frameRate = 10.0;
    uint32_t heartbeatTimeoutMs = 3000;
    uint32_t maxDecodeRecords = 8; // PayloadSize leaves room for this many decode records
    double linkMbps = 1000.0;      // stream pacing like a GigE link; 0 sends as fast as possible
    uint32_t historyFrames = 16;   // frames kept for packet resend
    uint64_t seed = 1;             // of the loss/reorder/duplicate dice
    bool readerDiscovery = true;   // answer on UDP 5165/55165
    std::string dhcpAddress;       // address a DHCP request yields (empty: keep the current one)
    // The reader's own procedures (auto focus, auto tune, decode test, group change, reboot) take this share of
    // their real durations: 0.05 runs them twenty times faster.
    double timeScale = 1.0;
    uint32_t rebootMs = 3000; // how long a reboot keeps the reader silent (scaled)
    // Power-up values by feature name (enumerations by entry name, numbers and booleans as text), over the feature
    // table's defaults: a preset's lens, lights and usage scenario.
    std::map<std::string, std::string> powerUp;
    // Trigger inputs and result outputs.
    bool standalone = false;  // runs (takes triggers, sends results) without a host acquiring
    std::string serialDevice; // the RS-232 port: a terminal device such as one end of a pty pair
    uint16_t csvPort = 1355;  // where the CSV push connects on CSVServerIP
    uint16_t ntpPort = 123;   // where the clock asks NTPServer
    DeviceSide device;
};

// Reader models to start: identity ("E" serial, a six-part model name) and power-up values (lens, light channels,
// model type, usage scenario). False for a name that is not one of readerPresets().
QEL_EXPORT std::vector<std::string> readerPresets();
QEL_EXPORT bool applyPreset(ReaderConfig& config, const std::string& name);
// The device version the reader reports with the given firmware version (see ReaderIdentity::deviceVersion).
QEL_EXPORT std::string deviceVersionText(const ReaderIdentity& identity, const std::string& firmware);

// Outcomes a test can force on the reader's procedures.
enum class Failure {
    AutoTune,   // auto tune ends with status 8
    DecodeTest, // the OCR decode test reports NG
    AutoFocus,  // auto focus ends with status 2 and the lens where it stopped
};

// What the reader does with the acknowledge of a matching command (fault injection).
struct AckRule {
    enum class Action {
        Drop,    // execute, never answer (the host's retry is answered from the acknowledge cache)
        Late,    // execute, answer after delayMs without announcing it
        Pending, // execute, answer PENDING_ACK(pendingMs) at once and the real acknowledge after delayMs
        Ignore,  // neither execute nor answer (the command is lost on the way)
        // execute, then answer nothing for delayMs, as a reader whose process is stopped: its acknowledge and
        // every command that came meanwhile are handled after that, in order of arrival
        Stall,
        StallAfter, // execute and answer, then answer nothing for delayMs (stopped right after answering)
        // a register read answered at once with `value` in place of what the register at `address` holds (a
        // device that misreports a register, its CCP for one)
        Answer,
    };
    uint16_t command = 0;           // GVCP command code; 0 = any
    uint32_t address = kAnyAddress; // register or memory address the command touches; kAnyAddress = any
    Action action = Action::Drop;
    uint32_t delayMs = 0;
    uint32_t pendingMs = 0;
    int count = -1;     // how many commands it applies to; -1 = until removed
    uint32_t value = 0; // what Answer answers
    // The rule applies only once the reader has taken a write of `afterValue` to the register `afterAddress`
    // (a fault that starts at a given step of an open); kAnyAddress = from the start.
    uint32_t afterAddress = kAnyAddress;
    uint32_t afterValue = 0;
    static constexpr uint32_t kAnyAddress = 0xFFFFFFFFu;
};

struct StreamFaults {
    uint32_t lossPerMille = 0;      // first transmissions dropped
    uint32_t reorderPerMille = 0;   // first transmissions swapped with the next packet
    uint32_t duplicatePerMille = 0; // first transmissions sent twice
};

struct WriteRecord {
    uint32_t address = 0;
    std::vector<uint8_t> data; // as written, big-endian register bytes
    uint16_t status = 0;       // what the reader answered
    uint32_t sourceIp = 0;
    uint16_t sourcePort = 0;
    uint32_t value() const; // the first 32-bit word, for register writes
};

struct ResendRequest {
    uint64_t blockId = 0;
    uint32_t firstPacket = 0;
    uint32_t lastPacket = 0;
    bool extendedIds = false;
};

struct DecodeResult {
    uint64_t codeType = 0; // 0 Code 39, 1 Code 128, 26 Data Matrix, 27 QR Code, 28 PDF417, 35 OCR text
    std::string text;
    std::array<std::array<float, 2>, 4> corners{}; // P0 bottom right, P1 bottom left, P2 top left, P3 top right
    float ppm = 0;                                 // pixels per module
    uint32_t roi = 1;                              // the ROI it was read in (0: no ROI, the whole image)
    bool worn = false;                             // a worn print: lower grades and score
};

struct SentFrame {
    uint64_t blockId = 0;
    uint64_t timestamp = 0; // device ticks (1 GHz)
    uint32_t width = 0, height = 0;
    uint16_t payloadType = 0;
    uint32_t dataPackets = 0;  // packets between leader and trailer
    uint32_t payloadBytes = 0; // image, or image and chunks with their trailers
    std::vector<DecodeResult> results;
    // The bytes that went out: the image (shared with the reader's scene), and for 0x4001 the chunk part after it.
    std::shared_ptr<const std::vector<uint8_t>> image;
    std::vector<uint8_t> chunkTail;
};

struct ReaderStats {
    uint64_t gvcpCommands = 0;
    uint64_t pendingAcks = 0; // PENDING_ACKs sent (each announcement counts)
    uint64_t discoveries = 0;
    uint64_t framesSent = 0;
    uint64_t packetsSent = 0;
    uint64_t packetsResent = 0;
    uint64_t packetsDropped = 0; // by the loss knob
    uint64_t eventsSent = 0;
    uint64_t eventAcks = 0;
    uint64_t heartbeatExpiries = 0;
    uint64_t readerDiscoveries = 0; // requests answered on 5165/55165
    uint64_t reboots = 0;
};

// What the trigger inputs and result outputs did.
struct ChannelStats {
    uint64_t triggers = 0;           // start commands, auto and sensing triggers received
    uint64_t triggersDropped = 0;    // ... that found the reader idle, busy in a hold or its queue full
    uint64_t stopCommands = 0;       // stop commands of a hold received
    uint64_t messagesSent = 0;       // result messages queued on a channel
    uint64_t messagesDropped = 0;    // ... that found a full send queue or no connection
    uint64_t connectionsRefused = 0; // clients beyond the limit of one port
    uint64_t connections = 0;        // connections open now (clients accepted, connections made)
    uint64_t connectAttempts = 0;    // connections the reader tried to make (retries included)
    uint64_t csvRows = 0;            // csvData elements queued
    uint64_t ftpUploads = 0;         // images stored on the FTP server
    uint64_t ftpFailures = 0;        // uploads that failed
    uint64_t ftpDropped = 0;         // images not uploaded (queue full, or after a failure); said in the log
    uint64_t clockSyncs = 0;         // NTP answers the clock took
};

struct EventOptions {
    uint16_t streamChannel = 0;
    uint64_t blockId = 0;
    bool extendedIds = false; // 24-byte event header with a 64-bit block id
    bool ackRequired = true;
};

class QEL_EXPORT VirtualReader {
public:
    explicit VirtualReader(ReaderConfig config = {});
    ~VirtualReader();
    VirtualReader(const VirtualReader&) = delete;
    VirtualReader& operator=(const VirtualReader&) = delete;

    // Binds the sockets and starts the threads. False with a reason when the address is not local, a port is
    // taken, etc.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const;

    const ReaderConfig& config() const;
    std::string ip() const; // current address, dotted
    std::array<uint8_t, 6> mac() const;

    // Device memory as the host sees it, without access checks or side effects (for assertions and set-up).
    uint32_t readRegister(uint32_t address) const;
    void writeRegister(uint32_t address, uint32_t value); // bootstrap or feature register, no side effects
    std::vector<uint8_t> readMemory(uint32_t address, uint32_t length) const;

    // Features by name (device-side: read-only features may be set; false for unknown names or wrong types).
    bool featureInt(const std::string& name, int64_t& value) const;
    bool featureFloat(const std::string& name, double& value) const;
    bool featureString(const std::string& name, std::string& value) const;
    bool featureEnum(const std::string& name, std::string& entry) const;
    bool setFeatureInt(const std::string& name, int64_t value);
    bool setFeatureFloat(const std::string& name, double value);
    bool setFeatureString(const std::string& name, const std::string& value);
    bool setFeatureEnum(const std::string& name, const std::string& entry);
    uint32_t featureAddress(const std::string& name) const; // 0 when unknown

    // The GenICam description this reader serves.
    static std::string genicamXml();
    static std::string genicamZip();

    // Faults.
    void setUnplugged(bool unplugged); // answers nothing, streams nothing
    void addAckRule(const AckRule& rule);
    void clearAckRules();
    void dropPrivilege();                // as if the heartbeat had expired
    void takeControl(uint32_t ccpValue); // another application (0.0.0.1) holds CCP with this value
    bool setAddress(const std::string& ip, const std::string& netmask, const std::string& gateway,
                    std::string* error = nullptr);
    void setFailure(Failure failure, bool on);
    // Holds the reader's procedures between their steps (a paused auto focus stays at status 1) until released.
    void pauseProcedures(bool paused);
    bool rebooting() const; // silent between a DeviceReboot and its return

    // Message channel (to the host and port in MCDA/MCP). False when the channel is closed.
    bool sendEvent(uint16_t eventId, const EventOptions& options = {});
    bool sendEventData(uint16_t eventId, const std::vector<uint8_t>& data, const EventOptions& options = {});
    bool sendMessageRaw(const std::vector<uint8_t>& datagram);

    // Stream.
    void setStreamFaults(const StreamFaults& faults);
    void setFrameRate(double framesPerSecond);
    void setImageSize(uint32_t width, uint32_t height);
    void setChunkMode(bool on);            // payload type 0x4001 with result chunks (on) or plain 0x0001
    void setNextBlockId(uint64_t blockId); // to test wrap-around of 16-bit block ids
    bool triggerFrame();                   // as a software trigger (TriggerMode On)
    bool acquiring() const;

    // Trigger inputs and result outputs.
    void setStandalone(bool on); // run without a host: triggers capture, results go out, nothing streams
    // The digital input (source IOTrigger): a rising edge triggers. With InputIOTriggerFollow a hold lasts while
    // the level stays high.
    void ioEdge(bool level);
    void sensingEdge(); // the sensing input (source SensingTrigger)
    ChannelStats channelStats() const;
    // Triggers taken so far (the trigger number of the last cycle).
    uint32_t triggerCount() const;

    // The embedded system over SSH (ReaderConfig::device.ssh).
    std::string sshPassword() const;
    int sshPort() const;
    // Host path of a file on the reader's system (empty without SSH).
    std::string devicePath(const std::string& path) const;
    void setDeviceFailure(DeviceFailure failure, bool on);
    // Whether the reader's software runs: while it does, the alive-check file changes.
    void setSoftwareRunning(bool running);
    std::vector<SentFrame> recentFrames() const; // frames still held for resend, oldest first

    // Observation.
    std::vector<WriteRecord> writes() const;
    void clearWrites();
    // Waits until a write to `address` has been received (counting those already recorded).
    bool waitForWrite(uint32_t address, std::chrono::milliseconds timeout) const;
    std::vector<ResendRequest> resendRequests() const;
    ReaderStats stats() const;
    uint32_t ccp() const;
    // The primary application's address and control port, 0 when nobody holds CCP.
    uint32_t primaryIp() const;
    uint16_t primaryPort() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Address helpers (host byte order).
QEL_EXPORT bool parseIp(const std::string& text, uint32_t& ip);
QEL_EXPORT std::string formatIp(uint32_t ip);

} // namespace vykreadersim
