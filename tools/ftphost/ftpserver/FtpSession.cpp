/*
 * Runs the control connection of one FTP client as a state machine driven by a poll loop.
 * addPollFds lists the sockets, handle takes the poll result for that same list, and tick deals
 * with whatever depends on time. Received bytes collect in one line buffer, processLines cuts
 * commands from it, and execute answers the login commands itself and passes the others on once
 * the client is logged in. Replies go through one queue, sent as far as the socket takes it. A
 * running transfer, a held answer or a waiting password stops further commands until it is over.
 */
#include "FtpSession.h"

#include "PeerText.h"
#include "VirtualPath.h"

#include <qelplatform/Adapters.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace ftpserver {

namespace {

// Compares in a time that depends only on the expected text's length, so that a peer learns nothing from the
// time a wrong guess takes.
bool equalConstantTime(const std::string& given, const std::string& expected)
{
    // A length mismatch alone makes the result non-zero. For "abcde" against "abcd" all four
    // compared bytes agree, but 5 ^ 4 = 1 still refuses it.
    size_t difference = given.size() ^ expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto g = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        difference |= g ^ static_cast<unsigned char>(expected[i]);
    }
    return difference == 0;
}

} // namespace

// The login deadline counts from the connection, so repeated USER or PASS commands do not extend
// it. The greeting already goes through the reply queue.
FtpSession::FtpSession(int controlFd, uint32_t peerIp, uint32_t localIp, const FtpServerConfig& config,
                       LoginThrottle& throttle, uint64_t id, SteadyClock::time_point now)
    : m_config(config), m_throttle(throttle), m_id(id), m_control(controlFd), m_peerIp(peerIp), m_localIp(localIp),
      m_now(now), m_lastActivity(now), m_connectedAt(now), m_loginDeadline(now + config.loginTimeout)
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

// Queues the text before sending, so replies keep their order even if an earlier one is still
// partly unsent. The line end is added here, so callers pass text without a final one.
void FtpSession::reply(const std::string& text)
{
    if (m_control < 0)
        return;
    m_replies += text;
    m_replies += "\r\n";
    flushReplies();
}

// Sends until the queue is empty or the socket takes no more; the rest stays queued and addPollFds
// then asks for POLLOUT. A hard send error only sets m_broken, because callers further up are
// still using the session; closeWhenDone closes it later.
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

// Records where each socket lands in the shared list, or -1 if it is not listed. handle needs
// these indexes, so the list must reach it with the entries in the same places.
void FtpSession::addPollFds(std::vector<pollfd>& fds)
{
    m_controlIndex = m_passiveIndex = m_dataIndex = -1;
    if (m_control < 0)
        return;
    // Commands are read only while no transfer runs and the replies are being taken, so a peer that sends
    // without reading fills its own socket buffers, not ours.
    short events = 0;
    // A session whose answer is held reads nothing meanwhile.
    if (m_transfer == TransferKind::None && !m_held && !waitingForItsTry() && !m_closeAfterReplies && !m_shuttingDown &&
        m_replies.size() < 4096)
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
        // A connect in progress reports its end as writable, whatever the direction of the
        // transfer. After that an upload waits for bytes to read and the other transfers wait for
        // room to write.
        fds.push_back({m_data, static_cast<short>(m_dataConnecting ? POLLOUT : upload ? POLLIN : POLLOUT), 0});
    }
}

void FtpSession::handle(const std::vector<pollfd>& fds, SteadyClock::time_point now)
{
    const short controlEvents = m_controlIndex >= 0 ? fds[m_controlIndex].revents : 0;
    const short passiveEvents = m_passiveIndex >= 0 ? fds[m_passiveIndex].revents : 0;
    const short dataEvents = m_dataIndex >= 0 ? fds[m_dataIndex].revents : 0;
    // The indexes hold for one poll round only; clearing them keeps a later call from reading
    // stale entries.
    m_controlIndex = m_passiveIndex = m_dataIndex = -1;
    m_now = now;

    // Data first: a transfer that ends here may let commands run, which may replace the data route.
    if (passiveEvents)
        acceptPassive();
    if (dataEvents && m_data >= 0) {
        m_lastActivity = now;
        if (m_dataConnecting) {
            int error = 0;
            socklen_t length = sizeof error;
            // Writable only means that the connect has ended; SO_ERROR tells whether it succeeded.
            // On success the first bytes move in a later round, once the socket is polled for the
            // transfer itself.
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
            // Input is read before a hang-up counts, so commands sent just before the peer closed
            // are still taken.
            readControl();
        } else if (controlEvents & POLLHUP) {
            closeControl();
            return;
        }
    }
    closeWhenDone();
}

void FtpSession::closeWhenDone()
{
    if (m_broken || (m_closeAfterReplies && m_replies.empty()))
        closeControl();
}

