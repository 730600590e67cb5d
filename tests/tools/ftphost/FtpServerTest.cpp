// The FTP server against curl and a hand-spoken control connection, in the test's own network namespace.
#include "ftpserver/FtpServer.h"
#include "ftpserver/FtpServerApi.h"

#include "FtpTestSupport.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ftptest;

namespace {

constexpr uint16_t kPort = 2121;
const std::string kUser = "reader";
const std::string kPassword = "s3cret!";
const std::string kBase = "ftp://" + kUser + ":" + kPassword + "@127.0.0.1:2121";

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::vector<std::string> hiddenEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().string());
    }
    return names;
}

// LIST or RETR over a passive connection from `source`; the bytes received, and the two replies.
struct Transfer {
    FtpReply start, end;
    std::string data;
};
Transfer passiveTransfer(FtpControl& control, const std::string& command)
{
    Transfer t;
    const uint16_t port = passivePort(control.command("EPSV"));
    int fd = connectFrom("127.0.0.1", "127.0.0.1", port);
    t.start = control.command(command);
    if (fd >= 0 && t.start.code == 150) {
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
            t.data.append(buffer, static_cast<size_t>(n));
        t.end = control.reply();
    }
    if (fd >= 0)
        close(fd);
    return t;
}

class FtpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qeltest::inPrivateNetns()) << "run through ctest: the test binds port 2121";
        ASSERT_EQ(server.open(config()), ftpserver::FtpOk);
    }
    void TearDown() override { server.close(); }

    ftpserver::FtpServerConfig config(const fs::path& served = {})
    {
        ftpserver::FtpServerConfig c;
        c.ip = "127.0.0.1";
        c.port = kPort;
        c.user = kUser;
        c.password = kPassword;
        c.root = (served.empty() ? root.path() : served).string();
        // Wrong logins are answered at once but for the test of the guessing delays, which sets its own.
        c.loginDelay = 1ms;
        c.loginDelayMax = 1ms;
        return c;
    }
    void reopen(ftpserver::FtpServerConfig c)
    {
        server.close();
        ASSERT_EQ(server.open(std::move(c)), ftpserver::FtpOk);
    }
    std::unique_ptr<FtpControl> loggedIn(const std::string& source = "127.0.0.1")
    {
        auto control = std::make_unique<FtpControl>("127.0.0.1", kPort, source);
        EXPECT_EQ(control->reply().code, 220);
        EXPECT_TRUE(control->login(kUser, kPassword));
        return control;
    }

    qeltest::TempDir root{"ftproot"};
    qeltest::TempDir scratch{"ftpscratch"};
    // The server's event lines, for the tests that install the log; the server logs until it is closed.
    std::mutex logMutex;
    std::vector<std::string> logLines;
    ftpserver::FtpServer server;
};

TEST_F(FtpServerTest, UploadListAndDownloadThroughEveryDataRoute)
{
    struct Route {
        const char* name;
        std::vector<std::string> options;
    } routes[] = {
        {"epsv", {}},
        {"pasv", {"--disable-epsv"}},
        {"eprt", {"-P", "-"}},
        {"port", {"-P", "-", "--disable-eprt"}},
    };
    const std::string image = randomBytes(300 * 1024 + 17, 1);
    qeltest::writeFile(scratch / "img.jpg", image);
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const std::string folder = std::string("/") + route.name + "/20240507120000/";
        auto args = route.options;
        args.insert(args.end(), {"-T", (scratch / "img.jpg").string(), "--ftp-create-dirs", kBase + folder});
        ProgramResult upload = curl(args);
        ASSERT_EQ(upload.exitCode, 0) << upload.output;
        EXPECT_EQ(qeltest::readFile(root.path() / route.name / "20240507120000" / "img.jpg"), image);
        EXPECT_TRUE(hiddenEntries(root.path()).empty()) << "the upload's hidden name is gone once it completed";

        args = route.options;
        args.push_back(kBase + folder);
        ProgramResult listing = curl(args);
        ASSERT_EQ(listing.exitCode, 0) << listing.output;
        EXPECT_NE(listing.output.find(std::to_string(image.size()) + " "), std::string::npos) << listing.output;
        EXPECT_NE(listing.output.find(" img.jpg\n"), std::string::npos)
            << "(curl ends ASCII lines with LF) " << listing.output;

        args = route.options;
        args.insert(args.end(), {"-l", kBase + folder});
        EXPECT_EQ(curl(args).output, "img.jpg\n");

        args = route.options;
        args.insert(args.end(), {"-o", (scratch / "back.jpg").string(), kBase + folder + "img.jpg"});
        ProgramResult download = curl(args);
        ASSERT_EQ(download.exitCode, 0) << download.output;
        EXPECT_EQ(qeltest::readFile(scratch / "back.jpg"), image);
    }
}

TEST_F(FtpServerTest, NamesAreUtf8)
{
    qeltest::writeFile(scratch / "a", "pixels");
    // "图片 1.jpg" percent-encoded in the URL, sent as UTF-8 on the wire.
    ProgramResult upload = curl({"-T", (scratch / "a").string(), kBase + "/%E5%9B%BE%E7%89%87%201.jpg"});
    ASSERT_EQ(upload.exitCode, 0) << upload.output;
    EXPECT_EQ(qeltest::readFile(root.path() / "图片 1.jpg"), "pixels");

    auto control = loggedIn();
    EXPECT_EQ(control->command("OPTS UTF8 ON").code, 200);
    EXPECT_NE(control->command("FEAT").text.find(" UTF8"), std::string::npos);
    EXPECT_EQ(control->command("SIZE 图片 1.jpg").text, "213 6");
    EXPECT_EQ(control->command("MKD \xff\xfe").code, 553) << "a name that is no UTF-8";
}

TEST_F(FtpServerTest, OnlyTheConfiguredLoginGetsIn)
{
    qeltest::writeFile(root.path() / "a.jpg", "x");
    struct Case {
        const char* name;
        std::string url;
        int curlExit;
    } cases[] = {
        {"right login", kBase + "/a.jpg", 0},
        {"wrong password", "ftp://" + kUser + ":907358@127.0.0.1:2121/a.jpg", 67},
        {"wrong user", "ftp://ftp:" + kPassword + "@127.0.0.1:2121/a.jpg", 67},
        {"anonymous", "ftp://127.0.0.1:2121/a.jpg", 67},
        {"empty password", "ftp://" + kUser + ":@127.0.0.1:2121/a.jpg", 67},
        {"password prefix", "ftp://" + kUser + ":s3cret@127.0.0.1:2121/a.jpg", 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(curl({c.url}).exitCode, c.curlExit);
    }

    // Nothing works before the login.
    FtpControl control("127.0.0.1", kPort);
    ASSERT_EQ(control.reply().code, 220);
    for (const char* line : {"LIST", "CWD /", "STOR x.jpg", "PASV", "EPSV", "SYST", "FEAT", "PWD", "MKD a",
                             "RETR a.jpg", "PORT 127,0,0,1,200,10", "SIZE a.jpg"})
        EXPECT_EQ(control.command(line).code, 530) << line;
    EXPECT_EQ(control.command("PASS " + kPassword).code, 503) << "PASS needs USER first";
    // Three wrong passwords end the connection.
    EXPECT_EQ(control.command("USER " + kUser).code, 331);
    EXPECT_EQ(control.command("PASS a").code, 530);
    EXPECT_EQ(control.command("USER " + kUser).code, 331);
    EXPECT_EQ(control.command("PASS b").code, 530);
    EXPECT_EQ(control.command("USER " + kUser).code, 331);
    EXPECT_EQ(control.command("PASS c").code, 421);
    EXPECT_TRUE(control.waitForClose());
}

TEST_F(FtpServerTest, NamesCannotLeaveTheRoot)
{
    qeltest::TempDir outside("ftpoutside");
    qeltest::writeFile(outside / "secret.txt", "secret");
    fs::create_directory(root.path() / "sub");
    qeltest::writeFile(root.path() / "sub" / "a.txt", "inside");
    qeltest::writeFile(root.path() / "file.txt", "file");
    fs::create_directory_symlink(outside.path(), root.path() / "link");
    fs::create_directory_symlink(fs::relative(outside.path(), root.path()), root.path() / "rel");
    fs::create_directory_symlink("sub", root.path() / "inner");

    auto control = loggedIn();
    struct Case {
        std::string line;
        int code;
        bool needsData;
    } cases[] = {
        {"CWD ..", 250, false},
        {"CWD /../../..", 250, false},
        {"RETR ../../" + (outside.path() / "secret.txt").string(), 550, true},
        {"RETR " + (outside.path() / "secret.txt").string(), 550, true},
        {"CWD link", 550, false},
        {"CWD rel", 550, false},
        {"RETR link/secret.txt", 550, true},
        {"RETR rel/secret.txt", 550, true},
        {"SIZE link/secret.txt", 550, false},
        {"MDTM rel/secret.txt", 550, false},
        {"LIST link", 550, true},
        {"STOR link/new.jpg", 550, true},
        {"APPE rel/secret.txt", 550, true},
        {"MKD link/made", 550, false},
        {"DELE link/secret.txt", 550, false},
        {"RNFR link/secret.txt", 550, false},
        {"SIZE inner/a.txt", 213, false},
        {"SIZE /sub/../sub/./a.txt", 213, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.needsData) {
            EXPECT_EQ(control->command("EPSV").code, 229);
        }
        EXPECT_EQ(control->command(c.line).code, c.code);
        EXPECT_EQ(control->command("PWD").text, "257 \"/\" is the current folder.");
    }
    EXPECT_EQ(control->command("RNFR file.txt").code, 350);
    EXPECT_EQ(control->command("RNTO link/moved.txt").code, 550);
    EXPECT_EQ(qeltest::readFile(outside / "secret.txt"), "secret");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1)
        << "nothing was made outside";

    // curl's own ".." (sent as it stands) ends at the root as well.
    EXPECT_NE(curl({"--path-as-is", kBase + "/../../../" + (outside.path() / "secret.txt").string()}).exitCode, 0);
    EXPECT_EQ(curl({"--path-as-is", kBase + "/sub/../file.txt"}).output, "file");
}

