/*
 * Holds the decisions of the page's blocks without touching a device or a widget, so callers read
 * the values first and pass them in. The functions keep no state beyond one constant channel
 * table. Format numbers become reference texts in formatReference, and formatUsageText compares
 * the channels' formats with such a text.
 */
#include "BlockRules.h"

#include <QtGlobal>

namespace BlockRules {

RowState rowState(int accessMode)
{
    switch (accessMode) {
    case 0:
    case 1:
        return RowState::Hidden;
    case 2:
    case 4:
        return RowState::Enabled;
    // Read-only (3) lands here, and so does a number outside the known modes, so an unexpected
    // mode shows the row but allows no edit.
    default:
        return RowState::Disabled;
    }
}

bool completionModeNeedsReset(int intMode, bool decodeCountStop, bool fixedDecodeCount)
{
    // Modes 3 and above must pass both tests. With the stop configuration on and the fixed count
    // off, mode 2 stays and mode 3 is reset; with the stop off, both are reset.
    if (intMode >= 2 && !decodeCountStop)
        return true;
    return intMode >= 3 && !fixedDecodeCount;
}

int freeFormat(const std::array<VisibilityRead, 7>& formats)
{
    // Index i stands for format i + 2. If formats 2 and 3 are visible, the read of 4 fails and 5
    // reads as not visible, the loop stops at index 3 and returns 5.
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].readOk && !formats[i].visible)
            return static_cast<int>(i) + 2;
    return 0;
}

QString formatReference(int format)
{
    return QStringLiteral("Format %1").arg(format);
}

// The position in this table is the channel's identity: formatUsageText pairs entry i with
// channels[i], so a reordered row needs the reads in the same new order. QT_TRANSLATE_NOOP only
// marks the names for translation; the text stays as written until a caller translates it.
const std::array<FormatChannel, kFormatChannelCount>& formatChannels()
{
    static const std::array<FormatChannel, kFormatChannelCount> table{{
        {0, "TcpServer1Enable", "TcpServer1OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Server 1")},
        {0, "TcpServer2Enable", "TcpServer2OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Server 2")},
        {0, "TcpServer3Enable", "TcpServer3OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Server 3")},
        {0, "TcpServer4Enable", "TcpServer4OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Server 4")},
        {0, "TcpServer5Enable", "TcpServer5OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Server 5")},
        {1, "TcpClient1Enable", "TcpClient1OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Client 1")},
        {1, "TcpClient2Enable", "TcpClient2OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Client 2")},
        {1, "TcpClient3Enable", "TcpClient3OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Client 3")},
        {1, "TcpClient4Enable", "TcpClient4OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Client 4")},
        {1, "TcpClient5Enable", "TcpClient5OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "TCP Client 5")},
        {2, "Udp1Enable", "Udp1OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "UDP 1")},
        {2, "Udp2Enable", "Udp2OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "UDP 2")},
        {2, "Udp3Enable", "Udp3OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "UDP 3")},
        {2, "Udp4Enable", "Udp4OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "UDP 4")},
        {2, "Udp5Enable", "Udp5OutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "UDP 5")},
        {3, "ModbusTCPEnable", "ModbusTCPOutputDataFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "Modbus-TCP")},
        {3, "ModbusRTUEnable", "ModbusRTUOutputDataFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "Modbus-RTU")},
        {4, "ProfinetEnable", "ProfinetOutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "Profinet")},
        {5, "FinsEnable", "FinsOutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "Fins")},
        {6, "MCEnable", "MCOutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "MC")},
        {7, "HttpEnable", "HttpOutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "HTTP")},
        {8, "SerialPortOutEnable", "SerialPortOutputFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "RS-232")},
        {9, "EIPEnable", "EIPOutputDataFormat", QT_TRANSLATE_NOOP("SubDataFormatWidget", "Ethernet/IP")},
    }};
    return table;
}

QString formatUsageText(const QVector<ChannelRead>& channels, int format, const QString& comma,
                        const std::function<QString(const char*)>& name)
{
    const QString reference = formatReference(format);
    QString text;
    const auto& table = formatChannels();
    // The match is exact and case-sensitive, and an empty format from a failed read never equals a
    // reference. The double bound ignores reads past the table and accepts a shorter list.
    for (int i = 0; i < channels.size() && i < kFormatChannelCount; ++i)
        if (channels[i].enabled && channels[i].format == reference)
            text += name(table[static_cast<std::size_t>(i)].displayName) + comma;
    // With "," as the comma, "UDP 1,UDP 2," becomes "UDP 1,UDP 2 ". An empty comma is excluded
    // because endsWith is true for it, which would add a blank.
    if (!text.isEmpty() && !comma.isEmpty() && text.endsWith(comma)) {
        text.chop(comma.size());
        text += QLatin1Char(' ');
    }
    return text;
}

} // namespace BlockRules
