// The data connection (passive or active, only ever with the control connection's peer) and the transfers over it.
#include "FtpSession.h"

#include "PeerText.h"

#include <qelplatform/Adapters.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ftpserver {

namespace {

// The address is taken in network order as it is, the port in host order. Port 0 leaves the choice
// of a port to the kernel when the socket is bound.
sockaddr_in socketAddress(uint32_t ip, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ip;
    address.sin_port = htons(port);
    return address;
}

} // namespace

// Opens a listener for one data connection and tells the client its port; acceptPassive() takes
// the connection later. With `extended` the reply has the form of EPSV, else that of PASV.
void FtpSession::openPassive(bool extended, const std::string& argument)
{
    if (extended && !argument.empty()) {
        if (upperAscii(argument) == "ALL") {
            reply("200 EPSV ALL ok.");
            return;
        }
        if (argument != "1") {
            reply("522 Network protocol not supported, use (1).");
            return;
        }
    }
    // A new route replaces the former one, whether that was a listener, an open connection or a
    // stored active address.
    closeData();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = socketAddress(m_localIp, 0);
    socklen_t length = sizeof address;
    // The steps stop at the first failure. getsockname() overwrites `address`, which is where the
    // port chosen by the kernel comes from.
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
        // This form names only the port: the client connects to the address it already uses for
        // the control connection.
        reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|).");
    } else {
        // Shifts need host order. Port 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
        const uint32_t ip = ntohl(m_localIp);
        reply("227 Entering Passive Mode (" + std::to_string(ip >> 24) + "," + std::to_string((ip >> 16) & 255) + "," +
              std::to_string((ip >> 8) & 255) + "," + std::to_string(ip & 255) + "," + std::to_string(port >> 8) + "," +
              std::to_string(port & 255) + ").");
    }
}

// Only stores where to connect; the connection itself is made by beginTransfer() once a command
// needs it.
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
    // Placed after all checks, so a refused command leaves the earlier route as it was, and before
    // the assignments, since closeData() clears m_activeSet.
    closeData();
    m_activeSet = true;
    m_activeIp = ip;
    m_activePort = port;
    reply(extended ? "200 EPRT command successful." : "200 PORT command successful.");
}

// A client may connect to the passive port before it sends its transfer command; the listener is
// closed by then, so an open m_data counts as a route too.
bool FtpSession::haveDataRoute() const
{
    return m_passive >= 0 || m_data >= 0 || m_activeSet;
}

// The caller must have set the file or listing and m_transferPath before: an active connection can
// fail right here, and failTransfer() then logs the path and releases everything.
void FtpSession::beginTransfer(TransferKind kind)
{
    m_transfer = kind;
    // The buffer positions are left alone, as list() may already have put its one line into the
    // buffer.
    m_transferred = 0;
    if (!m_buffer)
        m_buffer.reset(new char[m_config.transferBufferSize]);
    // Sent before the connection is tried, so that a 425 from connectActive() follows the 150 and
    // ends the transfer.
    reply("150 Opening data connection.");
    if (m_data < 0 && m_passive < 0 && m_activeSet)
        connectActive();
    // A passive connection is taken when the client makes it; one already made is served at the next poll.
}

void FtpSession::connectActive()
{
    // The address is good for one attempt, also when that fails; the next transfer needs a new
    // route.
    m_activeSet = false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Binding to m_localIp makes the data connection come from the same address that openPassive()
    // listens on, with a port of the kernel's choice.
    sockaddr_in local = socketAddress(m_localIp, 0);
    sockaddr_in peer = socketAddress(m_activeIp, m_activePort);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (fd >= 0)
            ::close(fd);
        failTransfer("425 Cannot open the data connection.");
        return;
    }
    // The socket does not block, so EINPROGRESS is the normal outcome and not a failure.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        failTransfer("425 Cannot open the data connection.");
        return;
    }
    m_data = fd;
    // Set even if connect() succeeded at once, so both cases continue in the same way.
    m_dataConnecting = true;
}

// Takes connections until one comes from the control connection's peer or none is waiting.
void FtpSession::acceptPassive()
{
    while (m_passive >= 0) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int fd = ::accept4(m_passive, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Nothing waiting, or an error: the listener stays open and a later call tries again.
        if (fd < 0)
            return;
        if (address.sin_addr.s_addr != m_peerIp) {
            log("data connection from another host refused: " + qelplatform::ipToString(address.sin_addr.s_addr));
            ::close(fd);
            // The listener stays open after a stranger's connection, so that one cannot use up the
            // place meant for the client.
            continue;
        }
        m_data = fd;
        // One connection is enough for a transfer. The loop condition on m_passive then ends the
        // loop.
        closeFd(m_passive);
    }
}

