// Connecting to a real sshd: authentication, host-key checks, and the shell operations on the device's shell.
#include "QsshTestSupport.h"

#include "qeltest/QtMessageCapture.h"

#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Holds every sshd process below this test program (the listener and its per-connection processes) stopped, so
// that the reader answers nothing until the holder goes.
class StoppedSshd {
public:
    StoppedSshd()
    {
        std::map<pid_t, pid_t> parents;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')'); // the command name may hold blanks and parentheses
            if (close == std::string::npos)
                continue;
            char state = 0;
            pid_t parent = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2)
                parents[std::stoi(name)] = parent;
        }
        std::set<pid_t> below{::getpid()};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [pid, parent] : parents) {
                if (below.count(parent) && below.insert(pid).second)
                    grew = true;
            }
        }
        for (pid_t pid : below) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name == "sshd" && ::kill(pid, SIGSTOP) == 0)
                m_stopped.push_back(pid);
        }
    }
    ~StoppedSshd()
    {
        for (pid_t pid : m_stopped)
            ::kill(pid, SIGCONT);
    }
    size_t count() const { return m_stopped.size(); }

private:
    std::vector<pid_t> m_stopped;
};

// A peer on loopback that takes every connection, says `greeting` (perhaps nothing) and then not another word
// until it goes: a reader that hangs before its banner or in the middle of the key exchange.
class StallingPeer {
public:
    explicit StallingPeer(std::string greeting) : m_greeting(std::move(greeting))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
            ::pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StallingPeer()
    {
        if (m_thread.joinable()) {
            (void)!::write(m_wake[1], "x", 1);
            m_thread.join();
        }
        for (int fd : m_taken)
            ::close(fd);
        for (int fd : {m_listener, m_wake[0], m_wake[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    int port() const { return m_port; }
    int taken() const { return m_count; }

private:
    void serve()
    {
        for (;;) {
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            if (!m_greeting.empty())
                (void)!::send(fd, m_greeting.data(), m_greeting.size(), MSG_NOSIGNAL);
            m_taken.push_back(fd);
            ++m_count;
        }
    }

    std::string m_greeting;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::vector<int> m_taken; // the serving thread's
    std::atomic<int> m_count{0};
    std::thread m_thread;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// A reader that takes the connection and then hangs: the connect fails within its bound, its second try (if any)
// out of the same time. The wait is the bound itself, not work, so half as much again holds on a loaded machine;
// a second whole try does not fit in it.
TEST(QsshConnectBound, AReaderHangingBeforeOrInTheKeyExchangeFailsWithinTheBound)
{
    const std::string banner = "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n";
    struct Case {
        const char* name;
        std::string greeting;
    };
    const Case cases[] = {
        {"no banner", ""},
        {"its banner, then nothing", banner},
        {"its banner and the start of its key exchange packet", banner + std::string("\0\0\1\x2c\x08\x14", 6)},
    };
    constexpr int kBoundMs = 4000;
    qeltest::TempDir home("qssh-stall");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StallingPeer peer(c.greeting);
        ASSERT_GT(peer.port(), 0);
        QelQssh client;
        client.setKnownHostsFile(QString::fromStdString((home / "known_hosts").string()));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client.sshConnect("127.0.0.1", peer.port(), "root", "any", kBoundMs));
        EXPECT_LT(secondsSince(start), 1.5 * kBoundMs / 1000) << "seconds for a bound of " << kBoundMs << " ms";
        EXPECT_GE(peer.taken(), 1);
        EXPECT_FALSE(client.sshIsConnect());
    }
}

TEST_F(QsshTest, WrongPasswordFailsAfterTwoTriesAndIsNeverLogged)
{
    qeltest::QtMessageCapture log;
    QelQssh client;
    client.setKnownHostsFile(knownHosts());
    const QString wrong = "Wr0ng-" + QString::fromStdString(s_sshd->password());
    EXPECT_FALSE(client.sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()), wrong, 10000));
    EXPECT_FALSE(client.sshIsConnect());
    EXPECT_FALSE(client.shellIsConnect());
    EXPECT_EQ(log.lines().count("[QelQssh]ssh authentication fail."), 2) << log.lines().join("\n").toStdString();

    // A good login afterwards, on the same object: neither password appears in any line.
    EXPECT_TRUE(client.sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()),
                                  QString::fromStdString(s_sshd->password()), 10000));
    EXPECT_TRUE(client.shellIsConnect());
    EXPECT_FALSE(log.contains(wrong));
    EXPECT_FALSE(log.contains(QString::fromStdString(s_sshd->password())));
}