TEST_F(FtpServerTest, FolderAndFileCommands)
{
    auto control = loggedIn();
    struct Step {
        std::string line;
        int code;
    } steps[] = {
        {"MKD 20240507120000", 257},
        {"MKD 20240507120000", 550},
        {"CWD 20240507120000", 250},
        {"PWD", 257},
        {"CDUP", 250},
        {"RMD 20240507120000", 250},
        {"RMD 20240507120000", 550},
        {"MKD a", 257},
        {"RNFR a", 350},
        {"RNTO b", 250},
        {"RNTO c", 503},
        {"RMD /", 550},
        {"TYPE I", 200},
        {"TYPE A", 200},
        {"TYPE E", 504},
        {"MODE S", 200},
        {"MODE B", 504},
        {"STRU F", 200},
        {"STRU R", 504},
        {"NOOP", 200},
        {"SYST", 215},
        {"STOR x.jpg", 425},
        {"HELP", 502},
        {"DELE nothing.jpg", 550},
    };
    for (const Step& s : steps)
        EXPECT_EQ(control->command(s.line).code, s.code) << s.line;
    EXPECT_TRUE(fs::is_directory(root.path() / "b"));

    // APPE adds to a file; SIZE and MDTM describe it; DELE removes it.
    for (const char* part : {"first,", "second"}) {
        const uint16_t port = passivePort(control->command("PASV"));
        int fd = connectFrom("127.0.0.1", "127.0.0.1", port);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(control->command("APPE b/log.txt").code, 150);
        ASSERT_EQ(send(fd, part, strlen(part), 0), static_cast<ssize_t>(strlen(part)));
        close(fd);
        EXPECT_EQ(control->reply().code, 226);
    }
    EXPECT_EQ(qeltest::readFile(root.path() / "b" / "log.txt"), "first,second");
    EXPECT_EQ(control->command("SIZE b/log.txt").text, "213 12");
    EXPECT_EQ(control->command("MDTM b/log.txt").text.size(), 18u);
    EXPECT_EQ(control->command("SIZE b").code, 550);
    Transfer listing = passiveTransfer(*control, "LIST -la b");
    EXPECT_EQ(listing.end.code, 226);
    EXPECT_EQ(listing.data.rfind("-rw-r--r-- 1 ftp ftp", 0), 0u) << listing.data;
    EXPECT_EQ(control->command("DELE b").code, 550);
    EXPECT_EQ(control->command("DELE b/log.txt").code, 250);
    EXPECT_FALSE(fs::exists(root.path() / "b" / "log.txt"));
    EXPECT_EQ(control->command("QUIT").code, 221);
    EXPECT_TRUE(control->waitForClose());
}

TEST_F(FtpServerTest, CommandLinesAreBounded)
{
    auto control = loggedIn();
    control->sendRaw(std::string(600, 'A') + "\r\n");
    EXPECT_EQ(control->reply().text, "500 Command line too long.");
    control->sendRaw("NOOP " + std::string(5000, 'B') + "\r\n");
    EXPECT_EQ(control->reply().code, 500);
    EXPECT_EQ(control->command("NOOP").code, 200) << "the session goes on after the long lines";
    EXPECT_EQ(control->command("MKD a\rb").code, 500) << "a CR inside a name";
    control->sendRaw(std::string("MKD a\0b\r\n", 9));
    EXPECT_EQ(control->reply().code, 500) << "a NUL inside a name";
    EXPECT_EQ(control->command("MKD " + std::string(4096 + 10, 'n')).code, 500);
    EXPECT_EQ(control->command("NOOP").code, 200);
    // Commands arriving together are answered in order.
    control->sendRaw("NOOP\r\nPWD\nSYST\r\n");
    EXPECT_EQ(control->reply().code, 200);
    EXPECT_EQ(control->reply().code, 257);
    EXPECT_EQ(control->reply().code, 215);
    EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST_F(FtpServerTest, DataConnectionsOnlyWithTheClient)
{
    auto control = loggedIn();
    EXPECT_EQ(control->command("PORT 127,0,0,2,200,10").code, 501);
    EXPECT_EQ(control->command("EPRT |1|127.0.0.2|51210|").code, 501);
    EXPECT_EQ(control->command("EPRT |1|10.1.1.1|51210|").code, 501);
    EXPECT_EQ(control->command("EPRT |2|::1|51210|").code, 522);
    EXPECT_EQ(control->command("PORT 127,0,0,1,0,0").code, 501) << "port 0";
    EXPECT_EQ(control->command("PORT 127,0,0,1,300,1").code, 501);
    EXPECT_EQ(control->command("EPSV 2").code, 522);

    // A passive port takes only the client's own address.
    qeltest::writeFile(root.path() / "a.jpg", "image");
    const uint16_t port = passivePort(control->command("PASV"));
    ASSERT_NE(port, 0);
    int stranger = connectFrom("127.0.0.2", "127.0.0.1", port);
    ASSERT_GE(stranger, 0);
    char byte;
    EXPECT_LE(recv(stranger, &byte, 1, 0), 0) << "the server drops a data connection from another address";
    close(stranger);
    int own = connectFrom("127.0.0.1", "127.0.0.1", port);
    ASSERT_GE(own, 0);
    EXPECT_EQ(control->command("RETR a.jpg").code, 150);
    std::string data;
    char buffer[64];
    ssize_t n;
    while ((n = recv(own, buffer, sizeof buffer, 0)) > 0)
        data.append(buffer, static_cast<size_t>(n));
    close(own);
    EXPECT_EQ(data, "image");
    EXPECT_EQ(control->reply().code, 226);
}

TEST_F(FtpServerTest, ConnectionsAreCapped)
{
    // Logged in: connections still waiting for their login have bounds of their own (below).
    std::vector<std::unique_ptr<FtpControl>> clients;
    auto open = [&](const std::string& source) {
        clients.push_back(std::make_unique<FtpControl>("127.0.0.1", kPort, source));
        const int code = clients.back()->reply().code;
        return code == 220 && !clients.back()->login(kUser, kPassword) ? 530 : code;
    };
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(open("127.0.0.1"), 220) << i;
    EXPECT_EQ(open("127.0.0.1"), 421) << "the ninth from one address";
    EXPECT_TRUE(clients.back()->waitForClose());
    clients.pop_back();
    for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(open(source), 220) << source << " " << i;
    }
    EXPECT_EQ(open("127.0.0.5"), 421) << "the thirty-third in all";
    clients.pop_back();

    clients.erase(clients.begin());
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            FtpControl next("127.0.0.1", kPort);
            return next.reply().code == 220;
        },
        10s))
        << "a place that came free is taken again";
}

