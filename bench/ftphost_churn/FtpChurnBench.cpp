// A reader uploading to our FTP server while hostile peers on many loopback addresses hold connections that never
// log in. Prints what the reader stored, when its first image arrived, and how its FTP client fared.
//
//   bench_ftphost_churn ATTACK READER [seconds=25] [warm-up seconds=5]
//
// ATTACK: none; prompt200 (200 addresses, each a connection every 2.5 s that sends its user name at once and then
// nothing); prompt5000 (5000 addresses, one each per 25 s); user33, user40 (33 or 40 addresses, each holding one
// such connection and opening the next as soon as it is closed); silent40 (40 addresses, connections that say
// nothing); nat-user, nat-silent (40 user churners, and one churner, user or silent, on the reader's own address);
// nat-hold4 (a peer on the reader's own address holding four connections that send their user name and nothing
// more, each opened again as soon as it is closed); crowd200, crowd5000 (200 or 5000 addresses, each holding one
// connection that sends its user name at once, opening the next as soon as it is closed or refused); guess5000
// (5000 addresses, each sending the user name and a wrong password twice at once and again after each refusal, a
// new connection after three answers).
// READER: sim (the virtual reader, every frame of a trigger every 200 ms (a start command on its TCP trigger port)
// as BMP through its own FTP client, from 127.0.0.1), pause (a control connection spoken by hand from 127.0.0.1, 0.2 s
// before USER and before PASS, a 64 KiB STOR, QUIT, one a frame every 200 ms) or prompt (the same without the pauses).
// HISTORY, what came from the reader's address before: "known" (it uploaded once before the peers started), "touched"
// (one connection that was opened and closed without a login before the peers started, as a port check does) or
// "pushed" (its first connection, once the peers run, waits without a login until the server pushes it out).
// Binds port 2121 and loopback addresses: run it in a network namespace of its own, e.g.
//   tests/support/netns-run.sh -- build/default/bin/bench_ftphost_churn prompt200 sim
#include "ftpserver/FtpServer.h"

#include "FtpTestSupport.h"
#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <vykreadersim/VirtualReader.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint16_t kPort = 2121;
const char* const kUser = "reader";
const char* const kPassword = "s3cret!";

const std::map<std::string, std::vector<std::string>> kAttacks = {
    {"none", {}},
    {"prompt200", {"127.0.10.1:200:user:2.5"}},
    {"prompt5000", {"127.0.10.1:5000:user:25"}},
    {"user33", {"127.0.0.10:33:user:0"}},
    {"user40", {"127.0.0.10:40:user:0"}},
    {"silent40", {"127.0.0.10:40:silent:0"}},
    {"nat-user", {"127.0.0.10:40:user:0", "127.0.0.1:1:user:0"}},
    {"nat-silent", {"127.0.0.10:40:user:0", "127.0.0.1:1:silent:0"}},
    {"nat-hold4", {"127.0.0.1:1:user:0", "127.0.0.1:1:user:0", "127.0.0.1:1:user:0", "127.0.0.1:1:user:0"}},
    {"crowd200", {"127.0.10.1:200:user:0"}},
    {"crowd5000", {"127.0.10.1:5000:user:0"}},
    {"guess5000", {"127.0.10.1:5000:guess:0"}},
};