TEST_F(QsshTest, RefusedPortAndUnparsableAddressFailQuickly)
{
    QelQssh client;
    client.setKnownHostsFile(knownHosts());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.sshConnect("127.0.0.1", 1, "u", "p", 3000));
    EXPECT_FALSE(client.sshConnect("not an address", s_sshd->port(), "u", "p", 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(client.shellWriteData("echo x", true, 100), -1);
}

TEST_F(QsshTest, ConnectionsLeaveFromTheLocalAddressSet)
{
    QelQssh client;
    client.setKnownHostsFile(knownHosts());
    const QString user = QString::fromStdString(s_sshd->user());
    const QString password = QString::fromStdString(s_sshd->password());
    client.setLocalAddress("192.0.2.1"); // no address of this host: nothing leaves
    EXPECT_FALSE(client.sshConnect("127.0.0.1", s_sshd->port(), user, password, 3000));
    client.setLocalAddress("127.0.0.1");
    EXPECT_TRUE(client.sshConnect("127.0.0.1", s_sshd->port(), user, password, 10000));
}

TEST_F(QsshTest, ChangedHostKeyIsRefusedBeforeThePasswordIsSent)
{
    qeltest::TempDir home("qssh-keys");
    const QString file = QString::fromStdString((home / "sub/known_hosts").string());
    {
        QelQssh first;
        first.setKnownHostsFile(file);
        ASSERT_TRUE(first.sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()),
                                     QString::fromStdString(s_sshd->password()), 10000));
    }
    // Trust on first use recorded the key, readable by its owner only.
    struct stat st {};
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    s_sshd->regenerateHostKey();
    ASSERT_TRUE(s_sshd->start());
    qeltest::QtMessageCapture log;
    QelQssh client;
    client.setKnownHostsFile(file);
    EXPECT_FALSE(client.sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()),
                                   QString::fromStdString(s_sshd->password()), 10000));
    EXPECT_TRUE(log.contains("host key mismatch")) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(log.contains("authentication fail"));
    const std::string serverLog = s_sshd->serverLog();
    EXPECT_EQ(serverLog.find("method password"), std::string::npos) << serverLog;
    EXPECT_EQ(serverLog.find("password for"), std::string::npos) << serverLog;

    // Without trust on first use an unknown server is refused as well; a forgotten key is learnt again.
    QelQssh strict;
    strict.setKnownHostsFile(file);
    strict.setTrustOnFirstUse(false);
    ASSERT_TRUE(strict.forgetHostKey("127.0.0.1", s_sshd->port()));
    EXPECT_FALSE(strict.sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()),
                                   QString::fromStdString(s_sshd->password()), 10000));
    EXPECT_TRUE(client.sshConnect("127.0.0.1", s_sshd->port(), QString::fromStdString(s_sshd->user()),
                                  QString::fromStdString(s_sshd->password()), 10000));
    // The other tests' known-hosts file holds the old key.
    QelQssh other;
    other.setKnownHostsFile(knownHosts());
    EXPECT_TRUE(other.forgetHostKey("127.0.0.1", s_sshd->port()));
}