TEST_F(FtpServerTest, ACrowdArrivingAtOnceWaitsToBeJudgedAndSoDoesTheReaderBehindIt)
{
    // A crowd of addresses that reconnect together reaches the server while its thread is busy (here: held in the
    // log line of the connection before them). Every one of their connects, and the reader's after them, must wait
    // in the kernel's queue until the server judges it: one dropped there is tried again only a second or more
    // later, and after a few drops past the reader's time-out.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool held = false, released = false;
    auto c = config();
    c.log = [&](const std::string& line) {
        if (line.find("(127.0.0.9): connected") == std::string::npos)
            return;
        std::unique_lock<std::mutex> lock(gateMutex);
        held = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return released; });
    };
    const auto release = [&] {
        std::lock_guard<std::mutex> lock(gateMutex);
        released = true;
        gateChanged.notify_all();
    };
    reopen(c);
    const uint64_t overflowsBefore = listenOverflows();
    const int first = connectFrom("127.0.0.9", "127.0.0.1", kPort);
    ASSERT_GE(first, 0);
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        ASSERT_TRUE(gateChanged.wait_for(lock, 30s, [&] { return held; }));
    }
    constexpr int kCrowd = 500;
    std::vector<int> crowd;
    for (int n = 0; n < kCrowd; ++n) {
        const std::string source = "127.0.1" + std::to_string(n / 250) + "." + std::to_string(1 + n % 250);
        crowd.push_back(startConnect(source, "127.0.0.1", kPort));
        ASSERT_GE(crowd.back(), 0) << source;
    }
    const int reader = startConnect("127.0.0.2", "127.0.0.1", kPort);
    ASSERT_GE(reader, 0);
    // Nothing is taken from the queue meanwhile: a connect it has no room for is dropped, and never completes.
    const bool settled = qeltest::waitUntil(
        [&] { return connectionState(reader).established || listenOverflows() > overflowsBefore; }, 30s, 10ms);
    const ConnectState state = connectionState(reader);
    const uint64_t overflows = listenOverflows() - overflowsBefore;
    release();
    EXPECT_TRUE(settled);
    EXPECT_EQ(overflows, 0u) << "connects dropped for want of room in the queue";
    EXPECT_TRUE(state.established);
    EXPECT_EQ(state.retransmits, 0u) << "the reader's connect was sent again";

    // Once the server goes on it judges every one: greeted or refused, none left without an answer.
    FtpControl readerControl(reader);
    const FtpReply greeting = readerControl.reply(60s);
    EXPECT_EQ(greeting.code, 220) << greeting.text;
    EXPECT_TRUE(readerControl.login(kUser, kPassword));
    int answered = 0;
    for (const int fd : crowd) {
        pollfd p{fd, POLLIN, 0};
        answered += ::poll(&p, 1, 60000) == 1;
        close(fd);
    }
    EXPECT_EQ(answered, kCrowd);
    close(first);
}

TEST_F(FtpServerTest, AmongConnectionsAlikeTheOneSilentLongestGivesWay)
{
    // Addresses the server has not heard before, one connection each: they rank alike. The one that came first has
    // sent its user name since the others came, so the second, silent since it came, gives way.
    auto c = config();
    c.maxClients = 3;
    reopen(c);
    const auto connect = [](const char* source) {
        auto control = std::make_unique<FtpControl>("127.0.0.1", kPort, source);
        EXPECT_EQ(control->reply().code, 220) << source;
        return control;
    };
    const std::string pushedOut = "421 Too many connections waiting for their login, closing this one.";
    auto first = connect("127.0.0.21");
    auto second = connect("127.0.0.22");
    auto third = connect("127.0.0.23");
    ASSERT_EQ(first->command("USER " + kUser).code, 331);
    auto fourth = connect("127.0.0.24");
    EXPECT_EQ(second->reply().text, pushedOut);
    EXPECT_EQ(first->command("PASS " + kPassword).code, 230) << "the one half-way through its login kept its place";

    // A user name sent again does not make a connection look fresh: only its first counts.
    ASSERT_EQ(fourth->command("USER guest").code, 331);
    ASSERT_EQ(third->command("USER guest").code, 331);
    ASSERT_EQ(fourth->command("USER guest").code, 331);
    auto fifth = connect("127.0.0.25");
    EXPECT_EQ(fourth->reply().text, pushedOut);
    EXPECT_EQ(third->command("NOOP").code, 530) << "the third kept its place";
}

// A peer on one address that opens a connection and closes it at once, again and again, as a port check does (sys.argv:
// port, address), so that a connection is always about to be accepted. Says "checking" once it runs.
const char* const kPortChecker = R"(
import socket, sys
port, source = int(sys.argv[1]), sys.argv[2]
checks = 0
while True:
    try:
        socket.create_connection(('127.0.0.1', port), source_address=(source, 0)).close()
    except OSError:
        pass
    checks += 1
    if checks == 100:
        print('checking', flush=True)
)";

TEST_F(FtpServerTest, ConnectionsWhosePeerHasClosedDoNotKeepTheAddresssNextOneOut)
{
    // A reader that closes its connections and opens the next at once: the server may take the newcomer before it
    // has read those closes (another address's connection woke it), and must not count them against the address.
    // Both caps of an address: its connections in all (logged in), and those waiting for their login.
    auto c = config();
    c.maxClientsPerPeer = 2;
    c.maxLoginsPendingPerPeer = 2;
    reopen(c);
    qeltest::ChildProcess checker({"python3", "-u", "-c", kPortChecker, std::to_string(kPort), "127.0.0.9"});
    ASSERT_TRUE(checker.waitForOutput("checking", 30s)) << checker.output();
    const std::string source = "127.0.0.5";
    for (const bool logIn : {true, false}) {
        SCOPED_TRACE(logIn ? "logged-in connections" : "connections waiting for their login");
        int refused = 0;
        for (int round = 0; round < 300; ++round) {
            {
                std::vector<std::unique_ptr<FtpControl>> earlier;
                for (int i = 0; i < 2; ++i) {
                    earlier.push_back(std::make_unique<FtpControl>("127.0.0.1", kPort, source));
                    ASSERT_EQ(earlier.back()->reply().code, 220) << "round " << round;
                    if (logIn) {
                        ASSERT_TRUE(earlier.back()->login(kUser, kPassword)) << "round " << round;
                    }
                }
            } // closed by the peer, without QUIT
            FtpControl next("127.0.0.1", kPort, source);
            const FtpReply greeting = next.reply();
            refused += greeting.code != 220;
            ASSERT_TRUE(greeting.code == 220 || greeting.code == 421) << greeting.text;
        }
        EXPECT_EQ(refused, 0) << "of 300 connections opened right after the address's earlier ones closed";
    }
    checker.stop();
}

TEST_F(FtpServerTest, ConnectionsThatNeverLogInCannotKeepAReaderOut)
{
    // Hostile peers on eight addresses hold every place without logging in; one address gets no more than its
    // bound of such connections.
    std::vector<std::unique_ptr<FtpControl>> silent;
    for (int host = 2; host <= 9; ++host) {
        const std::string source = "127.0.0." + std::to_string(host);
        for (int i = 0; i < 4; ++i) {
            silent.push_back(std::make_unique<FtpControl>("127.0.0.1", kPort, source));
            ASSERT_EQ(silent.back()->reply().code, 220) << source << " " << i;
        }
        FtpControl fifth("127.0.0.1", kPort, source);
        EXPECT_EQ(fifth.reply().code, 421) << "the fifth from " << source << " that has not logged in";
    }

    // A reader still gets in: the oldest connection of an address holding most places gives way.
    qeltest::writeFile(scratch / "img.jpg", "pixels");
    ProgramResult upload = curl({"-T", (scratch / "img.jpg").string(), kBase + "/img.jpg"});
    EXPECT_EQ(upload.exitCode, 0) << upload.output;
    EXPECT_EQ(qeltest::readFile(root.path() / "img.jpg"), "pixels");
    EXPECT_EQ(silent.front()->reply().text, "421 Too many connections waiting for their login, closing this one.")
        << "the oldest silent connection gave its place";
    EXPECT_TRUE(silent.front()->waitForClose());
    silent.clear();

    // NOOP before the login does not keep a connection: it ends at the login time-out however busy it is.
    auto c = config();
    c.loginTimeout = 1s;
    reopen(c);
    FtpControl busy("127.0.0.1", kPort, "127.0.0.2");
    ASSERT_EQ(busy.reply().code, 220);
    bool closed = false;
    for (auto end = std::chrono::steady_clock::now() + 20s; !closed && std::chrono::steady_clock::now() < end;) {
        const FtpReply r = busy.command("NOOP");
        EXPECT_TRUE(r.code == 530 || r.code == 421 || r.code == 0) << r.text;
        closed = r.code == 421 || r.code == 0;
    }
    EXPECT_TRUE(closed) << "a connection sending NOOP without a login is closed";
}

