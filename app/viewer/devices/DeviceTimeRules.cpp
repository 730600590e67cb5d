/*
 * Converts between the integers held in the reader's clock and NTP registers and the text or date
 * shown to the user.
 */
#include "devices/DeviceTimeRules.h"

#include "devices/IpAddressRules.h"

#include <lxviewercore/Ipv4Text.h>

namespace devicetime {

qint64 currentPcTime()
{
    return QDateTime::currentSecsSinceEpoch();
}

qint64 secondsSinceEpoch(const QDateTime& dateTime)
{
    return dateTime.toSecsSinceEpoch();
}

QString deviceTimeText(qint64 raw)
{
    // Keeps the low 32 bits and drops any sign extension: a raw -1 becomes 4294967295, not a time
    // before 1970.
    const qint64 seconds = static_cast<uint32_t>(raw);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ntpServerText(qint64 raw)
{
    return ipaddr::dottedFromNetworkWord(static_cast<uint32_t>(raw));
}

std::optional<qint64> ntpServerValue(const QString& dotted)
{
    const auto host = LxViewer::parseDottedIpv4(dotted); // first octet highest
    if (!host)
        return std::nullopt;
    const uint32_t h = *host;
    const uint32_t value = (h >> 24) | ((h >> 8) & 0xFF00u) | ((h << 8) & 0xFF0000u) | (h << 24);
    return static_cast<qint64>(value);
}

} // namespace devicetime
