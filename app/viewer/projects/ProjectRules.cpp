/*
 * Makes the project page's decisions in functions that keep no state and touch neither reader nor
 * widgets, so they can be called in any order.
 */
#include "projects/ProjectRules.h"

#include <QDateTime>

namespace projects {

RowLock rowLock(bool grabbing, bool inUse, bool commandEnabled)
{
    RowLock lock;
    lock.switchButton = !grabbing && !inUse;
    lock.enableCombo = !grabbing;
    lock.commandCells = !grabbing && commandEnabled;
    return lock;
}

QString padHex(const QString& text)
{
    if (text.size() % 2 == 0)
        return text;
    QString padded = text;
    // ABC has size 3, so the '0' goes in at index 2; a single digit A becomes 0A.
    padded.insert(padded.size() - 1, QLatin1Char('0'));
    return padded;
}

bool rowMatches(const QStringList& cellTexts, const QString& search)
{
    if (search.isEmpty())
        return true;
    return cellTexts.join(QString()).contains(search, Qt::CaseInsensitive);
}

SelectionSummary summarize(const QList<RowSelection>& rows)
{
    SelectionSummary s;
    for (const RowSelection& row : rows) {
        if (!row.shown || !row.enabled)
            continue;
        ++s.shown;
        if (row.checked)
            ++s.checked;
    }
    // Without the test for 0, a table with no selectable row would count as all checked. With
    // three shown rows, one in use and the others checked, both counts are 2 and this is true.
    s.allChecked = s.shown > 0 && s.checked == s.shown;
    s.allEnabled = s.shown > 0;
    s.actionsEnabled = s.checked > 0;
    return s;
}

QString cutToBytes(const QString& text, int maxBytes)
{
    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = text.mid(i, units).toUtf8().size();
        // Stops at the first character that does not fit, even if a later one would, so the result
        // is a prefix of the text.
        if (bytes + size > maxBytes)
            break;
        out += text.mid(i, units);
        bytes += size;
        i += units;
    }
    return out;
}

bool isForbiddenNameChar(QChar c)
{
    return QStringLiteral("\\/:*?\"<>|").contains(c);
}

QString proposeCopyName(const QString& source, int maxBytes)
{
    QString clean;
    for (QChar c : source + QStringLiteral("_Copy")) {
        if (!isForbiddenNameChar(c) && c.category() != QChar::Other_Control)
            clean += c;
    }
    // Cut last, so a long name loses part of the suffix: 46 ASCII characters leave room for "_C"
    // only.
    return cutToBytes(clean, maxBytes);
}

int listedProjects(int quantity)
{
    if (quantity <= 0)
        return 0;
    return quantity > kMaxProjects ? kMaxProjects : quantity;
}

QString updateTimeText(int rawSeconds)
{
    // The cast to unsigned comes before the widening: -1 becomes 4294967295, not a time before
    // 1970.
    const qint64 seconds = static_cast<quint32>(rawSeconds);
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace projects
