// The panel's tools over in-memory readers: the reboot boxes (with unsaved parameters "PMSave" before
// "DeviceReboot"), the net configuration page and the role it leaves, and the dialogs the other tools run, each
// modal at its size and deleted afterwards.
#include "devices/DeviceTools.h"

#include "DevicesTestSupport.h"

#include "devices/DeviceDetailFill.h"
#include "devices/IpConfigWidget.h"
#include "devices/TimeCalibrationWidget.h"
#include "outside/LxFirmwareUpgrade.h"
#include "outside/LxNetworkingConfiguration.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxMessageBox.h>

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using devicestest::answerNextModal;
using devicestest::click;
using devicestest::OpenReader;
using LxViewer::LxMessageBox;

namespace {

// Joins the text of every QLabel below the box, hidden ones included, with '|' between them, so a
// test can look for a message without knowing which label carries it.
QString boxText(LxMessageBox* box)
{
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// Gives "(none)" both for a button that does not exist and for one that is hidden.
// isVisibleTo(root) leaves out whether the root itself is on screen, so only hiding at or above
// the button, below the root, counts.
QString buttonText(QWidget* root, const char* name)
{
    auto* button = root->findChild<QPushButton*>(QLatin1String(name));
    return button && button->isVisibleTo(root) ? button->text() : QStringLiteral("(none)");
}

// Takes the third push button below "backgroundWidget" as the close button, so the title bar has
// to keep its order of three buttons. The widget must exist, and a shorter list would break at(2).
void closeByTitleBar(QWidget* dialog)
{
    dialog->findChild<QWidget*>(QStringLiteral("backgroundWidget"))->findChildren<QPushButton*>().at(2)->click();
}

// deleteLater only posts an event, and no event loop runs around a test body to deliver it.
// Sending the DeferredDelete events by hand, for all receivers, lets the QPointer checks see
// whether a dialog was really handed over for deletion.
void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each case arms the answer, runs the tool, and then compares the reader's write log with the
// commands the pressed button stands for. For example, "rebootAndSaveButton" must log PMSave
// before DeviceReboot, because the lists are compared in order, while cancelling must log nothing.
TEST(DeviceTools, RebootAsksAndRunsTheCommandsOfTheButtonPressed)
{
    const struct {
        const char* what;
        bool modified;
        const char* button; // null: the title bar's close button
        QStringList writes;
    } cases[] = {
        {"unsaved, reboot and save", true, "rebootAndSaveButton", {"PMSave", "DeviceReboot"}},
        {"unsaved, reboot", true, "confirmButton", {"DeviceReboot"}},
        {"unsaved, cancel", true, "cancelButton", {}},
        {"saved, confirm", false, "confirmButton", {"DeviceReboot"}},
        {"saved, cancel", false, "cancelButton", {}},
        {"saved, closed", false, nullptr, {}},
    };
    for (const auto& c : cases) {
        OpenReader r;
        r.reader.setValue(QStringLiteral("PMModified"), c.modified);
        QWidget panel;
        // Turns null by itself when the box is destroyed, which is what the last check of the case
        // relies on.
        QPointer<LxMessageBox> seen;
        QString text, confirm, cancel, save;
        // Armed before the tool is called, because that call blocks in the box's modal loop. The
        // locals captured by reference outlive it, since the answer runs inside the call.
        answerNextModal<LxMessageBox>(&panel, [&](LxMessageBox* box) {
            seen = box;
            // Texts are read before the click, while the box is surely still open and alive.
            text = boxText(box);
            confirm = buttonText(box, "confirmButton");
            cancel = buttonText(box, "cancelButton");
            save = buttonText(box, "rebootAndSaveButton");
            if (c.button)
                click(box, c.button);
            else
                closeByTitleBar(box);
        });
        devicetools::rebootWithConfirmation(&panel, [&] { return r.device; });
        EXPECT_EQ(r.reader.writes(), c.writes) << c.what;
        if (c.modified) {
            EXPECT_TRUE(text.contains("The device will be reboot.Please confirm that the plan has been saved."));
            EXPECT_EQ(QStringList({save, confirm, cancel}), QStringList({"Reboot And Save", "Reboot", "Cancel"}));
        } else {
            EXPECT_TRUE(text.contains("Reboot the selected device? Confirm to proceed."));
            // Without unsaved parameters there is no save button to see, and the same
            // "confirmButton" reads "Confirm" instead of "Reboot".
            EXPECT_EQ(QStringList({save, confirm, cancel}), QStringList({"(none)", "Confirm", "Cancel"}));
        }
        deleteLaterNow();
        EXPECT_TRUE(seen.isNull()) << c.what;
    }
}

// The tool receives a function instead of a device, and this test fixes when its answer counts: at
// the button press, not when the box opens.
TEST(DeviceTools, RebootActsOnTheDeviceCurrentWhenTheButtonIsPressed)
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& first = readers.addReader(QStringLiteral("VYK1"), QStringLiteral("192.168.1.20"));
    qeltest::InMemoryReader& second = readers.addReader(QStringLiteral("VYK2"), QStringLiteral("192.168.1.21"));
    const QList<Device*> devices = readers.discover();
    for (Device* device : devices)
        deviceManager->open(device);
    // Only the first reader has unsaved parameters, so the box opens for it with the save button.
    // The second one never gets the flag.
    first.setValue(QStringLiteral("PMModified"), true);
    first.clearLog();
    second.clearLog();
    // The test relies on discover() listing the readers in the order they were added, so that
    // index 0 is the first and index 1 the second.
    Device* current = devices.at(0);
    QWidget panel;
    answerNextModal<LxMessageBox>(&panel, [&](LxMessageBox* box) {
        current = devices.at(1); // the panel's current row changed under the open box
        click(box, "rebootAndSaveButton");
    });
    devicetools::rebootWithConfirmation(&panel, [&] { return current; });
    EXPECT_TRUE(first.writes().isEmpty());
    // The choice made in the box is carried over whole: the second reader is saved and rebooted,
    // although the box was opened for the first.
    EXPECT_EQ(second.writes(), QStringList({"PMSave", "DeviceReboot"}));
    for (Device* device : devices)
        deviceManager->close(device);
}

// The net configuration page on a reader whose group features can be written.
struct NetReader : OpenReader {
    // The base constructor has already opened the device, so only the features are prepared here.
    // The start values "Disable" and "Slave" are the ones the page must show when it opens.
    NetReader()
    {
        reader.setAccess(QStringLiteral("NetConfigWorkingMode"), QelCam_NodeAccessMode_RW);
        reader.setAccess(QStringLiteral("NetConfigRole"), QelCam_NodeAccessMode_RW);
        reader.setValue(QStringLiteral("NetConfigWorkingMode"), QStringLiteral("Disable"));
        reader.setValue(QStringLiteral("NetConfigRole"), QStringLiteral("Slave"));
    }
};

// Follows a choice from the page to the reader and back to the role text. With "Group" and
// "Master" the log holds the mode, then the role, and the text reads "Master". With "Disable" the
// role is not written, even though "Master" was selected, and the text is "-".
TEST(DeviceTools, NetConfigurationWritesModeThenRoleAndTheRoleFollows)
{
    const struct {
        const char* what;
        QString mode, role;
        QStringList writes;
        QString roleText;
    } cases[] = {
        {"master", "Group", "Master", {"NetConfigWorkingMode=Group", "NetConfigRole=Master"}, "Master"},
        {"slave", "Group", "Slave", {"NetConfigWorkingMode=Group", "NetConfigRole=Slave"}, "Slave"},
        {"alone: no role written", "Disable", "Master", {"NetConfigWorkingMode=Disable"}, "-"},
    };
    for (const auto& c : cases) {
        NetReader r;
        QWidget window;
        QPointer<LxNetworkingConfiguration> seen;
        QSize size;
        bool roleEnabled = true;
        QString shownMode, shownRole;
        answerNextModal<LxNetworkingConfiguration>(&window, [&](LxNetworkingConfiguration* page) {
            seen = page;
            size = page->size();
            auto* mode = page->findChild<QComboBox*>(QStringLiteral("workingModeComboBox"));
            auto* role = page->findChild<QComboBox*>(QStringLiteral("roleComboBox"));
            shownMode = mode->currentText();
            shownRole = role->currentText();
            // The mode goes first because it decides whether the role box is enabled. Setting the
            // role from code works on a disabled box too, which is how the "alone" case selects a
            // role that must not be written.
            mode->setCurrentText(c.mode);
            role->setCurrentText(c.role);
            roleEnabled = role->isEnabled();
            click(page, "saveButton");
        });
        devicetools::runNetConfiguration(&window, r.device);
        EXPECT_EQ(shownMode, "Disable") << c.what;
        EXPECT_EQ(shownRole, "Slave") << c.what;
        EXPECT_EQ(roleEnabled, c.mode != "Disable") << c.what;
        EXPECT_EQ(r.reader.writes(), c.writes) << c.what;
        EXPECT_EQ(devicedetail::readRoleText(r.device), c.roleText) << c.what;
        EXPECT_EQ(size, QSize(440, 300)) << c.what;
        deleteLaterNow();
        EXPECT_TRUE(seen.isNull()) << c.what;
    }
}

TEST(DeviceTools, RefusedNetWriteIsShownAndThePageStays)
{
    OpenReader r; // group features read-only, as on the virtual reader
    QWidget window;
    bool stayed = false;
    QString error;
    answerNextModal<LxNetworkingConfiguration>(&window, [&](LxNetworkingConfiguration* page) {
        page->findChild<QComboBox*>(QStringLiteral("workingModeComboBox"))->setCurrentText(QStringLiteral("Group"));
        // The second answer is armed before the save click, since that click does not return until
        // the error box is closed. It runs in a loop nested inside the page's own loop.
        answerNextModal<LxMessageBox>(page, [&](LxMessageBox* box) {
            error = boxText(box);
            click(box, "confirmButton");
        });
        click(page, "saveButton");
        stayed = page->isVisible();
        // After the refusal the page shows the mode the reader still has, not the "Group" that was
        // picked.
        EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("workingModeComboBox"))->currentText(), "Disable");
        // The page is still open, so it has to be cancelled here, or runNetConfiguration would not
        // return.
        click(page, "cancelButton");
    });
    devicetools::runNetConfiguration(&window, r.device);
    EXPECT_TRUE(stayed);
    // Only the numeric code is looked for, so the wording of the message may change freely.
    EXPECT_TRUE(error.contains(QString::number(qeltest::ReaderCode::NotWritable))) << error.toStdString();
    EXPECT_TRUE(r.reader.writes().isEmpty());
}

