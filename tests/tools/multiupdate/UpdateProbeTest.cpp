// The IP dialog's address probe over a veth pair whose far end lives in a namespace of its own: an address some
// host answers for and the PC's own address are refused, a free one is sent, canonically written.
#include "UpdateTestSupport.h"

#include "IPConfig.h"

#include "ModalAnswer.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace updatetest;
using namespace std::chrono_literals;

namespace {

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class IpProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "probes addresses: runs in a private network namespace only";
        dialog.setDeviceAddress("10.77.1.2", "10.77.1.1");
        dialog.show();
        settle();
    }

    void typeHost(const char* host)
    {
        auto* hostField = dialog.findChild<QLineEdit*>("lineEdit_ip3");
        hostField->clear();
        hostField->setText(host);
    }

    // Types the host number, confirms and returns the text of the warning that follows.
    QString warningFor(const char* host)
    {
        typeHost(host);
        auto seen = std::make_shared<tooltest::SeenBox>();
        tooltest::answerNextModal(seen, tooltest::clickButton("Yes"));
        QSignalSpy sent(&dialog, &IPConfig::setDeviceIP);
        dialog.on_pushButton_Configure_clicked();
        EXPECT_TRUE(qeltest::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return seen->seen;
            },
            30s));
        EXPECT_EQ(sent.count(), 0);
        return seen->text;
    }

    // Types the host number, confirms and returns what the dialog sent.
    QList<QVariant> sentFor(const char* host)
    {
        typeHost(host);
        QSignalSpy sent(&dialog, &IPConfig::setDeviceIP);
        dialog.on_pushButton_Configure_clicked();
        EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButton_Configure")->isEnabled()) << "waits for the probe";
        EXPECT_TRUE(sent.wait(30000));
        return sent.isEmpty() ? QList<QVariant>() : sent.first();
    }

    IPConfig dialog;
};

TEST_F(IpProbeTest, AnsweredAndOwnAddressesConflictAFreeOneIsSent)
{
    // The peer's end of the veth pair answers for 10.77.1.2 once it lives in a namespace of its own.
    run("ip netns add mu_peer");
    run("ip link set qveth1b netns mu_peer");
    run("ip netns exec mu_peer ip addr add 10.77.1.2/24 dev qveth1b");
    run("ip netns exec mu_peer ip link set qveth1b up");
    // The kernel takes the carrier up a moment later (later still under load); a probe sent before goes nowhere.
    ASSERT_TRUE(qeltest::waitForLinkUp("qveth1a"));
    EXPECT_EQ(warningFor("2"), "IP conflict detected.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(warningFor("1"), "IP conflict detected.") << "the PC's own address";
    EXPECT_EQ(sentFor("077"), QList<QVariant>({"10.77.1.77", "255.255.255.0", "10.77.1.1"}));
    EXPECT_FALSE(dialog.isVisible());
    run("ip netns del mu_peer");
}

// An octet past 255 stays as typed and is refused with the reason, where the field's validator dropped the keystroke
// that took it past ("999" became "99"); Configure refuses it and sends nothing.
TEST_F(IpProbeTest, AnOctetPast255StaysAsTypedAndIsRefused)
{
    auto* host = dialog.findChild<QLineEdit*>("lineEdit_ip3");
    host->clear();
    QTest::keyClicks(host, "999");
    EXPECT_EQ(host->text(), "999");
    EXPECT_TRUE(LxViewer::isInputRefused(host));
    EXPECT_FALSE(LxViewer::inputRefusedReason(host).isEmpty());
    EXPECT_EQ(warningFor("999"), "Invalid IP address!");
}

} // namespace
