#pragma once

// Peers of the FTP tests: curl run as a program, and a plain control connection for the protocol's corners.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ftptest {

struct ProgramResult {
    int exitCode = -1;  // the program's exit status, or -1 when it did not exit normally
    std::string output; // stdout and stderr together
};

// Runs a program to its end; its output is collected. A program still running after `limit` is killed (a
// safety net against a hung peer, not a measurement).
ProgramResult runProgram(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(60));

// curl with the options every test wants (no progress meter, errors shown, a bounded run).
ProgramResult curl(std::vector<std::string> args);

// One reply: its code and every line of it.
struct FtpReply {
    int code = 0;
    std::string text;
};

// A control connection spoken by hand.
class FtpControl {
public:
    // Connects from `sourceIp` (dotted; empty: any) to ip:port; the greeting is read by greeting().
    FtpControl(const std::string& ip, uint16_t port, const std::string& sourceIp = {});
    // Takes over a connection (made by startConnect, say); the greeting is read by greeting().
    explicit FtpControl(int connectedFd);
    ~FtpControl();
    FtpControl(const FtpControl&) = delete;
    FtpControl& operator=(const FtpControl&) = delete;

    bool connected() const { return m_fd >= 0; }
    void sendRaw(const std::string& bytes);
    // Sends "line\r\n" and reads the reply.
    FtpReply command(const std::string& line);
    // Reads one reply; code 0 when the connection ended (or nothing came within the safety limit).
    FtpReply reply(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads until the server ends the connection; true when it did.
    bool waitForClose(std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool login(const std::string& user, const std::string& password);

private:
    bool readLine(std::string& line, std::chrono::milliseconds limit);
    int m_fd = -1;
    std::string m_pending;
};

// Opens a TCP connection from `sourceIp` to ip:port; the descriptor, or -1.
int connectFrom(const std::string& sourceIp, const std::string& ip, uint16_t port);

// Starts a TCP connection from `sourceIp` to ip:port without waiting for it; the descriptor, or -1.
int startConnect(const std::string& sourceIp, const std::string& ip, uint16_t port);
// How a connection's handshake stands: done, and how many of its segments were sent again (a SYN dropped by a
// full accept queue is sent again a second or more later).
struct ConnectState {
    bool established = false;
    uint32_t retransmits = 0;
};
ConnectState connectionState(int fd);

// The port of a 227 or 229 reply; 0 when there is none.
uint16_t passivePort(const FtpReply& reply);

// Connections this network namespace's kernel dropped for want of room in a listener's accept queue, so far
// (ListenOverflows); each such connect is tried again by its peer a second or more later.
uint64_t listenOverflows();

} // namespace ftptest
