#include "FtpSession.h"

#include "VirtualPath.h"

#include <qelplatform/Adapters.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ftpserver {

namespace {

// Compares in a time that depends only on the expected text's length, so that a peer learns nothing from the
// time a wrong guess takes.
bool equalConstantTime(const std::string& given, const std::string& expected)
{
    size_t difference = given.size() ^ expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto g = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        difference |= g ^ static_cast<unsigned char>(expected[i]);
    }
    return difference == 0;
}

std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

std::string failureReply(int error)
{
    switch (error) {
    case ENOENT:
        return "550 No such file or folder.";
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

// "h1,h2,h3,h4,p1,p2" of PORT.
bool parsePortArgument(const std::string& text, uint32_t& ip, uint16_t& port)
{
    unsigned values[6];
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        size_t start = pos;
        unsigned value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            value = value * 10 + static_cast<unsigned>(text[pos++] - '0');
        if (pos == start || value > 255)
            return false;
        values[i] = value;
        if (i < 5) {
            if (pos >= text.size() || text[pos] != ',')
                return false;
            ++pos;
        }
    }
    if (pos != text.size())
        return false;
    ip = htonl((values[0] << 24) | (values[1] << 16) | (values[2] << 8) | values[3]);
    port = static_cast<uint16_t>((values[4] << 8) | values[5]);
    return port != 0;
}

// "|1|h.h.h.h|port|" of EPRT (any printable delimiter); only IPv4 is served here.
enum class EprtResult { Ok, Syntax, Protocol };
EprtResult parseEprtArgument(const std::string& text, uint32_t& ip, uint16_t& port)
{
    if (text.size() < 7 || text[0] < 33 || text[0] > 126)
        return EprtResult::Syntax;
    const char d = text[0];
    size_t a = text.find(d, 1), b = a == std::string::npos ? a : text.find(d, a + 1),
           c = b == std::string::npos ? b : text.find(d, b + 1);
    if (c == std::string::npos || c + 1 != text.size())
        return EprtResult::Syntax;
    if (text.substr(1, a - 1) != "1")
        return EprtResult::Protocol;
    const std::string address = text.substr(a + 1, b - a - 1), portText = text.substr(b + 1, c - b - 1);
    if (!qelplatform::parseIpv4(address.c_str(), ip) || portText.empty() || portText.size() > 5)
        return EprtResult::Syntax;
    unsigned long value = 0;
    for (char ch : portText) {
        if (ch < '0' || ch > '9')
            return EprtResult::Syntax;
        value = value * 10 + static_cast<unsigned long>(ch - '0');
    }
    if (value == 0 || value > 65535)
        return EprtResult::Syntax;
    port = static_cast<uint16_t>(value);
    return EprtResult::Ok;
}

sockaddr_in socketAddress(uint32_t ip, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ip;
    address.sin_port = htons(port);
    return address;
}

} // namespace

FtpSession::FtpSession(int controlFd, uint32_t peerIp, uint32_t localIp, const FtpServerConfig& config, uint64_t id,
                       SteadyClock::time_point now)
    : m_config(config), m_id(id), m_control(controlFd), m_peerIp(peerIp), m_localIp(localIp), m_lastActivity(now)
{
    log("connected");
    reply("220 FTP server ready.");
}

FtpSession::~FtpSession()
{
    closeControl();
}

void FtpSession::log(const std::string& text) const
{
    if (m_config.log)
        m_config.log("session " + std::to_string(m_id) + " (" + qelplatform::ipToString(m_peerIp) + "): " + text);
}

void FtpSession::reply(const std::string& text)
{
    if (m_control < 0)
        return;
    m_replies += text;
    m_replies += "\r\n";
    flushReplies();
}

void FtpSession::flushReplies()
{
    while (m_control >= 0 && !m_replies.empty()) {
        ssize_t n = ::send(m_control, m_replies.data(), m_replies.size(), MSG_NOSIGNAL);
        if (n > 0) {
            m_replies.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                m_broken = true;
            break;
        }
    }
}