// Hostile peers on many addresses, each holding one connection that never logs in and reconnecting as soon as it
// is closed or refused (sys.argv: port, the first address (dotted, or the last byte of one in 127.0.0.x), number
// of addresses, and "silent", "user" or "late": say nothing, or send a user name at once (or after 0.15 to 0.6 s
// of silence) and never the password; or
// "guess": send the user name and a wrong password twice at once, again after each refusal, and open the next
// connection after three refusals). Says "holding" once each address has been greeted, "churning" once its
// connections have been pushed out or refused a thousand times, "settled" once it has churned for three seconds as
// well (long enough for the server to have refused some of them for seconds), and how often it reconnected (and
// how many passwords it sent) when it is stopped. Connections are opened without blocking, so
// that one address waiting for the server's full queue does not hold up the others.
const char* const kChurningPeers = R"(
import heapq, random, selectors, signal, socket, sys, time
port, first, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
a, b, c, d = (int(x) for x in (first if '.' in first else '127.0.0.' + first).split('.'))
base = a << 24 | b << 16 | c << 8 | d
mode = sys.argv[4] if len(sys.argv) > 4 else 'silent'
selector = selectors.DefaultSelector()
reconnects = passwords = 0
greeted = set()
refusals = {}
def stop(*_):
    print('reconnects %d passwords %d' % (reconnects, passwords), flush=True)
    sys.exit(0)
signal.signal(signal.SIGTERM, stop)
def hold(source):
    s = socket.socket()
    s.bind((source, 0))
    s.setblocking(False)
    s.connect_ex(('127.0.0.1', port))
    selector.register(s, selectors.EVENT_READ, source)
for n in range(base, base + count):
    hold('%d.%d.%d.%d' % (n >> 24, n >> 16 & 255, n >> 8 & 255, n & 255))
due = []  # (when, tie-break, connection) of the user names still to send
start, settled = time.monotonic(), False
while True:
    while due and due[0][0] <= time.monotonic():
        try:
            heapq.heappop(due)[2].send(b'USER guest\r\n')
        except OSError:
            pass
    for key, _ in selector.select(max(0.0, due[0][0] - time.monotonic()) if due else None):
        try:
            data = key.fileobj.recv(4096)
        except OSError:
            data = b''
        if mode == 'guess' and data:
            refused = sum(1 for line in data.split(b'\r\n') if line.startswith(b'530'))
            refusals[key.fileobj] = refusals.get(key.fileobj, 0) + refused
            tries = 2 if data.startswith(b'220') else refused if refusals[key.fileobj] < 3 else 0
            try:
                key.fileobj.send(b'USER reader\r\nPASS wrong\r\n' * tries)
                passwords += tries
            except OSError:
                pass
            if b'421' not in data and refusals[key.fileobj] < 3:
                continue
            del refusals[key.fileobj]
        elif data and not data.startswith(b'421'):
            if data.startswith(b'220') and key.data not in greeted:
                greeted.add(key.data)
                if len(greeted) == count:
                    print('holding', flush=True)
            if mode == 'user' and data.startswith(b'220'):
                key.fileobj.send(b'USER guest\r\n')
            if mode == 'late' and data.startswith(b'220'):
                heapq.heappush(due, (time.monotonic() + random.uniform(0.15, 0.6), random.random(), key.fileobj))
            continue  # the greeting or the request for a password: keep the place
        selector.unregister(key.fileobj)
        key.fileobj.close()
        hold(key.data)
        reconnects += 1
        if reconnects == 1000:
            print('churning', flush=True)
    if reconnects >= 1000 and not settled and time.monotonic() - start > 3:
        settled = True
        print('settled', flush=True)
)";

TEST_F(FtpServerTest, AReaderLogsInWhileManyAddressesChurnConnectionsThatNeverLogIn)
{
    // More addresses than places: the peers push one another out without pause.
    qeltest::ChildProcess churn({"python3", "-u", "-c", kChurningPeers, std::to_string(kPort), "10", "38"});
    ASSERT_TRUE(churn.waitForOutput("churning", 60s)) << churn.output();

    // Readers log in as a device does, pausing before each command; two of them, from two addresses.
    const struct {
        const char* source;
        std::chrono::milliseconds beforeUser, beforePassword;
    } readers[] = {
        {"127.0.0.2", 200ms, 200ms},  {"127.0.0.3", 1000ms, 500ms}, {"127.0.0.2", 500ms, 1000ms},
        {"127.0.0.3", 200ms, 1000ms}, {"127.0.0.2", 1000ms, 200ms}, {"127.0.0.3", 500ms, 500ms},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(std::string(r.source) + " pausing " + std::to_string(r.beforeUser.count()) + " and " +
                     std::to_string(r.beforePassword.count()) + " ms");
        FtpControl reader("127.0.0.1", kPort, r.source);
        ASSERT_EQ(reader.reply().code, 220);
        std::this_thread::sleep_for(r.beforeUser); // the device's own pace, not a wait for the server
        ASSERT_EQ(reader.command("USER " + kUser).code, 331);
        std::this_thread::sleep_for(r.beforePassword);
        const FtpReply login = reader.command("PASS " + kPassword);
        EXPECT_EQ(login.code, 230) << login.text;
        EXPECT_EQ(reader.command("PWD").code, 257);
    }
    churn.stop();
    std::smatch m;
    const std::string output = churn.output();
    ASSERT_TRUE(std::regex_search(output, m, std::regex("reconnects (\\d+)"))) << output;
    EXPECT_GT(std::stoi(m[1]), 2000) << "the peers churned all along";
}

TEST_F(FtpServerTest, AReaderPausingBeforeEachCommandLogsInAndUploadsWhileEveryOtherAddressChurns)
{
    // More churning addresses than places, each holding one connection; those that send their user name at once
    // are in the middle of a login as long as they hold their place.
    const struct {
        int addresses;
        const char* mode;
    } churns[] = {{33, "user"}, {40, "user"}, {40, "silent"}};
    const std::string source = "127.0.0.2";
    const std::string image = randomBytes(64 * 1024, 7);
    for (const auto& churning : churns) {
        SCOPED_TRACE(std::to_string(churning.addresses) + " addresses, " + churning.mode);
        // Each time every place is taken when a churning address connects, the server logs who gives way or that
        // it is refused: proof that the reader waited in a full table, however fast the churn runs.
        auto full = std::make_shared<std::atomic<int>>(0);
        auto c = config();
        c.log = [full, source](const std::string& line) {
            const auto has = [&line](const std::string& text) { return line.find(text) != std::string::npos; };
            if ((has(" gives its place to one from ") && !has(" to one from " + source + ":")) ||
                (has(" refused: too many connections") && !has(" from that address")))
                ++*full;
        };
        reopen(c);
        qeltest::ChildProcess churn({"python3", "-u", "-c", kChurningPeers, std::to_string(kPort), "10",
                                     std::to_string(churning.addresses), churning.mode});
        ASSERT_TRUE(churn.waitForOutput("churning", 60s)) << churn.output();

        // The reader logs in as a device does, from an address of its own, again and again.
        for (int attempt = 1; attempt <= 12; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            FtpControl reader("127.0.0.1", kPort, source);
            ASSERT_EQ(reader.reply().code, 220);
            const int fullAtGreeting = *full;
            std::this_thread::sleep_for(200ms); // the device's own pace, not a wait for the server
            ASSERT_TRUE(qeltest::waitUntil([&] { return *full > fullAtGreeting; }, 2s))
                << "no churning connection came while every place was taken";
            const FtpReply user = reader.command("USER " + kUser);
            ASSERT_EQ(user.code, 331) << user.text;
            std::this_thread::sleep_for(200ms);
            const FtpReply login = reader.command("PASS " + kPassword);
            ASSERT_EQ(login.code, 230) << login.text;

            const std::string name = "img" + std::to_string(attempt) + ".jpg";
            int data = connectFrom(source, "127.0.0.1", passivePort(reader.command("EPSV")));
            ASSERT_GE(data, 0);
            ASSERT_EQ(reader.command("STOR " + name).code, 150);
            ASSERT_EQ(send(data, image.data(), image.size(), MSG_NOSIGNAL), static_cast<ssize_t>(image.size()));
            close(data);
            EXPECT_EQ(reader.reply().code, 226);
            EXPECT_EQ(reader.command("QUIT").code, 221);
            EXPECT_EQ(qeltest::readFile(root.path() / name), image);
        }
    }
}

