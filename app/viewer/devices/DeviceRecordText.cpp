/*
 * Turns raw record fields and feature strings into display text, bounding and checking the input
 * on the way. The functions keep no state between calls, and fieldText relies on cutUtf8 for its
 * byte limit.
 */
#include "devices/DeviceRecordText.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace recordtext {

QString fieldText(const char* field, std::size_t size, int maxBytes)
{
    const int length = static_cast<int>(strnlen(field, size));
    // Decoding replaces invalid bytes with U+FFFD, three bytes each in UTF-8, so the text can
    // outgrow its field; the limit is therefore applied after decoding.
    return cutUtf8(QString::fromUtf8(field, length), maxBytes);
}

QString cutUtf8(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const uint code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        // With a limit of 4, "a€b" adds 1 + 3 and stops before "b". A surrogate pair counts as one
        // character of 4 bytes and is never split.
        const int width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString versionPictureName(const QString& deviceVersion)
{
    const QString part = deviceVersion.split(QLatin1Char('_')).last();
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // The rule holds for the whole name: a part ending in "." would make "..png".
    const QString name = part + QStringLiteral(".png");
    if (!allowed.match(part).hasMatch() || name.contains(QLatin1String("..")))
        return QString();
    return name;
}

QString macText(const uint8_t (&mac)[6])
{
    QStringList parts;
    for (uint8_t byte : mac)
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

QList<QPair<int, QString>> slaveRows(const QString& slaveList)
{
    QList<QPair<int, QString>> rows;
    const QStringList parts = slaveList.split(QLatin1Char(';'));
    for (int k = 0; k < parts.size(); ++k) {
        if (!parts.at(k).isEmpty())
            rows.append({k + 1, parts.at(k)});
    }
    return rows;
}

} // namespace recordtext
