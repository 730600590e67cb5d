/*
 * Turns the reader's stored feature values into a plan of the channels it keeps and what each one
 * does, and maps received bytes back to actions. planChannels starts from an empty plan, settles
 * the trigger mode and source, then adds trigger commands, stop conditions, result outputs and the
 * CSV push to the same maps keyed by port or endpoint, so later steps extend what earlier ones
 * made. The serial line depends on that order. Feature reads go through need, which aborts on an
 * unknown name. readProcessing and readOutputFormat read their settings separately, and nothing is
 * cached between calls.
 */
#include "ChannelPlan.h"

#include "vykreadersim/VirtualReader.h"

#include <cstdio>
#include <cstdlib>

namespace vykreadersim {

namespace {

// Aborts instead of returning null, so callers can use the reference unchecked. A misspelt feature
// name ends the process when that read is first reached, not at compile time.
const FeatureDef& need(const char* name)
{
    const FeatureDef* f = findFeature(name);
    if (!f) {
        std::fprintf(stderr, "vykreadersim: the feature table lacks %s\n", name);
        std::abort();
    }
    return *f;
}

// The pattern is a printf format and must hold exactly one int conversion:
// "TriggerStopConfig%dEnable" with 2 gives "TriggerStopConfig2Enable". A result beyond 95
// characters would be cut, and need would then look up the cut name.
std::string name(const char* pattern, int n)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// A command feature in its channel's format; nothing when it is empty or not a command the reader can take.
std::optional<std::vector<uint8_t>> command(const DeviceMemory& m, const std::string& feature,
                                            const std::string& formatFeature)
{
    std::vector<uint8_t> bytes;
    const bool hex = featureEntry(m, formatFeature.c_str()) == "Hex";
    if (!parseCommand(featureText(m, feature.c_str()), hex, bytes))
        return std::nullopt;
    return bytes;
}

std::optional<Endpoint> endpoint(const DeviceMemory& m, const std::string& ipFeature, const std::string& portFeature)
{
    uint32_t ip = 0;
    // The all-zero and the all-ones address both count as unset, so neither can become a key in
    // the client map or a UDP target.
    if (!parseIp(featureText(m, ipFeature.c_str()), ip) || ip == 0 || ip == 0xFFFFFFFF)
        return std::nullopt;
    const int64_t port = featureInt(m, portFeature.c_str());
    // Checked while still 64 bits wide: 65537 cast first would wrap to 1 and pass as a real port.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return Endpoint{ip, static_cast<uint16_t>(port)};
}

uint16_t port(const DeviceMemory& m, const std::string& feature)
{
    const int64_t p = featureInt(m, feature.c_str());
    return p >= 1 && p <= 65535 ? static_cast<uint16_t>(p) : 0;
}

int formatNumber(const std::string& entry)
{
    // "Format 1" .. "Format 8"
    if (entry.size() == 8 && entry.compare(0, 7, "Format ") == 0 && entry[7] >= '1' && entry[7] <= '8')
        return entry[7] - '0';
    // Unknown or empty entries fall back to format 1. The result is never 0, which matters because
    // an outputFormat of 0 marks a channel that has no result format yet.
    return 1;
}

SerialSettings serial(const DeviceMemory& m, const char* prefix)
{
    SerialSettings s;
    const std::string p = prefix;
    s.baud = static_cast<uint32_t>(std::strtoul(featureEntry(m, (p + "Baudrate").c_str()).c_str(), nullptr, 10));
    if (s.baud == 0)
        s.baud = 115200;
    s.dataBits = featureEntry(m, (p + "Databit").c_str()) == "7" ? 7 : 8;
    const std::string parity = featureEntry(m, (p + "Paritybit").c_str());
    s.parity = parity == "Odd" ? 'O' : parity == "Even" ? 'E' : 'N';
    s.stopBits = featureEntry(m, (p + "Stopbit").c_str()) == "2" ? 2 : 1;
    const std::string flow = featureEntry(m, (p + "Flowcontrol").c_str());
    s.flow = flow == "RtsCts"    ? SerialSettings::Flow::Hardware
             : flow == "XonXoff" ? SerialSettings::Flow::Software
                                 : SerialSettings::Flow::None;
    return s;
}

// The CSV fields in the reader's order: the enable feature and the key the collector knows the column by.
const struct {
    const char* feature;
    // Copied unchanged into CsvInfo::keys in table order, so correcting a spelling such as
    // DectionResult would change the key itself, and moving a row would reorder the columns.
    const char* key;
} kCsvFields[] = {
    {"DetectionResultEnable", "DectionResult"},
    {"CodeStringEnable", "CodeString"},
    {"CodeTypeEnable", "CodeType"},
    {"CodeLengthEnable", "CodeLength"},
    {"PPMEnable", "PPM"},
    {"CodeQualityRatingEnable", "QualityGrade"},
    {"DetectionTimeEnable", "DectionTimestamp"},
    {"TriggerTimeEnable", "TriggerTimestamp"},
    {"TriggerCountEnable", "TriggerNumber"},
    {"ImageIDEnable", "ImageNumber"},
    {"ROIIDEnable", "ROINumber"},
    {"ParamGroupIDEnable", "ParamGroupNumber"},
    {"AcquisitionTimeEnable", "AcquisitionElapsedTime"},
    {"PositioningTimeEnable", "DetectElapsedTime"},
    {"AlgorithmTimeEnable", "DecodingElapsedTime"},
    {"CodeScoreEnable", "DecodingScore"},
};

} // namespace

int64_t featureInt(const DeviceMemory& memory, const char* n)
{
    return memory.intValue(need(n));
}

bool featureBool(const DeviceMemory& memory, const char* n)
{
    return memory.intValue(need(n)) != 0;
}

std::string featureText(const DeviceMemory& memory, const char* n)
{
    return memory.stringValue(need(n));
}

std::string featureEntry(const DeviceMemory& memory, const char* n)
{
    const FeatureDef& f = need(n);
    const int64_t v = memory.intValue(f);
    // Searches for the name of the current value. A value outside the table gives an empty string,
    // which does not compare equal to any name the callers test for.
    for (uint32_t i = 0; i < f.entryCount; ++i) {
        if (f.entries[i].value == v)
            return f.entries[i].name;
    }
    return {};
}

void ChannelRoles::listen(const std::vector<uint8_t>& bytes, bool fuzzy, CommandAction action)
{
    CommandPattern p;
    // Taken before the push, so the id equals the index the action is about to get: the third
    // command gets id 2. Appending to one vector without the other would lead later matches to the
    // wrong action.
    p.id = static_cast<int>(actions.size());
    p.bytes = bytes;
    p.fuzzy = fuzzy;
    patterns.push_back(std::move(p));
    actions.push_back(std::move(action));
}

// Order counts, since a pattern's position decides its action. Ids are not compared: for channels
// filled through listen, equal positions mean equal ids. Output format, heartbeats and the CSV
// flag are left out, so channels that differ just in those still compare equal.
bool ChannelRoles::sameCommands(const ChannelRoles& o) const
{
    if (patterns.size() != o.patterns.size() || actions != o.actions)
        return false;
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i].bytes != o.patterns[i].bytes || patterns[i].fuzzy != o.patterns[i].fuzzy)
            return false;
    }
    return true;
}

