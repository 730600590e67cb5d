#pragma once

#include "ftpserver/FtpServer.h"

#include "DirectoryListing.h"
#include "FtpCommand.h"
#include "LoginThrottle.h"
#include "RootFolder.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace ftpserver {

using SteadyClock = std::chrono::steady_clock;

inline void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// One control connection and its data connection, driven by the server thread's poll loop. The session owns
// every descriptor it opens; all memory it holds is fixed in size: a 512-byte command line, a bounded reply
// queue, and one transfer buffer. Its work is spread by concern: the control connection, the login and the
// command dispatch (FtpSession.cpp), the commands on files and folders (FtpFileCommands.cpp), and the data
// connection with its transfers (FtpDataTransfer.cpp).
class FtpSession {
public:
    static constexpr size_t kMaxLine = 512;

    FtpSession(int controlFd, uint32_t peerIp, uint32_t localIp, const FtpServerConfig& config, LoginThrottle& throttle,
               uint64_t id, SteadyClock::time_point now);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Appends the descriptors to watch; handle() takes the same vector back after poll.
    void addPollFds(std::vector<pollfd>& fds);
    void handle(const std::vector<pollfd>& fds, SteadyClock::time_point now);
    // Hands over an answer held back after a failed login once its time has come, and ends a session that did
    // not log in within the login time-out or stayed idle too long; returns when the session next needs a look.
    SteadyClock::time_point tick(SteadyClock::time_point now);

    // The server is closing: a session without a transfer says so and ends; one with a transfer ends after it.
    void beginShutdown();
    // The grace is over: whatever runs is aborted and the connection ends.
    void abort(const char* reply);

    bool finished() const { return m_control < 0; }
    bool loggedIn() const { return m_loggedIn; }
    // In the middle of a prompt login: the user name given, no password refused on this connection, and still
    // within the prompt-login time of its start. Such a connection gives its place last when every place is taken.
    bool loggingInPromptly(SteadyClock::time_point now) const
    {
        return !m_loggedIn && m_userGiven && m_failedLogins == 0 && now - m_connectedAt < m_config.promptLoginTime;
    }
    SteadyClock::time_point connectedAt() const { return m_connectedAt; }
    // When the peer last moved its login on: its first user name on this connection, or else its connection. Only
    // the first counts, so that a peer cannot look fresh by sending its user name again and again.
    SteadyClock::time_point loginMovedAt() const { return m_firstUserAt.value_or(m_connectedAt); }
    // A password from an address no login came from of late waits, unjudged, for a try of the budget such
    // addresses share (LoginThrottle::takeTry); the connection reads nothing meanwhile. The server hands the tries
    // out at the end of each turn, in its order, so that whoever reads first does not take them.
    bool waitingForItsTry() const { return m_waitingPassword.has_value(); }
    SteadyClock::time_point waitingSince() const { return m_waitingSince; }
    void takeItsTry(SteadyClock::time_point now);
    // Logs, once a wait, that the password found no try left.
    void tellItWaits();
    // The first connection the server has heard of from its address (none it still remembers came before), and
    // no password refused on it.
    bool firstFromItsAddress() const { return m_firstFromItsAddress && m_failedLogins == 0; }
    bool hadAPasswordRefused() const { return m_failedLogins > 0; }
    void setFirstFromItsAddress() { m_firstFromItsAddress = true; }
    // Its address knocked again and again while it was refused, right before this connection was let in.
    bool knockedBeforeItCame() const { return m_knockedBeforeItCame; }
    void setKnockedBeforeItCame() { m_knockedBeforeItCame = true; }
    uint32_t peerIp() const { return m_peerIp; }
    uint64_t id() const { return m_id; }

private:
    enum class TransferKind { None, Store, Append, Retrieve, List, NameList };

    void log(const std::string& text) const;
    void reply(const std::string& text);
    // Sends the reply at `until`; commands wait until then, and the connection closes after it when `close`.
    void holdReply(SteadyClock::time_point until, std::string text, bool close);
    void releaseHeldReply();
    void closeWhenDone();
    void flushReplies();
    void readControl();
    void processLines();
    void execute(const FtpCommand& command);
    void executeLoggedIn(const FtpCommand& command);
    void closeControl();

