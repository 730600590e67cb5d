// The IP dialog against virtual readers through the core, in a private network namespace: the PC is qveth1a
// (10.77.1.1/24), the readers live in a namespace of their own behind qveth1b and take new addresses there. A static
// change reaches the reader and the next discovery finds it at its new address (a busy address is refused first);
// "Auto" proposes the lowest address that nobody answers for.
#include "devices/IpConfigWidget.h"

#include "DevicesTestSupport.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <QLabel>
#include <QSignalSpy>

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace std::chrono_literals;

namespace {

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

QString serialOf(Device* device)
{
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
    return QString::fromUtf8(info.transport.gige.serialNumber,
                             int(strnlen(info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber)));
}

QString currentIp(Device* device)
{
    in_addr a{};
    a.s_addr = deviceManager->getDeviceInfo(device).transport.gige.currentIp;
    return QString::fromLatin1(inet_ntoa(a));
}

class IpDialogOverReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        run("ip netns add ipdlg_readers");
        run("ip link set qveth1b netns ipdlg_readers");
        run("ip netns exec ipdlg_readers ip link set lo up");
        // Other hosts of the subnet: 10.77.1.3 to .5 answer for themselves.
        for (const char* address : {"10.77.1.2/24", "10.77.1.3/24", "10.77.1.4/24", "10.77.1.5/24"})
            run(std::string("ip netns exec ipdlg_readers ip addr add ") + address + " dev qveth1b");
        run("ip netns exec ipdlg_readers ip link set qveth1b up");
        ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));
    }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "broadcasts, probes and changes addresses: runs in a private network namespace only";
        // The camera stack writes its settings and logs below the working folder.
        cwd = std::make_unique<qeltest::ScopedCwd>(work.path());
        reader = std::make_unique<qeltest::ChildProcess>(std::vector<std::string>{
            "ip", "netns", "exec", "ipdlg_readers", qeltest::binPath("vykreadersim"), "--manage-addresses",
            "--interface", "10.77.1.2", "--netmask", "255.255.255.0", "--gateway", "10.77.1.1", "--dhcp-address",
            "10.77.1.99", "--serial-prefix", "IPDLG"});
        ASSERT_TRUE(reader->waitForOutput("ready", 30s)) << reader->output();
        device = discoverAt(QStringLiteral("10.77.1.2"));
        ASSERT_NE(device, nullptr) << "the reader was not discovered";
    }
    void TearDown() override
    {
        reader.reset();
        cwd.reset();
    }

    // Discovers through the core until the reader shows at `ip` (a reader that has just moved may miss a discovery).
    static Device* discoverAt(const QString& ip)
    {
        Device* found = nullptr;
        qeltest::waitUntil(
            [&] {
                for (Device* d : deviceManager->discoveryDevices(QelCam_TLType_Gige))
                    if (serialOf(d) == QLatin1String("IPDLG000001") && currentIp(d) == ip)
                        found = d;
                return found != nullptr;
            },
            60s, 10ms);
        return found;
    }

    struct Dialog {
        IpConfigWidget widget;
        explicit Dialog(Device* device) : widget(device, QStringLiteral("IP Config"), nullptr)
        {
            widget.resize(440, 300);
            widget.show();
        }
        LxViewer::LxIpLineEdit* edit(const char* name) { return widget.findChild<LxViewer::LxIpLineEdit*>(name); }
    };

    qeltest::TempDir work;
    std::unique_ptr<qeltest::ScopedCwd> cwd;
    std::unique_ptr<qeltest::ChildProcess> reader;
    Device* device = nullptr;
};

TEST_F(IpDialogOverReaders, AStaticChangeMovesTheReaderAndABusyAddressIsRefused)
{
    Dialog dialog(device);
    EXPECT_EQ(dialog.edit("ipEdit")->getText(), "10.77.1.2");
    QSignalSpy changed(&dialog.widget, &IpConfigWidget::addressChanged);

    // 10.77.1.4 answers for itself: "IP conflict.", nothing written.
    devicestest::typeIp(dialog.edit("ipEdit"), "10.77.1.4");
    QString boxText;
    devicestest::answerNextModal<LxViewer::LxMessageBox>(&dialog.widget, [&](LxViewer::LxMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            boxText += label->text();
        box->close();
    });
    devicestest::click(&dialog.widget, "confirmButton");
    EXPECT_TRUE(boxText.contains("IP conflict.")) << boxText.toStdString();
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(dialog.widget.isVisible());

    devicestest::typeIp(dialog.edit("ipEdit"), "10.77.1.50");
    devicestest::click(&dialog.widget, "confirmButton"); // returns when the write task has ended
    ASSERT_EQ(changed.size(), 1) << reader->output();
    EXPECT_FALSE(dialog.widget.isVisible());
    Device* moved = discoverAt(QStringLiteral("10.77.1.50"));
    ASSERT_NE(moved, nullptr) << "the next discovery does not find the reader at its new address";
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(moved);
    EXPECT_EQ(info.transport.gige.currentSubnetMask, inet_addr("255.255.255.0"));
    EXPECT_EQ(info.transport.gige.defaultGateway, inet_addr("10.77.1.1"));
}

// Three "0.0.0.0" turn DHCP on in the reader, which gives up its fixed address for the one its DHCP server leases.
TEST_F(IpDialogOverReaders, DhcpYieldsTheReadersDhcpAddress)
{
    Dialog dialog(device);
    QSignalSpy changed(&dialog.widget, &IpConfigWidget::addressChanged);
    QString boxText;
    devicestest::answerNextModal<LxViewer::LxMessageBox>(&dialog.widget, [&](LxViewer::LxMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            boxText += label->text();
        box->close();
    });
    devicestest::click(&dialog.widget, "dhcpButton");
    devicestest::click(&dialog.widget, "confirmButton");
    EXPECT_TRUE(boxText.isEmpty()) << boxText.toStdString();
    ASSERT_EQ(changed.size(), 1) << reader->output();
    EXPECT_NE(discoverAt(QStringLiteral("10.77.1.99")), nullptr) << "not found at its DHCP address";
}

TEST_F(IpDialogOverReaders, AutoProposesTheLowestAddressNobodyAnswersFor)
{
    Dialog dialog(device);
    // 10.77.1.1 is the PC's adapter, .2 the reader, .3 to .5 other hosts: .6 is the first free one.
    devicestest::click(&dialog.widget, "autoButton"); // returns when the search has ended
    EXPECT_EQ(dialog.edit("ipEdit")->getText(), "10.77.1.6");
    EXPECT_EQ(dialog.edit("maskEdit")->getText(), "255.255.255.0");
    EXPECT_EQ(dialog.widget.findChild<CStateLabel*>("ipEditState")->state(), 0) << "the proposal passes the check";
}

} // namespace