void FtpSession::addPollFds(std::vector<pollfd>& fds)
{
    m_controlIndex = m_passiveIndex = m_dataIndex = -1;
    if (m_control < 0)
        return;
    // Commands are read only while no transfer runs and the replies are being taken, so a peer that sends
    // without reading fills its own socket buffers, not ours.
    short events = 0;
    if (m_transfer == TransferKind::None && !m_closeAfterReplies && !m_shuttingDown && m_replies.size() < 4096)
        events |= POLLIN;
    if (!m_replies.empty())
        events |= POLLOUT;
    m_controlIndex = static_cast<int>(fds.size());
    fds.push_back({m_control, events, 0});
    if (m_passive >= 0) {
        m_passiveIndex = static_cast<int>(fds.size());
        fds.push_back({m_passive, POLLIN, 0});
    }
    if (m_data >= 0 && (m_dataConnecting || m_transfer != TransferKind::None)) {
        const bool upload = m_transfer == TransferKind::Store || m_transfer == TransferKind::Append;
        m_dataIndex = static_cast<int>(fds.size());
        fds.push_back({m_data, static_cast<short>(m_dataConnecting ? POLLOUT : upload ? POLLIN : POLLOUT), 0});
    }
}

void FtpSession::handle(const std::vector<pollfd>& fds, SteadyClock::time_point now)
{
    const short controlEvents = m_controlIndex >= 0 ? fds[m_controlIndex].revents : 0;
    const short passiveEvents = m_passiveIndex >= 0 ? fds[m_passiveIndex].revents : 0;
    const short dataEvents = m_dataIndex >= 0 ? fds[m_dataIndex].revents : 0;
    m_controlIndex = m_passiveIndex = m_dataIndex = -1;

    // Data first: a transfer that ends here may let commands run, which may replace the data route.
    if (passiveEvents)
        acceptPassive();
    if (dataEvents && m_data >= 0) {
        m_lastActivity = now;
        if (m_dataConnecting) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(m_data, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                failTransfer("425 Cannot open the data connection.");
            } else {
                m_dataConnecting = false;
            }
        } else {
            pumpTransfer();
        }
    }
    if (m_control >= 0 && controlEvents) {
        if (controlEvents & (POLLERR | POLLNVAL)) {
            closeControl();
            return;
        }
        if (controlEvents & POLLOUT)
            flushReplies();
        if (controlEvents & POLLIN) {
            m_lastActivity = now;
            readControl();
        } else if (controlEvents & POLLHUP) {
            closeControl();
            return;
        }
    }
    if (m_broken || (m_closeAfterReplies && m_replies.empty()))
        closeControl();
}

SteadyClock::time_point FtpSession::checkIdle(SteadyClock::time_point now)
{
    if (m_control < 0)
        return SteadyClock::time_point::max();
    const auto deadline = m_lastActivity + m_config.idleTimeout;
    if (now < deadline)
        return deadline;
    log("idle for too long");
    abort("421 Idle for too long, closing the connection.");
    return SteadyClock::time_point::max();
}

void FtpSession::beginShutdown()
{
    m_shuttingDown = true;
    if (m_transfer == TransferKind::None)
        abort("421 The server is closing.");
}

void FtpSession::abort(const char* text)
{
    if (m_control < 0)
        return;
    if (m_transfer != TransferKind::None) {
        log("transfer of " + m_transferPath + " aborted");
        closeControl(); // drops the partial upload
        return;
    }
    m_closeAfterReplies = true;
    reply(text);
    closeControl();
}

void FtpSession::closeControl()
{
    if (m_transfer != TransferKind::None) {
        closeData();
        if (!m_temporaryName.empty() && m_fileFolder >= 0)
            ::unlinkat(m_fileFolder, m_temporaryName.c_str(), 0);
        resetTransfer();
    }
    closeData();
    if (m_control >= 0) {
        closeFd(m_control);
        log("closed");
    }
    m_root.reset();
}

void FtpSession::readControl()
{
    ssize_t n = ::recv(m_control, m_line.data() + m_lineLength, kMaxLine - m_lineLength, 0);
    if (n == 0) {
        closeControl();
        return;
    }
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            closeControl();
        return;
    }
    if (m_discarding) {
        // The rest of an over-long line goes, up to its line end.
        char* end = static_cast<char*>(std::memchr(m_line.data(), '\n', static_cast<size_t>(n)));
        if (!end)
            return;
        const size_t rest = static_cast<size_t>(m_line.data() + n - (end + 1));
        std::memmove(m_line.data(), end + 1, rest);
        m_lineLength = rest;
        m_discarding = false;
    } else {
        m_lineLength += static_cast<size_t>(n);
    }
    processLines();
}