std::vector<CommandAction> actionsIn(const ChannelRoles& roles, CommandStream& rx, const uint8_t* data,
                                     std::size_t length)
{
    std::vector<int> matched;
    rx.feed(data, length, matched);
    std::vector<CommandAction> out;
    for (int id : matched) {
        if (id >= 0 && static_cast<std::size_t>(id) < roles.actions.size())
            out.push_back(roles.actions[static_cast<std::size_t>(id)]);
    }
    return out;
}

ChannelPlan planChannels(const DeviceMemory& m, uint16_t csvPort)
{
    ChannelPlan plan;
    // Any input trigger mode but "None" waits for the source's triggers: "Single" takes one frame per trigger,
    // "Hold" runs from a trigger until its stop conditions end it.
    const std::string inputMode = featureEntry(m, "InputTriggerMode");
    const bool triggered = inputMode != "None";
    const bool hold = inputMode == "Hold";
    const std::string source = triggered ? featureEntry(m, "InputTriggerSource") : std::string();
    plan.triggerSource = source;

    // Capture.
    CaptureControl::Settings& c = plan.capture;
    // Hold is tested first because triggered is true for it as well. With the input mode at
    // "None", TriggerMode "On" still gives one frame per trigger, though no trigger channel is
    // planned for it.
    c.mode = hold                                     ? CaptureControl::Mode::Hold
             : triggered                              ? CaptureControl::Mode::PerTrigger
             : featureEntry(m, "TriggerMode") == "On" ? CaptureControl::Mode::PerTrigger
                                                      : CaptureControl::Mode::FreeRun;
    c.frameRate = m.floatValue(need("AcquisitionFrameRate"));
    c.triggerDelayMs = static_cast<uint32_t>(std::max<int64_t>(0, featureInt(m, "InputTriggerDelay")));
    c.cacheTriggers = featureBool(m, "InputTriggerCache");

    // Trigger inputs.
    if (source == "TcpServer") {
        if (const uint16_t p = port(m, "TriggerTcpServerPort")) {
            const bool fuzzy = featureBool(m, "TriggerTcpServerCMDFuzzyMatching");
            // Indexing creates the entry, so the port stays in the plan even when neither command
            // below can be parsed.
            ChannelRoles& r = plan.tcpServers[p];
            if (auto cmd = command(m, "TriggerTcpServerStartCMD", "TriggerTcpServerCMDFormat"))
                r.listen(*cmd, fuzzy, {CommandAction::Kind::Start, {}});
            if (auto cmd = command(m, "TriggerTcpServerStorageImageCMD", "TriggerTcpServerCMDFormat"))
                r.listen(*cmd, fuzzy, {CommandAction::Kind::StoreImage, {}});
        }
    } else if (source == "TcpClient") {
        if (auto e = endpoint(m, "TriggerTcpClientServerIp", "TriggerTcpClientServerPort")) {
            ChannelRoles& r = plan.tcpClients[*e];
            if (auto cmd = command(m, "TriggerTcpClientStartCMD", "TriggerTcpClientCMDFormat"))
                r.listen(*cmd, featureBool(m, "TriggerTcpClientCMDFuzzyMatch"), {CommandAction::Kind::Start, {}});
            if (featureBool(m, "TriggerTcpClientHeartbeatEnable")) {
                if (auto cmd = command(m, "TriggerTcpClientHeartbeatCMD", "TriggerTcpClientCMDFormat")) {
                    const int64_t interval = featureInt(m, "TriggerTcpClientHeartbeatInterval");
                    // A zero or negative interval becomes 1000 ms. The list is appended to, so
                    // result outputs on the same endpoint can add their own heartbeats later.
                    r.heartbeats.push_back(
                        {std::string(cmd->begin(), cmd->end()), static_cast<uint32_t>(interval > 0 ? interval : 1000)});
                }
            }
        }
    } else if (source == "Udp") {
        if (const uint16_t p = port(m, "TriggerUdpPort")) {
            // Unlike the TCP cases, the port enters the plan only together with a usable start
            // command.
            if (auto cmd = command(m, "TriggerUdpStartCMD", "TriggerUdpCMDFormat"))
                plan.udpPorts[p].listen(*cmd, featureBool(m, "TriggerUdpCMDFuzzyMatch"),
                                        {CommandAction::Kind::Start, {}});
        }
    } else if (source == "RS-232") {
        // The line exists from here on whether or not its start command parses; the stop
        // conditions and the serial output below rely on that.
        plan.serial.emplace();
        plan.serialSettings = serial(m, "TriggerSerialPort");
        if (auto cmd = command(m, "TriggerSerialPortStartCMD", "TriggerSerialPortCMDFormat"))
            plan.serial->listen(*cmd, featureBool(m, "TriggerSerialPortCMDFuzzyMatch"),
                                {CommandAction::Kind::Start, {}});
    } else if (source == "AutoTrigger") {
        const int64_t interval = featureInt(m, "TriggerAutoInterval");
        // Must not be 0 here, because that value would mean there is no auto trigger.
        plan.autoTriggerMs = interval > 0 ? static_cast<uint32_t>(interval) : 1000;
    }

    // Stop conditions of a hold: condition 1 always, 2 to 5 when switched on. Conditions of one kind take the
    // tightest value; a stop command listens on the trigger source's kind of channel.
    StopConditions& stop = c.stop;
    for (int k = 1; hold && k <= 5; ++k) {
        if (k > 1 && !featureBool(m, name("TriggerStopConfig%dEnable", k).c_str()))
            continue;
        // The spelling "Condtion" is part of the feature's name; correcting it here alone would
        // make need look for a different feature.
        const std::string condition = featureEntry(m, name("TriggerStopConfig%dCondtion", k).c_str());
        const auto tighten = [](uint32_t& held, int64_t v) {
            // Zero in held means no limit yet, so the first positive value is taken and later ones
            // only lower it: 500, then 200, then 300 leaves 200. Zero or negative settings are
            // ignored.
            if (v > 0 && (held == 0 || uint32_t(v) < held))
                held = static_cast<uint32_t>(std::min<int64_t>(v, UINT32_MAX));
        };
        if (condition == "FrameCount") {
            tighten(stop.frameCount, featureInt(m, name("TriggerStopConfig%dFrameCount", k).c_str()));
        } else if (condition == "Duration") {
            tighten(stop.durationMs, featureInt(m, name("TriggerStopConfig%dDuration", k).c_str()));
        } else if (condition == "DecodeCount") {
            tighten(stop.decodeCount, featureInt(m, name("TriggerStopConfig%dDecodeCount", k).c_str()));
            stop.countDistinct = featureBool(m, name("TriggerStopConfig%dCodeCountEnable", k).c_str());
        } else if (condition == "StopCommand") {
            const std::string base = name("TriggerStopConfig%d", k);
            const CommandAction stopAction{CommandAction::Kind::Stop, {}};
            if (source == "TcpServer") {
                if (const uint16_t p = port(m, base + "TcpServerPort")) {
                    if (auto cmd = command(m, base + "TcpServerStopCMD", base + "TcpServerCMDFormat")) {
                        // If this is also the trigger port, the stop command joins the start
                        // command in one entry and gets the next free id; otherwise the plan gains
                        // a second server.
                        plan.tcpServers[p].listen(*cmd, featureBool(m, (base + "TcpServerCMDFuzzyMatching").c_str()),
                                                  stopAction);
                        // Set only once a stop command has been registered, so an invalid port or
                        // command does not announce a stop that no channel listens for.
                        stop.byCommand = true;
                    }
                }
            } else if (source == "TcpClient") {
                if (auto e = endpoint(m, base + "TcpClientServerIp", base + "TcpClientServerPort")) {
                    if (auto cmd = command(m, base + "TcpClientStopCMD", base + "TcpClientCMDFormat")) {
                        plan.tcpClients[*e].listen(*cmd, featureBool(m, (base + "TcpClientCMDFuzzyMatch").c_str()),
                                                   stopAction);
                        stop.byCommand = true;
                    }
                }
            } else if (source == "Udp") {
                // The stop side has no format of its own here: the trigger side's applies.
                if (const uint16_t p = port(m, base + "UdpPort")) {
                    if (auto cmd = command(m, base + "UdpStopCMD", "TriggerUdpCMDFormat")) {
                        plan.udpPorts[p].listen(*cmd, featureBool(m, (base + "UdpCMDFuzzyMatch").c_str()), stopAction);
                        stop.byCommand = true;
                    }
                }
            } else if (source == "RS-232") {
                if (auto cmd = command(m, base + "SerialPortStopCMD", "TriggerSerialPortCMDFormat")) {
                    // Dereferenced without a check: the RS-232 trigger branch above has already
                    // created the line for this same source.
                    plan.serial->listen(*cmd, featureBool(m, (base + "SerialPortCMDFuzzyMatch").c_str()), stopAction);
                    stop.byCommand = true;
                }
            }
        }
    }

    // Result outputs.
    for (int n = 1; n <= 5; ++n) {
        if (featureBool(m, name("TcpServer%dEnable", n).c_str())) {
            if (const uint16_t p = port(m, name("TcpServer%dPort", n))) {
                ChannelRoles& r = plan.tcpServers[p];
                // The first enabled output on a port fixes its format. If servers 1 and 2 both use
                // port 9000 with "Format 2" and "Format 5", the port carries format 2, while the
                // replies of both are still added.
                if (r.outputFormat == 0)
                    r.outputFormat = formatNumber(featureEntry(m, name("TcpServer%dOutputFormat", n).c_str()));
                if (featureBool(m, name("TcpServer%dResponseEnable", n).c_str())) {
                    const std::string format = name("TcpServer%dCMDFormat", n);
                    auto received = command(m, name("TcpServer%dRecvCMD", n), format);
                    std::vector<uint8_t> response;
                    const bool hex = featureEntry(m, format.c_str()) == "Hex";
                    // A reply is registered only when the received and the response command both
                    // parse, in the one format they share. The received command is then matched
                    // without the fuzzy option.
                    if (received &&
                        parseCommand(featureText(m, name("TcpServer%dResponseCMD", n).c_str()), hex, response))
                        r.listen(*received, false,
                                 {CommandAction::Kind::Reply, std::string(response.begin(), response.end())});
                }
            }
        }
        if (featureBool(m, name("TcpClient%dEnable", n).c_str())) {
            if (auto e = endpoint(m, name("TcpClient%dServerIp", n), name("TcpClient%dServerPort", n))) {
                ChannelRoles& r = plan.tcpClients[*e];
                if (r.outputFormat == 0)
                    r.outputFormat = formatNumber(featureEntry(m, name("TcpClient%dOutputFormat", n).c_str()));
                if (featureBool(m, name("TcpClient%dHeartBeatEnable", n).c_str())) {
                    if (auto cmd = command(m, name("TcpClient%dHeartBeatCMD", n), name("TcpClient%dCMDFormat", n))) {
                        const int64_t interval = featureInt(m, name("TcpClient%dHeartBeatInterval", n).c_str());
                        r.heartbeats.push_back({std::string(cmd->begin(), cmd->end()),
                                                static_cast<uint32_t>(interval > 0 ? interval : 1000)});
                    }
                }
            }
        }
        if (featureBool(m, name("Udp%dEnable", n).c_str())) {
            // Targets form a list, not a map: two outputs to the same address and port stay two
            // entries, each with its own format.
            if (auto e = endpoint(m, name("Udp%dTargetIp", n), name("Udp%dTargetPort", n)))
                plan.udpTargets.emplace_back(*e, formatNumber(featureEntry(m, name("Udp%dOutputFormat", n).c_str())));
        }
    }
    if (featureBool(m, "SerialPortOutEnable")) {
        // A line already claimed by the RS-232 trigger keeps the TriggerSerialPort settings; the
        // SerialPort ones are read only when the output is its sole user.
        if (!plan.serial) {
            plan.serial.emplace();
            plan.serialSettings = serial(m, "SerialPort");
        }
        plan.serial->outputFormat = formatNumber(featureEntry(m, "SerialPortOutputFormat"));
    }

    // CSV push.
    if (featureBool(m, "CSVEnable")) {
        uint32_t ip = 0;
        // When one of these checks fails, neither the csv flag nor csvInfo is set, so the two
        // appear together or not at all. A csvPort of 0 turns the push off.
        if (parseIp(featureText(m, "CSVServerIP"), ip) && ip != 0 && ip != 0xFFFFFFFF && csvPort != 0) {
            plan.tcpClients[Endpoint{ip, csvPort}].csv = true;
            CsvInfo info;
            info.savePath = featureText(m, "CSVSavePath");
            info.fileName = featureText(m, "CSVFileName");
            info.dated = featureBool(m, "CSVFileNameEnableTimestamp");
            info.sendCondition = featureEntry(m, "CSVOutputStrategy");
            for (const auto& f : kCsvFields) {
                if (featureBool(m, f.feature))
                    info.keys.push_back(f.key);
            }
            GradingSwitches& g = info.grading;
            g.iso15416 = featureBool(m, "BarcodeEnable15416");
            g.qr15415 = featureBool(m, "QREnable15415");
            g.qr29158 = featureBool(m, "QREnable29158");
            g.mqr15415 = featureBool(m, "MQREnable15415");
            g.mqr29158 = featureBool(m, "MQREnable29158");
            g.dm15415 = featureBool(m, "DataMatrixEnable15415");
            g.dm29158 = featureBool(m, "DataMatrixEnable29158");
            g.dmAs9132 = featureBool(m, "DataMatrixEnableAS9132");
            g.dm16022 = featureBool(m, "DataMatrixEnable16022");
            g.dmSemiT10 = featureBool(m, "DataMatrixEnableSEMIT10");
            plan.csvInfo = std::move(info);
        }
    }
    return plan;
}

