#include "CsvFileWriter.h"

#include <lxtool/CsvCells.h>

#include <qelplatform/OpenBeneath.h>

#include <QDir>
#include <QFile>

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

CsvWriteResult appendCsvRecords(const CsvTarget& target, bool makeBase, const QList<CsvRecord>& records,
                                const QMap<QString, QString>& headerNames)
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
    Fd file(qelplatform::openBeneath(base.get(), relative, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0666));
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
    bool headerDue = ::fstat(file.get(), &status) == 0 && status.st_size == 0;
    QByteArray text;
    for (const CsvRecord& record : records) {
        if (carriesNothing(record))
            continue;
        if (headerDue) {
            text += headerRow(record.KeyName, headerNames);
            headerDue = false;
        }
        text += dataRow(record.SendText);
        ++result.rows;
    }
    if (!writeAll(file.get(), text))
        result.error = errorText(errno);
    ::flock(file.get(), LOCK_UN);
    return result;
}

} // namespace csvhost
