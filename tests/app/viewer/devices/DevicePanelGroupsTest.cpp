// The panel's group, role and detail wiring over in-memory readers: a batch group through "Modify" reaches the
// ticked rows and, when the panel goes, the groups file; the net configuration page leaves its role in the row;
// the current row's details are filled.
#include "PanelTestSupport.h"

#include "algorithm/BatchModifyGroupWidget.h"
#include "devices/DeviceGroupFile.h"
#include "outside/LxNetworkingConfiguration.h"

#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QTreeWidget>

using namespace devicestest;

namespace {

TEST_F(PanelTest, BatchGroupReachesTickedRowsAndTheGroupsFile)
{
    const QStringList serials{"GRP/1 a=b", "GRP;2", "GRP 3"};
    QList<Device*> devices;
    for (int i = 0; i < serials.size(); ++i)
        devices << readers.addReader(serials.at(i), QStringLiteral("192.168.7.%1").arg(31 + i)).device();
    refresh();
    devices.clear();
    for (const QString& serial : serials)
        devices << deviceManager->getIDevice(serial);
    openElsewhere(devices.at(0));
    openElsewhere(devices.at(1));
    tick(devices.at(0))->click();
    tick(devices.at(1))->click();

    answerNextModal<BatchModifyGroupWidget>(panel.get(), [](BatchModifyGroupWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("Line 9"));
        click(dialog, "confirmButton");
    });
    click(panel.get(), "modifyButton");
    EXPECT_EQ(cell<EditWidget>(devices.at(0), 1)->text(), "Line 9");
    EXPECT_EQ(cell<EditWidget>(devices.at(1), 1)->text(), "Line 9");
    EXPECT_EQ(cell<EditWidget>(devices.at(2), 1)->text(), "");

    TearDown(); // the panel goes and writes its groups
    const QMap<QString, QString> stored = devicegroups::readGroups(devicegroups::groupFilePath());
    EXPECT_EQ(stored.value(serials.at(0)), "Line 9");
    EXPECT_EQ(stored.value(serials.at(1)), "Line 9");
    EXPECT_FALSE(stored.contains(serials.at(2)));
}

TEST_F(PanelTest, NetConfigurationLeavesItsRoleInTheRowAndDetailsFollow)
{
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("ROLE1"), QStringLiteral("192.168.7.41"));
    reader.setAccess(QStringLiteral("NetConfigWorkingMode"), QelCam_NodeAccessMode_RW);
    reader.setAccess(QStringLiteral("NetConfigRole"), QelCam_NodeAccessMode_RW);
    refresh();
    Device* device = deviceManager->getIDevice(QStringLiteral("ROLE1"));
    operation(device)->click(); // the panel's own open marks the reader GEV for the net configuration
    QPushButton* net = tools(device)->netConfigButton;
    ASSERT_TRUE(lxtest::waitUntil([&] { return net->isEnabled(); }));

    bool answered = false;
    table->setCurrentCell(-1, -1); // the tool's row button makes its row current first
    // The panel takes a new current row only under the pointer, where the click is.
    QCursor::setPos(
        table->viewport()->mapToGlobal(table->visualRect(table->model()->index(rowOf(device), 8)).center()));
    answerNextModal<LxNetworkingConfiguration>(panel.get(), [&answered](LxNetworkingConfiguration* page) {
        answered = true;
        page->findChild<QComboBox*>(QStringLiteral("workingModeComboBox"))->setCurrentText(QStringLiteral("Group"));
        page->findChild<QComboBox*>(QStringLiteral("roleComboBox"))->setCurrentText(QStringLiteral("Master"));
        click(page, "saveButton");
    });
    net->click();
    EXPECT_TRUE(answered);
    // The role is read again on a worker; the row and the details take it when it comes.
    auto* group = panel->findChild<QTreeWidget*>(QStringLiteral("groupInfoTreeWidget"));
    EXPECT_TRUE(
        lxtest::waitUntil([&] { return label(device, 6)->text() == "Master" && group->topLevelItemCount() > 0; }));
    EXPECT_EQ(label(device, 6)->text(), "Master");
    EXPECT_EQ(label(device, 6)->property("RoleText").toString(), "Master");
    // The row button made the row current: its details show the reader and its group.
    auto* detail = panel->findChild<QTreeWidget*>(QStringLiteral("detailTreeWidget"));
    EXPECT_EQ(detail->topLevelItemCount(), 11);
    EXPECT_EQ(detail->topLevelItem(3)->text(1), "ROLE1");
    EXPECT_GT(group->topLevelItemCount(), 0);
}

} // namespace