void FtpSession::processLines()
{
    while (m_control >= 0 && !m_broken && !m_closeAfterReplies && m_transfer == TransferKind::None) {
        char* end = static_cast<char*>(std::memchr(m_line.data(), '\n', m_lineLength));
        if (!end)
            break;
        size_t length = static_cast<size_t>(end - m_line.data());
        std::string line(m_line.data(), length > 0 && m_line[length - 1] == '\r' ? length - 1 : length);
        std::memmove(m_line.data(), end + 1, m_lineLength - length - 1);
        m_lineLength -= length + 1;
        std::optional<FtpCommand> command = parseFtpCommand(line);
        if (!command)
            reply("500 Syntax error, command not understood.");
        else
            execute(*command);
    }
    if (m_lineLength == kMaxLine && !std::memchr(m_line.data(), '\n', m_lineLength)) {
        m_lineLength = 0;
        m_discarding = true;
        log("command line too long");
        reply("500 Command line too long.");
    }
}

void FtpSession::execute(const FtpCommand& command)
{
    const std::string& verb = command.verb;
    if (verb == "QUIT") {
        m_closeAfterReplies = true;
        reply("221 Goodbye.");
        return;
    }
    if (verb == "USER") {
        if (m_loggedIn) {
            reply("503 Already logged in.");
            return;
        }
        m_userGiven = true;
        m_userMatches = equalConstantTime(command.argument, m_config.user);
        reply("331 Password required.");
        return;
    }
    if (verb == "PASS") {
        if (m_loggedIn)
            reply("503 Already logged in.");
        else if (!m_userGiven)
            reply("503 Log in with USER first.");
        else
            login(command.argument);
        return;
    }
    if (!m_loggedIn) {
        reply("530 Please log in with USER and PASS.");
        return;
    }
    executeLoggedIn(command);
}

void FtpSession::login(const std::string& password)
{
    const bool passwordMatches = equalConstantTime(password, m_config.password);
    const bool accepted = m_userMatches && passwordMatches;
    m_userGiven = false;
    if (!accepted) {
        ++m_failedLogins;
        log("login refused");
        if (m_failedLogins >= 3) {
            m_closeAfterReplies = true;
            reply("421 Too many failed logins, closing the connection.");
        } else {
            reply("530 Login incorrect.");
        }
        return;
    }
    m_root = RootFolder::open(m_config.root);
    if (!m_root) {
        log(std::string("served folder unavailable: ") + std::strerror(errno));
        m_closeAfterReplies = true;
        reply("421 The served folder is not available.");
        return;
    }
    m_loggedIn = true;
    log("logged in as " + m_config.user);
    reply("230 Login successful.");
}

