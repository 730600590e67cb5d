/*
 * Derives a series' folder from a device title. seriesFolderName() cleans and shortens the title,
 * and seriesFolderPath() appends the result to the chosen folder and confirms the parent.
 */
#include "imageview/SeriesFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int maxNameBytes = 200;

bool replaced(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
        return true;
    static const QString reserved = QStringLiteral("/\\<>:\"|?*");
    return reserved.contains(c);
}

} // namespace

QString seriesFolderName(const QString& title)
{
    QString name;
    name.reserve(title.size());
    int bytes = 0;
    for (int i = 0; i < title.size(); ++i) {
        QString piece = title.mid(i, 1);
        // A surrogate pair is one character and is kept or dropped whole.
        if (title[i].isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate())
            piece = title.mid(i++, 2);
        else if (title[i].isSurrogate() || replaced(title[i]))
            piece = QStringLiteral("_");
        const int size = piece.toUtf8().size();
        // Counts UTF-8 bytes, not characters: 66 three-byte characters take 198 bytes and a 67th
        // no longer fits. Stopping here keeps the name a prefix of the cleaned title.
        if (bytes + size > maxNameBytes)
            break;
        bytes += size;
        name += piece;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString seriesFolderPath(const QString& chosen, const QString& title)
{
    const QString name = seriesFolderName(title);
    if (name.isEmpty() || chosen.isEmpty())
        return QString();
    const QString base = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    // Both sides are cleaned absolute paths, so plain comparison works: "C:/data" with title "a/b"
    // gives "C:/data/a_b", whose parent is the base.
    if (QFileInfo(path).absolutePath() != base)
        return QString();
    return path;
}