// Hostile peers on many addresses, each of which connects now and then, sends a user name at once after the
// greeting and then nothing, and holds its connection until the server closes it (sys.argv: port, first address,
// number of addresses, seconds between two connections of one address). The addresses take their turns evenly
// spread, so that together they connect at a steady pace. Says "knocking" once twice as many connections as the
// server has places were opened, and how many it opened when it is stopped.
const char* const kKnockingPeers = R"(
import selectors, signal, socket, sys, time
port, first, count, interval = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
a, b, c, d = (int(x) for x in first.split('.'))
base = a << 24 | b << 16 | c << 8 | d
selector = selectors.DefaultSelector()
opened = 0
def stop(*_):
    print('connections %d' % opened, flush=True)
    sys.exit(0)
signal.signal(signal.SIGTERM, stop)
def knock(n):
    s = socket.socket()
    s.bind(('%d.%d.%d.%d' % (n >> 24, n >> 16 & 255, n >> 8 & 255, n & 255), 0))
    s.setblocking(False)
    s.connect_ex(('127.0.0.1', port))
    selector.register(s, selectors.EVENT_READ)
start, step = time.monotonic(), interval / count
while True:
    while opened <= (time.monotonic() - start) / step:
        knock(base + opened % count)
        opened += 1
        if opened == 64:
            print('knocking', flush=True)
    for key, _ in selector.select(max(0.0, start + opened * step - time.monotonic())):
        try:
            data = key.fileobj.recv(4096)
        except OSError:
            data = b''
        if data.startswith(b'220'):
            key.fileobj.send(b'USER x\r\n')
        elif not data or data.startswith(b'421'):
            selector.unregister(key.fileobj)
            key.fileobj.close()
)";

// A device's upload on a connection of its own from `source`, pausing `pause` before USER and before PASS (and
// before STOR when `pauseBeforeStore`): empty when the image was stored, else where it failed and the server's
// reply.
std::string uploadAsADevice(const fs::path& root, const std::string& source, const std::string& name,
                            std::chrono::milliseconds pause, bool pauseBeforeStore = false)
{
    static const std::string image = randomBytes(64 * 1024, 9);
    FtpControl reader("127.0.0.1", kPort, source);
    FtpReply r = reader.reply();
    if (r.code != 220)
        return "greeting: " + r.text;
    std::this_thread::sleep_for(pause); // the device's own pace, not a wait for the server
    if ((r = reader.command("USER " + kUser)).code != 331)
        return "USER: " + r.text;
    std::this_thread::sleep_for(pause);
    if ((r = reader.command("PASS " + kPassword)).code != 230)
        return "PASS: " + r.text;
    const int data = connectFrom(source, "127.0.0.1", passivePort(reader.command("EPSV")));
    if (data < 0)
        return "no data connection";
    if (pauseBeforeStore)
        std::this_thread::sleep_for(pause);
    if ((r = reader.command("STOR " + name)).code != 150) {
        close(data);
        return "STOR: " + r.text;
    }
    const bool sent = send(data, image.data(), image.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(image.size());
    close(data);
    if ((r = reader.reply()).code != 226 || !sent)
        return "end of STOR: " + r.text;
    reader.command("QUIT");
    return qeltest::readFile(root / name) == image ? "" : "the stored image differs";
}

// A device uploading a frame every 200 ms from `source`, each on a connection of its own and named after `prefix`
// and its number.
struct Frames {
    int stored = 0;
    int firstStored = 0;  // the number of the first frame stored (0: none)
    int lostAfterIt = 0;  // frames lost after that one
    std::string failures; // one line for each frame lost: its number, the step that failed and the reply
};
Frames uploadFrames(const fs::path& root, const std::string& source, const std::string& prefix, int count,
                    std::chrono::milliseconds pause, bool pauseBeforeStore = false)
{
    Frames frames;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= count; ++frame) {
        std::this_thread::sleep_until(start + (frame - 1) * 200ms); // the device's frame rate
        const std::string failure =
            uploadAsADevice(root, source, prefix + std::to_string(frame) + ".bmp", pause, pauseBeforeStore);
        if (failure.empty()) {
            ++frames.stored;
            frames.firstStored = frames.firstStored ? frames.firstStored : frame;
        } else {
            frames.lostAfterIt += frames.firstStored != 0;
            frames.failures += "frame " + std::to_string(frame) + ": " + failure + "\n";
        }
    }
    return frames;
}

// The server's log lines that show every place taken: a peer's connection given way to another peer's, or a
// newcomer refused for want of a place.
std::function<void(const std::string&)> countFullTable(std::shared_ptr<std::atomic<int>> full,
                                                       const std::string& reader)
{
    return [full, reader](const std::string& line) {
        const auto has = [&line](const std::string& text) { return line.find(text) != std::string::npos; };
        if ((has(" gives its place to one from ") && !has(" to one from " + reader + ":") &&
             !has(" from " + reader + " gives")) ||
            (has(" refused: too many connections") && !has(" from that address")))
            ++*full;
    };
}

TEST_F(FtpServerTest, AReaderUploadsEveryFrameWhileManyAddressesEachConnectNowAndThenWithoutLoggingIn)
{
    // Each address connects far less often than a churner that reconnects as soon as it is closed; together they
    // keep every place taken. Where the addresses are more than the server remembers the arrivals of, each comes
    // back forgotten, as a newcomer: that is how thousands of addresses, each connecting every half minute or so,
    // look to the server, here in a few seconds (150 addresses, each every 2 s, and room for 16 of them).
    const struct {
        const char* name;
        const char* first;
        int addresses;
        double interval;
        size_t remembered;
    } attacks[] = {
        {"200 addresses, each every 2.5 s", "127.0.10.1", 200, 2.5, 4096},
        {"more addresses than the server remembers", "127.0.20.1", 150, 2.0, 16},
    };
    const std::string source = "127.0.0.2";
    constexpr int kFrames = 15;
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        auto full = std::make_shared<std::atomic<int>>(0);
        auto c = config();
        c.rememberedPeers = attack.remembered;
        c.log = countFullTable(full, source);
        reopen(c);
        qeltest::ChildProcess peers({"python3", "-u", "-c", kKnockingPeers, std::to_string(kPort), attack.first,
                                     std::to_string(attack.addresses), std::to_string(attack.interval)});
        ASSERT_TRUE(peers.waitForOutput("knocking", 30s)) << peers.output();
        const int fullBefore = *full;

        // The reader comes while the peers knock, as a device after its power-up does, takes a moment before each
        // command, and has not logged in to this server before. Nothing tells its first connection from the peers'
        // until it logs in, but it gives way only after every connection that came before it: at the peers' pace
        // that leaves it some 0.4 s, several times what its login takes. From then on its address is known.
        const Frames frames = uploadFrames(root.path(), source, std::string(attack.first) + "_", kFrames, 50ms);
        EXPECT_EQ(frames.stored, kFrames) << frames.failures;
        EXPECT_GT(*full, fullBefore) << "every place was taken while the reader uploaded";
        peers.stop();
    }
}

TEST_F(FtpServerTest, AReaderSharingItsAddressWithAChurnerUploadsEveryFrame)
{
    // Behind one address translation the reader and a hostile peer share an address: that peer churns a
    // connection that never logs in, as forty other addresses do. The reader has logged in from its address before
    // the churn begins (it has been uploading all along); its logins are what tells its address from the others.
    const struct {
        const char* mode;
        std::chrono::milliseconds pause;
        int frames;
    } cases[] = {
        {"user", 0ms, 15},
        {"user", 200ms, 6},
        {"silent", 200ms, 6},
    };
    const std::string source = "127.0.0.2";
    for (const auto& shared : cases) {
        SCOPED_TRACE(std::string("the shared address's peer ") + shared.mode + ", the reader pausing " +
                     std::to_string(shared.pause.count()) + " ms");
        auto full = std::make_shared<std::atomic<int>>(0);
        auto c = config();
        c.log = countFullTable(full, source);
        reopen(c);
        ASSERT_EQ(uploadAsADevice(root.path(), source, "before.bmp", shared.pause), "") << "no peer yet";
        qeltest::ChildProcess others(
            {"python3", "-u", "-c", kChurningPeers, std::to_string(kPort), "10", "40", "user"});
        qeltest::ChildProcess neighbour(
            {"python3", "-u", "-c", kChurningPeers, std::to_string(kPort), "2", "1", shared.mode});
        ASSERT_TRUE(others.waitForOutput("churning", 60s)) << others.output();
        const int fullBefore = *full;

        const std::string prefix = std::string(shared.mode) + std::to_string(shared.pause.count()) + "_";
        const Frames frames = uploadFrames(root.path(), source, prefix, shared.frames, shared.pause);
        EXPECT_EQ(frames.stored, shared.frames) << frames.failures;
        EXPECT_GT(*full, fullBefore) << "every place was taken while the reader uploaded";
        neighbour.stop();
        others.stop();
    }
}

