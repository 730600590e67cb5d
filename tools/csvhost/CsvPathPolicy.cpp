#include "CsvPathPolicy.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace csvhost {

namespace {

constexpr int kMaxStemBytes = 128;

bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool inside(const QString& path, const QString& root)
{
    return path == root || root == QLatin1String("/") || path.startsWith(root + '/');
}

} // namespace

QString safeFileStem(const QString& csvFileName)
{
    QString stem;
    int bytes = 0;
    for (int i = 0; i < csvFileName.size(); ++i) {
        QString piece(csvFileName[i]);
        if (csvFileName[i].isHighSurrogate() && i + 1 < csvFileName.size() && csvFileName[i + 1].isLowSurrogate())
            piece += csvFileName[++i];
        else if (csvFileName[i].isSurrogate())
            continue; // half a character
        if (piece.size() == 1 && isControl(piece[0]))
            continue;
        if (piece == QLatin1String("/") || piece == QLatin1String("\\"))
            piece = QStringLiteral("_");
        bytes += piece.toUtf8().size();
        if (bytes > kMaxStemBytes)
            break;
        stem += piece;
    }
    return stem;
}

QString csvFileName(const CsvParameter& parameter, const QDate& date)
{
    QString name = safeFileStem(parameter.csvFileName);
    if (parameter.Isdate)
        name += '_' + date.toString(QStringLiteral("yyyy-MM-dd"));
    return name + QStringLiteral(".csv");
}

bool resolvesInside(const QString& root, const QString& path, QString* resolved)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty() || !path.startsWith('/'))
        return false;
    QString current = QStringLiteral("/");
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = parentOf(current);
            continue;
        }
        const QString next = current == QLatin1String("/") ? '/' + part : current + '/' + part;
        const QFileInfo info(next);
        if (info.isSymLink() || info.exists()) {
            current = info.canonicalFilePath();
            if (current.isEmpty())
                return false; // a link to nowhere: where it would lead cannot be checked
        } else {
            current = next;
        }
    }
    if (resolved)
        *resolved = current;
    return inside(current, realRoot);
}

CsvTarget csvTarget(const CsvParameter& parameter, const QString& root, const QString& fallback, const QDate& date)
{
    const QString name = csvFileName(parameter, date);
    CsvTarget target;
    QString folder = parameter.csvFilePath;
    folder.replace('\\', '/');
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    bool allowed = false;
    if (!folder.isEmpty() && !folder.startsWith(QLatin1String("//")) && !driveLetter.match(folder).hasMatch()) {
        const QString wanted = folder.startsWith('/') ? folder : root + '/' + folder;
        QString resolvedFolder, resolvedFile;
        // The file itself may be a link out of the root as well.
        allowed = resolvesInside(root, wanted, &resolvedFolder) &&
                  resolvesInside(root, resolvedFolder + '/' + name, &resolvedFile);
        if (allowed) {
            target.folder = resolvedFolder;
            target.filePath = resolvedFile;
            return target;
        }
    }
    target.refused = !folder.isEmpty();
    target.folder = fallback;
    target.filePath = fallback + '/' + name;
    return target;
}

} // namespace csvhost