// Listings take the same way as a retrieved file, as both fill the buffer from a source and send
// it. Without a transfer nothing happens.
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
        // The end of the client's stream is the only mark for the end of the file, so it counts as
        // success.
        if (n == 0) {
            finishTransfer();
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                failTransfer("426 Connection closed, transfer aborted.");
            // Reached after a failure and also when no data is there yet; in that case the
            // transfer stays as it is until the socket is readable again.
            return;
        }
        // write() may take only part of the data; the rest must be written before the next recv()
        // overwrites the buffer.
        size_t written = 0;
        while (written < static_cast<size_t>(n)) {
            ssize_t w = ::write(m_file, m_buffer.get() + written, static_cast<size_t>(n) - written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write of 0 bytes sets no errno, so it is treated as a full disk instead of
                // reading a stale value.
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

// Each round either refills the empty buffer or sends from it. Eight rounds therefore pass on
// about four full buffers before other sessions get their turn.
void FtpSession::pumpDownload()
{
    for (int round = 0; round < 8; ++round) {
        if (m_bufferStart == m_bufferEnd) {
            // Tested only with an empty buffer, so everything read before is sent first. It also
            // ends the one-line listing that list() prepares with m_sourceDone already set.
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
            // An end of file, an exhausted listing and a missing listing all leave m_bufferEnd at
            // 0; the next round then finishes the transfer.
            if (m_bufferEnd == 0)
                m_sourceDone = true;
            continue;
        }
        // Without MSG_NOSIGNAL a client that has gone away would raise SIGPIPE, which by default
        // ends the whole process; with it, send() fails with EPIPE.
        ssize_t n = ::send(m_data, m_buffer.get() + m_bufferStart, m_bufferEnd - m_bufferStart, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                failTransfer("426 Connection closed, transfer aborted.");
            return;
        }
        // A partial send leaves the rest in place, and the next round or call goes on from here.
        m_bufferStart += static_cast<size_t>(n);
        m_transferred += static_cast<unsigned long long>(n);
    }
}

void FtpSession::finishTransfer()
{
    // For a download, closing the connection is what tells the client that the data is complete,
    // so it comes before the 226.
    closeData();
    std::string result = "226 Transfer complete.";
    if (m_transfer == TransferKind::Store) {
        closeFd(m_file);
        // Both names are in the same folder, so the rename replaces an existing file in one step:
        // others see the old file or the complete new one, never a half-written one.
        if (::renameat(m_fileFolder, m_temporaryName.c_str(), m_fileFolder, m_finalName.c_str()) != 0) {
            // The reply is built before unlinkat(), which may change errno.
            result = failureReply(errno);
            ::unlinkat(m_fileFolder, m_temporaryName.c_str(), 0);
        }
        m_temporaryName.clear();
    }
    if (m_transfer == TransferKind::Store || m_transfer == TransferKind::Append)
        log("stored " + peerPath(m_transferPath) + " (" + std::to_string(m_transferred) + " bytes)");
    // Comes after the log line, which needs the path and kind, and before the reply and
    // processLines(), so that a command handled there can begin a transfer of its own.
    resetTransfer();
    reply(result);
    if (m_shuttingDown) {
        m_closeAfterReplies = true;
        reply("421 The server is closing.");
        return;
    }
    processLines();
}

// Ends a transfer early; `text` is both the reply and the reason in the log.
void FtpSession::failTransfer(const char* text)
{
    closeData();
    // Only Store has a temporary name. A failed Append keeps the bytes it has already written to
    // the file.
    if (!m_temporaryName.empty() && m_fileFolder >= 0)
        ::unlinkat(m_fileFolder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    if (m_transfer != TransferKind::None)
        log("transfer of " + peerPath(m_transferPath) + " failed: " + text);
    resetTransfer();
    reply(text);
    // m_closeAfterReplies keeps the closing 421 from being sent twice.
    if (m_shuttingDown && !m_closeAfterReplies) {
        m_closeAfterReplies = true;
        reply("421 The server is closing.");
    }
}

// Drops every kind of data route at once, so a client must send PASV, PORT or their extended forms
// again before the next transfer.
void FtpSession::closeData()
{
    closeFd(m_data);
    closeFd(m_passive);
    m_dataConnecting = false;
    m_activeSet = false;
}

// Closes and forgets what belongs to one transfer, but not the data connection or the buffer's
// memory. It removes no temporary file: the caller must have renamed or unlinked that before,
// since the name and the folder are gone afterwards.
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
