// The IP dialog over an in-memory reader: the field check as the user types, and the DHCP write (no probe on
// the network, no stale reachability question). Static writes probe the address and are tested in a namespace.
#include "devices/IpConfigWidget.h"

#include "DevicesTestSupport.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QLineEdit>
#include <QSignalSpy>

#include <arpa/inet.h>

#include <gtest/gtest.h>

using devicestest::click;
using devicestest::OpenReader;

namespace {

uint32_t word(const char* dotted)
{
    return inet_addr(dotted); // first octet in the lowest-addressed byte
}

struct Dialog {
    IpConfigWidget widget;
    explicit Dialog(Device* device) : widget(device, "IP Config", nullptr)
    {
        widget.resize(440, 300);
        widget.show();
    }
    LxViewer::LxIpLineEdit* edit(const char* name) { return widget.findChild<LxViewer::LxIpLineEdit*>(name); }
    CStateLabel* state(const char* name) { return widget.findChild<CStateLabel*>(name); }
    QPushButton* confirm() { return widget.findChild<QPushButton*>("confirmButton"); }
};

void setAddresses(qeltest::InMemoryReader& reader, const char* ip, const char* mask, const char* gateway,
                  const char* adapter)
{
    _QEL_DEVICE_INFO_ info = reader.info();
    info.transport.gige.currentIp = word(ip);
    info.transport.gige.currentSubnetMask = word(mask);
    info.transport.gige.defaultGateway = word(gateway);
    info.transport.gige.adapterIp = word(adapter);
    info.transport.gige.adapterMask = word("255.255.255.0");
    reader.setInfo(info);
}

TEST(IpConfig, ChecksTheFieldsAsTheUserTypes)
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader("VYKSIM000001", "192.168.1.20");
    setAddresses(reader, "192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.10");
    Device* device = readers.discover().value(0);
    Dialog dialog(device);
    EXPECT_EQ(dialog.edit("ipEdit")->getText(), "192.168.1.20");
    EXPECT_EQ(dialog.state("ipEditState")->state(), 0);
    EXPECT_TRUE(dialog.confirm()->isEnabled());

    devicestest::typeIp(dialog.edit("ipEdit"), "192.168.1.10"); // the adapter's own
    EXPECT_EQ(dialog.state("ipEditState")->state(), 2);
    EXPECT_EQ(dialog.state("ipEditState")->toolTip(), "IP conflict.");
    EXPECT_FALSE(dialog.confirm()->isEnabled());

    devicestest::typeIp(dialog.edit("ipEdit"), "192.168.1.30");
    devicestest::typeIp(dialog.edit("gatewayEdit"), "192.168.2.1"); // outside the address's subnet
    EXPECT_EQ(dialog.state("ipEditState")->state(), 2);
    EXPECT_EQ(dialog.state("gatewayEditState")->state(), 2);
    EXPECT_FALSE(dialog.confirm()->isEnabled());

    devicestest::typeIp(dialog.edit("ipEdit"), "10.0.0.5");
    devicestest::typeIp(dialog.edit("gatewayEdit"), "10.0.0.1"); // valid, but not the adapter's subnet
    EXPECT_EQ(dialog.state("ipEditState")->state(), 1);
    EXPECT_EQ(dialog.state("gatewayEditState")->state(), 1);
    EXPECT_TRUE(dialog.confirm()->isEnabled());
    EXPECT_TRUE(readers.ipChanges().isEmpty());
}

// Typed as a user types, key by key with the focus moving on by itself: an octet past 255 stays in its field, the
// dialog shows the address as typed, refused, and Confirm stays off; no other address is made of the keys.
TEST(IpConfig, AnOctetPast255IsRefusedAsTyped)
{
    const struct {
        const char* editor;
        const char* typed;
    } cases[] = {
        {"ipEdit", "999.1.1.1"},
        {"ipEdit", "192.168.1.256"},
        {"maskEdit", "255.255.256.0"},
        {"gatewayEdit", "192.168.1.300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        qeltest::InMemoryDeviceManager readers;
        qeltest::InMemoryReader& reader = readers.addReader("VYKSIM000001", "192.168.1.20");
        setAddresses(reader, "192.168.1.20", "255.255.255.0", "192.168.1.1", "192.168.1.10");
        Device* device = readers.discover().value(0);
        Dialog dialog(device);
        QApplication::setActiveWindow(&dialog.widget);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.widget));
        LxViewer::LxIpLineEdit* edit = dialog.edit(c.editor);
        const QList<QLineEdit*> fields = edit->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        for (QLineEdit* field : fields)
            field->clear();
        fields[0]->setFocus();
        for (const QChar ch : QString::fromLatin1(c.typed))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        EXPECT_EQ(edit->getText(), QLatin1String(c.typed));
        EXPECT_TRUE(LxViewer::isInputRefused(edit));
        EXPECT_EQ(dialog.state((QByteArray(c.editor) + "State").constData())->state(), 2);
        EXPECT_FALSE(dialog.confirm()->isEnabled());
        EXPECT_TRUE(readers.ipChanges().isEmpty());
    }
}

TEST(IpConfig, DhcpWritesZerosWithoutTheStaleQuestion)
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader("VYKSIM000001", "10.0.0.5");
    setAddresses(reader, "10.0.0.5", "255.255.255.0", "10.0.0.1", "192.168.1.10"); // unreachable from the adapter
    Device* device = readers.discover().value(0);
    Dialog dialog(device);
    QSignalSpy changed(&dialog.widget, &IpConfigWidget::addressChanged);
    click(&dialog.widget, "dhcpButton");
    EXPECT_EQ(dialog.widget.height(), 150);
    EXPECT_TRUE(dialog.confirm()->isEnabled());
    click(&dialog.widget, "confirmButton"); // returns once the write task has ended; no question box in between
    EXPECT_EQ(readers.ipChanges(), QStringList({"VYKSIM000001 0.0.0.0 0.0.0.0 0.0.0.0"}));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().value<IDevice>(), device);
    EXPECT_FALSE(dialog.widget.isVisible());
}

TEST(IpConfig, CancelWritesNothing)
{
    OpenReader open("VYKSIM000001", "192.168.1.20");
    Dialog dialog(open.device);
    click(&dialog.widget, "cancelButton");
    EXPECT_FALSE(dialog.widget.isVisible());
    EXPECT_TRUE(open.readers.ipChanges().isEmpty());
}

} // namespace
