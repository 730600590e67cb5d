#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace lxtool {

// A settings file of "key=value" lines outside any section, written in the order the caller gives (QSettings
// sorts its keys). Values are text; a backslash, CR, LF and other control characters are written escaped ("\\",
// "\r", "\n", "\xHH") so that every value is one line. Reading takes a leading [General] header as no section,
// later sections' keys are ignored.
class OrderedIni {
public:
    using Entries = QList<QPair<QString, QString>>;

    // False when the file does not exist or cannot be read.
    static bool read(const QString& path, Entries& entries);
    // The value of a key; empty when missing.
    static QString value(const Entries& entries, const QString& key);
    // Writes the file whole (temporary file, then rename); `finalLineEnd` false leaves the last line without one.
    static bool write(const QString& path, const Entries& entries, bool finalLineEnd = true);

    static QString escape(const QString& value);
    static QString unescape(const QString& text);
};

} // namespace lxtool
