/*
 * Works out how much may be uploaded, which local images fit and which names can be used, from its
 * arguments and the local disk alone.
 */
#include "devicepage/ImportPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace importplan {

std::optional<std::int64_t> budget(std::int64_t diskFreeMb)
{
    // 2049 MB free gives a budget of 1048576 bytes; exactly 2048 gives 0, which is still a value
    // and not nullopt.
    const std::int64_t free = diskFreeMb - 2048;
    if (free < 0)
        return std::nullopt;
    return free * 1048576;
}

QStringList candidates(const QString& folder, int width, int height)
{
    QStringList files;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")},
        QDir::Files, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        QImageReader reader(entry.absoluteFilePath());
        // Goes by the content, so a PNG file named .jpg still finds its decoder.
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead())
            continue;
        const QSize size = reader.size();
        // A format that cannot tell its size without decoding gives an invalid one, and the file
        // is left out.
        if (size.isValid() && !size.isEmpty() && size == QSize(width, height))
            files.append(entry.absoluteFilePath());
    }
    return files;
}

bool isSafeRemoteName(const QString& name)
{
    // A leading dash could be taken for a command's option, and the dot names stand for folders.
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace importplan