TEST_F(QsshTest, ShellWriteDataEmitsTheShellsAnswerOnce)
{
    auto client = connectedClient();
    ASSERT_TRUE(client);
    QList<QByteArray> answers;
    // Queued to this thread, as a GUI receiver would get it.
    QObject::connect(client.get(), &QelQssh::shellReadData, client.get(),
                     [&](const QByteArray& data) { answers.append(data); });
    EXPECT_EQ(client->shellWriteData("echo hello-$((6*7))", true, 0), int(sizeof "echo hello-$((6*7))"));
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !answers.isEmpty();
        },
        30s));
    // One read cycle ends with five empty reads; nothing else is emitted meanwhile.
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].contains("hello-42")) << answers[0].toStdString();

    // A command in a shell of its own: its effect shows, its output is not emitted.
    EXPECT_GT(client->shellWriteData("echo side > /userdata/side.txt", false, 1500), 0);
    EXPECT_EQ(qeltest::readFile(s_sshd->devicePath("/userdata/side.txt")), "side\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(QsshTest, ShellOperationsQuoteRemotePaths)
{
    auto client = connectedClient();
    ASSERT_TRUE(client);
    // A name that would run a second command if it were pasted into the line unquoted.
    const std::string odd = "/userdata/o'dd; touch pwned";
    s_sshd->writeDeviceFile(odd, "one line");
    s_sshd->writeDeviceFile("/userdata/dir/a b.txt", "x");
    s_sshd->writeDeviceFile("/userdata/dir/c.txt", "y");

    bool written = false;
    EXPECT_TRUE(client->checkFileAccess(QString::fromStdString(odd), written));
    EXPECT_TRUE(written);
    EXPECT_FALSE(client->checkFileAccess("/userdata/missing", written));

    QString contents = "unchanged";
    const int n = client->catFile(QString::fromStdString(odd), contents);
    EXPECT_EQ(n, int(std::string("cat '/userdata/o'\\''dd; touch pwned'\n").size()));
    EXPECT_EQ(contents, "one line");
    contents = "unchanged";
    client->catFile("/userdata/missing", contents);
    EXPECT_EQ(contents, "unchanged");

    QList<QString> names;
    EXPECT_TRUE(client->ls(true, "/userdata/dir", names, 3000));
    EXPECT_EQ(QStringList(names), (QStringList{"a b.txt", "c.txt"})) << QStringList(names).join("|").toStdString();
    QList<QString> untouched{"keep"};
    EXPECT_FALSE(client->ls(false, "/userdata/dir", untouched, 100));
    EXPECT_EQ(untouched, QList<QString>{"keep"});

    QStringList newestFirst;
    client->shell_getFilesName("/userdata/dir", newestFirst, 1500);
    EXPECT_TRUE(newestFirst.contains("c.txt")) << newestFirst.join("|").toStdString();

    EXPECT_TRUE(client->rm(QString::fromStdString(odd), 1000));
    EXPECT_FALSE(std::filesystem::exists(s_sshd->devicePath(odd)));
    EXPECT_FALSE(std::filesystem::exists(s_sshd->devicePath("/userdata/pwned")));
    EXPECT_FALSE(std::filesystem::exists(s_sshd->devicePath("/userdata/touch")));

    // Line breaks would split the command: such paths are refused before anything is written.
    s_sshd->writeDeviceFile("/userdata/victim", "v");
    EXPECT_FALSE(client->rm("/userdata/x\nrm -f /userdata/victim", 500));
    EXPECT_FALSE(client->checkFileAccess("/userdata/x\r", written));
    EXPECT_FALSE(written);
    EXPECT_EQ(client->catFile(QString("/userdata/x") + QChar(u'\0'), contents), -1);
    EXPECT_TRUE(std::filesystem::exists(s_sshd->devicePath("/userdata/victim")));
}

TEST_F(QsshTest, TheShellsGreetingIsInNoAnswer)
{
    // The shell greets with its prompt as it starts. Its first use, right after the connect or only after file
    // transfers and commands of their own (while the greeting waited unread), answers with nothing but its own.
    s_sshd->writeDeviceFile("/userdata/greet/one.txt", "1");
    qeltest::TempDir local("qssh-greet");
    qeltest::writeFile(local / "up.bin", std::string(3 * 1024 * 1024, 'u'));
    const QString upload = QString::fromStdString((local / "up.bin").string());
    const std::function<void(QelQssh&)> before[] = {
        [](QelQssh&) {},
        [&](QelQssh& client) {
            EXPECT_EQ(client.execute("true", 10000), 0);
            EXPECT_TRUE(client.put(false, "/userdata/greet-up.bin", upload, QSsh::SftpOverwriteExisting, 10000));
        },
    };
    for (size_t i = 0; i < std::size(before); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        auto client = connectedClient();
        ASSERT_TRUE(client);
        before[i](*client);
        QStringList names;
        client->shell_getFilesName("/userdata/greet", names, 1500);
        EXPECT_EQ(names, QStringList{"one.txt"}) << names.join("|").toStdString();
    }

    // An answer read by the worker holds the command's output and no greeting either.
    auto client = connectedClient();
    ASSERT_TRUE(client);
    QList<QByteArray> answers;
    QObject::connect(client.get(), &QelQssh::shellReadData, client.get(),
                     [&](const QByteArray& data) { answers.append(data); });
    ASSERT_GT(client->shellWriteData("echo greet-$((6*7))", true, 0), 0);
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !answers.isEmpty();
        },
        30s));
    // The shell may print its greeting after the terminal echoed the command: no prompt comes before the output.
    const int output = answers[0].indexOf("greet-42");
    ASSERT_GE(output, 0) << answers[0].toStdString();
    EXPECT_FALSE(answers[0].left(output).contains("]# ")) << answers[0].toStdString();
}

