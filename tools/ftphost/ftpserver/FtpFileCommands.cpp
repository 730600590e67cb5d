// The commands on files and folders: every name is resolved beneath the served folder's descriptor.
#include "FtpSession.h"

#include "PeerText.h"
#include "VirtualPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace ftpserver {

namespace {

const char* const kNotPlainFile = "550 Not a plain file.";

// Asks the open descriptor and not the name, so the answer holds for the very file that is read or
// written, even if the name is replaced meanwhile.
bool isPlainFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Expects a positive errno. The m_root functions return errors as negative numbers, so their
// callers flip the sign first.
std::string FtpSession::failureReply(int error)
{
    switch (error) {
    case ENOENT:
        return "550 No such file or folder.";
    // ELOOP also comes from O_NOFOLLOW in store(), when the name to append to is a symbolic link.
    case EXDEV:
    case ELOOP:
        return "550 Not allowed: the name leads outside the served folder.";
    case EACCES:
    case EPERM:
        return "550 Permission denied.";
    case EEXIST:
        return "550 The name already exists.";
    case ENOTDIR:
        return "550 Not a folder.";
    case EISDIR:
        return "550 That is a folder.";
    case ENOTEMPTY:
        return "550 The folder is not empty.";
    case ENAMETOOLONG:
        return "553 File name too long.";
    case ENOSPC:
    case EDQUOT:
        return "452 Insufficient storage space.";
    default:
        return std::string("550 ") + std::strerror(error) + ".";
    }
}

// When it returns nothing the reply has already been sent, so callers must not send another; those
// that transfer data also drop the data route.
std::optional<std::string> FtpSession::pathArgument(const std::string& argument)
{
    if (argument.empty()) {
        reply("501 A name is needed.");
        return std::nullopt;
    }
    std::optional<std::string> path = resolveVirtualPath(m_folder, argument);
    if (!path) {
        log("name refused");
        reply("553 File name not allowed.");
    }
    return path;
}

void FtpSession::changeFolder(const std::string& argument)
{
    // Without a name the command goes to the served folder itself.
    std::optional<std::string> path = argument.empty() ? std::optional<std::string>("/") : pathArgument(argument);
    if (!path)
        return;
    // O_PATH is enough to prove that the folder exists beneath the root; it needs no permission to
    // read the folder's contents.
    int fd = m_root->openBeneath(*path, O_PATH | O_DIRECTORY);
    if (fd < 0) {
        if (fd == -EXDEV || fd == -ELOOP)
            log("folder outside the root refused");
        reply(failureReply(-fd));
        return;
    }
    ::close(fd);
    // Only the path is kept, not the descriptor, so later commands resolve it anew and fail if the
    // folder has gone.
    m_folder = *path;
    reply("250 Folder changed to \"" + quotedForReply(m_folder) + "\".");
}

// STOR writes to a temporary file that finishTransfer() renames, so an aborted upload leaves an
// existing file untouched; append writes to the file itself. Every refusal after the route check
// also closes the data route, so a client's waiting data connection does not stay open for
// nothing.
void FtpSession::store(const std::string& argument, bool append)
{
    if (!haveDataRoute()) {
        reply("425 Use PORT or PASV first.");
        return;
    }
    std::optional<std::string> path = pathArgument(argument);
    if (!path) {
        closeData();
        return;
    }
    std::string name;
    // Gives the parent folder's descriptor and the last component in `name`. From here to the
    // hand-over to m_fileFolder, each way out must close the descriptor.
    int folder = m_root->openParent(*path, name);
    if (folder < 0) {
        closeData();
        reply(folder == -EINVAL ? "553 File name not allowed." : failureReply(-folder));
        return;
    }
    struct stat st {};
    // A missing name passes, as the file is then created. A symbolic link passes too: the rename
    // of STOR replaces the link itself, and append refuses it through O_NOFOLLOW.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISLNK(st.st_mode)) {
        ::close(folder);
        closeData();
        reply(S_ISDIR(st.st_mode) ? failureReply(EISDIR) : kNotPlainFile);
        return;
    }
    // The name is one component now, opened in a folder the kernel already placed beneath the root.
    int file;
    if (append) {
        // Non-blocking, and only a plain file is appended to: a FIFO put there in the meantime would hold the
        // server's one thread in the open (or in a write) until someone read it.
        file =
            ::openat(folder, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        // Repeats the check on the opened file, because the name may have changed since the
        // fstatat() above.
        if (file >= 0 && !isPlainFile(file)) {
            ::close(file);
            ::close(folder);
            closeData();
            reply(kNotPlainFile);
            return;
        }
    } else {
        // Shared by all sessions of the process, and atomic because several servers may each run a
        // thread. Process 812, session 7 and count 3 give ".upload-812-7-3.part".
        static std::atomic<unsigned long> counter{0};
        m_temporaryName = ".upload-" + std::to_string(::getpid()) + "-" + std::to_string(m_id) + "-" +
                          std::to_string(++counter) + ".part";
        // O_EXCL fails if the name exists already, so nothing is overwritten. The file lies in the
        // target's folder because a rename cannot cross file systems.
        file = ::openat(folder, m_temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (file < 0) {
        // Saved first, since close() may change errno.
        const int error = errno;
        // The name must not outlive the failed open, or a later failTransfer() could try to remove
        // a file this session did not create.
        m_temporaryName.clear();
        ::close(folder);
        closeData();
        // A FIFO that nobody reads refuses a non-blocking writer with ENXIO.
        reply(error == ENXIO ? std::string(kNotPlainFile) : failureReply(error));
        return;
    }
    // From here the session owns both descriptors and resetTransfer() closes them. The folder
    // stays open so that the final rename or removal happens in the same folder, even if that is
    // moved during the upload.
    m_file = file;
    m_fileFolder = folder;
    m_finalName = name;
    m_transferPath = *path;
    beginTransfer(append ? TransferKind::Append : TransferKind::Store);
}

void FtpSession::retrieve(const std::string& argument)
{
    if (!haveDataRoute()) {
        reply("425 Use PORT or PASV first.");
        return;
    }
    std::optional<std::string> path = pathArgument(argument);
    if (!path) {
        closeData();
        return;
    }
    // Opened without blocking and checked before anything is read: a FIFO or a device would hold the server's
    // one thread in the open or the reads. O_NONBLOCK means nothing to a plain file's reads.
    int file = m_root->openBeneath(*path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (file < 0 || !isPlainFile(file)) {
        // Here 0 means that the open succeeded but found something other than a plain file.
        const int error = file < 0 ? -file : 0;
        if (file >= 0)
            ::close(file);
        closeData();
        reply(error == 0 ? std::string(kNotPlainFile) : failureReply(error));
        return;
    }
    m_file = file;
    m_transferPath = *path;
    beginTransfer(TransferKind::Retrieve);
}

// Prepares either a running listing of a folder or, for a file, a single line already in the
// buffer; pumpDownload() sends both.
void FtpSession::list(const std::string& argument, bool namesOnly)
{
    if (!haveDataRoute()) {
        reply("425 Use PORT or PASV first.");
        return;
    }
    // Options of "ls" (LIST -la) are accepted and ignored.
    std::string target = argument;
    // Removes one option per turn: "-la -R docs" becomes "-R docs", then "docs". With "-la" alone
    // nothing is left, and the current folder is listed.
    while (!target.empty() && target[0] == '-') {
        size_t space = target.find(' ');
        target = space == std::string::npos ? std::string() : target.substr(space + 1);
    }
    std::optional<std::string> path = target.empty() ? std::optional<std::string>(m_folder) : pathArgument(target);
    if (!path) {
        closeData();
        return;
    }
    // Needed before beginTransfer(), as the branch for a single file writes into the buffer.
    if (!m_buffer)
        m_buffer.reset(new char[m_config.transferBufferSize]);
    int folder = m_root->openBeneath(*path, O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        // The descriptor is handed to the listing; nothing here closes it afterwards.
        m_listing = std::make_unique<DirectoryListing>(folder, namesOnly, std::time(nullptr));
        if (!m_listing->valid()) {
            m_listing.reset();
            closeData();
            reply("451 Cannot read the folder.");
            return;
        }
    } else {
        struct stat st {};
        // ENOTDIR can mean that the path names a file, which is then listed by itself; other
        // errors are reported as they are.
        int rc = folder == -ENOTDIR ? m_root->statBeneath(*path, st) : folder;
        if (rc != 0) {
            closeData();
            reply(failureReply(-rc));
            return;
        }
        const std::string name = lastComponent(*path);
        const std::string line = namesOnly ? name + "\r\n" : DirectoryListing::formatLine(name, st, std::time(nullptr));
        const size_t length = std::min(line.size(), m_config.transferBufferSize);
        std::memcpy(m_buffer.get(), line.data(), length);
        m_bufferEnd = length;
        // With the buffer filled and the source marked as done, pumpDownload() sends this line and
        // finishes without a listing object.
        m_sourceDone = true;
    }
    m_transferPath = *path;
    beginTransfer(namesOnly ? TransferKind::NameList : TransferKind::List);
}

void FtpSession::makeFolder(const std::string& argument)
{
    std::optional<std::string> path = pathArgument(argument);
    if (!path)
        return;
    std::string name;
    int folder = m_root->openParent(*path, name);
    if (folder < 0) {
        // openParent() answers -EINVAL for the served folder itself, which has no parent here; to
        // a client that simply means the folder exists.
        reply(folder == -EINVAL ? failureReply(EEXIST) : failureReply(-folder));
        return;
    }
    // From here rc is a positive errno, unlike the negative result of openParent(), and it is
    // taken before close() can change it.
    int rc = ::mkdirat(folder, name.c_str(), 0755) == 0 ? 0 : errno;
    ::close(folder);
    if (rc != 0) {
        reply(failureReply(rc));
        return;
    }
    reply("257 \"" + quotedForReply(*path) + "\" created.");
}

void FtpSession::removeEntry(const std::string& argument, bool isFolder)
{
    std::optional<std::string> path = pathArgument(argument);
    if (!path)
        return;
    std::string name;
    int folder = m_root->openParent(*path, name);
    if (folder < 0) {
        reply(folder == -EINVAL ? "550 The served folder cannot be removed." : failureReply(-folder));
        return;
    }
    // With AT_REMOVEDIR only an empty folder is removed, without it only what is no folder, so
    // each command is confined to its own kind. A symbolic link is removed itself, not its target.
    int rc = ::unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
    ::close(folder);
    if (rc != 0) {
        reply(failureReply(rc));
        return;
    }
    log(std::string(isFolder ? "removed folder " : "deleted ") + peerPath(*path));
    reply(isFolder ? "250 Folder removed." : "250 File deleted.");
}

// Checks that the source exists and remembers its path; no descriptor is held, so renameTo()
// resolves the path again and can still fail.
void FtpSession::renameFrom(const std::string& argument)
{
    std::optional<std::string> path = pathArgument(argument);
    if (!path)
        return;
    struct stat st {};
    int rc = *path == "/" ? -EINVAL : m_root->statBeneath(*path, st);
    if (rc != 0) {
        reply(rc == -EINVAL ? "550 The served folder cannot be renamed." : failureReply(-rc));
        return;
    }
    m_renameSource = *path;
    reply("350 Ready for RNTO.");
}

void FtpSession::renameTo(const std::string& argument)
{
    std::optional<std::string> source;
    // Takes the source and clears it in one step, so each RNTO uses up its RNFR, even when it
    // fails below.
    source.swap(m_renameSource);
    if (!source) {
        reply("503 RNFR is needed first.");
        return;
    }
    std::optional<std::string> path = pathArgument(argument);
    if (!path)
        return;
    std::string fromName, toName;
    int from = m_root->openParent(*source, fromName);
    // If the source's folder failed, `to` takes over the negative error: the second lookup is
    // skipped and neither descriptor is closed below.
    int to = from < 0 ? from : m_root->openParent(*path, toName);
    int rc = from < 0 ? -from : to < 0 ? -to : 0;
    // Both names are resolved through open folder descriptors. An existing plain file under the
    // new name is replaced.
    if (rc == 0 && ::renameat(from, fromName.c_str(), to, toName.c_str()) != 0)
        rc = errno;
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    if (rc != 0) {
        // EINVAL comes from the served folder as the target, or from the kernel when a folder
        // would move into itself.
        reply(rc == EINVAL ? "553 File name not allowed." : failureReply(rc));
        return;
    }
    log("renamed " + peerPath(*source) + " to " + peerPath(*path));
    reply("250 Renamed.");
}

// Opens the path and asks the descriptor, so that links are followed under the same limits as when
// the file is opened. Returns 0 or a negative errno.
int FtpSession::statFollowing(const std::string& path, struct stat& st) const
{
    int fd = m_root->openBeneath(path, O_PATH);
    if (fd < 0)
        return fd;
    const int rc = ::fstat(fd, &st) == 0 ? 0 : -errno;
    ::close(fd);
    return rc;
}

void FtpSession::fileSize(const std::string& argument)
{
    std::optional<std::string> path = pathArgument(argument);
    if (!path)
        return;
    struct stat st {};
    const int rc = statFollowing(*path, st);
    // Only plain files have a size to report; a folder is refused although its stat succeeded.
    if (rc != 0 || !S_ISREG(st.st_mode)) {
        reply(rc != 0 ? failureReply(-rc) : kNotPlainFile);
        return;
    }
    reply("213 " + std::to_string(static_cast<long long>(st.st_size)));
}

// Answers for folders as well as files, as it makes no check of the type.
void FtpSession::modificationTime(const std::string& argument)
{
    std::optional<std::string> path = pathArgument(argument);
    if (!path)
        return;
    struct stat st {};
    const int rc = statFollowing(*path, st);
    if (rc != 0) {
        reply(failureReply(-rc));
        return;
    }
    // The time is given in UTC, not in the server's zone: an st_mtime of 86400 gives
    // "19700102000000".
    std::tm utc{};
    ::gmtime_r(&st.st_mtime, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
    reply(std::string("213 ") + text);
}

} // namespace ftpserver
