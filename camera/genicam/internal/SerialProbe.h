#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace VYKGENICAM {

// One camera answering on a serial port: eight zero-terminated texts of at most 255 bytes (longer ones are cut).
struct SerialProbeRecord {
    char portId[256];           // the port the camera answered on
    char protocolDeviceId[256]; // the driver's folder and file, "VYKMV", "GENCP02"
    char manufacturer[256];     // fields 2 to 7 of the probed device identifier
    char family[256];
    char model[256];
    char version[256];
    char serialNumber[256];
    char extra[256]; // empty when the identifier has six fields
};
static_assert(sizeof(SerialProbeRecord) == 2048, "SerialProbeRecord layout");

// Asks the camera on a port who it is (the protocol layer's probe); raises when nobody answers.
using SerialProber =
    std::function<std::string(const std::string& portId, const std::string& deviceIdTemplate, int64_t timeoutMs)>;

// Device identifiers longer than this are refused before they are matched.
constexpr size_t kMaxProbedDeviceId = 4096;

// One run over the serial ports: which to probe (not excluded, each COM number once), and the records of the
// cameras that answered.
class CSerialProbe {
public:
    // The friendly names of the system's port devices decide the exclusions (the maker's own serial devices).
    CSerialProbe(std::string deviceIdTemplate, std::vector<SerialProbeRecord>* results,
                 const std::vector<std::string>& friendlyNames);

    void Run(const std::vector<std::string>& portIds, const SerialProber& probe);
    // Turns an answer into a record, or writes the "ERR-->: " line to the stream when it has the wrong form.
    void RecordAnswer(const std::string& portId, const std::string& deviceId, std::ostream& errors);

private:
    std::string m_template;
    std::vector<SerialProbeRecord>* m_results;
    std::vector<std::regex> m_excluded;
    std::regex m_comNumber;
    std::set<int32_t> m_probedComNumbers;
    std::regex m_deviceId;
};

// The friendly names of the system's serial devices (the names of /dev/serial/by-id); Windows COM rules do not
// meet them.
std::vector<std::string> ListComFriendlyNames();
// The protocol layer's serial ports, kept once a call found any.
std::vector<std::string> ListSerialPortIds();
// Probes every port with the template; records appended in port order.
void ProbeSerialPorts(const std::string& deviceIdTemplate, std::vector<SerialProbeRecord>& results);

// The protocol layer's lists as the consumer exports them, each kept once a call found any.
std::vector<std::string> CachedCLProtocols();
std::vector<std::string> CachedCLSerials();

} // namespace VYKGENICAM
