#include "paramrows/IpValidator.h"

#include "paramrows/TextLimit.h"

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
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return Invalid;
    // Every part before the last is a whole octet; the last is one too or still empty (a text ending in a dot).
    for (int i = 0; i + 1 < parts.size(); ++i)
        if (octetValue(parts.at(i)) < 0)
            return Invalid;
    const QString& last = parts.last();
    if (last.isEmpty())
        return Intermediate;
    if (octetValue(last) < 0)
        return Invalid;
    return parts.size() == 4 ? Acceptable : Intermediate;
}

QValidator::State IpValidator::validate(QString& input, int& /*pos*/) const
{
    if (!paramrows::fitsUtf8Limit(input, m_maxBytes))
        return Invalid;
    return addressState(input);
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
