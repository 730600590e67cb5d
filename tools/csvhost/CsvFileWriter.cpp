#include "CsvFileWriter.h"

#include <lxtool/CsvCells.h>

#include <qelplatform/OpenBeneath.h>

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csvhost {

bool carriesNothing(const CsvRecord& record)
{
    for (const QString& value : record.SendText) {
        if (!value.trimmed().isEmpty())
            return false;
    }
    for (const QString& key : record.KeyName) {
        if (key.trimmed().isEmpty())
            return true;
    }
    return false;
}

QByteArray headerRow(const QStringList& keys, const QMap<QString, QString>& headerNames)
{
    QByteArray row;
    for (const QString& key : keys)
        row += lxtool::csvCellBytes(headerNames.value(key), ',');
    return row + lxtool::kCsvLineEnd;
}

QByteArray dataRow(const QStringList& values)
{
    QByteArray row;
    for (const QString& value : values)
        row += value.contains(QLatin1String("None")) ? QByteArray(",") : lxtool::csvCellBytes(value, ',');
    return row + lxtool::kCsvLineEnd;
}

namespace {

// The cells a header row may be made of, each with the column it names (empty for the empty heading).
using HeadingCells = QHash<QByteArray, QString>;

HeadingCells headingCells(const CsvHeadings& headings)
{
    HeadingCells cells{{QByteArrayLiteral("\"\","), QString()}};
    for (auto it = headings.keys.begin(); it != headings.keys.end(); ++it)
        cells.insert(lxtool::csvCellBytes(it.key(), ','), it.value());
    return cells;
}

// The columns `line` names when it is a header row.
bool readHeaderLine(const QByteArray& line, const HeadingCells& cells, QStringList& columns)
{
    static const QByteArray kEmpty = QByteArrayLiteral("\"\",");
    bool named = false;
    QStringList found;
    for (int at = 0; at < line.size();) {
        if (line[at] != '"')
            return false;
        // Headings hold no double quote, so a cell ends at the first quote and comma after its opening quote.
        const int end = line.indexOf("\",", at + 1);
        if (end < 0)
            return false;
        const QByteArray cell = line.mid(at, end + 2 - at);
        const auto column = cells.constFind(cell);
        if (column == cells.constEnd())
            return false;
        found << *column;
        named = named || cell != kEmpty;
        at = end + 2;
    }
    if (named)
        columns = found;
    return named;
}

// The last header row among the whole lines of `text` (the first one only when `firstIsWhole`), from the end, and
// the columns it names. `rest` gets the text before the first line end (the start of a line that may begin before
// the text).
bool lastHeaderIn(const QByteArray& text, bool firstIsWhole, const HeadingCells& cells, QByteArray& header,
                  QStringList& columns, QByteArray& rest)
{
    int end = text.size();
    if (text.endsWith(lxtool::kCsvLineEnd))
        end -= 2;
    else
        end = text.lastIndexOf(lxtool::kCsvLineEnd); // an unfinished last line is no row yet
    while (end >= 0) {
        const int start = end == 0 ? -1 : text.lastIndexOf(lxtool::kCsvLineEnd, end - 1);
        if (start < 0 && !firstIsWhole) {
            rest = text.left(end + 2);
            return false;
        }
        const int from = start < 0 ? 0 : start + 2;
        const QByteArray line = text.mid(from, end - from);
        if (readHeaderLine(line, cells, columns)) {
            header = line + lxtool::kCsvLineEnd;
            return true;
        }
        end = start;
    }
    rest.clear();
    return false;
}

// The columns of the file's last header row, read backwards from its end in pieces; none when the last
// kMaxHeaderScan bytes hold no header row.
QStringList lastHeaderInFile(int fd, off_t size, const CsvHeadings& headings)
{
    constexpr qint64 kPiece = 64 << 10;
    // A line longer than this is no header row: its start is not kept.
    constexpr int kLongestLine = 1 << 20;
    const HeadingCells cells = headingCells(headings);
    QByteArray tail; // the start of the line that the piece read last began with
    qint64 at = size;
    while (at > 0 && size - at < kMaxHeaderScan) {
        const qint64 length = std::min(kPiece, at);
        at -= length;
        QByteArray text(static_cast<int>(length), Qt::Uninitialized);
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd, text.data() + done, static_cast<size_t>(length - done), at + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return {};
            done += n;
        }
        text += tail;
        // Kept whole across pieces: "\r" at the end of one and "\n" at the start of the next.
        QByteArray header;
        QStringList columns;
        if (lastHeaderIn(text, at == 0, cells, header, columns, tail))
            return columns;
        if (tail.size() > kLongestLine)
            tail.clear();
    }
    return {};
}

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// EXDEV: a ".." or a link that leads out of the base; ELOOP: a magic link, or links in a loop.
bool leadsOutside(int error)
{
    return error == EXDEV || error == ELOOP;
}

// Fails (false) with result.error and result.outside set.
bool failed(CsvWriteResult& result, int error)
{
    result.outside = leadsOutside(error);
    result.error = result.outside ? QStringLiteral("the path leads outside its folder") : errorText(error);
    return false;
}

// Opens (making it when missing) each level of `levels` beneath `base` in turn; the last one in `folder`.
bool openFolder(int base, const QStringList& levels, Fd& folder, CsvWriteResult& result)
{
    folder.reset(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    std::string path;
    for (const QString& level : levels) {
        const std::string name = level.toStdString();
        path += path.empty() ? name : '/' + name;
        int fd = qelplatform::openBeneath(base, path, O_PATH | O_DIRECTORY);
        if (fd == -ENOENT) {
            if (::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                return failed(result, errno);
            fd = qelplatform::openBeneath(base, path, O_PATH | O_DIRECTORY);
        }
        if (fd < 0)
            return failed(result, -fd);
        folder.reset(fd);
    }
    return true;
}

bool writeAll(int fd, const QByteArray& text)
{
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

CsvHeadings::CsvHeadings(const QMap<QString, QString>& headerNames, const QMap<QString, QString>& headingKeys)
    : names(headerNames), keys(headingKeys)
{
    for (auto it = names.begin(); it != names.end(); ++it)
        keys.insert(it.value(), it.key());
}

QStringList headerColumns(const QStringList& keys, const CsvHeadings& headings)
{
    QStringList columns;
    for (const QString& key : keys)
        columns << (headings.names.contains(key) ? key : QString());
    return columns;
}

bool isHeaderLine(const QByteArray& line, const CsvHeadings& headings)
{
    QStringList columns;
    return readHeaderLine(line, headingCells(headings), columns);
}

QByteArray lastHeaderRow(const QByteArray& text, const CsvHeadings& headings)
{
    QByteArray header, rest;
    QStringList columns;
    lastHeaderIn(text, true, headingCells(headings), header, columns, rest);
    return header;
}

bool CsvHeaderLedger::lookUp(dev_t device, ino_t inode, off_t size, QStringList& columns) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_files.find({device, inode});
    if (it == m_files.end() || it->second.size != size)
        return false;
    columns = it->second.columns;
    return true;
}

void CsvHeaderLedger::note(dev_t device, ino_t inode, off_t size, const QStringList& columns)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.size() >= kMaxFiles && !m_files.count({device, inode}))
        m_files.clear(); // forgotten files are read again at their next write
    m_files[{device, inode}] = Entry{size, columns};
}

CsvWriteResult appendCsvRecords(const CsvTarget& target, bool makeBase, const QList<CsvRecord>& records,
                                const CsvHeadings& headings, CsvHeaderLedger* ledger)
{
    CsvWriteResult result;
    if (makeBase)
        QDir().mkpath(target.base); // a failure shows in the open below
    Fd base(::open(QFile::encodeName(target.base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    Fd folder;
    if (base.get() < 0) {
        result.noBase = true;
        failed(result, errno);
        return result;
    }
    if (!openFolder(base.get(), target.folder, folder, result))
        return result;
    // O_NONBLOCK: a FIFO in the file's place must not hold this reader's thread until someone opens its other end.
    const std::string relative = (target.folder.isEmpty() ? QString() : target.folder.join('/') + '/').toStdString() +
                                 target.fileName.toStdString();
    // Read as well, for the file's last header row; a file this user may only write is written all the same.
    bool readable = true;
    Fd file(qelplatform::openBeneath(base.get(), relative, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK, 0666));
    if (file.get() == -EACCES) {
        readable = false;
        file.reset(qelplatform::openBeneath(base.get(), relative, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0666));
    }
    if (file.get() < 0) {
        failed(result, -file.get());
        return result;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result.error = QStringLiteral("not a regular file");
        return result;
    }
    result.opened = true;
    ::flock(file.get(), LOCK_EX);
    // The columns of the header row the file's last rows stand under (none in an empty file), whatever its language.
    QStringList header;
    const bool known = ::fstat(file.get(), &status) == 0;
    if (known && status.st_size > 0) {
        const bool remembered = ledger && ledger->lookUp(status.st_dev, status.st_ino, status.st_size, header);
        if (!remembered && readable)
            header = lastHeaderInFile(file.get(), status.st_size, headings);
    }
    const bool wasEmpty = known && status.st_size == 0;
    QByteArray text;
    for (const CsvRecord& record : records) {
        if (carriesNothing(record))
            continue;
        // A record without keys has no columns to describe: it gets its (empty) header only at a file's start.
        const QStringList wanted = headerColumns(record.KeyName, headings);
        const bool due = record.KeyName.isEmpty() ? wasEmpty && text.isEmpty() : wanted != header;
        if (due) {
            text += headerRow(record.KeyName, headings.names);
            header = wanted;
        }
        text += dataRow(record.SendText);
        ++result.rows;
    }
    if (!writeAll(file.get(), text))
        result.error = errorText(errno);
    else if (ledger && known)
        ledger->note(status.st_dev, status.st_ino, status.st_size + text.size(), header);
    ::flock(file.get(), LOCK_UN);
    return result;
}

} // namespace csvhost
