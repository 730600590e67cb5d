/*
 * Reads and writes the [General] entries of an ini file as a list of pairs in file order. Values
 * are escaped on writing and unescaped on reading, so one with line breaks still takes a single
 * line. Writing replaces the whole file with just the pairs given: section headers, comments and
 * other sections that reading skipped are not put back.
 */
#include "lxtool/OrderedIni.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace lxtool {

QString OrderedIni::escape(const QString& value)
{
    QString out;
    for (QChar c : value) {
        // The backslash is doubled so that unescape can tell it from the start of an escape. Other
        // control characters become two hex digits: a tab is written as \x09.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

QString OrderedIni::unescape(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar e = text[++i];
        if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 'x' && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            // \x09 gives a tab and skips both digits; if the two characters are no hex number,
            // only the backslash is dropped.
            if (ok) {
                out += QChar(code);
                i += 2;
            } else {
                out += e;
            }
        } else {
            out += e;
        }
    }
    return out;
}

bool OrderedIni::read(const QString& path, Entries& entries)
{
    entries.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Keys ahead of any section header count as [General] too.
    bool inSection = false;
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            inSection = trimmed.compare("[General]", Qt::CaseInsensitive) != 0;
            continue;
        }
        if (inSection || trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const bool known =
            std::any_of(entries.begin(), entries.end(), [&key](const auto& e) { return e.first == key; });
        if (key.isEmpty() || known)
            continue; // the first occurrence holds
        // The value is everything after the first =, blanks included, so "a = b" gives " b" for
        // the key "a".
        entries.append({key, unescape(line.mid(eq + 1))});
    }
    return true;
}

QString OrderedIni::value(const Entries& entries, const QString& key)
{
    for (const auto& entry : entries) {
        if (entry.first == key)
            return entry.second;
    }
    return QString();
}

bool OrderedIni::write(const QString& path, const Entries& entries, bool finalLineEnd)
{
    QByteArray text;
    for (int i = 0; i < entries.size(); ++i) {
        text += entries[i].first.toUtf8() + '=' + escape(entries[i].second).toUtf8();
        if (finalLineEnd || i + 1 < entries.size())
            text += '\n';
    }
    // QSaveFile writes to a temporary file that replaces the old one at commit, so a failed write
    // leaves the old settings whole. commit also reports an earlier write error.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return file.commit();
}

} // namespace lxtool