// A peer guessing the password from one address, again and again (sys.argv: port, address). Says "locked out" once
// the server refuses that address.
const char* const kGuessingPeer = R"(
import socket, sys
port, source = int(sys.argv[1]), sys.argv[2]
said = False
while True:
    try:
        s = socket.create_connection(('127.0.0.1', port), source_address=(source, 0))
        f = s.makefile('rb')
        line = f.readline()
        while line.startswith(b'220'):
            s.sendall(b'USER reader\r\nPASS wrong\r\n')
            f.readline()
            line = f.readline()
            line = b'220' if line.startswith(b'530') else line
        if line.startswith(b'421 Too many failed') and not said:
            print('locked out', flush=True)
            said = True
        s.close()
    except OSError:
        pass
)";

TEST_F(FtpServerTest, EveryAttackLeavesAReaderWhoseConnectionsLogInPromptlyItsUploads)
{
    // What came from the reader's address before the attack, or at its start.
    enum class Past {
        None,       // nothing: the reader has never been heard of
        Known,      // an upload: the reader logged in from that address before
        PortCheck,  // one connection opened and closed without a login
        ManyChecks, // two hundred of them, as from a churner that has stopped since
        PushedOut,  // its first connection, once the attack runs, waits without a login until it is pushed out
    };
    const std::string port = std::to_string(kPort);
    const auto churning = [&](const char* first, int count, const char* mode) {
        return std::vector<std::string>{"python3", "-u", "-c", kChurningPeers, port, first, std::to_string(count),
                                        mode};
    };
    const auto knocking = [&](const char* first, int count, const char* interval) {
        return std::vector<std::string>{"python3", "-u", "-c", kKnockingPeers, port, first, std::to_string(count),
                                        interval};
    };
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> peers; // the first says the word below once it runs at its pace, the
                                                     // others "holding"
        const char* running;
        bool holders;      // besides: eight addresses holding four silent connections each
        size_t remembered; // the server's memory of arrivals
        std::chrono::milliseconds pause;
        int frames;
        Past past;
        bool pauseBeforeStore = false; // the reader pauses before STOR too
    } attacks[] = {
        {"32 silent connections held by 8 addresses", {}, "", true, 4096, 0ms, 10, Past::None},
        {"38 silent churners, a reader pausing 0.5 s",
         {churning("10", 38, "silent")},
         "churning",
         false,
         4096,
         500ms,
         4,
         Past::None},
        {"33 churners sending USER", {churning("10", 33, "user")}, "churning", false, 4096, 200ms, 6, Past::None},
        {"40 churners sending USER", {churning("10", 40, "user")}, "churning", false, 4096, 200ms, 6, Past::None},
        {"40 silent churners", {churning("10", 40, "silent")}, "churning", false, 4096, 200ms, 6, Past::None},
        {"40 silent churners, a reader pausing 0.2 s before each command and retrying at once",
         {churning("10", 40, "silent")},
         "churning",
         false,
         4096,
         200ms,
         31,
         Past::None,
         true},
        {"a crowd of 2000 addresses sending USER, each reconnecting at once, a reader pausing 0.2 s",
         {churning("127.0.10.1", 2000, "user")},
         "churning",
         false,
         4096,
         200ms,
         10,
         Past::None},
        {"40 churners sending USER, a reader pausing 0.2 s before each command and retrying at once",
         {churning("10", 40, "user")},
         "settled",
         false,
         4096,
         200ms,
         31,
         Past::None,
         true},
        {"40 churners sending USER after a moment of silence, a reader pausing 0.2 s before each command",
         {churning("10", 40, "late")},
         "settled",
         false,
         4096,
         200ms,
         31,
         Past::None,
         true},
        {"200 addresses, each every 2.5 s",
         {knocking("127.0.10.1", 200, "2.5")},
         "knocking",
         false,
         4096,
         50ms,
         15,
         Past::None},
        {"more addresses than the server remembers",
         {knocking("127.0.20.1", 150, "2.0")},
         "knocking",
         false,
         16,
         50ms,
         15,
         Past::None},
        {"a NAT shared with a churner sending USER",
         {churning("10", 40, "user"), churning("2", 1, "user")},
         "churning",
         false,
         4096,
         0ms,
         15,
         Past::Known},
        {"a NAT shared with a churner sending USER, a reader pausing",
         {churning("10", 40, "user"), churning("2", 1, "user")},
         "churning",
         false,
         4096,
         200ms,
         6,
         Past::Known},
        {"a NAT shared with a silent churner, a reader pausing",
         {churning("10", 40, "user"), churning("2", 1, "silent")},
         "churning",
         false,
         4096,
         200ms,
         6,
         Past::Known},
        {"a password guesser locked out on another address",
         {{"python3", "-u", "-c", kGuessingPeer, port, "127.0.0.3"}},
         "locked out",
         false,
         4096,
         0ms,
         10,
         Past::None},
        {"200 addresses, each every 2.5 s, after a port check",
         {knocking("127.0.10.1", 200, "2.5")},
         "knocking",
         false,
         4096,
         0ms,
         35,
         Past::PortCheck},
        {"400 addresses, each every 20 s, after a port check",
         {knocking("127.0.10.1", 400, "20")},
         "knocking",
         false,
         4096,
         0ms,
         35,
         Past::PortCheck},
        {"400 addresses, each every 20 s, the first connection pushed out",
         {knocking("127.0.10.1", 400, "20")},
         "knocking",
         false,
         4096,
         0ms,
         35,
         Past::PushedOut},
        {"400 addresses, each every 20 s, after 200 connections without a login",
         {knocking("127.0.10.1", 400, "20")},
         "knocking",
         false,
         4096,
         0ms,
         35,
         Past::ManyChecks},
    };
    const std::string source = "127.0.0.2";
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        auto full = std::make_shared<std::atomic<int>>(0);
        auto c = config();
        c.rememberedPeers = attack.remembered;
        c.lockoutFailures = 3;
        c.log = countFullTable(full, source);
        reopen(c);
        const uint64_t overflowsBefore = listenOverflows();
        if (attack.past == Past::Known) {
            ASSERT_EQ(uploadAsADevice(root.path(), source, "before.bmp", 0ms), "") << "no peer yet";
        }
        for (int i = 0; i < (attack.past == Past::ManyChecks ? 200 : attack.past == Past::PortCheck ? 1 : 0); ++i) {
            FtpControl check("127.0.0.1", kPort, source);
            // A slow server may not have seen the last few closes yet and refuse the next one at the address's
            // cap; a refusal is as much a past of that address as a greeting.
            const int code = check.reply().code;
            ASSERT_TRUE(code == 220 || (i > 0 && code == 421)) << code;
        }
        std::vector<std::unique_ptr<FtpControl>> held;
        for (int host = 10; attack.holders && host < 18; ++host) {
            for (int i = 0; i < 4; ++i) {
                held.push_back(std::make_unique<FtpControl>("127.0.0.1", kPort, "127.0.0." + std::to_string(host)));
                ASSERT_EQ(held.back()->reply().code, 220);
            }
        }
        std::vector<std::unique_ptr<qeltest::ChildProcess>> peers;
        for (const auto& argv : attack.peers)
            peers.push_back(std::make_unique<qeltest::ChildProcess>(argv));
        for (const auto& p : peers) {
            const char* word = p == peers.front() ? attack.running : "holding";
            ASSERT_TRUE(p->waitForOutput(word, 60s)) << p->output();
        }
        if (attack.past == Past::PushedOut) {
            FtpControl first("127.0.0.1", kPort, source);
            ASSERT_EQ(first.reply().code, 220);
            EXPECT_EQ(first.reply(60s).text, "421 Too many connections waiting for their login, closing this one.");
        }
        const int fullBefore = *full;

        const std::string prefix = "a" + std::to_string(&attack - attacks) + "_";
        const Frames frames =
            uploadFrames(root.path(), source, prefix, attack.frames, attack.pause, attack.pauseBeforeStore);
        if (attack.past == Past::None || attack.past == Past::Known) {
            EXPECT_EQ(frames.stored, attack.frames) << frames.failures;
        } else {
            // Refused for a few seconds at most (each frame comes 200 ms after the one before, or later), then
            // every frame: the address logged in and is known.
            EXPECT_GE(frames.firstStored, 1) << frames.failures;
            EXPECT_LE(frames.firstStored, 25) << frames.failures;
            EXPECT_EQ(frames.lostAfterIt, 0) << frames.failures;
        }
        if (std::string(attack.running) != "" && std::string(attack.running) != "locked out") {
            EXPECT_GT(*full, fullBefore) << "every place was taken while the reader uploaded";
        }
        EXPECT_EQ(listenOverflows() - overflowsBefore, 0u) << "connections dropped for want of room in the queue";
        for (auto& p : peers)
            p->stop();
    }
}