TEST_F(QsshTest, ExecuteWaitsForTheCommandAndGivesItsExitStatus)
{
    auto client = connectedClient();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->execute("mkdir -p /userdata/made/deeper", 10000), 0);
    EXPECT_TRUE(std::filesystem::is_directory(s_sshd->devicePath("/userdata/made/deeper")));
    EXPECT_EQ(client->execute("echo noise; exit 3", 10000), 3);
    EXPECT_EQ(client->execute("sleep 5", 200), -1) << "not ended in time";
    // A time-out that ends the wait for the channel itself leaves the session usable. The reader is held so that
    // the channel cannot open in time, however quickly a reader on loopback answers.
    {
        StoppedSshd held;
        ASSERT_GE(held.count(), 1u);
        EXPECT_EQ(client->execute("true", 300), -1) << "the reader answers nothing";
    }
    EXPECT_EQ(client->execute("exit 4", 10000), 4);
    // A command that cuts the connection (as a reboot does) ends the wait then, not at its time-out.
    EXPECT_EQ(client->execute("kill -9 -1", 600000), -1) << "the connection is cut";
    client->sshDisConnect();
    EXPECT_EQ(client->execute("true", 1000), -1) << "no session";
}

// A command that outlasts its bound, on a reader that answers and on one that falls silent while it runs: execute
// answers -1 within the bound, the close of the command's channel included, and the session serves the next
// command. Half the bound again holds on a loaded machine (the wait is the bound); a second's grace for the close
// on top of a two-second bound does not fit.
TEST_F(QsshTest, ACommandOutlastingItsBoundEndsWithinIt)
{
    auto client = connectedClient();
    ASSERT_TRUE(client);
    struct Case {
        const char* name;
        bool silent;
    };
    const Case cases[] = {{"the reader answers", false}, {"the reader falls silent", true}};
    constexpr int kBoundMs = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string begun = std::string("/userdata/begun-") + (c.silent ? "silent" : "answering");
        std::mutex mutex;
        std::unique_ptr<StoppedSshd> held;
        std::thread silencer;
        if (c.silent) {
            silencer = std::thread([&] {
                if (!qeltest::waitUntil([&] { return std::filesystem::exists(s_sshd->devicePath(begun)); }, 60s))
                    return;
                std::lock_guard<std::mutex> lock(mutex);
                held = std::make_unique<StoppedSshd>();
            });
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client->execute(QByteArray::fromStdString("touch " + begun + "; sleep 8"), kBoundMs), -1);
        const double seconds = secondsSince(start);
        if (silencer.joinable())
            silencer.join();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (c.silent) {
                ASSERT_TRUE(held);
                EXPECT_GE(held->count(), 1u);
            }
            held.reset();
        }
        EXPECT_LT(seconds, 1.5 * kBoundMs / 1000) << "seconds for a bound of " << kBoundMs << " ms";
        EXPECT_EQ(client->execute("exit 4", 20000), 4);
    }
}
