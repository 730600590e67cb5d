/*
 * Answers the trigger page's questions by comparing names and building feature names and bus
 * payloads, without keeping state or calling the reader. The format and event names of a channel
 * come from one place, namesOf, so both sides of the page agree on them. Payloads are built and
 * examined here with the same keys, which lets a receiver filter a notice by reader and recognise
 * the page's own post.
 */
#include "TriggerRules.h"

#include <QLatin1String>

namespace triggerpage {

namespace {

// Written by devicePayload and looked up by concerns; both must use the same key or no notice
// would ever match a reader.
const char* const kDeviceKey = "IDevice";
const char* const kModeKey = "TriggerMode";
const char* const kOwnMark = "TriggerConfigWdgImpl";

struct ChannelNames {
    const char* triggerFormat;
    const char* stopFormat;
    const char* event;
};

// SerialPort leaves the switch for the final return, so every path returns a value. A channel
// added to the enum without a case here would silently get the serial port's names.
ChannelNames namesOf(CommandChannel channel)
{
    switch (channel) {
    case CommandChannel::TcpServer:
        return {"TriggerTcpServerCMDFormat", "TriggerStopConfig%1TcpServerCMDFormat", "tcpserverCMDFormatEvent"};
    case CommandChannel::TcpClient:
        return {"TriggerTcpClientCMDFormat", "TriggerStopConfig%1TcpClientCMDFormat", "tcpclientCMDFormatEvent"};
    case CommandChannel::Udp:
        return {"TriggerUdpCMDFormat", "TriggerStopConfig%1UdpCMDFormat", "udpCMDFormatEvent"};
    case CommandChannel::SerialPort:
        break;
    }
    return {"TriggerSerialPortCMDFormat", "TriggerStopConfig%1SerialPortCMDFormat", "serialportCMDFormatEvent"};
}

} // namespace

// The mode is tested first and wins: "None" with "TcpServer" gives Section::None, while "Single"
// with "TcpServer" gives Section::TcpServer.
Section sectionFor(const QString& mode, const QString& source)
{
    if (mode == QLatin1String("None"))
        return Section::None;
    const struct {
        const char* source;
        Section section;
    } sections[] = {
        {"TcpServer", Section::TcpServer},
        {"AutoTrigger", Section::AutoTrigger},
        {"SensingTrigger", Section::SensingTrigger},
        {"TcpClient", Section::TcpClient},
        {"Udp", Section::Udp},
        {"RS-232", Section::SerialPort},
    };
    for (const auto& s : sections)
        if (source == QLatin1String(s.source))
            return s.section;
    return Section::None;
}

bool isHoldMode(const QString& mode)
{
    return mode == QLatin1String("Hold");
}

QString triggerModeNotice(const QString& mode)
{
    return mode == QLatin1String("None") ? QStringLiteral("Off") : QStringLiteral("On");
}

QMap<QString, QVariant> devicePayload(Device* device)
{
    return {{QLatin1String(kDeviceKey), QVariant::fromValue<IDevice>(device)}};
}

QMap<QString, QVariant> modeChangePayload(Device* device, const QString& mode)
{
    QMap<QString, QVariant> payload = devicePayload(device);
    payload.insert(QLatin1String(kModeKey), triggerModeNotice(mode));
    payload.insert(QLatin1String(kOwnMark), QVariant());
    return payload;
}

// Tests for the key, not its value: modeChangePayload stores an invalid QVariant under it, which
// would look the same as a missing entry.
bool isOwnModeChange(const QMap<QString, QVariant>& payload)
{
    return payload.contains(QLatin1String(kOwnMark));
}

bool concerns(const QMap<QString, QVariant>& payload, Device* device)
{
    const auto it = payload.constFind(QLatin1String(kDeviceKey));
    // The order matters: the iterator is read only after the check against the end, and the stored
    // type is compared before the value is taken out, so an entry of another type is no match
    // instead of being converted.
    return device && it != payload.constEnd() && it->userType() == qMetaTypeId<IDevice>() &&
           it->value<IDevice>() == device;
}

QString triggerFormatFeature(CommandChannel channel)
{
    return QLatin1String(namesOf(channel).triggerFormat);
}

QString formatEventName(CommandChannel channel)
{
    return QLatin1String(namesOf(channel).event);
}

QString stopFeature(const char* pattern, int index)
{
    return QString::fromLatin1(pattern).arg(index);
}

QString stopFormatFeature(CommandChannel channel, int index)
{
    return stopFeature(namesOf(channel).stopFormat, index);
}

// For UDP and condition 2, access mode 0 or 1 gives "TriggerUdpCMDFormat"; any other value gives
// "TriggerStopConfig2UdpCMDFormat".
QString stopCommandFormatFeature(CommandChannel channel, int index, int ownAccessMode)
{
    // NI 0, NA 1: the reader has no format of the stop side for this channel (now).
    if (ownAccessMode == 0 || ownAccessMode == 1)
        return triggerFormatFeature(channel);
    return stopFormatFeature(channel, index);
}

// Shown as {true, false, true} gives 1, which is condition number 2. An empty list gives -1 as
// well.
int nextHiddenStopCondition(const QVector<bool>& shown)
{
    return shown.indexOf(false);
}

} // namespace triggerpage
