// The update package header: key=value lines and two markers before the first "sync" line.
#include "PackageHeader.h"

#include <QBuffer>
#include <QFile>

namespace multiupdate {
namespace {

// A line keeps at most this many bytes for its values; the markers are still seen in the rest of it.
constexpr int kLineKeep = 64 * 1024;
constexpr int kReadPiece = 64 * 1024;

const char* const kStop = "sync";
const char* const kSystem = "vyk_system.sh";
const char* const kMarkers[] = {"BarcodeScannerUpdate", "LxViewerBaseServiceUpdate"};

struct Key {
    const char* name;
    QString PackageHeader::*field;
};
const Key kKeys[] = {
    {"platform=", &PackageHeader::platform},       {"binVersion=", &PackageHeader::binVersion},
    {"HwVersion=", &PackageHeader::hwVersion},     {"emmc=", &PackageHeader::binEmmc},
    {"deviceType=", &PackageHeader::deviceType},   {"ImageWidth=", &PackageHeader::imageWidth},
    {"ImageHeight=", &PackageHeader::imageHeight},
};

// One line as it streams in: its first kLineKeep bytes, and which words occur anywhere in it. The words are
// searched over the kept bytes and, past them, over each new piece joined to the tail of the one before, so a word
// split between two pieces is found too.
class LineScan {
public:
    void add(const char* data, int size)
    {
        if (m_head.size() < kLineKeep) {
            const int take = std::min(size, kLineKeep - static_cast<int>(m_head.size()));
            m_head.append(data, take);
            data += take;
            size -= take;
            if (size == 0)
                return;
            m_tail = m_head.right(kTailKeep);
        }
        QByteArray window = m_tail + QByteArray::fromRawData(data, size);
        note(window);
        m_tail = window.right(kTailKeep);
    }

    bool contains(const char* word) const { return m_head.contains(word) || m_seen.contains(word); }
    const QByteArray& head() const { return m_head; }

private:
    // Longer than every word searched for, shorter than any piece.
    static constexpr int kTailKeep = 32;

    void note(const QByteArray& window)
    {
        for (const char* word : {kStop, kSystem, kMarkers[0], kMarkers[1]}) {
            if (!m_seen.contains(word) && window.contains(word))
                m_seen.append(word);
        }
    }

    QByteArray m_head;
    QByteArray m_tail;
    QList<QByteArray> m_seen;
};

// False when the scan ends with this line.
bool takeLine(const LineScan& line, PackageHeader& header)
{
    if (line.contains(kStop))
        return false;
    if (line.contains(kSystem)) {
        header.isSystemPackage = true;
        return false;
    }
    const QByteArray& text = line.head();
    for (const Key& key : kKeys) {
        const int at = text.indexOf(key.name);
        if (at < 0)
            continue;
        QString value = cleanHeaderValue(text.mid(at + static_cast<int>(qstrlen(key.name))));
        if (key.field == &PackageHeader::binVersion && !value.startsWith(QLatin1Char('2')))
            value.clear();
        header.*key.field = value;
    }
    if (!header.isBarcodeScannerUpdate && (line.contains(kMarkers[0]) || line.contains(kMarkers[1])))
        header.isBarcodeScannerUpdate = true;
    return true;
}

PackageHeader scan(QIODevice& device)
{
    PackageHeader header;
    QByteArray piece(kReadPiece, '\0');
    LineScan line;
    for (;;) {
        const qint64 n = device.read(piece.data(), piece.size());
        if (n <= 0)
            break;
        const char* data = piece.constData();
        const char* end = data + n;
        while (data < end) {
            const char* lf = static_cast<const char*>(memchr(data, '\n', static_cast<size_t>(end - data)));
            const char* lineEnd = lf ? lf + 1 : end;
            line.add(data, static_cast<int>(lineEnd - data));
            data = lineEnd;
            if (!lf)
                break;
            if (!takeLine(line, header))
                return header;
            line = LineScan();
        }
    }
    // The last line may lack its line feed; an empty file reads as one empty line.
    takeLine(line, header);
    return header;
}

} // namespace

QString cleanHeaderValue(const QByteArray& raw)
{
    // Every white space goes, Unicode's as well (U+0085, U+00A0, U+3000, ...) as QChar::isSpace tells them;
    // QRegularExpression's \s would know only ASCII's.
    QString value;
    for (const QChar c : QString::fromUtf8(raw)) {
        if (!c.isSpace())
            value.append(c);
    }
    if (value.startsWith(QLatin1Char('"')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('"')))
        value.chop(1);
    return value;
}

PackageHeader readPackageHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return scan(file);
}

PackageHeader readPackageHeader(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return scan(buffer);
}

} // namespace multiupdate
