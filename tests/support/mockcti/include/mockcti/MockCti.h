#pragma once

// Test support around the mock GenTL producer MockGenTL.cti.
//
// A test installs copies of the mock under the names it needs (a copy named U3VTLVYK.cti, one containing "GEVTL",
// ...) into the folder the consumer library is loaded from, each with its JSON script beside it (<stem>.json). A
// loaded copy is steered through its control export: deliver frames and device events, change the listed devices
// and the injected faults, read registers and the log of the GenTL calls it answered.
//
// The script (every key optional):
//   "tlType": interface and device TL type text ("GEV", "U3V", "CL", "CXP", ...; default "Mock")
//   "systemXml", "systemUrl": the system module's description or URL
//   "interfaces": [{"id", "tlType", "devices": [device ids], "xml", "url"}] (default: one listing every device)
//   "devices": [{"id", "vendor", "model", "tlType", "displayName", "userName", "serial", "version",
//                "accessStatus", "timestampFrequency", "custom": {"1100": n, ...}, "texts": {"1203": "..."},
//                "gevRecord": {"ip", "vendor", "model", "version", "adapterIp", "adapterMask", "mac", "mask",
//                              "gateway", "adapterName", "serial", "userName", "status"},
//                "gevVersion": n (register 0, big-endian), "truncateId": bool,
//                "xml" / "xmlFile" / "zip" / "url" / "urlPrefix" / "padding" / "fileName": the remote device's
//                description,
//                "localXml" ... and "streamXml" ...: the same for the local device and the stream module,
//                "registers" / "localRegisters" / "streamRegisters": {"0x100": "hex bytes"},
//                "streams": n, "announceMin": n}]
//   "faults": [{"fn": GenTL function, "code": GC_ERROR, "arg": index/command/address, "nth": n, "count": n}]
//
// Control requests ({"cmd": ...}): "log", "clearLog", "logging" {on}, "faults" {faults, replace},
// "frame" {device, width, height, pixelFormat, bytes, sizeFilled, fill | data (hex) | ramp, incomplete,
//          payloadType, imageOffset, frameId, timestamp, chunks: [{id, offset, length}], containsChunks,
//          missing, resendRequests, resent, customCounts, nullBase, count},
// "auto" {device, on, frame, intervalUs}, "event" {device, module: device|remote|stream, type, data},
// "state" {device}, "read"/"write" {device, module, address, length | data}, "devices" {interface, ids},
// "gigeStatus" {ip, online}, "u3vStatus" {serial, online}.

#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mockcti {

// The built mock: "MockGenTL.cti", or its variants "MockGenTLNoEventFlush.cti" and "MockGenTLNoGCGetInfo.cti".
std::string builtProducer(const std::string& variant = "MockGenTL.cti");

// Copies the mock into folder/name and writes the script beside it.
void install(const std::filesystem::path& folder, const std::string& name, const Json::Value& script,
             const std::string& variant = "MockGenTL.cti");
// Removes every *.cti, *.json and DiscoveryCfg.ini of the folder.
void clearFolder(const std::filesystem::path& folder);

// A register description whose port node is "Device", with the given nodes.
std::string describe(const std::string& nodes);
// Nodes of a small camera (little-endian registers): Width 0x100, Height 0x104, PixelFormat 0x108 (Mono8,
// Mono12, Mono10p, BayerRG8, RGB8, YUV422_8), PayloadSize 0x10C (read-only), TLParamsLocked 0x110,
// AcquisitionStart 0x114 and AcquisitionStop 0x118 (commands writing 1), ExposureTime 0x120 and Gain 0x128
// (8-byte floats), DeviceUserID 0x140 (string, 16 bytes), all below the category Root.
extern const char* const kCameraNodes;
// Register values for the camera: width x height Mono8 with the matching payload size.
Json::Value cameraRegisters(uint32_t width, uint32_t height, uint32_t pixelFormat = 0x01080001,
                            uint32_t payloadSize = 0);
std::string hexLE32(uint32_t value);

// Steers one loaded copy (found by its path; nothing happens while it is not loaded).
class Control {
public:
    explicit Control(std::filesystem::path copy) : m_path(std::move(copy)) {}

    bool loaded() const;
    Json::Value request(const Json::Value& request) const;
    std::vector<std::string> calls() const;
    // The logged calls that start with the prefix, in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;
    void clearLog() const;
    // Frames delivered (0 when no buffer waits in the input pool or the stream does not run).
    int frame(Json::Value frame, const std::string& device = "") const;
    bool event(const std::string& hexData, const std::string& device = "", const std::string& module = "device",
               int type = 4) const;
    Json::Value state(const std::string& device = "") const;
    void addFault(const std::string& function, int code, int nth = 0, int count = -1) const;
    static std::string hex(const std::vector<uint8_t>& bytes);

private:
    std::filesystem::path m_path;
};

// The private folder the consumer library was loaded from (set up by consumerTestMain).
const std::filesystem::path& consumerFolder();

// Runs the program again (execv) with the consumer library (and the other libraries named) found through a
// symbolic link in a private temporary folder; returns -1 in the program so started (go on), else an exit code.
int runInConsumerFolder(int argc, char** argv, const std::vector<std::string>& libraries = {"libVykGeniCam.so"});

// Main of consumer test programs: runs the program again with the consumer library (and the other libraries
// named) found through a symbolic link in a private temporary folder, so that the folder's producers are the
// test's own; then runs the tests and removes the folder.
int consumerTestMain(int argc, char** argv, const std::vector<std::string>& libraries = {"libVykGeniCam.so"});

} // namespace mockcti