void FtpSession::executeLoggedIn(const FtpCommand& command)
{
    const std::string& verb = command.verb;
    const std::string& argument = command.argument;
    // RNTO must follow RNFR directly.
    std::optional<std::string> renameSource;
    renameSource.swap(m_renameSource);

    if (verb == "SYST") {
        reply("215 UNIX Type: L8");
    } else if (verb == "FEAT") {
        reply("211-Features:\r\n EPRT\r\n EPSV\r\n MDTM\r\n PASV\r\n SIZE\r\n UTF8\r\n211 End");
    } else if (verb == "OPTS") {
        const std::string option = upper(argument);
        if (option == "UTF8 ON" || option == "UTF8")
            reply("200 Always in UTF8 mode.");
        else
            reply("501 Option not understood.");
    } else if (verb == "PWD" || verb == "XPWD") {
        reply("257 \"" + quotedForReply(m_folder) + "\" is the current folder.");
    } else if (verb == "CWD" || verb == "XCWD") {
        changeFolder(argument);
    } else if (verb == "CDUP" || verb == "XCUP") {
        changeFolder("..");
    } else if (verb == "TYPE") {
        // Both types move bytes unchanged: images are binary, and names on this server are UTF-8 already.
        const std::string type = upper(argument);
        if (type == "I" || type == "L 8" || type == "A" || type == "A N")
            reply("200 Type set to " + type + ".");
        else
            reply("504 Type not supported.");
    } else if (verb == "MODE") {
        reply(upper(argument) == "S" ? "200 Mode set to S." : "504 Only stream mode is supported.");
    } else if (verb == "STRU") {
        reply(upper(argument) == "F" ? "200 Structure set to F." : "504 Only file structure is supported.");
    } else if (verb == "NOOP") {
        reply("200 NOOP ok.");
    } else if (verb == "ALLO") {
        reply("202 No storage allocation necessary.");
    } else if (verb == "PASV" || verb == "EPSV") {
        openPassive(verb == "EPSV", argument);
    } else if (verb == "PORT" || verb == "EPRT") {
        setActive(verb == "EPRT", argument);
    } else if (verb == "STOR" || verb == "APPE") {
        store(argument, verb == "APPE");
    } else if (verb == "RETR") {
        retrieve(argument);
    } else if (verb == "LIST" || verb == "NLST") {
        list(argument, verb == "NLST");
    } else if (verb == "MKD" || verb == "XMKD") {
        makeFolder(argument);
    } else if (verb == "RMD" || verb == "XRMD") {
        removeEntry(argument, true);
    } else if (verb == "DELE") {
        removeEntry(argument, false);
    } else if (verb == "RNFR") {
        renameFrom(argument);
    } else if (verb == "RNTO") {
        m_renameSource = std::move(renameSource);
        renameTo(argument);
    } else if (verb == "SIZE") {
        fileSize(argument);
    } else if (verb == "MDTM") {
        modificationTime(argument);
    } else if (verb == "ABOR") {
        reply("225 No transfer to abort.");
    } else {
        reply("502 Command not implemented.");
    }
}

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
    std::optional<std::string> path = argument.empty() ? std::optional<std::string>("/") : pathArgument(argument);
    if (!path)
        return;
    int fd = m_root->openBeneath(*path, O_PATH | O_DIRECTORY);
    if (fd < 0) {
        if (fd == -EXDEV || fd == -ELOOP)
            log("folder outside the root refused");
        reply(failureReply(-fd));
        return;
    }
    ::close(fd);
    m_folder = *path;
    reply("250 Folder changed to \"" + quotedForReply(m_folder) + "\".");
}

void FtpSession::openPassive(bool extended, const std::string& argument)
{
    if (extended && !argument.empty()) {
        if (upper(argument) == "ALL") {
            reply("200 EPSV ALL ok.");
            return;
        }
        if (argument != "1") {
            reply("522 Network protocol not supported, use (1).");
            return;
        }
    }
    closeData();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = socketAddress(m_localIp, 0);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        reply("425 Cannot open a passive connection.");
        return;
    }
    m_passive = fd;
    const uint16_t port = ntohs(address.sin_port);
    if (extended) {
        reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|).");
    } else {
        const uint32_t ip = ntohl(m_localIp);
        reply("227 Entering Passive Mode (" + std::to_string(ip >> 24) + "," + std::to_string((ip >> 16) & 255) + "," +
              std::to_string((ip >> 8) & 255) + "," + std::to_string(ip & 255) + "," + std::to_string(port >> 8) + "," +
              std::to_string(port & 255) + ").");
    }
}

void FtpSession::setActive(bool extended, const std::string& argument)
{
    uint32_t ip = 0;
    uint16_t port = 0;
    if (extended) {
        EprtResult result = parseEprtArgument(argument, ip, port);
        if (result == EprtResult::Protocol) {
            reply("522 Network protocol not supported, use (1).");
            return;
        }
        if (result != EprtResult::Ok) {
            reply("501 Syntax error in EPRT.");
            return;
        }
    } else if (!parsePortArgument(argument, ip, port)) {
        reply("501 Syntax error in PORT.");
        return;
    }
    // Data goes only back to the client itself: no connections to third hosts through this server.
    if (ip != m_peerIp) {
        log("data address of another host refused: " + qelplatform::ipToString(ip));
        reply("501 Only the client's own address is accepted.");
        return;
    }
    closeData();
    m_activeSet = true;
    m_activeIp = ip;
    m_activePort = port;
    reply(extended ? "200 EPRT command successful." : "200 PORT command successful.");
}