TEST_F(FtpServerTest, PasswordGuessingIsHeldAndLockedOutPerAddress)
{
    auto c = config();
    c.loginDelay = 100ms;
    c.loginDelayMax = 400ms;
    c.lockoutFailures = 5;
    c.lockoutTime = 2s;
    c.log = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines.push_back(line);
    };
    reopen(c);
    const std::string guesser = "127.0.0.2";
    // The time a wrong password's answer takes, and its code.
    auto guess = [&](FtpControl& control, const std::string& user, std::chrono::milliseconds& took) {
        EXPECT_EQ(control.command("USER " + user).code, 331);
        const auto start = std::chrono::steady_clock::now();
        const int code = control.command("PASS wrong").code;
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return code;
    };
    // Failures count for the address whatever user name they give: a guesser trying names cannot earn a fresh
    // allowance of guesses with each one.
    struct Step {
        bool reconnect;
        std::string user;
        int code;
        std::chrono::milliseconds heldAtLeast;
    } steps[] = {
        {true, kUser, 530, 100ms},  {false, "admin", 530, 200ms}, {false, kUser, 421, 400ms}, // three end a connection
        {true, "root", 530, 400ms}, // the delay stays at its bound
        {false, kUser, 421, 400ms}, // the fifth failure locks the address out
    };
    std::unique_ptr<FtpControl> control;
    std::unique_ptr<FtpControl> waiting; // opened before the lock-out, with the right password ready
    for (const Step& step : steps) {
        if (step.reconnect) {
            control = std::make_unique<FtpControl>("127.0.0.1", kPort, guesser);
            ASSERT_EQ(control->reply().code, 220);
        }
        if (!waiting) {
            waiting = std::make_unique<FtpControl>("127.0.0.1", kPort, guesser);
            ASSERT_EQ(waiting->reply().code, 220);
        }
        std::chrono::milliseconds took{};
        EXPECT_EQ(guess(*control, step.user, took), step.code);
        EXPECT_GE(took, step.heldAtLeast);
    }
    EXPECT_TRUE(control->waitForClose());

    // Locked out: new connections are refused and not even the right password gets in; a reader on another
    // address is served meanwhile.
    FtpControl refused("127.0.0.1", kPort, guesser);
    EXPECT_EQ(refused.reply().code, 421);
    EXPECT_EQ(waiting->command("USER " + kUser).code, 331);
    EXPECT_EQ(waiting->command("PASS " + kPassword).code, 421);
    qeltest::writeFile(scratch / "img.jpg", "pixels");
    ProgramResult upload = curl({"-T", (scratch / "img.jpg").string(), kBase + "/img.jpg"});
    EXPECT_EQ(upload.exitCode, 0) << upload.output;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        EXPECT_NE(std::find_if(logLines.begin(), logLines.end(),
                               [](const std::string& line) { return line.find("locked out") != std::string::npos; }),
                  logLines.end())
            << "the lock-out is logged";
    }

    // The lock-out is short: afterwards the address logs in again.
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            FtpControl next("127.0.0.1", kPort, guesser);
            return next.reply().code == 220 && next.login(kUser, kPassword);
        },
        20s, 100ms));
}

TEST_F(FtpServerTest, PasswordGuessingFromManyAddressesIsHeldWhileAReaderLogsIn)
{
    // A guesser on more addresses than the server remembers failures of comes back to each one forgotten, its
    // first failure there: only the failures of all addresses together tell it apart. Here each address fails
    // once, so each is held only as its first failure would be, unless all of them count.
    auto c = config();
    c.loginDelay = 100ms;
    c.loginDelayMax = 800ms;
    c.lockoutFailures = 5;
    // Every password judged at once: what holds the answers here is the count of failures, not the budget of
    // tries (another test's).
    c.passwordTriesPerSecond = 10000;
    reopen(c);
    // Waves of addresses guessing at once, each address once, fewer at a time than the server has places.
    const auto address = [](int n) {
        return "127.0." + std::to_string(3 + n / 250) + "." + std::to_string(1 + n % 250);
    };
    int guesses = 0;
    for (int wave = 0; wave < 8; ++wave) {
        std::vector<std::unique_ptr<FtpControl>> guessers;
        for (int i = 0; i < 30; ++i, ++guesses) {
            guessers.push_back(std::make_unique<FtpControl>("127.0.0.1", kPort, address(guesses)));
            ASSERT_EQ(guessers.back()->reply().code, 220);
            guessers.back()->sendRaw("USER " + kUser + "\r\nPASS wrong" + std::to_string(guesses) + "\r\n");
        }
        for (auto& guesser : guessers) {
            ASSERT_EQ(guesser->reply().code, 331);
            ASSERT_EQ(guesser->reply().code, 530);
        }
    }
    FtpControl last("127.0.0.1", kPort, address(guesses));
    ASSERT_EQ(last.reply().code, 220);
    ASSERT_EQ(last.command("USER " + kUser).code, 331);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(last.command("PASS wrong").code, 530);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms)
        << "a new address's first failure, after " << guesses << " addresses failed, is held as long as any";

    // A reader logs in meanwhile, from an address of its own and from one that failed before.
    for (const char* source : {"127.0.0.2", "127.0.3.7", "127.0.4.1"}) {
        FtpControl reader("127.0.0.1", kPort, source);
        ASSERT_EQ(reader.reply().code, 220) << source;
        EXPECT_TRUE(reader.login(kUser, kPassword)) << source;
    }
}

TEST_F(FtpServerTest, PasswordsAreJudgedAFewASecondHoweverManyAddressesGuessWhileReadersLogIn)
{
    // Guessers on a thousand addresses that do not wait for an answer: holding a refusal back costs them nothing
    // when they open new connections instead, so what bounds their guessing is how many passwords the server
    // judges. The server's own lines count them: one for each wrong password judged.
    auto judged = std::make_shared<std::atomic<int>>(0);
    auto knownWaited = std::make_shared<std::atomic<int>>(0);
    auto c = config();
    c.log = [judged, knownWaited](const std::string& line) {
        *judged += line.find("): login refused") != std::string::npos;
        *knownWaited += line.find("(127.0.0.2): login waits") != std::string::npos;
    };
    reopen(c);
    const std::string known = "127.0.0.2";
    ASSERT_EQ(uploadAsADevice(root.path(), known, "before.bmp", 0ms), "") << "no guesser yet";

    const auto start = std::chrono::steady_clock::now();
    const int judgedBefore = *judged;
    qeltest::ChildProcess guessers(
        {"python3", "-u", "-c", kChurningPeers, std::to_string(kPort), "127.0.10.1", "1000", "guess"});
    ASSERT_TRUE(guessers.waitForOutput("churning", 60s)) << guessers.output();
    // A reader that logged in before, and a new one on an address of its own that pauses as a device does.
    const Frames knownFrames = uploadFrames(root.path(), known, "known_", 10, 0ms);
    const Frames newFrames = uploadFrames(root.path(), "127.0.0.3", "new_", 10, 200ms);
    guessers.stop();
    const int wrong = *judged - judgedBefore;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(knownFrames.stored, 10) << knownFrames.failures;
    EXPECT_EQ(*knownWaited, 0) << "a reader's address that logged in before waited for its turn";
    EXPECT_EQ(newFrames.stored, 10) << newFrames.failures;
    // Every password judged came within the run: at most twice the budget at once, then the budget a second.
    EXPECT_LE(wrong, 2 * c.passwordTriesPerSecond + c.passwordTriesPerSecond * seconds)
        << wrong << " wrong passwords judged in " << seconds << " s";
    std::smatch m;
    const std::string output = guessers.output();
    ASSERT_TRUE(std::regex_search(output, m, std::regex("passwords (\\d+)"))) << output;
    EXPECT_GT(std::stoi(m[1]), 20 * wrong) << "the guessers kept guessing";
}

