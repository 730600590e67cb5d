/*
 * Turns the text of the address dialog's fields into a verdict on each edit and, at the end, into
 * three canonical settings. While the user types, isHostEntryText decides what may stand in the
 * host field and hostEntryReason words the refusal, and hostOfAddress cuts a whole address down to
 * its host number. buildNewAddress is the last gate: it checks the host number first, then has
 * each row parsed and formatted again. The functions keep no state.
 */
#include "IpConfigRules.h"

#include "SubnetTest.h"

#include <LxCommonGUI/LxAddressEntry.h>
#include <LxCommonGUI/LxInputRefusal.h>

#include <QCoreApplication>

namespace multiupdate {

QString prefillAddress(const QString& adapterIp)
{
    const int dot = adapterIp.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? QString() : adapterIp.left(dot + 1)) + QLatin1Char('1');
}

int hostNumber(const QString& text)
{
    // At most three digits also keeps value at 999 or below, so the sum cannot overflow.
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

bool allDigits(const QString& text)
{
    // An empty text passes, which lets the host field be cleared; callers that need a digit test
    // for emptiness themselves.
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

// Longer than any int: such a number is not kept (as in the suite's other number fields).
constexpr int kLongestNumber = 11;

} // namespace

bool isHostEntryText(const QString& text)
{
    if (allDigits(text))
        return text.size() <= kLongestNumber;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return false;
    // "192.168." passes because its empty part is the last one; "192..1" fails on the empty part
    // in the middle.
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // Only the part being typed may still be empty.
        if (part.size() > 3 || !allDigits(part) || (part.isEmpty() && i + 1 < parts.size()))
            return false;
    }
    return true;
}

QString hostOfAddress(const QString& text, const QStringList& network)
{
    const QStringList octets = LxViewer::dottedAddressOctets(text);
    if (octets.isEmpty() || network.size() != 3)
        return QString();
    // An empty network field would read as 0 and match an octet of 0, hence the separate isEmpty
    // test.
    for (int i = 0; i < 3; ++i)
        if (octets.at(i).toInt() > 255 || octets.at(i).toInt() != network.at(i).toInt() || network.at(i).isEmpty())
            return QString();
    return octets.at(3);
}

QString hostEntryReason(const QString& text, const QStringList& network, bool finished)
{
    if (allDigits(text)) {
        const bool inRange = !text.isEmpty() && text.toLongLong() <= 255;
        if (inRange || (!finished && (text.isEmpty() || text.toLongLong() <= 255)))
            return QString();
        return LxViewer::numberRefusalReason(QStringLiteral("0"), QStringLiteral("255"), -1);
    }
    // A dotted text: an address whose network part is already typed and differs cannot become one to take.
    const QStringList parts = text.split(QLatin1Char('.'));
    bool hopeless = false;
    // The last part may be unfinished and is not compared: in the network 192.168.1, "192.16" is
    // still open, but "192.16." is refused because 16 differs from 168.
    for (int i = 0; i + 1 < parts.size() && i < 3 && i < network.size(); ++i)
        hopeless = hopeless || parts.at(i).toInt() != network.at(i).toInt() || parts.at(i).toInt() > 255;
    if (!finished && !hopeless)
        return QString();
    return QCoreApplication::translate("IPConfig", "Enter the host number, or a whole address in the network %1.x.")
        .arg(network.join(QLatin1Char('.')));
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
    // Written back from the number, so "007" goes out as "7".
    QStringList ip = ipFields;
    ip[3] = QString::number(host);
    NewAddress built;
    if (!canonical(ip, built.ip) || !canonical(maskFields, built.mask) || !canonical(gatewayFields, built.gateway))
        return false;
    // Assigned only once all three rows are good, so a refusal leaves the caller's settings
    // untouched.
    out = built;
    return true;
}

} // namespace multiupdate
