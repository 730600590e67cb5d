/*
 * Deletes old or surplus images from the served folders and then removes folders that are left
 * empty. runClearing works out the base folder, refuses protected ones, collects the roots to walk
 * and drives a Clearing object, which deletes by age or by number first and tidies folders
 * afterwards. Both steps add to one ClearingReport, which is the run's only result. Folders are
 * removed with rmdir alone, so the file system itself refuses one that has content.
 */
#include "ImageFolderMaintenance.h"

#include "ImageFolderRules.h"
#include "lxtool/PeerText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace ftphost {

namespace {

// Visible entries of a folder; links are listed (as links) but never entered.
QFileInfoList visibleFolders(const QString& path)
{
    // A missing or unreadable folder gives an empty list, so the walks simply end there. Sorting
    // by name keeps the order of deletions and log lines repeatable.
    return QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}
QFileInfoList visibleFiles(const QString& path)
{
    return QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}
// Everything that makes a folder not empty for the listings of this run: visible files, links, folders.
bool hasVisibleEntries(const QString& path)
{
    return !QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// Any entry at all below the folder, hidden ones and links included.
bool holdsAnything(const QString& path)
{
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link counts as content even when it points to a folder, so the recursion stays inside
        // the real tree and cannot run in a circle.
        if (entry.isSymLink() || !entry.isDir() || holdsAnything(entry.filePath()))
            return true;
    }
    return false;
}

// Removes a tree of empty folders bottom-up; rmdir refuses anything that is not empty, so nothing that appeared
// meanwhile is lost.
bool removeEmptyTree(const QString& path)
{
    // The results of the inner calls are not needed: a child that stays makes the rmdir of its
    // parent fail, and that is the answer returned.
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        removeEmptyTree(entry.filePath());
    return QDir().rmdir(path);
}

// Carries one run's request and report through the walks. It keeps references, so the request, the
// creation time function and the report must outlive it, as they do in runClearing.
class Clearing {
public:
    Clearing(const ClearingRequest& request, const CreationTime& creationTime, ClearingReport& report)
        : m_request(request), m_creationTime(creationTime), m_report(report),
          m_shownWhole(QFileInfo(QDir::cleanPath(request.servedFolder)).path() + '/')
    {
    }

    void byAge(const QString& folder)
    {
        QFileInfoList files = visibleFiles(folder);
        for (const QFileInfo& file : files) {
            if (!isImageName(file.fileName()))
                continue;
            // Only a greater age deletes: with keep 30 an image 30 days old stays and one 31 days
            // old goes.
            if (imageAge(m_creationTime(file.filePath()), m_request.now) > m_request.keep)
                deleteFile(file.filePath());
        }
        for (const QFileInfo& sub : visibleFolders(folder))
            byAge(sub.filePath());
    }

    void collectImages(const QString& folder, QList<QPair<QDateTime, QString>>& images)
    {
        for (const QFileInfo& file : visibleFiles(folder)) {
            if (isImageName(file.fileName()))
                images.append({m_creationTime(file.filePath()), file.filePath()});
        }
        for (const QFileInfo& sub : visibleFolders(folder))
            collectImages(sub.filePath(), images);
    }

    // Counts the images of all roots together, so the limit holds for the sum over the day folders
    // and not for each of them.
    void byNumber(const QStringList& roots)
    {
        QList<QPair<QDateTime, QString>> images;
        for (const QString& root : roots)
            collectImages(root, images);
        m_report.log << QString("[MainWindow]:findAllFolderFilesNumber files: %1").arg(images.size());
        // Newest first, so the oldest stands at the end where removeLast takes it. With 5 images
        // and keep 3 the last two go; images of the same time keep their listing order, and the
        // one listed later goes first.
        std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // A negative keep counts as 0, which spares no image.
        while (images.size() > std::max(0, m_request.keep)) {
            if (!QFile::remove(images.last().second)) {
                m_report.log << "remove file Failed " + shown(images.last().second);
                break; // tried again at the next run
            }
            m_report.log << "remove file successfully " + shown(images.last().second);
            m_report.deletedFiles << images.last().second;
            images.removeLast();
        }
    }

    void deleteFile(const QString& path)
    {
        if (QFile::remove(path)) {
            m_report.log << "[MainWindow]:deleteFile Deleted file:" + shown(path);
            m_report.deletedFiles << path;
        } else {
            m_report.log << "[MainWindow]:deleteFile Failed to delete file:" + shown(path);
        }
    }

    void removeEmptiedDayFolders(const QString& base, const QString& served, const QString& servedName)
    {
        const QString today = dayName(m_request.now.toLocalTime().date());
        for (const QFileInfo& day : visibleFolders(base)) {
            const QString name = day.fileName();
            // Today's folder and the served one stay even when empty, because around midnight the
            // server may still be serving the older of the two.
            if (!isDateName(name) || name == today || name == servedName) {
                m_report.log << "[MainWindow]:clearImageByTime folder name is:" + lxtool::peerText(name);
                continue;
            }
            if (holdsAnything(day.filePath()))
                continue;
            const bool removed = removeEmptyTree(day.filePath());
            m_report.log << QString("[MainWindow]:clearImageByTime rmdir empty folder status: %1 %2")
                                .arg(removed)
                                .arg(shown(day.filePath()));
            if (!removed)
                continue;
            m_report.removedFolders << day.filePath();
            const QString todays = served.left(served.lastIndexOf('/') + 1) + today;
            // mkpath also answers true when the folder is already there, so this only ensures that
            // today's folder stands beside the served one.
            if (!QDir().mkpath(todays))
                m_report.log << "[MainWindow]:clearImageByTime :" + todays + "create failed.";
        }
    }

