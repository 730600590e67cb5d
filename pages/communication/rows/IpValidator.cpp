#include "paramrows/IpValidator.h"

#include "paramrows/TextLimit.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// One to three ASCII digits worth at most 255; its value, or -1.
int octetValue(const QString& part)
{
    if (part.isEmpty() || part.size() > 3)
        return -1;
    int value = 0;
    for (const QChar c : part) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 255 ? value : -1;
}

} // namespace

IpValidator::IpValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes)
{
}

IpValidator::~IpValidator() = default;

QValidator::State IpValidator::addressState(const QString& text)
{
    if (text.isEmpty())
        return Intermediate;
    // Only digits and dots can be typed; any text of them stays in the field as typed, so that a number out of
    // range is seen and refused instead of losing the keystroke that took it there (and turning into another
    // address as typing goes on).
    for (const QChar c : text)
        if (c != QLatin1Char('.') && (c.unicode() < '0' || c.unicode() > '9'))
            return Invalid;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return Intermediate;
    for (const QString& part : parts)
        if (octetValue(part) < 0)
            return Intermediate;
    return Acceptable;
}

bool IpValidator::canBecomeAddress(const QString& text)
{
    if (addressState(text) == Invalid)
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return false;
    // Every part before the last is a whole octet; the last is one too or still empty (a text ending in a dot).
    for (int i = 0; i + 1 < parts.size(); ++i)
        if (octetValue(parts.at(i)) < 0)
            return false;
    return parts.last().isEmpty() || octetValue(parts.last()) >= 0;
}

QString IpValidator::refusalReason(const QString& text, bool finished)
{
    const State state = addressState(text);
    if (state == Acceptable || (!finished && canBecomeAddress(text)))
        return QString();
    return QCoreApplication::translate("IpValidator",
                                       "Enter an IPv4 address: four numbers from 0 to 255 joined by dots.");
}

QValidator::State IpValidator::validate(QString& input, int& /*pos*/) const
{
    // Past the limit no text is an address: it stays as typed and is refused as one, as any other such text.
    const State state = addressState(input);
    if (state != Invalid && !paramrows::fitsUtf8Limit(input, m_maxBytes))
        return Intermediate;
    return state;
}

QString IpValidator::canonical(const QString& text)
{
    if (addressState(text) != Acceptable)
        return QString();
    QStringList octets;
    for (const QString& part : text.split(QLatin1Char('.')))
        octets << QString::number(octetValue(part));
    return octets.join(QLatin1Char('.'));
}
