#include "IpConfigRules.h"

#include "SubnetTest.h"

namespace multiupdate {

QString prefillAddress(const QString& adapterIp)
{
    const int dot = adapterIp.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? QString() : adapterIp.left(dot + 1)) + QLatin1Char('1');
}

int hostNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value >= 1 && value <= 254 ? value : -1;
}

namespace {

bool canonical(const QStringList& fields, QString& out)
{
    uint32_t address = 0;
    if (fields.size() != 4 || !parseIpv4(fields.join(QLatin1Char('.')), address))
        return false;
    out = formatIpv4(address);
    return true;
}

} // namespace

bool buildNewAddress(const QStringList& ipFields, const QStringList& maskFields, const QStringList& gatewayFields,
                     NewAddress& out)
{
    if (ipFields.size() != 4)
        return false;
    const int host = hostNumber(ipFields[3]);
    if (host < 0)
        return false;
    QStringList ip = ipFields;
    ip[3] = QString::number(host);
    NewAddress built;
    if (!canonical(ip, built.ip) || !canonical(maskFields, built.mask) || !canonical(gatewayFields, built.gateway))
        return false;
    out = built;
    return true;
}

} // namespace multiupdate
