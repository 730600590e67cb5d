#include "lxviewercore/PlainIni.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The reader follows Qt's own ini reader step by step (line breaks, comments, quotes, escapes, lists, key escapes),
// so that every file QSettings::IniFormat wrote reads back the same; it differs only where Qt would hand a value to
// QDataStream or build a geometry from it.

namespace LxViewer {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line from `pos` on: a value may run over line breaks inside quotes or after a backslash, and a line
// that starts with ';' is a comment. `equals` is the first '=' outside quotes, or -1.
bool readLine(const QByteArray& data, int& pos, int& start, int& length, int& equals)
{
    const int size = data.size();
    bool inQuotes = false;
    equals = -1;
    start = pos;
    while (start < size && isSpace(data.at(start)))
        ++start;
    int i = start;
    while (i < size) {
        char c = data.at(i);
        while (!isSpecial(c)) {
            if (++i == size)
                goto done;
            c = data.at(i);
        }
        ++i;
        if (c == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isSpace(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    length = i - start;
    return length > 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" and "%UXXXX" stand for a character, '\' for the group separator '/'.
void unescapeKey(const QByteArray& key, int from, int to, QString& result)
{
    int i = from;
    while (i < to) {
        const uchar c = static_cast<uchar>(key.at(i));
        if (c == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i == to - 1) {
            result += QLatin1Char(static_cast<char>(c));
            ++i;
            continue;
        }
        int digits = 2;
        int first = i + 1;
        if (key.at(i + 1) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = first + digits <= to;
        int value = 0;
        for (int d = 0; ok && d < digits; ++d) {
            const int v = hexValue(key.at(first + d));
            ok = v >= 0;
            value = value * 16 + v;
        }
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(static_cast<ushort>(value));
        i = first + digits;
    }
}

void appendRaw(const QByteArray& data, int from, int to, bool utf8, QString& result)
{
    if (utf8)
        result += QString::fromUtf8(data.constData() + from, to - from);
    else
        result += QString::fromLatin1(data.constData() + from, to - from);
}

void chopTrailingSpaces(QString& text, int limit)
{
    int n = text.size() - 1;
    while (n >= limit && (text.at(n) == QLatin1Char(' ') || text.at(n) == QLatin1Char('\t')))
        text.truncate(n--);
}

char escapedChar(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
        return '"';
    case '?':
        return '?';
    case '\'':
        return '\'';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// A value: quotes keep spaces and commas, backslash escapes as in C (hex and octal of any length), commas outside
// quotes make a list. Returns whether it is a list (then in `list`, else in `text`).
bool unescapeValue(const QByteArray& data, int from, int to, bool utf8, QString& text, QStringList& list)
{
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    bool chopAtEnd = true; // Qt leaves trailing spaces of a value that ends inside an escape
    int i = from;
    auto skipSpaces = [&] {
        while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = text.size();
    while (i < to) {
        const char c = data.at(i);
        if (c == '\\') {
            ++i;
            if (i >= to) {
                chopAtEnd = false;
                break;
            }
            const char e = data.at(i++);
            if (const char plain = escapedChar(e)) {
                text += QLatin1Char(plain);
                chopLimit = text.size();
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                if (base == 16 && i >= to) {
                    chopAtEnd = false;
                    break;
                }
                if (base == 16 && hexValue(data.at(i)) < 0) {
                    chopLimit = text.size(); // "\x" without digits stands for nothing
                    continue;
                }
                uint32_t value = base == 8 ? static_cast<uint32_t>(e - '0') : 0;
                while (i < to) {
                    const int digit = base == 16                                 ? hexValue(data.at(i))
                                      : (data.at(i) >= '0' && data.at(i) <= '7') ? data.at(i) - '0'
                                                                                 : -1;
                    if (digit < 0)
                        break;
                    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
                    ++i;
                }
                text += QChar(static_cast<ushort>(value & 0xffff));
                chopLimit = text.size();
                if (i >= to)
                    chopAtEnd = false;
                continue;
            }
            if ((e == '\n' || e == '\r') && i < to) {
                const char next = data.at(i);
                if ((next == '\n' || next == '\r') && next != e)
                    ++i;
            }
            chopLimit = text.size(); // any other escaped character is dropped
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = text.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
            continue;
        }
        int j = i + 1;
        while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
            ++j;
        appendRaw(data, i, j, utf8, text);
        i = j;
    }
    if (!quoted && chopAtEnd)
        chopTrailingSpaces(text, chopLimit);
    if (isList)
        list.append(text);
    return isList;
}

enum class Decoded { Value, Refused };

// A line whose value was not decoded, as it stands in the file, so that the next write of the file keeps it.
struct KeptLine {
    QString key;        // the whole key, as the map would hold it
    QByteArray section; // the section's name between its brackets; empty before the first section
    QByteArray line;    // the line's bytes, key and value
};

// What Qt makes of a text that starts with '@', without its serialized forms.
Decoded decode(const QString& text, QVariant& value)
{
    if (text.startsWith(QLatin1Char('@')) && text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray("))) {
            value = text.midRef(11, text.size() - 12).toLatin1();
            return Decoded::Value;
        }
        if (text.startsWith(QLatin1String("@String("))) {
            value = text.mid(8, text.size() - 9);
            return Decoded::Value;
        }
        for (const char* serialized : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
            if (text.startsWith(QLatin1String(serialized)))
                return Decoded::Refused;
        }
        if (text == QLatin1String("@Invalid()")) {
            value = QVariant();
            return Decoded::Value;
        }
    }
    value = text.startsWith(QLatin1String("@@")) ? text.mid(1) : text;
    return Decoded::Value;
}

Decoded decodeList(const QStringList& items, QVariant& value)
{
    QStringList texts = items;
    bool typed = false;
    for (QString& item : texts) {
        if (item.startsWith(QLatin1String("@@")))
            item.remove(0, 1);
        else if (item.startsWith(QLatin1Char('@')))
            typed = true;
    }
    if (!typed) {
        value = texts;
        return Decoded::Value;
    }
    // A list with a typed item is a list of values, each read on its own (as Qt does).
    QVariantList values;
    values.reserve(items.size());
    for (const QString& item : items) {
        QVariant one;
        if (decode(item, one) == Decoded::Refused)
            return Decoded::Refused;
        values.append(one);
    }
    value = values;
    return Decoded::Value;
}

void readSection(const QByteArray& data, int from, int to, const QByteArray& sectionName, const QString& prefix,
                 bool utf8, QSettings::SettingsMap& map, QStringList* refused, QVector<KeptLine>* kept)
{
    const QByteArray section = QByteArray::fromRawData(data.constData() + from, to - from);
    int pos = 0;
    int start = 0;
    int length = 0;
    int equals = -1;
    while (readLine(section, pos, start, length, equals)) {
        if (equals == -1)
            continue;
        int keyEnd = equals;
        while (keyEnd > start && (section.at(keyEnd - 1) == ' ' || section.at(keyEnd - 1) == '\t'))
            --keyEnd;
        QString key = prefix;
        unescapeKey(section, start, keyEnd, key);
        QString text;
        QStringList list;
        QVariant value;
        const bool isList = unescapeValue(section, equals + 1, start + length, utf8, text, list);
        if ((isList ? decodeList(list, value) : decode(text, value)) == Decoded::Refused) {
            map.remove(key);
            if (refused)
                refused->append(key);
            if (kept)
                kept->append({key, sectionName, QByteArray(section.constData() + start, length)}); // a copy: `section` is borrowed
            continue;
        }
        map.insert(key, value);
    }
}

QSettings::SettingsMap readKeeping(const QByteArray& data, IniText text, QStringList* refused,
                                   QVector<KeptLine>* kept);

// The lines each settings file held undecoded when it was last read, by the file's absolute path.
struct KeptStore {
    QMutex mutex;
    QHash<QString, QVector<KeptLine>> files;
};

KeptStore& keptStore()
{
    static KeptStore store;
    return store;
}

QString deviceFileName(const QIODevice& device)
{
    // Qt reads a settings file through a QFile and writes it through a QSaveFile, whose name is the file's own.
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && !file->fileName().isEmpty() ? QFileInfo(file->fileName()).absoluteFilePath() : QString();
}

bool sameSection(const QByteArray& header, const QByteArray& name)
{
    if (name.isEmpty() || qstricmp(name.constData(), "general") == 0)
        return qstricmp(header.constData(), "general") == 0;
    return header == name;
}

// Puts the kept lines back into what Qt wrote, each below its section's header (a section Qt no longer writes is
// added), unless the program gave the key a value of its own.
QByteArray withKeptLines(const QByteArray& written, const QVector<KeptLine>& kept, const QSettings::SettingsMap& map)
{
    QVector<QByteArray> sections;
    QHash<QByteArray, QByteArray> linesOf;
    for (const KeptLine& k : kept) {
        if (map.contains(k.key))
            continue;
        QByteArray name = k.section.isEmpty() ? QByteArray("General") : k.section;
        const auto it =
            std::find_if(sections.begin(), sections.end(), [&](const QByteArray& s) { return sameSection(s, name); });
        if (it == sections.end())
            sections.append(name);
        else
            name = *it;
        linesOf[name] += k.line + '\n';
    }
    QByteArray result = written;
    for (const QByteArray& name : sections) {
        const QByteArray& lines = linesOf[name];
        bool placed = false;
        for (int pos = 0; pos < result.size() && !placed;) {
            int end = result.indexOf('\n', pos);
            if (end == -1)
                end = result.size();
            const QByteArray line = QByteArray::fromRawData(result.constData() + pos, end - pos).trimmed();
            if (line.startsWith('[') && line.endsWith(']') && sameSection(line.mid(1, line.size() - 2), name)) {
                result.insert(std::min(end + 1, int(result.size())), lines);
                placed = true;
            }
            pos = end + 1;
        }
        if (placed)
            continue;
        const QByteArray block = '[' + name + "]\n" + lines;
        if (sameSection(name, "General")) { // Qt writes the keys outside any group first
            result.prepend(result.isEmpty() ? block : block + '\n');
            continue;
        }
        if (!result.isEmpty())
            result += result.endsWith('\n') ? "\n" : "\n\n";
        result += block;
    }
    return result;
}

bool writeWithQt(QIODevice& device, const QSettings::SettingsMap& map, IniText text)
{
    // Qt's own writer, so the file stays exactly what QSettings::IniFormat writes and reads.
    QVector<KeptLine> kept;
    if (const QString name = deviceFileName(device); !name.isEmpty()) {
        KeptStore& store = keptStore();
        const QMutexLocker lock(&store.mutex);
        kept = store.files.value(name);
    }
    const QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        if (text == IniText::Utf8)
            settings.setIniCodec("UTF-8");
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    else if (!map.isEmpty())
        return false;
    if (!kept.isEmpty())
        bytes = withKeptLines(bytes, kept, map);
    return device.write(bytes) == bytes.size();
}

template <IniText text> bool readFormat(QIODevice& device, QSettings::SettingsMap& map)
{
    QStringList refused;
    QVector<KeptLine> kept;
    map = readKeeping(device.readAll(), text, &refused, &kept);
    const QString name = deviceFileName(device);
    if (!name.isEmpty()) {
        KeptStore& store = keptStore();
        const QMutexLocker lock(&store.mutex);
        if (kept.isEmpty())
            store.files.remove(name);
        else
            store.files.insert(name, kept);
    }
    if (!refused.isEmpty()) {
        qWarning().noquote() << "Settings file" << (name.isEmpty() ? QStringLiteral("(stream)") : name)
                             << "holds serialized values, which are not read and are kept as they stand:"
                             << refused.join(QStringLiteral(", "));
    }
    return true;
}

template <IniText text> bool writeFormat(QIODevice& device, const QSettings::SettingsMap& map)
{
    return writeWithQt(device, map, text);
}

QSettings::SettingsMap readKeeping(const QByteArray& data, IniText text, QStringList* refused, QVector<KeptLine>* kept)
{
    QSettings::SettingsMap map;
    bool utf8 = text == IniText::Utf8;
    int pos = 0;
    if (data.startsWith("\xef\xbb\xbf")) {
        utf8 = true;
        pos = 3;
    }
    QString prefix;
    QByteArray sectionName;
    int sectionStart = pos;
    int start = 0;
    int length = 0;
    int equals = -1;
    int lineBegin = pos;
    while (readLine(data, pos, start, length, equals)) {
        if (data.at(start) == '[') {
            readSection(data, sectionStart, lineBegin, sectionName, prefix, utf8, map, refused, kept);
            // The ']' is looked for within the line only: a file of unclosed headers must not cost its size squared.
            const char* line = data.constData() + start;
            const auto* close = static_cast<const char*>(std::memchr(line, ']', size_t(length)));
            QByteArray name = close ? data.mid(start + 1, int(close - line) - 1) : data.mid(start + 1, length - 1);
            name = name.trimmed();
            sectionName = name;
            prefix.clear();
            if (qstricmp(name.constData(), "general") != 0) {
                if (qstricmp(name.constData(), "%general") == 0)
                    prefix = QLatin1String(name.constData() + 1);
                else
                    unescapeKey(name, 0, name.size(), prefix);
                prefix += QLatin1Char('/');
            }
            sectionStart = pos;
        }
        lineBegin = pos;
    }
    readSection(data, sectionStart, data.size(), sectionName, prefix, utf8, map, refused, kept);
    return map;
}

} // namespace

QSettings::SettingsMap readPlainIni(const QByteArray& data, IniText text, QStringList* refused)
{
    return readKeeping(data, text, refused, nullptr);
}

QSettings::Format plainIniFormat(IniText text)
{
    static const QSettings::Format latin1 =
        QSettings::registerFormat(QStringLiteral("ini"), readFormat<IniText::Latin1>, writeFormat<IniText::Latin1>);
    static const QSettings::Format utf8 =
        QSettings::registerFormat(QStringLiteral("ini"), readFormat<IniText::Utf8>, writeFormat<IniText::Utf8>);
    return text == IniText::Utf8 ? utf8 : latin1;
}

} // namespace LxViewer