// A control connection spoken by hand, each read bounded.
class Control {
public:
    explicit Control(const char* source)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, source, &a.sin_addr);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        a.sin_port = htons(kPort);
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Control()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The reply's text ("" when none came within 10 s or the connection ended).
    std::string reply()
    {
        const auto end = Clock::now() + 10s;
        while (m_fd >= 0) {
            const size_t eol = m_pending.find("\r\n");
            if (eol != std::string::npos) {
                std::string line = m_pending.substr(0, eol);
                m_pending.erase(0, eol + 2);
                if (line.size() >= 4 && line[3] == '-')
                    continue;
                return line;
            }
            pollfd p{m_fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            char buffer[1024];
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                return "";
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return "";
            m_pending.append(buffer, static_cast<size_t>(n));
        }
        return "";
    }
    std::string command(const std::string& line)
    {
        const std::string bytes = line + "\r\n";
        if (m_fd < 0 || send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            return "";
        return reply();
    }

private:
    int m_fd = -1;
    std::string m_pending;
};

// One upload as a device pausing before its commands does; "" when it stored the file, else what went wrong.
std::string handUpload(const fs::path& root, int index, std::chrono::milliseconds pause)
{
    Control c("127.0.0.1");
    std::string r = c.reply();
    if (r.rfind("220", 0) != 0)
        return "greeting: " + r;
    std::this_thread::sleep_for(pause);
    if ((r = c.command(std::string("USER ") + kUser)).rfind("331", 0) != 0)
        return "USER: " + r;
    std::this_thread::sleep_for(pause);
    if ((r = c.command(std::string("PASS ") + kPassword)).rfind("230", 0) != 0)
        return "PASS: " + r;
    r = c.command("EPSV");
    const size_t bar = r.find("|||");
    if (bar == std::string::npos)
        return "EPSV: " + r;
    const int port = std::atoi(r.c_str() + bar + 3);
    const std::string name = "p" + std::to_string(index) + ".bmp";
    int data = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (connect(data, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(data);
        return "data connection";
    }
    if ((r = c.command("STOR " + name)).rfind("150", 0) != 0) {
        close(data);
        return "STOR: " + r;
    }
    const std::string image(64 * 1024, 'x');
    send(data, image.data(), image.size(), MSG_NOSIGNAL);
    close(data);
    if ((r = c.reply()).rfind("226", 0) != 0)
        return "end of STOR: " + r;
    c.command("QUIT");
    return fs::exists(root / name) ? "" : "file missing";
}

size_t filesBelow(const fs::path& folder)
{
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().filename().string()[0] != '.')
            ++n;
    }
    return n;
}

// Standard error into a file while the reader runs: its FTP client says there why an upload failed.
class StderrCapture {
public:
    explicit StderrCapture(const fs::path& file) : m_file(file)
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    std::string restore()
    {
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        std::string text;
        if (FILE* f = std::fopen(m_file.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }

private:
    fs::path m_file;
    int m_saved = -1;
};

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const std::set<std::string> readers{"sim", "pause", "prompt"};
    if (argc < 3 || !kAttacks.count(argv[1]) || !readers.count(argv[2])) {
        std::fprintf(stderr, "usage: %s ATTACK sim|pause|prompt [seconds] [warm-up seconds] [known|touched|pushed]\n",
                     argv[0]);
        return 2;
    }
    const std::string attack = argv[1], readerKind = argv[2];
    const auto seconds = std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 25);
    const auto warmUp = std::chrono::seconds(argc > 4 ? std::atoi(argv[4]) : 5);
    const std::string history = argc > 5 ? argv[5] : "";
    const bool known = history == "known";

    // FTPCHURN_VERBOSE: the server's lines about the reader's address as they come.
    const bool verbose = std::getenv("FTPCHURN_VERBOSE") != nullptr;
    qeltest::TempDir root("ftpchurn");
    std::atomic<int> givenWay{0}, refused{0}, readerPushedOut{0}, readerRefused{0}, readerLogins{0}, judged{0};
    ftpserver::FtpServerConfig config;
    config.ip = "127.0.0.1";
    config.port = kPort;
    config.user = kUser;
    config.password = kPassword;
    config.root = (root.path() / "served").string();
    fs::create_directories(config.root);
    const auto opened = Clock::now();
    config.log = [&](const std::string& line) {
        const bool reader = line.find(" from 127.0.0.1 ") != std::string::npos;
        readerLogins += line.find("(127.0.0.1): logged in") != std::string::npos;
        judged += line.find("): login refused") != std::string::npos;
        if (verbose && (reader || line.find("(127.0.0.1)") != std::string::npos))
            std::printf("%.3f %s\n", std::chrono::duration<double>(Clock::now() - opened).count(), line.c_str());
        if (line.find(" gives its place to one from ") != std::string::npos) {
            ++givenWay;
            readerPushedOut += line.find(" from 127.0.0.1 gives") != std::string::npos;
        } else if (line.find(" refused: ") != std::string::npos) {
            ++refused;
            readerRefused += reader;
        }
    };
    ftpserver::FtpServer server;
    if (server.open(config) != ftpserver::FtpOk) {
        std::fprintf(stderr, "cannot open the server on 127.0.0.1:%u (run in a network namespace)\n", kPort);
        return 1;
    }

