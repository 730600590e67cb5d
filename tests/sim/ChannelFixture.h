#pragma once

// A virtual reader on 127.0.0.2 that runs on its own (no host needed: triggers capture and results go out on its
// channels), with fast procedures, and helpers for its peers: socat processes talking through their standard
// input and output, plain sockets of the test.

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include "FastReader.h"

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

namespace simtest {

using namespace std::chrono_literals;

// The answer to the first frame of a fresh reader with the factory output format: the codes of its first scene.
inline const std::string kFirstScene = "VYK-QR-0001,DM001000,C128-00042";

class ChannelTest : public ::testing::Test {
protected:
    virtual void Configure(vykreadersim::ReaderConfig&) {}

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        vykreadersim::ReaderConfig c = fastReaderConfig("VYKCHANNEL01");
        c.standalone = true;
        // Idle until a trigger comes (free run would take frames from the start).
        c.powerUp["InputTriggerMode"] = "Hold";
        Configure(c);
        reader = std::make_unique<vykreadersim::VirtualReader>(c);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }

    void setEnum(const char* name, const char* entry) { ASSERT_TRUE(reader->setFeatureEnum(name, entry)) << name; }
    void setInt(const char* name, int64_t value) { ASSERT_TRUE(reader->setFeatureInt(name, value)) << name; }
    void setText(const char* name, const std::string& value)
    {
        ASSERT_TRUE(reader->setFeatureString(name, value)) << name;
    }

    // A hold that a command on `source` starts and one frame ends (the factory stop condition).
    void holdOn(const char* source)
    {
        setEnum("InputTriggerMode", "Hold");
        setEnum("InputTriggerSource", source);
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

// socat with the test on its standard input and output.
class Socat {
public:
    explicit Socat(std::vector<std::string> args)
    {
        args.insert(args.begin(), "socat");
        m_process = std::make_unique<qeltest::ChildProcess>(args, std::vector<std::string>{},
                                                            qeltest::ChildProcess::Input::Pipe);
    }
    bool send(const std::string& bytes) { return m_process->writeInput(bytes); }
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = 20s)
    {
        return m_process->waitForOutput(text, timeout);
    }
    std::string output() { return m_process->output(); }
    bool running() { return m_process->running(); }
    void stop() { m_process->stop(); }

private:
    std::unique_ptr<qeltest::ChildProcess> m_process;
};

// Reads `fd` until `text` has come (`timeout` at most); returns what came.
inline std::string readUntil(int fd, const std::string& text, std::chrono::milliseconds timeout = 20s)
{
    std::string got;
    qeltest::waitUntil(
        [&] {
            char buf[512];
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, static_cast<size_t>(n));
            }
            return got.find(text) != std::string::npos;
        },
        timeout);
    return got;
}

// The reader's RS-232 port on one end of a socat pty pair; the test holds the other end.
class PtyChannelTest : public ChannelTest {
protected:
    void Configure(vykreadersim::ReaderConfig& c) override
    {
        dir = std::make_unique<qeltest::TempDir>("serial");
        line = std::make_unique<Socat>(std::vector<std::string>{"-d", "-d",
                                                                "PTY,raw,echo=0,link=" + (*dir / "reader").string(),
                                                                "PTY,raw,echo=0,link=" + (*dir / "probe").string()});
        ASSERT_TRUE(line->waitFor("starting data transfer loop"));
        c.serialDevice = (*dir / "reader").string();
    }
    // Reads the test's end of the line until `text` has come (20 s at most); returns what came.
    std::string readLineUntil(const std::string& text)
    {
        if (probe < 0)
            probe = open((*dir / "probe").c_str(), O_RDWR | O_NOCTTY);
        return readUntil(probe, text);
    }
    void TearDown() override
    {
        if (probe >= 0)
            close(probe);
    }
    std::unique_ptr<qeltest::TempDir> dir;
    std::unique_ptr<Socat> line;
    int probe = -1;
};

inline sockaddr_in inet(const char* ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// A UDP socket of the test bound to ip:port (0: any port); -1 on failure.
inline int udpSocket(const char* ip, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = inet(ip, port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// The next datagram (empty after the 20 s receive time-out).
inline std::string receiveDatagram(int fd)
{
    char buf[65536];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

} // namespace simtest
