// Csv Host Tool past its nearly-full mark, readers that connect for each result, send it and reset their
// connections, beside addresses that flood the server with connections they close at once: every row a reader sent
// is in its file.
#include "CsvWindowFixture.h"

#include "PeerPolicy.h"

#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace csvtest;

namespace {

// Arguments: server, port, rows per reader, the idle connections' csvInfo, a reader's csvInfo and its row (in
// both, "{}" stands for the reader's number and the row's), then addresses each with a count. Holds that many
// connections from each address, each introduced with the idle csvInfo and then silent, and prints "ready". On a
// line of input, readers from 127.0.0.5 to 127.0.0.7 each make one connection per row, one after another: it sends
// the csvInfo and the row, resets the connection and the next connects at once (a row whose connection fails before
// it is sent whole is sent again). A reader resets only once the server's side has taken its bytes (nothing left
// unacknowledged in its send queue): a reset throws away what it has not delivered, and when the flood overfills the
// kernel's queue of connections waiting to be taken, the kernel drops a handshake's last segment and what follows it
// before the server could see them; a row not taken within a while is sent again on a new connection, as a reader
// whose connection failed does. Meanwhile 127.0.1.1 to 127.0.1.4 connect and close as fast as they can. Prints
// "sent" once every reader is through, and holds its idle connections until its input ends.
const char* const kResettingReaders = R"(
import array, fcntl, socket, struct, sys, termios, threading, time
port, rows = int(sys.argv[2]), int(sys.argv[3])
idle_info, reader_info, row = sys.argv[4].encode(), sys.argv[5], sys.argv[6]
held = []
for given in sys.argv[7:]:
    source, count = given.rsplit(":", 1)
    for _ in range(int(count)):
        s = socket.socket()
        s.bind((source, 0))
        s.connect((sys.argv[1], port))
        s.sendall(idle_info)
        held.append(s)
print("ready", flush=True)
sys.stdin.readline()
done = threading.Event()
def reader(n):
    info = reader_info.replace("{}", str(n)).encode()
    for k in range(rows):
        while True:
            s = socket.socket()
            s.bind(("127.0.0.%d" % n, 0))
            try:
                s.connect((sys.argv[1], port))
                s.sendall(info + row.replace("{}", str(k)).encode())
            except OSError:
                s.close()
                continue
            unacked = array.array("i", [1])
            until = time.monotonic() + 2
            while time.monotonic() < until:
                fcntl.ioctl(s, termios.TIOCOUTQ, unacked)
                if unacked[0] == 0:
                    break
                time.sleep(0.001)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.close()
            if unacked[0] == 0:
                break
def flood(n):
    while not done.is_set():
        s = socket.socket()
        s.bind(("127.0.1.%d" % n, 0))
        try:
            s.connect((sys.argv[1], port))
        except OSError:
            pass
        s.close()
readers = [threading.Thread(target=reader, args=(n,)) for n in (5, 6, 7)]
floods = [threading.Thread(target=flood, args=(n,)) for n in (1, 2, 3, 4)]
for t in floods + readers:
    t.start()
for t in readers:
    t.join()
done.set()
for t in floods:
    t.join()
print("sent", flush=True)
sys.stdin.readline()
)";

class CsvResetFloodTest : public CsvWindowFixture {};

TEST_F(CsvResetFloodTest, EveryRowOfReadersThatResetAfterEachResultBesideAFloodIsStored)
{
    constexpr int kRows = 600; // per reader, one connection each
    open();
    window->setElementTimeout(std::chrono::minutes(10)); // no place counts as idle by its time here
    startServer();
    // 50 places taken, past the nearly-full mark: an address may hold two.
    std::vector<std::string> argv = {"python3",
                                     "-u",
                                     "-c",
                                     kResettingReaders,
                                     "127.0.0.1",
                                     "1355",
                                     std::to_string(kRows),
                                     csvInfo("IDLE", "idle", "idle"),
                                     csvInfo("R{}", "r{}", "rows"),
                                     csvData({"CodeString"}, {"row {}"})};
    for (int i = 1; i <= 7; ++i)
        argv.push_back("127.0.3." + std::to_string(i) + (i <= 6 ? ":8" : ":2"));
    qeltest::ChildProcess peers(argv, {}, qeltest::ChildProcess::Input::Pipe);
    ASSERT_TRUE(waitFor([&] { return peers.output().find("ready") != std::string::npos; }, 60000)) << peers.output();
    ASSERT_TRUE(waitFor([&] { return window->connectedClients() == 50; })) << window->connectedClients();
    ASSERT_EQ(csvhost::placesPerAddress(50), 2);

    ASSERT_TRUE(peers.writeInput("go\n"));
    ASSERT_TRUE(waitFor([&] { return peers.output().find("sent") != std::string::npos; }, 240000)) << peers.output();
    const std::string header = "\"CodeString\",\r\n";
    for (int reader = 5; reader <= 7; ++reader) {
        SCOPED_TRACE(reader);
        const fs::path file = ownFolder("r" + std::to_string(reader) + "/rows.csv");
        std::set<std::string> expected;
        for (int k = 0; k < kRows; ++k)
            expected.insert("\"row " + std::to_string(k) + "\",");
        // A reader's connections are served on threads of their own: their rows come in any order.
        std::set<std::string> stored;
        const bool whole = waitFor(
            [&] {
                std::istringstream lines(fileText(file));
                stored.clear();
                for (std::string line; std::getline(lines, line);)
                    stored.insert(line.substr(0, line.find('\r')));
                return stored.size() == expected.size() + 1;
            },
            60000);
        EXPECT_EQ(fileText(file).rfind(header, 0), 0u);
        stored.erase(header.substr(0, header.find('\r')));
        std::vector<std::string> missing;
        std::set_difference(expected.begin(), expected.end(), stored.begin(), stored.end(),
                            std::back_inserter(missing));
        EXPECT_TRUE(whole && missing.empty())
            << missing.size() << " rows missing, the first " << (missing.empty() ? "" : missing.front()) << "\n"
            << logView().right(3000).toStdString();
    }
    peers.stop();
}

} // namespace