TEST(DeviceTools, OtherToolsRunTheirDialogsModallyAtTheirSizes)
{
    OpenReader r;
    r.reader.setValue(QStringLiteral("DeviceFirmwareVersion"), QStringLiteral("V2.0.1"));
    QWidget window;

    QSize timeSize;
    bool onlyClose = false;
    answerNextModal<TimeCalibrationWidget>(&window, [&](TimeCalibrationWidget* dialog) {
        timeSize = dialog->size();
        const auto title =
            dialog->findChild<QWidget*>(QStringLiteral("backgroundWidget"))->findChildren<QPushButton*>();
        // Visibility can be asked directly here because the dialog is on screen while the answer
        // runs.
        onlyClose = !title.at(0)->isVisible() && !title.at(1)->isVisible() && title.at(2)->isVisible();
        closeByTitleBar(dialog);
    });
    devicetools::runTimeCalibration(&window, r.device);
    EXPECT_EQ(timeSize, QSize(430, 250));
    EXPECT_TRUE(onlyClose);
    // No deferred deletes are sent first: this dialog must already be gone from the window's
    // children when the call returns, unlike the other two, which may wait for deleteLaterNow.
    EXPECT_TRUE(window.findChildren<TimeCalibrationWidget*>().isEmpty());

    QPointer<LxFirmwareUpgrade> upgrade;
    QString upgradeText;
    answerNextModal<LxFirmwareUpgrade>(&window, [&](LxFirmwareUpgrade* page) {
        upgrade = page;
        EXPECT_EQ(page->size(), QSize(500, 300));
        EXPECT_EQ(page->device(), r.device);
        upgradeText = page->findChild<QLabel*>(QStringLiteral("readerLabel"))->text();
        click(page, "closeButton");
    });
    devicetools::runFirmwareUpgrade(&window, r.device);
    EXPECT_TRUE(upgradeText.contains("LxD2-M05") && upgradeText.contains("V2.0.1")) << upgradeText.toStdString();
    deleteLaterNow();
    EXPECT_TRUE(upgrade.isNull());

    // The IP dialog is run on a closed device, while the two tools above had it open.
    deviceManager->close(r.device);
    QPointer<IpConfigWidget> ip;
    QList<Device*> changed;
    answerNextModal<IpConfigWidget>(&window, [&](IpConfigWidget* dialog) {
        ip = dialog;
        EXPECT_EQ(dialog->size(), QSize(440, 300));
        EXPECT_EQ(dialog->windowTitle(), "IP Config");
        // Emitting the signal by hand checks the forwarding to the callback without changing an
        // address. Cancelling afterwards must not add a second report, so the list holds the
        // device exactly once.
        emit dialog->addressChanged(r.device); // what a successful address change reports
        click(dialog, "cancelButton");
    });
    devicetools::runIpConfig(&window, r.device, &window, [&](Device* device) { changed.append(device); });
    EXPECT_EQ(changed, QList<Device*>({r.device}));
    deleteLaterNow();
    EXPECT_TRUE(ip.isNull());
}

} // namespace