TEST_F(FtpServerTest, WhatAPeerNamesAddsLittleToALogLine)
{
    auto c = config();
    c.log = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines.push_back(line);
    };
    reopen(c);
    // A path of 321 characters (a name near the longest the file system takes, and in it a terminal's escape).
    const std::string folder(200, 'd');
    std::string name = "\x1b[2J";
    for (int i = 0; i < 115; ++i)
        name += "\xC3\xA9"; // é
    const std::string path = "/" + folder + "/" + name;
    auto control = loggedIn();
    ASSERT_EQ(control->command("MKD " + folder).code, 257);
    const uint16_t port = passivePort(control->command("EPSV"));
    const int data = connectFrom("127.0.0.1", "127.0.0.1", port);
    ASSERT_GE(data, 0);
    ASSERT_EQ(control->command("STOR " + path).code, 150);
    ASSERT_EQ(send(data, "pixels", 6, MSG_NOSIGNAL), 6);
    close(data);
    ASSERT_EQ(control->reply().code, 226);
    ASSERT_EQ(control->command("RNFR " + path).code, 350);
    ASSERT_EQ(control->command("RNTO " + path + "x").code, 250);
    ASSERT_EQ(control->command("DELE " + path + "x").code, 250);
    ASSERT_EQ(control->command("RMD " + folder).code, 250);
    control.reset();

    std::lock_guard<std::mutex> lock(logMutex);
    for (const char* step : {"stored ", "renamed ", "deleted ", "removed folder "}) {
        const auto line = std::find_if(logLines.begin(), logLines.end(), [step](const std::string& l) {
            return l.find(std::string("): ") + step) != std::string::npos;
        });
        ASSERT_NE(line, logLines.end()) << step;
        SCOPED_TRACE(*line);
        const size_t names = std::string(step) == "renamed " ? 2 : 1;
        EXPECT_LE(line->size(), 150 + names * 256 * 4) << "at most 256 characters of each name";
        if (std::string(step) != "removed folder ") {
            // 321 characters, or 322 with the rename's "x".
            const std::string cut = std::string(step) == "stored " ? "65" : "66";
            EXPECT_NE(line->find(" \xE2\x80\xA6 (" + cut + " more characters)"), std::string::npos)
                << "cut, and said so";
            EXPECT_EQ(line->find("\x1b"), std::string::npos) << "no control character of the peer's";
            EXPECT_NE(line->find("/\xEF\xBF\xBD[2J"), std::string::npos) << "it shows as U+FFFD";
            // The renamed and the deleted file carry the rename's "x".
            const std::string shownName =
                "/\xEF\xBF\xBD[2J" + name.substr(4) + (std::string(step) == "stored " ? "" : "x");
            EXPECT_NE(line->find(shownName), std::string::npos) << "the file's name whole";
        }
    }
}

TEST_F(FtpServerTest, AFifoInTheRootIsRefusedAndTheServerKeepsServing)
{
    const fs::path fifo = root.path() / "pipe.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Had the server opened it and waited for a peer, this gives it one, so that the test fails rather than hangs.
    struct Release {
        fs::path path;
        ~Release()
        {
            const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    } release{fifo};

    auto hostile = loggedIn();
    for (const char* line : {"RETR pipe.jpg", "APPE pipe.jpg"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(hostile->command("EPSV").code, 229);
        EXPECT_EQ(hostile->command(line).text, "550 Not a plain file.");
    }
    EXPECT_EQ(hostile->command("SIZE pipe.jpg").code, 550);

    // A reader is served as before, and the FIFO is left as it was.
    qeltest::writeFile(scratch / "img.jpg", "pixels");
    ProgramResult upload = curl({"-T", (scratch / "img.jpg").string(), kBase + "/img.jpg"});
    EXPECT_EQ(upload.exitCode, 0) << upload.output;
    EXPECT_EQ(curl({kBase + "/img.jpg"}).output, "pixels");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(FtpServerTest, IdleSessionsEnd)
{
    auto c = config();
    c.idleTimeout = 300ms;
    reopen(c);
    auto control = loggedIn();
    EXPECT_EQ(control->reply(30s).code, 421);
    EXPECT_TRUE(control->waitForClose());
}

TEST_F(FtpServerTest, ReopenServesTheNewRoot)
{
    qeltest::TempDir second("ftproot2");
    qeltest::writeFile(scratch / "a.jpg", "day one");
    ASSERT_EQ(curl({"-T", (scratch / "a.jpg").string(), kBase + "/"}).exitCode, 0);

    EXPECT_EQ(server.close(), 0);
    EXPECT_EQ(server.close(), 1) << "closing twice does no harm";
    EXPECT_FALSE(server.isOpen());
    ASSERT_EQ(server.open(config(second.path())), ftpserver::FtpOk);
    qeltest::writeFile(scratch / "b.jpg", "day two");
    ASSERT_EQ(curl({"-T", (scratch / "b.jpg").string(), kBase + "/"}).exitCode, 0);
    EXPECT_EQ(qeltest::readFile(second / "b.jpg"), "day two");
    EXPECT_FALSE(fs::exists(root.path() / "b.jpg"));
    EXPECT_EQ(server.open(config()), ftpserver::FtpAlreadyOpen);
}

TEST_F(FtpServerTest, CloseEndsSessionsAndDropsUnfinishedUploads)
{
    auto c = config();
    c.closeGrace = 300ms;
    reopen(c);
    auto idle = loggedIn();
    qeltest::writeFile(scratch / "big.jpg", randomBytes(4 << 20, 2));
    qeltest::ChildProcess slow(
        {"curl", "-sS", "--limit-rate", "64K", "-T", (scratch / "big.jpg").string(), kBase + "/big.jpg"});
    ASSERT_TRUE(qeltest::waitUntil([&] { return !hiddenEntries(root.path()).empty(); }, 20s))
        << "the upload runs under a hidden name";

    EXPECT_EQ(server.close(), 0);
    EXPECT_EQ(idle->reply().code, 421) << "a session without a transfer hears why it ends";
    EXPECT_TRUE(idle->waitForClose());
    EXPECT_TRUE(qeltest::waitUntil([&] { return !slow.running(); }, 20s));
    EXPECT_TRUE(fs::is_empty(root.path())) << "neither the partial file nor a final one is left";
}

TEST_F(FtpServerTest, ProcessFunctionsCheckTheirValues)
{
    server.close();
    const std::string rootText = root.path().string();
    struct Case {
        const char *ip, *port, *user, *password, *root;
        int result;
    } cases[] = {
        {"127.0.0.1", "0", "u", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", "65536", "u", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", "21x", "u", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", "", "u", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", nullptr, "u", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"localhost", "2121", "u", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", "2121", "", "p", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", "2121", "u", "", rootText.c_str(), ftpserver::FtpInvalidArgument},
        {"127.0.0.1", "2121", "u", "p", "", ftpserver::FtpInvalidArgument},
        {"10.99.99.99", "2121", "u", "p", rootText.c_str(), ftpserver::FtpBindFailed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openFtpServer(c.ip, c.port, c.user, c.password, c.root), c.result)
            << (c.ip ? c.ip : "") << " " << (c.port ? c.port : "null");

    int busy = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(2122);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(busy, 1), 0);
    EXPECT_EQ(openFtpServer("127.0.0.1", "2122", "u", "p", rootText.c_str()), ftpserver::FtpBindFailed);
    close(busy);

    EXPECT_EQ(openFtpServer("127.0.0.1", "2121", kUser.c_str(), kPassword.c_str(), rootText.c_str()), 0);
    EXPECT_EQ(openFtpServer("127.0.0.1", "2121", kUser.c_str(), kPassword.c_str(), rootText.c_str()),
              ftpserver::FtpAlreadyOpen);
    qeltest::writeFile(scratch / "a.jpg", "x");
    EXPECT_EQ(curl({"-T", (scratch / "a.jpg").string(), kBase + "/"}).exitCode, 0);
    EXPECT_EQ(closeFtpServer(), 0);
    EXPECT_EQ(closeFtpServer(), 1);
    EXPECT_NE(curl({kBase + "/"}).exitCode, 0);
}

} // namespace
