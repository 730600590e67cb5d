// Lx MultiUpdate Tool against a reader whose discovery answer carries control characters and escape sequences (a
// Python peer in a namespace of its own behind the veth pair, the PC side 10.77.1.1/24): the device list shows them
// written out, and keeps the serial number and address as received for its own work.
#include "UpdateTestSupport.h"

#include "qeltest/ChildProcess.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace updatetest;
using namespace std::chrono_literals;

namespace {

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Answers each discovery request on both request ports, as a reader would, for a minute at most. The JSON escapes
// carry an escape sequence, a bell, a carriage return and line feed, and a C1 control into the reader's texts.
const char* const kReader = R"(
import socket, select, sys, time
socks = []
for port in (5165, 55165):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind(("", port))
    socks.append(s)
print("ready", flush=True)
def answer(adapter):
    info = ('{"ipv4":"10.77.1.40","netmask":"255.255.255.0","gateway":"10.77.1.254","adapter":"%s",'
            '"macaddress":"02:56:59:4B:09:01","producttype":"LxD2-M05-12-LQ-K5-E\\u001b[2J",'
            '"devicetype":"VYK-LxD2-1","sn":"E24M05\\u001b[31m000077\\r\\n","busy":"0",'
            '"firmware":"V2\\u0007\\u0085"}' % adapter)
    return ('[BarcodeScanner, 0]<?xml version="1.0"?><BarcodeScanner Version="1.0"><Command>'
            '<ComamndResult>0|' + info + '</ComamndResult><Content>FindBarcodeScaner</Content>'
            '<Destination>' + adapter + '</Destination></Command></BarcodeScanner>').encode()
end = time.time() + 60
while time.time() < end:
    ready, _, _ = select.select(socks, [], [], 0.2)
    for s in ready:
        data, (host, _) = s.recvfrom(4096)
        if b"<Content>FindBarcodeScaner</Content>" in data and b"<ComamndResult />" in data:
            out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            for port in (5166, 55166):
                out.sendto(answer(host), (host, port))
            out.close()
)";

class UpdateReaderTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        run("ip netns add mu_texts");
        run("ip link set qveth1b netns mu_texts");
        run("ip netns exec mu_texts ip link set lo up");
        run("ip netns exec mu_texts ip addr add 10.77.1.40/24 dev qveth1b");
        run("ip netns exec mu_texts ip link set qveth1b up");
        ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));
        reader = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"ip", "netns", "exec", "mu_texts", "python3", "-u", "-c", kReader});
        ASSERT_TRUE(reader->waitForOutput("ready", 30s)) << reader->output();
    }
    static void TearDownTestSuite() { reader.reset(); }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "broadcasts: runs in a private network namespace only";
        home.writeSettings("Language=0\n");
    }

    static std::unique_ptr<qeltest::ChildProcess> reader;
    ConfigHome home;
};

std::unique_ptr<qeltest::ChildProcess> UpdateReaderTextsTest::reader;

TEST_F(UpdateReaderTextsTest, ControlCharactersInAnswersShowWrittenOut)
{
    MainWindow window;
    window.show();
    settle();
    const QString shownSerial = QStringLiteral("E24M05\\x1B[31m000077\\x0D\\x0A");
    const QString receivedSerial = QStringLiteral("E24M05\x1B[31m000077\r\n");
    for (int attempt = 0; attempt < 5 && rowOf(window, shownSerial) < 0; ++attempt) {
        QSignalSpy finished(&window, &MainWindow::scanFinished);
        window.findChild<QPushButton*>("pushButton_scan")->click();
        ASSERT_TRUE(finished.wait(30000));
    }
    const int row = rowOf(window, shownSerial);
    ASSERT_GE(row, 0) << "the reader is listed, its serial number written out";
    EXPECT_EQ(table(window)->item(row, 1)->text(), QStringLiteral("LxD2-M05-12-LQ-K5-E\\x1B[2J"));
    EXPECT_EQ(ipLabel(window, row)->text(), QStringLiteral("10.77.1.40"));
    for (int column : {1, 2}) {
        const QString text = table(window)->item(row, column)->text();
        for (const QChar c : text)
            EXPECT_NE(c.category(), QChar::Other_Control) << "column " << column;
    }
    // The window's own records keep what the reader sent.
    const QList<multiupdate::DeviceRecord> group = window.allDevices().value(QStringLiteral("M05_E"));
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group.first().sn, receivedSerial);
    EXPECT_EQ(MainWindow::deviceSerial(table(window)->item(row, 2)), receivedSerial);
}

} // namespace