    // Empty reader folders (time stamps, dates) below `path`; two levels go per run.
    void deleteEmptyFolder(const QString& path)
    {
        for (const QFileInfo& folder : visibleFolders(path)) {
            const QString name = folder.fileName();
            bool empty = true;
            QFileInfoList subs;
            for (const QFileInfo& entry :
                 QDir(folder.filePath()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                if (entry.isSymLink() || !entry.isDir())
                    empty = false;
                else
                    subs << entry;
            }
            // Subfolders without visible entries do not count as content, so a time stamp folder
            // holding one empty folder still goes as a whole. A deeper tree is entered by the
            // recursive call instead.
            for (const QFileInfo& sub : subs)
                empty = empty && !hasVisibleEntries(sub.filePath());
            if (empty && (isTimeStampName(name) || isDateName(name))) {
                bool removed = true;
                // rmdir stands before the && so that each subfolder is tried even after one has
                // failed; the folder itself is tried only when all of them went. Hidden entries
                // are missing from the listing, but they make rmdir fail.
                for (const QFileInfo& sub : subs)
                    removed = QDir().rmdir(sub.filePath()) && removed;
                removed = removed && QDir().rmdir(folder.filePath());
                m_report.log << "[MainWindow]: deleteEmptyFolder delete empty folder yyyyMMddhhmmss : " +
                                    shown(folder.filePath()) + QString(" remove status : %1").arg(removed);
                if (removed)
                    m_report.removedFolders << folder.filePath();
            } else {
                deleteEmptyFolder(folder.filePath());
            }
        }
    }

private:
    // A path as a log line shows it: the folder above the served one whole (the user's), the names below it (the
    // readers') cut, keeping the file's name.
    QString shown(const QString& path) const
    {
        // With /srv/ftp/in served, m_shownWhole is /srv/ftp/ and peerPath gets only the part that
        // starts with in.
        if (path.startsWith(m_shownWhole))
            return m_shownWhole + lxtool::peerPath(path.mid(m_shownWhole.size()));
        return lxtool::peerPath(path);
    }

    const ClearingRequest& m_request;
    const CreationTime& m_creationTime;
    ClearingReport& m_report;
    const QString m_shownWhole;
};

} // namespace

QDateTime fileCreationTime(const QString& path)
{
    struct statx info {};
    const QByteArray name = QFile::encodeName(path);
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) == 0) {
        // stx_mask tells which times the file system really filled in, so the birth time is used
        // only when it is there.
        const statx_timestamp& t = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
        // Seconds and nanoseconds become milliseconds: 5 s and 250000000 ns give 5250.
        return QDateTime::fromMSecsSinceEpoch(t.tv_sec * 1000LL + t.tv_nsec / 1000000);
    }
    return QFileInfo(path).lastModified();
}

bool isProtectedFolder(const QString& folder, const QString& homeFolder)
{
    auto canonical = [](const QString& path) {
        const QString c = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath resolves links but is empty for a path that does not exist; the
        // cleaned absolute path then takes its place.
        return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
    };
    const QString f = canonical(folder);
    if (f.isEmpty() || f == "/")
        return true;
    if (homeFolder.isEmpty())
        return false;
    const QString home = canonical(homeFolder);
    // The added slash makes whole names match: for the home folder /home/u the folder /home is
    // protected, while /home/us and /home/u/in are not.
    return f == home || home.startsWith(f + "/");
}

ClearingReport runClearing(const ClearingRequest& request, const CreationTime& creationTime)
{
    ClearingReport report;
    const QString served = QDir::cleanPath(request.servedFolder);
    if (request.servedFolder.isEmpty()) {
        report.refused = true;
        report.log << "[MainWindow]:clearImage no folder";
        return report;
    }
    if (!QFileInfo(served).isDir())
        report.log << "[MainWindow]:clearImageByTime " + served + "is no exists!";

    QString base = served;
    QString servedName;
    if (request.dateSaving) {
        const QFileInfo info(served);
        base = QFileInfo(info.absolutePath()).isDir() ? info.absolutePath() : served;
        servedName = info.fileName();
    }
    // The base is checked and not only the served folder, since with date saving the walk covers
    // the day folders beside it.
    if (isProtectedFolder(base, request.homeFolder)) {
        report.refused = true;
        report.log << "[MainWindow]:clearImage refused for " + base + " (a root, the home folder or above it)";
        return report;
    }
    QStringList roots;
    if (!request.dateSaving) {
        roots << served;
    } else {
        for (const QFileInfo& day : visibleFolders(base)) {
            if (isDateName(day.fileName()))
                roots << day.filePath();
        }
        // A served folder without a date name is missed by the loop above and is added here; a
        // date-named one is already in the list and must not be counted twice.
        if (base != served && QFileInfo(served).isDir() && !isDateName(servedName))
            roots << served;
    }

    Clearing clearing(request, creationTime, report);
    if (request.byNumber) {
        clearing.byNumber(roots);
    } else {
        for (const QString& root : roots)
            clearing.byAge(root);
    }
    // Comes after the deletions, so a day folder that has just lost its last image can go in the
    // same run.
    if (request.dateSaving && base != served)
        clearing.removeEmptiedDayFolders(base, served, servedName);
    clearing.deleteEmptyFolder(served);
    return report;
}

} // namespace ftphost
