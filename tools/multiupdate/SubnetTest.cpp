/*
 * Converts IPv4 addresses between text and 32-bit numbers and decides from them whether device and
 * adapter share a subnet. The host-range functions take and return text, so isSameSubnet converts
 * their results back to numbers before comparing.
 */
#include "SubnetTest.h"

#include <lxviewercore/Ipv4Text.h>

#include <QDebug>

namespace multiupdate {

bool parseIpv4(const QString& text, uint32_t& address)
{
    const std::optional<uint32_t> parsed = LxViewer::parseDottedIpv4(text);
    if (!parsed)
        return false;
    // Written only on success; on failure the caller's value stays, which addressOf relies on for
    // its 0.
    address = *parsed;
    return true;
}

QString formatIpv4(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

namespace {

uint32_t addressOf(const QString& text)
{
    uint32_t value = 0;
    parseIpv4(text, value);
    return value;
}

} // namespace

QString firstHostAddress(const QString& ip, const QString& mask)
{
    return formatIpv4((addressOf(ip) & addressOf(mask)) + 1u);
}

QString lastHostAddress(const QString& ip, const QString& mask)
{
    return formatIpv4((addressOf(ip) | ~addressOf(mask)) - 1u);
}

bool isSameSubnet(const QString& deviceIp, const QString& deviceMask, const QString& adapterIp,
                  const QString& adapterMask)
{
    uint32_t device = 0, deviceNet = 0, adapter = 0, adapterNet = 0;
    if (!parseIpv4(deviceIp, device) || !parseIpv4(deviceMask, deviceNet) || !parseIpv4(adapterIp, adapter) ||
        !parseIpv4(adapterMask, adapterNet))
        return false;
    const QString classC = QStringLiteral("255.255.255.0");
    if (deviceMask == classC && adapterMask == classC)
        return (device & deviceNet) == (adapter & adapterNet);

    const uint32_t deviceFirst = addressOf(firstHostAddress(deviceIp, deviceMask));
    const uint32_t deviceLast = addressOf(lastHostAddress(deviceIp, deviceMask));
    const uint32_t adapterFirst = addressOf(firstHostAddress(adapterIp, adapterMask));
    const uint32_t adapterLast = addressOf(lastHostAddress(adapterIp, adapterMask));
    qDebug() << deviceFirst << adapter << deviceLast;
    qDebug() << adapterFirst << device << adapterLast;
    if (deviceFirst <= adapter && adapter <= deviceLast && adapterFirst <= device && device <= adapterLast) {
        qDebug() << "OK ... ";
        return true;
    }
    qDebug() << formatIpv4(deviceFirst) << formatIpv4(deviceLast);
    qDebug() << formatIpv4(adapterFirst) << formatIpv4(adapterLast);
    return false;
}

} // namespace multiupdate