    if (known && !handUpload(config.root, 0, 0ms).empty()) {
        std::fprintf(stderr, "the reader's upload before the peers came failed\n");
        return 1;
    }
    if (history == "touched" && Control("127.0.0.1").reply().rfind("220", 0) != 0) {
        std::fprintf(stderr, "the reader's address's connection before the peers came was not greeted\n");
        return 1;
    }
    std::vector<std::string> peerArgs{"python3", "-u", PEERS_SCRIPT, std::to_string(kPort)};
    for (const auto& g : kAttacks.at(attack))
        peerArgs.push_back(g);
    std::unique_ptr<qeltest::ChildProcess> peers;
    if (!kAttacks.at(attack).empty()) {
        peers = std::make_unique<qeltest::ChildProcess>(peerArgs);
        if (!peers->waitForOutput("ready", 30s)) {
            std::fprintf(stderr, "peers did not start: %s\n", peers->output().c_str());
            return 1;
        }
        std::this_thread::sleep_for(warmUp);
    }
    if (history == "pushed") {
        Control first("127.0.0.1");
        const auto until = Clock::now() + 60s;
        std::string r = first.reply();
        while (r.rfind("220", 0) == 0 && Clock::now() < until)
            r = first.reply();
        if (r.rfind("421", 0) != 0) {
            std::fprintf(stderr, "the reader's first connection was not pushed out: %s\n", r.c_str());
            return 1;
        }
    }

