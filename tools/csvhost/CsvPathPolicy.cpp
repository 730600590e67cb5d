/*
 * Turns the folder and file name a reader asks for into a target path by text work alone.
 * csvTarget builds the file name first, then splits the folder into levels and compares them with
 * the root's levels. A folder that passes keeps its levels under the root; otherwise the rows go
 * directly into the fallback folder under the same file name.
 */
#include "CsvPathPolicy.h"

#include <QDir>
#include <QRegularExpression>

namespace csvhost {

namespace {

constexpr int kMaxStemBytes = 128;

bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// The levels of a '/'-separated path with "." gone and ".." taken back; false when ".." climbs above the start or
// a level holds a control character.
bool levelsOf(const QString& path, QStringList& levels)
{
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // For "a/../../b" the first ".." removes "a" and the second finds nothing left to
            // remove, so the path fails even though it ends in a plain name.
            if (levels.isEmpty())
                return false;
            levels.removeLast();
            continue;
        }
        for (QChar c : part) {
            if (isControl(c))
                return false;
        }
        levels << part;
    }
    return true;
}

enum class Placement { Below, Outside, TooDeep };

// The levels of `folder` below `root`.
Placement foldersBelow(const QString& root, QString folder, QStringList& levels)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    // Measured on the text as received, so "." levels, doubled separators and the root's own part
    // count too.
    if (folder.toUtf8().size() > kMaxFolderBytes)
        return Placement::TooDeep;
    folder.replace('\\', '/');
    // Backslashes must be converted before this test: "\\host\share" is caught only as
    // "//host/share". Splitting skips empty parts and would otherwise take it for an ordinary
    // absolute path.
    if (folder.startsWith(QLatin1String("//")) || driveLetter.match(folder).hasMatch())
        return Placement::Outside;
    QStringList wanted, rootLevels;
    if (!levelsOf(folder, wanted))
        return Placement::Outside;
    if (folder.startsWith('/')) {
        // Compared level by level, not as a text prefix: with root "/data/csv", "/data/csv/a"
        // leaves the level "a", while "/data/csvx" is outside.
        if (!levelsOf(root, rootLevels) || wanted.size() < rootLevels.size() ||
            wanted.mid(0, rootLevels.size()) != rootLevels)
            return Placement::Outside;
        wanted = wanted.mid(rootLevels.size());
    }
    if (wanted.size() > kMaxFolderDepth)
        return Placement::TooDeep;
    // Set only on success, so a refused folder leaves the caller's list empty.
    levels = wanted;
    return Placement::Below;
}

QString joined(const QString& base, const QStringList& levels, const QString& name)
{
    QString path = base;
    for (const QString& level : levels)
        path += '/' + level;
    return path + '/' + name;
}

} // namespace

QString safeFileStem(const QString& csvFileName)
{
    QString stem;
    int bytes = 0;
    for (int i = 0; i < csvFileName.size(); ++i) {
        QString piece(csvFileName[i]);
        // A surrogate pair is taken as one piece, so the cut below cannot split it.
        if (csvFileName[i].isHighSurrogate() && i + 1 < csvFileName.size() && csvFileName[i + 1].isLowSurrogate())
            piece += csvFileName[++i];
        else if (csvFileName[i].isSurrogate())
            continue; // half a character
        if (piece.size() == 1 && isControl(piece[0]))
            continue;
        if (piece == QLatin1String("/") || piece == QLatin1String("\\"))
            piece = QStringLiteral("_");
        bytes += piece.toUtf8().size();
        // Of 43 characters of three bytes each, 42 are kept (126 bytes), as the next would make
        // 129.
        if (bytes > kMaxStemBytes)
            break;
        stem += piece;
    }
    return stem;
}

QString csvFileName(const CsvClientConfig& record, const QDate& date)
{
    const QString day = '_' + date.toString(QStringLiteral("yyyy-MM-dd"));
    QString name = safeFileStem(record.csvParameter.csvFileName);
    if (name.isEmpty()) {
        name = safeFileStem(record.SN);
        return (name.isEmpty() ? QStringLiteral("result") : name) + day + QStringLiteral(".csv");
    }
    if (record.csvParameter.Isdate)
        name += day;
    return name + QStringLiteral(".csv");
}

CsvTarget csvTarget(const CsvClientConfig& record, const QString& root, const QString& fallback, const QDate& date)
{
    CsvTarget target;
    target.fileName = csvFileName(record, date);
    const QString& folder = record.csvParameter.csvFilePath;
    const QString cleanRoot = QDir::cleanPath(root);
    const Placement placement = folder.isEmpty() ? Placement::Outside : foldersBelow(cleanRoot, folder, target.folder);
    if (placement == Placement::Below) {
        target.base = cleanRoot;
    } else {
        // An empty folder also arrives here as Outside, but it broke no rule and is not marked
        // refused.
        target.refused = !folder.isEmpty();
        target.tooDeep = placement == Placement::TooDeep;
        target.base = fallback;
    }
    target.filePath = joined(target.base, target.folder, target.fileName);
    return target;
}

CsvTarget fallbackTarget(const CsvTarget& target, const QString& fallback)
{
    CsvTarget moved;
    moved.base = fallback;
    moved.fileName = target.fileName;
    moved.filePath = joined(fallback, {}, target.fileName);
    moved.refused = true;
    return moved;
}

} // namespace csvhost