// Returns the time of the next deadline, or the maximum once the session is closed. With a held
// answer due in 2 s, the login deadline in 20 s and the idle one in 300 s, it returns the point 2
// s ahead.
SteadyClock::time_point FtpSession::tick(SteadyClock::time_point now)
{
    m_now = now;
    if (m_held && now >= m_heldUntil)
        releaseHeldReply();
    if (m_control < 0)
        return SteadyClock::time_point::max();
    if (!m_loggedIn && now >= m_loginDeadline) {
        log("no login within the login time-out");
        abort("421 No login in time, closing the connection.");
        return SteadyClock::time_point::max();
    }
    const auto idleDeadline = m_lastActivity + m_config.idleTimeout;
    if (now >= idleDeadline) {
        log("idle for too long");
        abort("421 Idle for too long, closing the connection.");
        return SteadyClock::time_point::max();
    }
    auto next = idleDeadline;
    if (!m_loggedIn)
        next = std::min(next, m_loginDeadline);
    if (m_held)
        next = std::min(next, m_heldUntil);
    return next;
}

// Stores an answer for tick to send at the given time. Until then neither polling nor processLines
// takes commands, so a refused login costs the client the whole delay and cannot be sped up by
// sending more commands at once.
void FtpSession::holdReply(SteadyClock::time_point until, std::string text, bool close)
{
    m_held = true;
    m_heldUntil = until;
    m_heldReply = std::move(text);
    m_heldClose = close;
}

void FtpSession::releaseHeldReply()
{
    m_held = false;
    // Set before the reply, so that the session closes once the queue is empty. If part of the
    // reply stays unsent, the flag also keeps processLines from running commands that are already
    // buffered.
    if (m_heldClose)
        m_closeAfterReplies = true;
    reply(m_heldReply);
    m_heldReply.clear();
    closeWhenDone();
    // Commands that came while the answer was held are taken now.
    if (m_control >= 0)
        processLines();
}

// A running transfer is left to go on, while the flag keeps new commands from being read. An idle
// session ends at once.
void FtpSession::beginShutdown()
{
    m_shuttingDown = true;
    if (m_transfer == TransferKind::None)
        abort("421 The server is closing.");
}

// Closes at once, after a single attempt to send the text; whatever the socket does not take then
// is lost. During a transfer the text is not sent at all.
void FtpSession::abort(const char* text)
{
    if (m_control < 0)
        return;
    if (m_transfer != TransferKind::None) {
        log("transfer of " + peerPath(m_transferPath) + " aborted");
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
        // The temporary file is removed through its folder's descriptor and its name, so this must
        // come before resetTransfer. An empty name means there is nothing to remove.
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

// Appends what has arrived behind the bytes already buffered. There must be room left: with a full
// buffer recv would be asked for zero bytes, and its 0 would be taken for the peer closing.
// processLines therefore empties a full buffer that holds no line end.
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
        // While discarding, m_lineLength is 0, so the new bytes start at the front of the buffer.
        // With 10 bytes read and the line end at index 3, the 6 bytes after it move to the front
        // as the start of the next command.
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
    // Checked again after each command, since a command may start a transfer, hold an answer, wait
    // for its try or end the session. Lines left over stay buffered until processLines is called
    // again.
    while (m_control >= 0 && !m_broken && !m_held && !waitingForItsTry() && !m_closeAfterReplies &&
           m_transfer == TransferKind::None) {
        char* end = static_cast<char*>(std::memchr(m_line.data(), '\n', m_lineLength));
        if (!end)
            break;
        size_t length = static_cast<size_t>(end - m_line.data());
        // Accepts lines ending in CR LF or in LF alone. For "NOOP\r\n" length is 5, the CR is cut
        // to leave "NOOP", and 6 bytes leave the buffer.
        std::string line(m_line.data(), length > 0 && m_line[length - 1] == '\r' ? length - 1 : length);
        std::memmove(m_line.data(), end + 1, m_lineLength - length - 1);
        m_lineLength -= length + 1;
        std::optional<FtpCommand> command = parseFtpCommand(line);
        if (!command)
            reply("500 Syntax error, command not understood.");
        else
            execute(*command);
    }
    // A full buffer without a line end can never become a command. It is dropped, and readControl
    // skips the rest of that line, so its tail is not taken for a new command.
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
        if (!m_firstUserAt)
            m_firstUserAt = m_now;
        m_userGiven = true;
        m_userMatches = equalConstantTime(command.argument, m_config.user);
        // The answer is the same whether or not the name matches, so the client cannot find out
        // valid names. The match only counts later, in login.
        reply("331 Password required.");
        return;
    }
    if (verb == "PASS") {
        if (m_loggedIn)
            reply("503 Already logged in.");
        else if (!m_userGiven)
            reply("503 Log in with USER first.");
        else if (m_throttle.lockedOut(m_peerIp, m_now) || m_throttle.judgedAtOnce(m_peerIp, m_now))
            login(command.argument);
        else
            waitForATry(command.argument);
        return;
    }
    if (!m_loggedIn) {
        reply("530 Please log in with USER and PASS.");
        return;
    }
    executeLoggedIn(command);
}