    size_t stored = 0, attempts = 0;
    double firstAt = -1;
    std::string readerLog;
    std::map<std::string, int> failures;
    const int givenWayBefore = givenWay, judgedBefore = judged;
    const uint64_t overflowsBefore = ftptest::listenOverflows();
    const auto start = Clock::now();
    if (readerKind == "sim") {
        vykreadersim::ReaderConfig c;
        c.ip = "127.0.0.2";
        c.identity.serial = "VYKCHURN01";
        c.width = 640;
        c.height = 480;
        c.frameRate = 50;
        c.timeScale = 0.05;
        c.standalone = true;
        c.powerUp["InputTriggerMode"] = "Hold";
        StderrCapture capture(root.path() / "reader.log");
        {
            vykreadersim::VirtualReader reader(c);
            std::string error;
            if (!reader.start(&error)) {
                std::fprintf(stderr, "reader: %s\n", error.c_str());
                return 1;
            }
            reader.setFeatureInt("FtpEnable", 1);
            reader.setFeatureString("FtpServerIp", "127.0.0.1");
            reader.setFeatureInt("FtpServerPort", kPort);
            reader.setFeatureString("FtpUserName", kUser);
            reader.setFeatureString("FtpPassword", kPassword);
            reader.setFeatureString("FtpImageNameRule", "<triggerCount>");
            reader.setFeatureEnum("FtpSendCondition", "Always");
            reader.setFeatureEnum("FtpImageStorageStrategy", "AllFrames");
            reader.setFeatureEnum("FtpImageFormat", "BMP");
            reader.setFeatureInt("TriggerStopConfig1FrameCount", 1);
            reader.setFeatureEnum("InputTriggerMode", "Hold");
            reader.setFeatureEnum("InputTriggerSource", "TcpServer");
            reader.setFeatureInt("TriggerTcpServerPort", 3201);
            reader.setFeatureString("TriggerTcpServerStartCMD", "GO");
            // The line's trigger, a start command every 200 ms on the reader's trigger port; what the reader
            // answers there is not read.
            const int trigger = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(3201);
            inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
            if (connect(trigger, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                std::fprintf(stderr, "cannot reach the reader's trigger port\n");
                return 1;
            }
            for (int i = 0; Clock::now() - start < seconds; ++i) {
                std::this_thread::sleep_until(start + i * 200ms);
                (void)!send(trigger, "GO", 2, MSG_NOSIGNAL);
                if (firstAt < 0 && filesBelow(config.root) > 0)
                    firstAt = std::chrono::duration<double>(Clock::now() - start).count();
            }
            close(trigger);
            // The uploads under way finish or fail within the client's own time-out.
            const auto settle = Clock::now() + 35s;
            while (Clock::now() < settle) {
                const auto s = reader.channelStats();
                if (s.ftpUploads + s.ftpFailures + s.ftpDropped >= reader.triggerCount())
                    break;
                std::this_thread::sleep_for(50ms);
            }
            const auto s = reader.channelStats();
            attempts = reader.triggerCount();
            failures["upload failures"] = static_cast<int>(s.ftpFailures);
            failures["dropped"] = static_cast<int>(s.ftpDropped);
        }
        readerLog = capture.restore();
        failures["\"Timeout was reached\""] = count(readerLog, "Timeout was reached");
    } else {
        // A frame every 200 ms, each uploaded on a connection of its own as soon as the one before has ended.
        for (int i = 1; Clock::now() - start < seconds; ++i) {
            std::this_thread::sleep_until(start + (i - 1) * 200ms);
            ++attempts;
            const std::string why = handUpload(config.root, i, readerKind == "pause" ? 200ms : 0ms);
            if (why.empty()) {
                if (firstAt < 0)
                    firstAt = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                ++failures[why];
            }
        }
    }
    stored = filesBelow(config.root) - (known ? 1 : 0);
    const double ran = std::chrono::duration<double>(Clock::now() - start).count();
    const int fullTurns = givenWay - givenWayBefore, wrongPasswords = judged - judgedBefore;
    const uint64_t overflows = ftptest::listenOverflows() - overflowsBefore;
    std::string peerOutput;
    if (peers) {
        peers->stop();
        peerOutput = peers->output();
    }
    server.close();

    std::printf("attack %s, reader %s%s, %lld s after %lld s of warm-up\n", attack.c_str(), readerKind.c_str(),
                history.empty() ? "" : (" (" + history + ")").c_str(), static_cast<long long>(seconds.count()),
                static_cast<long long>(kAttacks.at(attack).empty() ? 0 : warmUp.count()));
    std::printf("  stored %zu of %zu; first after %.1f s\n", stored, attempts, firstAt);
    for (const auto& [why, n] : failures) {
        if (n)
            std::printf("  %s: %d\n", why.c_str(), n);
    }
    std::printf(
        "  server: %d places given way while the reader ran (the reader's address's %d), %d refusals (the reader's "
        "address's %d), %d logins of the reader's address\n",
        fullTurns, readerPushedOut.load(), refused.load(), readerRefused.load(), readerLogins.load());
    std::printf("  server: %d wrong passwords judged (%.1f a second)\n", wrongPasswords, wrongPasswords / ran);
    std::printf("  kernel: %llu connections dropped at a full accept queue\n",
                static_cast<unsigned long long>(overflows));
    const size_t said = peerOutput.find("connections ");
    if (said != std::string::npos)
        std::printf("  peers: %s", peerOutput.substr(said).c_str());
    return 0;
}