ResultProcessing readProcessing(const DeviceMemory& m)
{
    ResultProcessing p;
    p.sortRule = static_cast<int>(featureInt(m, "EditSortRule"));
    p.completionMode = static_cast<int>(featureInt(m, "EditUnreadCompletionMode"));
    p.completion = featureText(m, "EditUnreadCompletionContent");
    p.innerFrameRepeat = featureBool(m, "FilterRepeatedInnerFrameEnable");
    for (int k = 1; k <= 5; ++k) {
        // Condition 1 is considered without an enable switch. The first DecodeCount condition in
        // order of k supplies the count and ends the search; with none, expectedCount keeps its
        // default.
        if ((k == 1 || featureBool(m, name("TriggerStopConfig%dEnable", k).c_str())) &&
            featureEntry(m, name("TriggerStopConfig%dCondtion", k).c_str()) == "DecodeCount") {
            p.expectedCount = static_cast<uint32_t>(
                std::max<int64_t>(0, featureInt(m, name("TriggerStopConfig%dDecodeCount", k).c_str())));
            break;
        }
    }
    StringFilter& f = p.filter;
    // Only rule 0 activates the string filter. The fields below are filled in regardless, so
    // filled fields do not mean an active filter.
    f.active = featureInt(m, "FilterRule") == 0;
    f.onlyNumber = featureBool(m, "FilterStringOnlyNumber");
    f.onlyLetter = featureBool(m, "FilterStringOnlyLetter");
    f.minLength = featureInt(m, "FilterStringMiniLenth");
    f.maxLength = featureInt(m, "FilterStringMaxiLenth");
    f.minValue = featureInt(m, "FilterStringMiniValue");
    f.maxValue = featureInt(m, "FilterStringMaxiValue");
    f.caseSensitive = featureBool(m, "FilterStringCaseSensitive");
    f.startWith = featureText(m, "FilterStringStartWithContent");
    f.endWith = featureText(m, "FilterStringEndWithContent");
    f.contains = featureText(m, "FilterStringContainWithContent");
    f.notContains = featureText(m, "FilterStringNotContainWithContent");
    return p;
}

OutputFormatSettings readOutputFormat(const DeviceMemory& m, int n)
{
    OutputFormatSettings s;
    // A number outside 1 to 8 is read as format 1, in line with formatNumber, so a name such as
    // EditFormat_09_Content is never looked up. The patterns pad to two digits: 3 gives
    // EditFormat_03_Content.
    if (n < 1 || n > 8)
        n = 1;
    s.content = featureText(m, name("EditFormat_%02d_Content", n).c_str());
    // Just a flag: the insert texts are handed on as stored, not converted from hex here.
    s.hexInserts = featureInt(m, name("EditInsert_%02d_TextType", n).c_str()) == 1;
    s.startInsert = featureText(m, name("EditInsert_%02d_StartContent", n).c_str());
    s.endInsert = featureText(m, name("EditInsert_%02d_EndContent", n).c_str());
    s.endEnter = featureBool(m, name("EditInsert_%02d_EndEnter", n).c_str());
    s.endLineFeed = featureBool(m, name("EditInsert_%02d_EndLineFeed", n).c_str());
    s.sendEmpty = featureBool(m, name("EditSend_%02d_EmptyEnable", n).c_str());
    return s;
}

} // namespace vykreadersim
