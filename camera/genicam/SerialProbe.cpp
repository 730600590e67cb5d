/*
 * Probes serial ports for Camera Link cameras and turns each usable answer into a fixed-size
 * record. Port ids come from a process-wide cache; the constructor builds the exclusion patterns,
 * Run filters out excluded and repeated ports and probes the others in turn, and RecordAnswer
 * validates the reply before appending to the caller's vector. The results vector is held by
 * pointer, so it must outlive the probe object.
 */
#include "internal/SerialProbe.h"

#include "internal/CLRemote.h"

#include <genapi/CLPort.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace VYKGENICAM {

namespace {

// Given to each probe; ports are probed one after another, so four silent ones can take about two
// seconds.
constexpr int64_t kProbeTimeoutMs = 500;

void copyField(char (&field)[256], const std::string& text)
{
    // Leaves room for the terminator: a text of 300 characters is cut to 255.
    const size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A process-wide list asked of the protocol layer until an answer has entries; exceptions leave it as far as it
// was filled.
class CachedList {
public:
    explicit CachedList(void (*ask)(GenICam::gcstring_vector&)) : m_ask(ask) {}
    std::vector<std::string> Get()
    {
        // Held during the query as well, so simultaneous first callers wait for one answer instead
        // of each asking.
        std::lock_guard<std::mutex> lock(m_lock);
        // An empty answer is not kept, so the next call asks again; once there are entries, the
        // list stays fixed for the life of the process.
        if (m_items.empty()) {
            // Must come before the query, which depends on the protocol folder set here.
            UseConsumerFolderForCLProtocol();
            GenICam::gcstring_vector answer;
            try {
                m_ask(answer);
            } catch (const GenICam::GenericException&) {
            }
            m_items.assign(answer.begin(), answer.end());
        }
        return m_items;
    }

private:
    void (*m_ask)(GenICam::gcstring_vector&);
    std::mutex m_lock;
    std::vector<std::string> m_items;
};

CachedList& probePorts()
{
    static CachedList list(&CLProtocol::CCLPort::GetPortIDs);
    return list;
}

} // namespace

CSerialProbe::CSerialProbe(std::string deviceIdTemplate, std::vector<SerialProbeRecord>* results,
                           const std::vector<std::string>& friendlyNames)
    : m_template(std::move(deviceIdTemplate)), m_results(results)
{
    static const std::regex makerDevice(R"(^vyk.*\(com(\d+)\).*$)");
    for (std::string name : friendlyNames) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::smatch match;
        // A name such as "VYK Cam (COM5)" excludes COM5 and COM05, but not COM15, because only an
        // optional zero may stand between COM and the number.
        if (std::regex_match(name, match, makerDevice))
            m_excluded.emplace_back(".*COM0?" + match[1].str() + R"((\s?\D\s*)?$)");
    }
    m_excluded.emplace_back(R"(VYKMV#CL_GRABBER#SERIAL\d+.\d+)");
    m_comNumber = std::regex(R"(.*COM(\d+)(\s?\D\s*)?$)");
    m_deviceId = std::regex("([^#]*)#([^#]*)#([^#]*)#([^#]*)#([^#]*)#([^#]*)(#([^#]*))?");
}

void CSerialProbe::Run(const std::vector<std::string>& portIds, const SerialProber& probe)
{
    for (const std::string& portId : portIds) {
        if (std::any_of(m_excluded.begin(), m_excluded.end(),
                        [&](const std::regex& excluded) { return std::regex_match(portId, excluded); }))
            continue;
        std::smatch match;
        if (std::regex_match(portId, match, m_comNumber)) {
            int32_t number = 0;
            try {
                number = std::stoi(match[1].str());
            } catch (const std::exception&) {
                number = -1; // more digits than any port has: a name of its own
            }
            // COM3 and COM03 both give 3, so the port is probed once. The number is entered before
            // the probe, so a failed attempt is not repeated under the other spelling. Ports
            // without a COM number skip this check.
            if (!m_probedComNumbers.insert(number).second)
                continue;
        }
        std::string deviceId;
        try {
            deviceId = probe(portId, m_template, kProbeTimeoutMs);
        } catch (const std::exception&) {
            // One port that fails does not end the pass over the rest.
            continue;
        }
        RecordAnswer(portId, deviceId, std::cout);
    }
}

void CSerialProbe::RecordAnswer(const std::string& portId, const std::string& deviceId, std::ostream& errors)
{
    // Outside text: its size and field count are checked before the pattern looks at it.
    const auto separators = std::count(deviceId.begin(), deviceId.end(), '#');
    std::smatch match;
    // Five separators make six fields, six add the optional extra one.
    if (deviceId.size() > kMaxProbedDeviceId || separators < 5 || separators > 6 ||
        !std::regex_match(deviceId, match, m_deviceId)) {
        errors << "ERR-->: " << portId << ": " << deviceId << std::endl;
        return;
    }
    std::string protocolId = match[1].str();
    const size_t slash = protocolId.rfind('/');
    // Splits folder from driver file, giving the template's form: "a/b/x.so" becomes
    // "a/b#x.so#VYKMV#GENCP02".
    if (slash != std::string::npos)
        protocolId[slash] = '#';
    protocolId += "#VYKMV#GENCP02";
    // An answer with neither manufacturer nor model identifies no camera and is dropped without an
    // error line.
    if (match[2].length() == 0 && match[4].length() == 0)
        return;
    SerialProbeRecord record{};
    copyField(record.portId, portId);
    copyField(record.protocolDeviceId, protocolId);
    copyField(record.manufacturer, match[2].str());
    copyField(record.family, match[3].str());
    copyField(record.model, match[4].str());
    copyField(record.version, match[5].str());
    copyField(record.serialNumber, match[6].str());
    // Group 8 is the text inside the optional group 7, and is empty when the answer has six
    // fields.
    copyField(record.extra, match[8].str());
    m_results->push_back(record);
}

std::vector<std::string> ListComFriendlyNames()
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code overload, a missing directory yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ListSerialPortIds()
{
    return probePorts().Get();
}

void ProbeSerialPorts(const std::string& deviceIdTemplate, std::vector<SerialProbeRecord>& results)
{
    // Records are appended; entries already in the caller's vector stay.
    CSerialProbe probe(deviceIdTemplate, &results, ListComFriendlyNames());
    probe.Run(ListSerialPortIds(), [](const std::string& portId, const std::string& tmpl, int64_t timeoutMs) {
        CLProtocol::CCLPort port;
        // Copied into a string of its own before the port object, made anew for each probe, is
        // destroyed.
        return std::string(port.ProbeDevice(portId, tmpl, timeoutMs));
    });
}

std::vector<std::string> CachedCLProtocols()
{
    static CachedList list(&CLProtocol::CCLPort::GetDeviceIDTemplates);
    return list.Get();
}

std::vector<std::string> CachedCLSerials()
{
    // A cache separate from the one behind ListSerialPortIds, filled by its own query.
    static CachedList list(&CLProtocol::CCLPort::GetPortIDs);
    return list.Get();
}

} // namespace VYKGENICAM