    // Commands.
    void waitForATry(const std::string& password);
    void login(const std::string& password);
    std::optional<std::string> pathArgument(const std::string& argument);
    void changeFolder(const std::string& argument);
    void openPassive(bool extended, const std::string& argument);
    void setActive(bool extended, const std::string& argument);
    void store(const std::string& argument, bool append);
    void retrieve(const std::string& argument);
    void list(const std::string& argument, bool namesOnly);
    void makeFolder(const std::string& argument);
    void removeEntry(const std::string& argument, bool folder);
    void renameFrom(const std::string& argument);
    void renameTo(const std::string& argument);
    void fileSize(const std::string& argument);
    void modificationTime(const std::string& argument);
    // fstat of a client path, links beneath the root followed; 0 or -errno.
    int statFollowing(const std::string& path, struct stat& st) const;
    // The reply for a failed file system call.
    static std::string failureReply(int error);

    // Data connection and transfer.
    bool haveDataRoute() const;
    void beginTransfer(TransferKind kind);
    void connectActive();
    void acceptPassive();
    void pumpTransfer();
    void pumpUpload();
    void pumpDownload();
    void finishTransfer();
    void failTransfer(const char* reply);
    void closeData();
    void resetTransfer();

    const FtpServerConfig& m_config;
    LoginThrottle& m_throttle;
    const uint64_t m_id;
    int m_control;
    const uint32_t m_peerIp;
    const uint32_t m_localIp;
    SteadyClock::time_point m_now; // of the poll turn being handled
    SteadyClock::time_point m_lastActivity;
    const SteadyClock::time_point m_connectedAt;
    const SteadyClock::time_point m_loginDeadline;

    // An answer held back after a failed login.
    bool m_held = false;
    SteadyClock::time_point m_heldUntil;
    std::string m_heldReply;
    bool m_heldClose = false;

    std::array<char, kMaxLine> m_line{};
    size_t m_lineLength = 0;
    bool m_discarding = false; // dropping the rest of an over-long line
    std::string m_replies;
    bool m_closeAfterReplies = false;
    bool m_broken = false; // the control connection failed; it is closed at the end of the poll turn
    bool m_shuttingDown = false;

    bool m_loggedIn = false;
    bool m_userGiven = false;
    std::optional<SteadyClock::time_point> m_firstUserAt;
    bool m_userMatches = false;
    bool m_firstFromItsAddress = false;
    bool m_knockedBeforeItCame = false;
    std::optional<std::string> m_waitingPassword;
    SteadyClock::time_point m_waitingSince;
    bool m_toldWaiting = false;
    int m_failedLogins = 0;
    std::string m_folder = "/";
    std::unique_ptr<RootFolder> m_root;
    std::optional<std::string> m_renameSource;

    // Data route: a passive listener, an accepted or connecting data socket, or an active address.
    int m_passive = -1;
    int m_data = -1;
    bool m_dataConnecting = false;
    bool m_activeSet = false;
    uint32_t m_activeIp = 0;
    uint16_t m_activePort = 0;

    TransferKind m_transfer = TransferKind::None;
    int m_file = -1;
    int m_fileFolder = -1; // the upload's folder (O_PATH), for the final rename
    std::string m_temporaryName;
    std::string m_finalName;
    std::string m_transferPath;
    std::unique_ptr<DirectoryListing> m_listing;
    std::unique_ptr<char[]> m_buffer;
    size_t m_bufferStart = 0;
    size_t m_bufferEnd = 0;
    bool m_sourceDone = false;
    unsigned long long m_transferred = 0;

    // Indexes into the poll vector of the last addPollFds (-1: not watched).
    int m_controlIndex = -1;
    int m_passiveIndex = -1;
    int m_dataIndex = -1;
};

} // namespace ftpserver