// Sends no answer yet. The session takes no commands until takeItsTry judges the stored password.
void FtpSession::waitForATry(const std::string& password)
{
    m_waitingPassword = password;
    m_waitingSince = m_now;
    m_toldWaiting = false;
}

// Logs once for each waiting password, however often it is called.
void FtpSession::tellItWaits()
{
    if (m_toldWaiting)
        return;
    m_toldWaiting = true;
    log("login waits for its turn: passwords from addresses no login came from of late are judged a few a second");
}

void FtpSession::takeItsTry(SteadyClock::time_point now)
{
    if (!m_waitingPassword || m_control < 0)
        return;
    // login asks the throttle and times its delay by m_now, which would otherwise still be the
    // time of an earlier event.
    m_now = now;
    const std::string password = std::move(*m_waitingPassword);
    // Cleared before login and processLines, so that the session no longer counts as waiting when
    // the buffered commands run.
    m_waitingPassword.reset();
    login(password);
    closeWhenDone();
    // Commands that came while the password waited are taken now.
    if (m_control >= 0)
        processLines();
}

void FtpSession::login(const std::string& password)
{
    // Each PASS uses up its USER, so a client must send the name again before another password.
    m_userGiven = false;
    static const char* const lockedOut = "421 Too many failed logins from this address, try again later.";
    // While the address is locked out no password is tried, the right one neither: guessing learns nothing.
    if (m_throttle.lockedOut(m_peerIp, m_now)) {
        m_closeAfterReplies = true;
        reply(lockedOut);
        return;
    }
    // Compared before the user match is looked at, so a wrong name takes no less time than a wrong
    // password.
    const bool passwordMatches = equalConstantTime(password, m_config.password);
    const bool accepted = m_userMatches && passwordMatches;
    if (!accepted) {
        ++m_failedLogins;
        bool lockedNow = false;
        const auto delay = m_throttle.failed(m_peerIp, m_now, lockedNow);
        if (lockedNow) {
            log("login refused; the address is locked out for " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_config.lockoutTime).count()) +
                " s after " + std::to_string(m_config.lockoutFailures) + " failed logins");
            holdReply(m_now + delay, lockedOut, true);
        } else {
            log("login refused");
            // Counts failures on this connection, apart from the throttle's count for the address.
            // Unless a lockout comes first, failures one and two get 530 and the third closes the
            // connection.
            if (m_failedLogins >= 3)
                holdReply(m_now + delay, "421 Too many failed logins, closing the connection.", true);
            else
                holdReply(m_now + delay, "530 Login incorrect.", false);
        }
        return;
    }
    // The folder is opened before the login counts as done. If that fails, the throttle hears of
    // neither a success nor a failure, and the session ends without being logged in.
    m_root = RootFolder::open(m_config.root);
    if (!m_root) {
        log(std::string("served folder unavailable: ") + std::strerror(errno));
        m_closeAfterReplies = true;
        reply("421 The served folder is not available.");
        return;
    }
    m_throttle.succeeded(m_peerIp);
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
    // The swap clears the stored name for every command, and only RNTO puts it back. After RNFR,
    // NOOP, RNTO the name is gone, because NOOP dropped it.
    renameSource.swap(m_renameSource);

    if (verb == "SYST") {
        reply("215 UNIX Type: L8");
    } else if (verb == "FEAT") {
        // One reply of several lines: the inner ones start with a space and only the last starts
        // with the code and a space. reply adds the final line end.
        reply("211-Features:\r\n EPRT\r\n EPSV\r\n MDTM\r\n PASV\r\n SIZE\r\n UTF8\r\n211 End");
    } else if (verb == "OPTS") {
        const std::string option = upperAscii(argument);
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
        const std::string type = upperAscii(argument);
        if (type == "I" || type == "L 8" || type == "A" || type == "A N")
            reply("200 Type set to " + type + ".");
        else
            reply("504 Type not supported.");
    } else if (verb == "MODE") {
        reply(upperAscii(argument) == "S" ? "200 Mode set to S." : "504 Only stream mode is supported.");
    } else if (verb == "STRU") {
        reply(upperAscii(argument) == "F" ? "200 Structure set to F." : "504 Only file structure is supported.");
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
        // Commands run only while no transfer does, so by the time ABOR gets here there is nothing
        // left to abort.
        reply("225 No transfer to abort.");
    } else {
        reply("502 Command not implemented.");
    }
}

} // namespace ftpserver