bool FtpSession::haveDataRoute() const
{
    return m_passive >= 0 || m_data >= 0 || m_activeSet;
}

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
    int folder = m_root->openParent(*path, name);
    if (folder < 0) {
        closeData();
        reply(folder == -EINVAL ? "553 File name not allowed." : failureReply(-folder));
        return;
    }
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        ::close(folder);
        closeData();
        reply(failureReply(EISDIR));
        return;
    }
    // The name is one component now, opened in a folder the kernel already placed beneath the root.
    int file;
    if (append) {
        file = ::openat(folder, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    } else {
        static std::atomic<unsigned long> counter{0};
        m_temporaryName = ".upload-" + std::to_string(::getpid()) + "-" + std::to_string(m_id) + "-" +
                          std::to_string(++counter) + ".part";
        file = ::openat(folder, m_temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (file < 0) {
        const int error = errno;
        m_temporaryName.clear();
        ::close(folder);
        closeData();
        reply(failureReply(error));
        return;
    }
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
    int file = m_root->openBeneath(*path, O_RDONLY);
    struct stat st {};
    if (file < 0 || ::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = file < 0 ? -file : EISDIR;
        if (file >= 0)
            ::close(file);
        closeData();
        reply(error == EISDIR ? "550 Not a plain file." : failureReply(error));
        return;
    }
    m_file = file;
    m_transferPath = *path;
    beginTransfer(TransferKind::Retrieve);
}

void FtpSession::list(const std::string& argument, bool namesOnly)
{
    if (!haveDataRoute()) {
        reply("425 Use PORT or PASV first.");
        return;
    }
    // Options of "ls" (LIST -la) are accepted and ignored.
    std::string target = argument;
    while (!target.empty() && target[0] == '-') {
        size_t space = target.find(' ');
        target = space == std::string::npos ? std::string() : target.substr(space + 1);
    }
    std::optional<std::string> path = target.empty() ? std::optional<std::string>(m_folder) : pathArgument(target);
    if (!path) {
        closeData();
        return;
    }
    if (!m_buffer)
        m_buffer.reset(new char[m_config.transferBufferSize]);
    int folder = m_root->openBeneath(*path, O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        m_listing = std::make_unique<DirectoryListing>(folder, namesOnly, std::time(nullptr));
        if (!m_listing->valid()) {
            m_listing.reset();
            closeData();
            reply("451 Cannot read the folder.");
            return;
        }
    } else {
        struct stat st {};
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
        reply(folder == -EINVAL ? failureReply(EEXIST) : failureReply(-folder));
        return;
    }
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
    int rc = ::unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
    ::close(folder);
    if (rc != 0) {
        reply(failureReply(rc));
        return;
    }
    log(std::string(isFolder ? "removed folder " : "deleted ") + *path);
    reply(isFolder ? "250 Folder removed." : "250 File deleted.");
}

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
    int to = from < 0 ? from : m_root->openParent(*path, toName);
    int rc = from < 0 ? -from : to < 0 ? -to : 0;
    if (rc == 0 && ::renameat(from, fromName.c_str(), to, toName.c_str()) != 0)
        rc = errno;
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    if (rc != 0) {
        reply(rc == EINVAL ? "553 File name not allowed." : failureReply(rc));
        return;
    }
    log("renamed " + *source + " to " + *path);
    reply("250 Renamed.");
}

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
    if (rc != 0 || !S_ISREG(st.st_mode)) {
        reply(rc != 0 ? failureReply(-rc) : "550 Not a plain file.");
        return;
    }
    reply("213 " + std::to_string(static_cast<long long>(st.st_size)));
}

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
    std::tm utc{};
    ::gmtime_r(&st.st_mtime, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
    reply(std::string("213 ") + text);
}

void FtpSession::beginTransfer(TransferKind kind)
{
    m_transfer = kind;
    m_transferred = 0;
    if (!m_buffer)
        m_buffer.reset(new char[m_config.transferBufferSize]);
    reply("150 Opening data connection.");
    if (m_data < 0 && m_passive < 0 && m_activeSet)
        connectActive();
    // A passive connection is taken when the client makes it; one already made is served at the next poll.
}

void FtpSession::connectActive()
{
    m_activeSet = false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local = socketAddress(m_localIp, 0);
    sockaddr_in peer = socketAddress(m_activeIp, m_activePort);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (fd >= 0)
            ::close(fd);
        failTransfer("425 Cannot open the data connection.");
        return;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        failTransfer("425 Cannot open the data connection.");
        return;
    }
    m_data = fd;
    m_dataConnecting = true;
}

void FtpSession::acceptPassive()
{
    while (m_passive >= 0) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int fd = ::accept4(m_passive, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (address.sin_addr.s_addr != m_peerIp) {
            log("data connection from another host refused: " + qelplatform::ipToString(address.sin_addr.s_addr));
            ::close(fd);
            continue;
        }
        m_data = fd;
        closeFd(m_passive);
    }
}

void FtpSession::pumpTransfer()
{
    if (m_transfer == TransferKind::Store || m_transfer == TransferKind::Append)
        pumpUpload();
    else if (m_transfer != TransferKind::None)
        pumpDownload();
}

void FtpSession::pumpUpload()
{
    // A few reads per wake keep one fast sender from holding the thread while others wait.
    for (int round = 0; round < 4; ++round) {
        ssize_t n = ::recv(m_data, m_buffer.get(), m_config.transferBufferSize, 0);
        if (n == 0) {
            finishTransfer();
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                failTransfer("426 Connection closed, transfer aborted.");
            return;
        }
        size_t written = 0;
        while (written < static_cast<size_t>(n)) {
            ssize_t w = ::write(m_file, m_buffer.get() + written, static_cast<size_t>(n) - written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                const int error = w < 0 ? errno : ENOSPC;
                failTransfer(error == ENOSPC || error == EDQUOT ? "452 Insufficient storage space."
                                                                : "451 Local error while writing the file.");
                return;
            }
            written += static_cast<size_t>(w);
        }
        m_transferred += static_cast<unsigned long long>(n);
    }
}

void FtpSession::pumpDownload()
{
    for (int round = 0; round < 8; ++round) {
        if (m_bufferStart == m_bufferEnd) {
            if (m_sourceDone) {
                finishTransfer();
                return;
            }
            m_bufferStart = m_bufferEnd = 0;
            if (m_transfer == TransferKind::Retrieve) {
                ssize_t n = ::read(m_file, m_buffer.get(), m_config.transferBufferSize);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    failTransfer("451 Local error while reading the file.");
                    return;
                }
                m_bufferEnd = static_cast<size_t>(n);
            } else if (m_listing) {
                m_bufferEnd = m_listing->fill(m_buffer.get(), m_config.transferBufferSize);
            }
            if (m_bufferEnd == 0)
                m_sourceDone = true;
            continue;
        }
        ssize_t n = ::send(m_data, m_buffer.get() + m_bufferStart, m_bufferEnd - m_bufferStart, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                failTransfer("426 Connection closed, transfer aborted.");
            return;
        }
        m_bufferStart += static_cast<size_t>(n);
        m_transferred += static_cast<unsigned long long>(n);
    }
}

void FtpSession::finishTransfer()
{
    closeData();
    std::string result = "226 Transfer complete.";
    if (m_transfer == TransferKind::Store) {
        closeFd(m_file);
        if (::renameat(m_fileFolder, m_temporaryName.c_str(), m_fileFolder, m_finalName.c_str()) != 0) {
            result = failureReply(errno);
            ::unlinkat(m_fileFolder, m_temporaryName.c_str(), 0);
        }
        m_temporaryName.clear();
    }
    if (m_transfer == TransferKind::Store || m_transfer == TransferKind::Append)
        log("stored " + m_transferPath + " (" + std::to_string(m_transferred) + " bytes)");
    resetTransfer();
    reply(result);
    if (m_shuttingDown) {
        m_closeAfterReplies = true;
        reply("421 The server is closing.");
        return;
    }
    processLines();
}

void FtpSession::failTransfer(const char* text)
{
    closeData();
    if (!m_temporaryName.empty() && m_fileFolder >= 0)
        ::unlinkat(m_fileFolder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    if (m_transfer != TransferKind::None)
        log("transfer of " + m_transferPath + " failed: " + text);
    resetTransfer();
    reply(text);
    if (m_shuttingDown && !m_closeAfterReplies) {
        m_closeAfterReplies = true;
        reply("421 The server is closing.");
    }
}

void FtpSession::closeData()
{
    closeFd(m_data);
    closeFd(m_passive);
    m_dataConnecting = false;
    m_activeSet = false;
}

void FtpSession::resetTransfer()
{
    m_transfer = TransferKind::None;
    closeFd(m_file);
    closeFd(m_fileFolder);
    m_temporaryName.clear();
    m_finalName.clear();
    m_transferPath.clear();
    m_listing.reset();
    m_bufferStart = m_bufferEnd = 0;
    m_sourceDone = false;
}

} // namespace ftpserver
