// Lx MultiUpdate Tool's window without the network: start-up from the settings file and the argument, languages
// from the real catalogues, the close question, the package selection, the device table (groups, selection,
// folding, marks), the double-click rules and the IP dialog's own checks.
#include "UpdateTestSupport.h"

#include "IPConfig.h"
#include "IpConfigRules.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include "ModalAnswer.h"

#include <lxviewercore/IDeviceManager.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace updatetest;
using multiupdate::DevicesTypeMap;

namespace {

// Looks the combo box up by its object name in the form, where "comboBox" is the language and
// "comboBox_2" the Device Display choice. An unknown name gives null, and the callers use the
// pointer unchecked.
QComboBox* combo(MainWindow& window, const char* name)
{
    return window.findChild<QComboBox*>(QLatin1String(name));
}

// The label must exist in the form under this object name, because its pointer is used at once.
QString text(MainWindow& window, const char* name)
{
    return window.findChild<QLabel*>(QLatin1String(name))->text();
}

// Every case builds its own settings folder and window, so the rows are independent and can be
// reordered. The optional argument is applied after construction, which is why it can add a
// language switch on top of those made at start-up.
TEST(UpdateWindowStartUp, SettingsFileAndArgumentTable)
{
    struct Case {
        const char* name;
        const char* file;     // null: no settings file
        const char* argument; // null: none
        // The whole text of the settings file, read while the window is still alive: a language
        // given by argument takes effect without being stored. Without a file, start-up itself
        // writes DeviceDisplay=0.
        const char* fileAfter;
        int language;                  // index the language combo shows (-1: none)
        // With Language=1 stored, argument 7 expects 2 runs and argument 0 expects 3: the unknown
        // index adds no switch, the known one adds exactly one.
        int slotRuns;                  // runs of the language switch
        int display;                   // Device Display choice
        const char* deviceDisplayText; // label_2 in the language in force
    };
    const Case cases[] = {
        {"first start", nullptr, nullptr, "DeviceDisplay=0", 1, 1, 0, "设备显示"},
        {"Language 2 with DeviceDisplay 1", "[General]\nDeviceDisplay=1\nLanguage=2\n", nullptr,
         "[General]\nDeviceDisplay=1\nLanguage=2\n", 2, 2, 1, "設備顯示"},
        {"DeviceDisplay=0 alone", "DeviceDisplay=0", nullptr, "DeviceDisplay=0", 0, 1, 0, "Device Display"},
        {"Language 5", "Language=5\n", nullptr, "Language=5\n", -1, 2, 0, "Device Display"},
        {"argument 2 over Language 0", "Language=0\n", "2", "Language=0\n", 2, 2, 0, "設備顯示"},
        {"argument 7 keeps Language 1", "Language=1\n", "7", "Language=1\n", 1, 2, 0, "设备显示"},
        // Started by the main program in English: its language wins over the tool's own.
        {"argument 0 at the first start", nullptr, "0", "DeviceDisplay=0", 0, 2, 0, "Device Display"},
        {"argument 0 over Language 1", "[General]\nDeviceDisplay=1\nLanguage=1\n", "0",
         "[General]\nDeviceDisplay=1\nLanguage=1\n", 0, 3, 1, "Device Display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the window: the constructor points XDG_CONFIG_HOME at the fresh folder,
        // and reverse destruction restores the variable after the window is gone.
        ConfigHome home;
        if (c.file)
            home.writeSettings(c.file);
        // The device manager is a process-wide singleton, so the spy is attached before the window
        // exists; a discovery begun in the window's constructor would be counted as well.
        QSignalSpy discoveries(LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance(),
                               &LxViewer::IDeviceManager::deviceListUpdate);
        MainWindow window;
        if (c.argument)
            window.setLanguageByArgument(c.argument);
        // Runs posted and pending events, so that anything the start-up or the language switch has
        // queued is done before the checks.
        settle();
        EXPECT_EQ(home.settings(), c.fileAfter);
        EXPECT_EQ(combo(window, "comboBox")->currentIndex(), c.language);
        EXPECT_EQ(window.languageSwitchCount(), c.slotRuns);
        EXPECT_EQ(window.deviceDisplayChoice(), c.display);
        EXPECT_EQ(combo(window, "comboBox_2")->currentIndex(), c.display);
        EXPECT_EQ(text(window, "label_2"), QString::fromUtf8(c.deviceDisplayText));
        EXPECT_EQ(window.windowTitle(), "Lx MultiUpdate Tool") << "the title is the same in every language";
        EXPECT_EQ(table(window)->rowCount(), 0) << "no scan at start-up";
        EXPECT_EQ(discoveries.count(), 0);
    }
}

// Pins the parts of the form that other code and tests rely on: object names, item order, the six
// table columns and the fixed size. English is set in the settings file because a first start
// comes up in Chinese.
TEST(UpdateWindowStartUp, FormAsBuilt)
{
    ConfigHome home;
    home.writeSettings("Language=0\n");
    MainWindow window;
    window.show();
    settle();
    EXPECT_EQ(window.size(), QSize(908, 535));
    // A child of a hidden window counts as invisible too, so this says something about the bar
    // itself just because the window was shown before.
    EXPECT_FALSE(window.findChild<QToolBar*>("mainToolBar")->isVisible());
    EXPECT_FALSE(window.findChild<QStatusBar*>("statusBar")->isVisible());
    EXPECT_EQ(window.findChild<QPushButton*>("pushButton_import"), nullptr);
    EXPECT_FALSE(window.findChild<QLineEdit*>("lineEdit")->isReadOnly()) << "a path can be typed";
    QComboBox* display = combo(window, "comboBox_2");
    // Asserted rather than expected, as the item texts read next need both entries.
    ASSERT_EQ(display->count(), 2);
    EXPECT_EQ(display->itemText(0), "All Devices");
    EXPECT_EQ(display->itemText(1), "Connectable Devices");
    QComboBox* language = combo(window, "comboBox");
    EXPECT_EQ(language->itemText(2), "Chinese Traditional");
    EXPECT_FALSE(language->itemIcon(0).isNull());
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(QIcon(":/Lx_Viewer.ico").pixmap(32, 32).isNull()) << "the forms' icon file loads";
    QTableWidget* t = table(window);
    ASSERT_EQ(t->columnCount(), 6);
    EXPECT_EQ(t->horizontalHeaderItem(5)->text(), "Status Description");
    // No editing and no selection: rows are chosen through their check boxes, and a double click
    // on a cell stays free for opening the IP dialog.
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::NoSelection);
    IPConfig* dialog = window.ipDialog();
    EXPECT_FALSE(dialog->isVisible());
    // With no parent widget, the dialog is not deleted through Qt's parent-child ownership and
    // findChild on the window does not reach it; ipDialog() is the way to it.
    EXPECT_EQ(dialog->parentWidget(), nullptr);
}

// Entries of the real catalogues, as the window installs them.
TEST(UpdateWindowLanguages, CatalogueEntries)
{
    ConfigHome home;
    home.writeSettings("Language=0\n");
    MainWindow window;
    struct Entry {
        int language;
        const char *context, *source, *expected;
    };
    // The lookup goes by exact context and source text, so a source such as "Geteway" has to be
    // spelled just as it is here. The language 0 row stands last on purpose of order: it follows
    // the Chinese ones and shows that their catalogue no longer answers.
    const Entry entries[] = {
        {1, "MainWindow", "Do you want to close the current window", "你确定关闭当前窗口吗?"},
        {1, "MainWindow", "OK", "确定"},
        {1, "MainWindow", "Cancel", "取消"},
        {1, "MainWindow", "Lx MultiUpdate Tool", "Lx MultiUpdate Tool"},
        {1, "IPConfig", "IP", "IP"},
        {1, "IPConfig", "IPConfig", "IPConfig"},
        {1, "IPConfig", "Invalid IP address!", "非法IP地址！"},
        {1, "QObject", "Program has running!", "程序已经在运行！"},
        {2, "MainWindow", "English", "英文"},
        {2, "MainWindow", "Chinese", "中文簡體"},
        {2, "MainWindow", "Chinese Traditional", "中文繁體"},
        {2, "MainWindow", "The Device is in use", "設備已被佔用"},
        {2, "IPConfig", "IP", "IP"},
        {2, "IPConfig", "Geteway", "網關"},
        {2, "QObject", "Confirm", "確定"},
        {0, "MainWindow", "Select All", "Select All"},
    };
    for (const Entry& e : entries) {
        // Goes through the same entry point as the program argument. The temporary byte array
        // lives until the end of the statement, so the pointer is valid during the call.
        window.setLanguageByArgument(QByteArray::number(e.language).constData());
        EXPECT_EQ(QCoreApplication::translate(e.context, e.source), QString::fromUtf8(e.expected))
            << e.language << " " << e.context << " " << e.source;
    }
    // The loop ended in English, so this is a real switch; the combo's own item texts must follow
    // it while its index moves to 2.
    window.setLanguageByArgument("2");
    settle();
    QComboBox* language = combo(window, "comboBox");
    EXPECT_EQ(language->itemText(0), "英文");
    EXPECT_EQ(language->itemText(1), "中文簡體");
    EXPECT_EQ(language->itemText(2), "中文繁體");
    EXPECT_EQ(language->currentIndex(), 2);
}

TEST(UpdateWindowLanguages, SwitchKeepsTheDisplayChoiceAndTheTable)
{
    ConfigHome home;
    home.writeSettings("DeviceDisplay=1\nLanguage=0\n");
    MainWindow window;
    // One type with one device gives three rows: header 0, device 1 and "Select All" 2. The
    // address cell is therefore in row 1, column 3.
    window.DisplayDevicesInfo({{"M05_E", {device("E1", "192.168.1.21", '0')}}});
    // Kept to compare pointers after the switch: a rebuilt table would hold a new cell widget
    // here, and running progress or ticks in the rows would be lost with the old ones.
    QWidget* cell = table(window)->cellWidget(1, 3);
    combo(window, "comboBox")->setCurrentIndex(1);
    settle();
    // Item texts are replaced by translated ones, yet the chosen index must survive; falling back
    // to 0 would change the user's display filter.
    EXPECT_EQ(combo(window, "comboBox_2")->currentIndex(), 1);
    EXPECT_EQ(combo(window, "comboBox_2")->currentText(), "可连接设备");
    EXPECT_EQ(table(window)->cellWidget(1, 3), cell) << "the table is not rebuilt";
    EXPECT_EQ(table(window)->horizontalHeaderItem(0)->text(), "选择");
}

TEST(UpdateWindowClose, QuestionDecidesAndSavesBothKeys)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool closes;
    };
    // The buttons are found by their Chinese texts, since each case is a first start. Escape has
    // to count as Cancel.
    const Case cases[] = {
        {"Cancel", tooltest::clickButton("取消"), false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"OK", tooltest::clickButton("确定"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigHome home;
        MainWindow window; // a first start: Chinese, file "DeviceDisplay=0"
        window.show();
        settle();
        // Moves the choice away from the 0 in the file, so that a saved file and an untouched one
        // can be told apart below.
        combo(window, "comboBox_2")->setCurrentIndex(1);
        auto seen = std::make_shared<tooltest::SeenBox>();
        // Must be armed before close(): the question runs inside that call, which returns once the
        // box has been answered.
        tooltest::answerNextModal(seen, c.answer);
        EXPECT_EQ(window.close(), c.closes);
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->text, "你确定关闭当前窗口吗?");
        EXPECT_EQ(seen->title, "Lx MultiUpdate Tool");
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
        // OK writes both keys, including Language=1, which the file did not hold before. A refused
        // close leaves the file as it was, although the choice in the window is already 1.
        EXPECT_EQ(home.settings(), c.closes ? "[General]\nDeviceDisplay=1\nLanguage=1\n" : "DeviceDisplay=0");
        EXPECT_EQ(window.isVisible(), !c.closes);
    }
}

// A path typed into File Path is the one Update judges, as a chosen one is.
TEST(UpdateWindowPackage, ATypedPathIsTaken)
{
    ConfigHome home;
    home.writeSettings("Language=0\n");
    // The files really exist on disk, because Update tells a missing file from one of the wrong
    // kind.
    qeltest::TempDir dir("multiupdate_typed");
    qeltest::writeFile(dir / "LxD2_V2.4.1.bin", "#!/bin/sh\n");
    qeltest::writeFile(dir / "notes.txt", "notes\n");
    // The table is empty in all four cases, so a good package gets as far as "Please select
    // device."; that answer shows the path was accepted. The other three stop at the path itself.
    const struct {
        const char* name;
        QString typed;
        const char* answer;
    } cases[] = {
        {"a package", QString::fromStdString((dir / "LxD2_V2.4.1.bin").string()), "Please select device."},
        {"a missing file", QString::fromStdString((dir / "missing.bin").string()), "The file is not exists."},
        {"not a package", QString::fromStdString((dir / "notes.txt").string()), "It is not a bin file."},
        {"nothing", QString(), "Please select a bin file."},
    };
    MainWindow window;
    window.show();
    settle();
    QLineEdit* path = window.findChild<QLineEdit*>("lineEdit");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        path->setFocus();
        path->selectAll();
        // Select and delete, then real key strokes instead of setText, so the field goes through
        // the signals and checks that a user's typing triggers. In the last case nothing is typed
        // and the field stays empty.
        QTest::keyClick(path, Qt::Key_Delete);
        QTest::keyClicks(path, c.typed);
        EXPECT_EQ(path->text(), c.typed);
        auto seen = std::make_shared<tooltest::SeenBox>();
        // Armed before the click, because the click does not return until the message box is
        // closed.
        tooltest::answerNextModal(seen, tooltest::clickButton("Yes"));
        window.findChild<QPushButton*>("pushButton_update")->click();
        EXPECT_EQ(seen->text, c.answer);
    }
}

TEST(UpdateWindowPackage, SelectionDialogFillsThePathOrKeepsIt)
{
    ConfigHome home;
    home.writeSettings("Language=0\n");
    qeltest::TempDir dir("multiupdate_pkg");
    qeltest::writeFile(dir / "LxD2_V2.4.1.bin", "#!/bin/sh\n");
    MainWindow window;
    window.show();
    QLineEdit* path = window.findChild<QLineEdit*>("lineEdit");
    // This file need not exist; what matters is that the text is neither empty nor the one chosen
    // later, so that keeping and replacing it can be told apart.
    path->setText("/earlier/choice.bin");
    QPushButton* select = window.findChild<QPushButton*>("pushButton_selectBinFile");

    // The click that opens the dialog blocks until the dialog closes, so the answer has to come
    // from inside the dialog's own event loop. A timer started beforehand polls every 5 ms until a
    // visible modal file dialog is there, then answers it once.
    auto answerDialog = [](std::function<void(QFileDialog&)> answer) {
        // On the heap because it has to outlive this lambda; it deletes itself after its one
        // answer.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            // Null while no modal widget is open or when the modal one is not a file dialog; the
            // timer then simply tries again at its next tick.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Deletion is deferred to the event loop, so the timer may still be used in its own
            // handler. It is stopped before the answer runs, so no further tick can answer a
            // second time.
            timer->deleteLater();
            timer->stop();
            answer(*dialog);
        });
        timer->start(5);
    };
    answerDialog([](QFileDialog& dialog) { dialog.reject(); });
    select->click();
    EXPECT_EQ(path->text(), "/earlier/choice.bin") << "a cancelled dialog keeps the path";

    const QString file = QString::fromStdString((dir / "LxD2_V2.4.1.bin").string());
    answerDialog([file](QFileDialog& dialog) {
        dialog.selectFile(file);
        // accept() is protected in QFileDialog; the call by name through the meta-object reaches
        // it as a slot.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    select->click();
    EXPECT_EQ(path->text(), file);
}

// Fills nine rows: header 0, devices 1 and 2, "Select All" 3, then header 4, devices 5 to 7 and
// "Select All" 8. The statuses '0' to '3' each occur, one device lies outside the adapter's
// subnet, and rows 5 and 7 are cameras. The table tests use these row numbers directly, so a
// device added here shifts them.
DevicesTypeMap twoGroups()
{
    DevicesTypeMap map;
    map["M05_E"] = {device("E24M05000001", "192.168.1.21", '0'), device("E24M05000002", "192.168.1.22", '1')};
    map["O12_U_E"] = {device("E24O12000001", "192.168.1.40", '0', true, "LxD2-O12-12-LQ-M4-EU"),
                      device("E24O12000002", "10.20.0.5", '2', false, "LxD2-O12-12-LQ-M4-EU"),
                      device("E24O12000003", "192.168.1.41", '3', true, "LxD2-O12-12-LQ-M4-EU")};
    return map;
}

class UpdateWindowTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.writeSettings("Language=0\n");
        window = std::make_unique<MainWindow>();
        window->show();
        settle();
        // The devices are handed over directly, with no scan, after the window is shown and
        // settled, so column widths and double clicks work on a laid-out table.
        window->DisplayDevicesInfo(twoGroups());
    }

    // Declared before the window, hence destroyed after it: the settings folder stays in force for
    // the window's whole life.
    ConfigHome home;
    std::unique_ptr<MainWindow> window;
};

TEST_F(UpdateWindowTable, GroupsRowsAndHeaders)
{
    QTableWidget* t = table(*window);
    // (1 header + 2 devices + 1 "Select All") + (1 + 3 + 1) = 9.
    ASSERT_EQ(t->rowCount(), 9);
    const QList<MainWindow::GroupRow>& groups = window->groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].headerRow, 0);
    EXPECT_EQ(groups[0].firstRow, 1);
    // endRow is one past the group's last row and takes in the "Select All" row: rows 1 to 3 here,
    // so the next group's header sits at 4.
    EXPECT_EQ(groups[0].endRow, 4);
    EXPECT_EQ(groups[1].headerRow, 4);
    EXPECT_EQ(groups[1].firstRow, 5);
    EXPECT_EQ(groups[1].endRow, 9);
    EXPECT_EQ(groups[0].button->text(), "Type1");
    EXPECT_EQ(groups[1].button->text(), "Type2");
    EXPECT_EQ(groups[1].button->property("type").toString(), "O12_U_E");
    EXPECT_EQ(t->columnSpan(0, 0), 6);
    // The numbering restarts in each group and counts the "Select All" row too, so two devices
    // give 1, 2, 3. Group header rows have no number.
    const QStringList headers = {"", "1", "2", "3", "", "1", "2", "3", "4"};
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(t->verticalHeaderItem(row)->text(), headers[row]) << row;
        // Exactly the rows without a number carry an icon: row 0 has an empty text and an icon,
        // row 1 has "1" and none.
        EXPECT_EQ(t->verticalHeaderItem(row)->icon().isNull(), !headers[row].isEmpty()) << row;
    }
    EXPECT_EQ(t->item(1, 1)->text(), "LxD2-M05-12-LQ-K5-E");
    EXPECT_EQ(t->item(2, 2)->text(), "E24M05000002");
    EXPECT_TRUE(t->item(1, 5)->text().isEmpty());
    EXPECT_EQ(t->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
    auto* bar = t->cellWidget(5, 4)->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(bar->styleSheet().contains("rgb(0, 200, 0)"));
    QLabel* ip = ipLabel(*window, 5);
    EXPECT_EQ(ip->text(), "192.168.1.40");
    EXPECT_EQ(ip->property("AdapterIp").toString(), "192.168.1.10");
    // The test record builds the last part from the address's final octet as text, so .40 gives
    // "40" and not its hexadecimal value.
    EXPECT_EQ(ip->property("DeviceMac").toString(), "02:56:59:4B:00:40");
    EXPECT_EQ(ip->property("GIGE").toString(), "Gige");
    EXPECT_FALSE(ipLabel(*window, 1)->property("GIGE").isValid()) << "readers carry no GIGE property";
    EXPECT_EQ(t->cellWidget(3, 0)->findChild<QCheckBox*>()->text(), "Select All");
}

// A device type (a model text of six parts) shows on one line, whole, in a window of the form's size: it wrapped
// at its hyphens in a column as wide as the others.
TEST_F(UpdateWindowTable, DeviceTypesShowOnOneLine)
{
    QTableWidget* t = table(*window);
    // One device row from each group, so both model texts are measured.
    for (int row : {1, 5}) {
        const QString type = t->item(row, 1)->text();
        // Measured with the table's own font, so the check holds whatever font the machine
        // supplies.
        EXPECT_GE(t->columnWidth(1), t->fontMetrics().horizontalAdvance(type)) << type.toStdString();
    }
    for (int column : {0, 2, 3, 4, 5})
        EXPECT_GT(t->columnWidth(column), 0) << "the others share the rest";
}

TEST_F(UpdateWindowTable, StatusMarks)
{
    // The address label's object name carries the row and its state: the bare row number when the
    // address can be changed, "occupy_" plus the row when the device is in use, empty when it is
    // not reachable. Row 2 with status '1' thus becomes "occupy_2".
    struct Case {
        int row;
        const char* labelName;
        bool mark;
    };
    const Case cases[] = {
        {1, "1", false},                      // free
        {2, "occupy_2", true},                // held by another host
        {5, "5", false},       {6, "", true}, // not reachable
        {7, "occupy_7", true},                // a camera in use in the adapter's subnet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ipLabel(*window, c.row)->objectName(), c.labelName) << c.row;
        QLabel* status = statusLabel(*window, c.row);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(hasMark(status), c.mark) << c.row;
        // Holds for rows without a mark as well, so the mark's place cannot take width from the
        // address.
        EXPECT_LE(status->maximumWidth(), 16);
    }
}

TEST_F(UpdateWindowTable, SelectAllFollowsTheRowsAndSetsThem)
{
    // A copy of the struct, but its members point to the live check boxes in the table, so clicks
    // on them act on the window.
    const MainWindow::GroupCheckBoxes group = window->groupBoxes()[0];
    ASSERT_EQ(group.rowBoxes.size(), 2);
    QCheckBox* all = group.selectAllBox;
    group.rowBoxes[0]->click();
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    group.rowBoxes[1]->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    // Unticking one of two ticked rows goes back to partial, not to unchecked; the box is cleared
    // when the last row is.
    group.rowBoxes[0]->click();
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    group.rowBoxes[1]->click();
    EXPECT_EQ(all->checkState(), Qt::Unchecked);

    // The box became tristate: a click leaves it partially checked, which checks the whole group; the next click
    // clears it (checked -> unchecked).
    all->click();
    EXPECT_TRUE(group.rowBoxes[0]->isChecked() && group.rowBoxes[1]->isChecked());
    EXPECT_EQ(all->checkState(), Qt::Checked);
    all->click();
    EXPECT_FALSE(group.rowBoxes[0]->isChecked() || group.rowBoxes[1]->isChecked());
    EXPECT_EQ(all->checkState(), Qt::Unchecked);

    const MainWindow::GroupCheckBoxes other = window->groupBoxes()[1];
    EXPECT_FALSE(other.rowBoxes[0]->isChecked()) << "groups are independent";
}

TEST_F(UpdateWindowTable, FoldingHidesDevicesAndSelectAll)
{
    QTableWidget* t = table(*window);
    QPushButton* header = window->groups()[0].button;
    header->click();
    // Rows 1 to 3 are the two devices and their "Select All" row. The header row must stay
    // visible, as its button is the way to unfold the group.
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(t->isRowHidden(row)) << row;
    EXPECT_FALSE(t->isRowHidden(0));
    EXPECT_FALSE(t->isRowHidden(5)) << "the other group stays";
    // groups() is asked again after each click, so the state is read fresh and not from an earlier
    // copy.
    EXPECT_FALSE(window->groups()[0].expanded);
    header->click();
    for (int row = 0; row < 9; ++row)
        EXPECT_FALSE(t->isRowHidden(row)) << row;
    EXPECT_TRUE(window->groups()[0].expanded);
    EXPECT_EQ(window->size(), QSize(908, 535));
}

TEST_F(UpdateWindowTable, ClearColumnEmptiesStatusTextsOnly)
{
    QTableWidget* t = table(*window);
    t->item(1, 5)->setText("Device upgrade successful");
    t->item(7, 5)->setText("Upload Bin file failed");
    // A finished bar beside the status text shows that clearing column 5 leaves column 4 alone.
    t->cellWidget(1, 4)->findChild<QProgressBar*>()->setValue(100);
    window->ClearTableColData(5);
    // The items must still exist with an empty text: they are read here without a null check, as
    // the window's status column is elsewhere in these tests.
    EXPECT_TRUE(t->item(1, 5)->text().isEmpty());
    EXPECT_TRUE(t->item(7, 5)->text().isEmpty());
    EXPECT_EQ(t->cellWidget(1, 4)->findChild<QProgressBar*>()->value(), 100);
}

TEST_F(UpdateWindowTable, DoubleClickOpensTheDialogOnlyForAFreeAddress)
{
    IPConfig* dialog = window->ipDialog();
    QTableWidget* t = table(*window);
    // Another column of a device row, a busy device, the "Select All" row: nothing opens.
    window->on_tableWidget_cellDoubleClicked(1, 2);
    // Row 3 is the "Select All" row and row 0, next, a group header. Neither holds a device
    // address, so the slot is called directly instead of clicking a label.
    window->on_tableWidget_cellDoubleClicked(3, 3);
    window->on_tableWidget_cellDoubleClicked(0, 3);
    // Rows 2 and 7 are the devices in use, with statuses '1' and '3'; these are clicked on the
    // label as a user does.
    doubleClickAddress(*window, 2);
    doubleClickAddress(*window, 7);
    // Lets pending events run first, so a dialog opened with a delay would be seen too.
    settle();
    EXPECT_FALSE(dialog->isVisible());

    // Row 5 has status '0', a free camera, and so its address may be changed.
    doubleClickAddress(*window, 5);
    settle();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog) << "application-modal while shown";
    // The third octet comes from 192.168.1.x, and the gateway is prefilled with host number 1.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("lineEdit_ip2")->text(), "1");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("lineEdit_Gateway3")->text(), "1");
    QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton_Cancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Cancel must also end the modality, or the main window would stay blocked behind a hidden
    // dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    (void)t;
}

class IpDialogTest : public ::testing::Test {
protected:
    QLineEdit* field(const char* name) { return dialog.findChild<QLineEdit*>(QLatin1String(name)); }
    // Joins the four octet fields of one address, named by the prefix plus 0 to 3; "lineEdit_ip"
    // reads lineEdit_ip0 to lineEdit_ip3. An empty field gives an empty string, so the list keeps
    // four entries.
    QStringList row(const char* prefix)
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << field((QByteArray(prefix) + QByteArray::number(i)).constData())->text();
        return texts;
    }

    // The dialog stands alone here, without a main window, so its own checks are seen apart from
    // the table's rules.
    IPConfig dialog;
};

TEST_F(IpDialogTest, PrefillFocusAndValidators)
{
    dialog.applyIcon();
    // The device's address comes first, the adapter's second. The host octet stays empty although
    // the device has 77: the user has to enter the new number.
    dialog.setDeviceAddress("192.168.1.77", "192.168.1.23");
    dialog.show();
    settle();
    EXPECT_EQ(row("lineEdit_ip"), QStringList({"192", "168", "1", ""}));
    EXPECT_EQ(row("lineEdit_SubnetMask"), QStringList({"255", "255", "255", "0"}));
    EXPECT_EQ(row("lineEdit_Gateway"), QStringList({"192", "168", "1", "1"}));
    EXPECT_EQ(QApplication::focusWidget(), field("lineEdit_ip3"));
    EXPECT_TRUE(field("lineEdit_ip0")->isReadOnly());
    EXPECT_FALSE(field("lineEdit_ip3")->isReadOnly());
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowMinimizeButtonHint, 0);

    // Keystrokes: 256 stays as typed and is refused (the focus stays for the user to mend it), a letter is not
    // typed; a whole octet of three digits moves the focus on.
    QTest::keyClicks(field("lineEdit_ip3"), "256");
    EXPECT_EQ(field("lineEdit_ip3")->text(), "256");
    EXPECT_TRUE(LxViewer::isInputRefused(field("lineEdit_ip3")));
    EXPECT_EQ(QApplication::focusWidget(), field("lineEdit_ip3"));
    QTest::keyClick(field("lineEdit_ip3"), Qt::Key_Backspace);
    QTest::keyClicks(field("lineEdit_ip3"), "x");
    EXPECT_EQ(field("lineEdit_ip3")->text(), "25");
    EXPECT_FALSE(LxViewer::isInputRefused(field("lineEdit_ip3")));
    // 25 becomes 250, a full three-digit octet within 255, so the focus moves on; 256 had three
    // digits too but was refused and kept it.
    QTest::keyClicks(field("lineEdit_ip3"), "0");
    EXPECT_EQ(field("lineEdit_ip3")->text(), "250");
    EXPECT_NE(QApplication::focusWidget(), field("lineEdit_ip3"));
    field("lineEdit_ip3")->setFocus();
    field("lineEdit_ip3")->clear();
    EXPECT_EQ(QApplication::focusWidget(), field("lineEdit_ip2")) << "emptied: back to the previous field";

    // The title bar's close only hides; a new show fills the rows again.
    QSignalSpy emitted(&dialog, &IPConfig::setDeviceIP);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    dialog.setDeviceAddress("10.1.2.3", "10.1.2.200");
    dialog.show();
    settle();
    EXPECT_EQ(row("lineEdit_ip"), QStringList({"10", "1", "2", ""}));
    // Closing by the title bar and showing again must not send an address to the device.
    EXPECT_EQ(emitted.count(), 0);

    // An adapter without an address: the rows keep what they held, the mask is set again.
    dialog.hide();
    field("lineEdit_SubnetMask3")->setText("128");
    dialog.setDeviceAddress("10.1.2.3", "");
    dialog.show();
    settle();
    EXPECT_EQ(row("lineEdit_ip").mid(0, 3), QStringList({"10", "1", "2"}));
    EXPECT_EQ(row("lineEdit_SubnetMask"), QStringList({"255", "255", "255", "0"}));
}

// A whole address typed or pasted over a filled host field gives exactly that address: one in the adapter's network
// leaves its host number, any other stays as written and is refused; a host number alone is the field's own.
TEST_F(IpDialogTest, WholeAddressOverAFilledHostField)
{
    // Selected replaces the 50 in the field, AtEnd types behind it, and Pasted sends the whole
    // text at once over the selection.
    enum How { Selected, AtEnd, Pasted };
    const struct {
        const char* name;
        How how;
        const char* input;
        const char* host; // the host field afterwards
        bool refused;
    } cases[] = {
        {"typed over the selected host", Selected, "192.168.1.60", "60", false},
        {"typed at the end of the host", AtEnd, "192.168.1.60", "60", false},
        {"typed, a three-digit host", Selected, "192.168.1.254", "254", false},
        {"typed, another network", Selected, "10.0.0.5", "10.0.0.5", true},
        {"typed, a host past 255", AtEnd, "192.168.1.999", "999", true},
        {"typed, a host number alone", Selected, "77", "77", false},
        {"pasted", Pasted, "192.168.1.77", "77", false},
        {"pasted with blanks around it", Pasted, " 192.168.1.8\n", "8", false},
        {"pasted, another network", Pasted, "10.1.2.3", "10.1.2.3", true},
        {"pasted, a host number alone", Pasted, "12", "12", false},
    };
    dialog.setDeviceAddress("192.168.1.77", "192.168.1.23");
    dialog.show();
    settle();
    QLineEdit* host = field("lineEdit_ip3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->setText("50");
        LxViewer::setInputRefused(host, QString());
        QTest::mouseClick(host, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), host);
        // Moves the cursor to the end without selecting, so the address is typed straight after 50
        // and the old digits must not end up in the result.
        if (c.how == AtEnd)
            host->end(false);
        else
            host->selectAll();
        if (c.how == Pasted) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.input));
            QTest::keyClick(host, Qt::Key_V, Qt::ControlModifier);
        } else {
            // Each key goes to the widget that has the focus at that moment, as from a keyboard.
            // Three digits such as 192 can move the focus, so a fixed target would hide a lost or
            // misplaced character.
            for (const char ch : std::string(c.input))
                QTest::keyClick(QApplication::focusWidget(), ch);
        }
        EXPECT_EQ(host->text(), QLatin1String(c.host));
        EXPECT_EQ(LxViewer::isInputRefused(host), c.refused);
        multiupdate::NewAddress address;
        EXPECT_EQ(multiupdate::buildNewAddress(row("lineEdit_ip"), row("lineEdit_SubnetMask"), row("lineEdit_Gateway"),
                                               address),
                  !c.refused);
        if (!c.refused) {
            EXPECT_EQ(address.ip, "192.168.1." + QLatin1String(c.host));
        }
    }
}

TEST_F(IpDialogTest, RefusedHostNumbersWarnAndSendNothing)
{
    dialog.applyIcon();
    dialog.setDeviceAddress("192.168.1.77", "192.168.1.23");
    dialog.show();
    settle();
    QSignalSpy emitted(&dialog, &IPConfig::setDeviceIP);
    // Empty and unfinished input, the network number 0 in three spellings, and 255, the broadcast
    // number under the prefilled mask. setText does not ask the validator, so these reach the
    // dialog's own check.
    for (const char* host : {"", "0", "255", "00", "000", "12."}) {
        field("lineEdit_ip3")->setText(host);
        auto seen = std::make_shared<tooltest::SeenBox>();
        tooltest::answerNextModal(seen, tooltest::clickButton("Yes"));
        // Returns after the warning has been answered, so the handler is armed first and the
        // results can be read right away.
        dialog.on_pushButton_Configure_clicked();
        EXPECT_TRUE(seen->seen) << '"' << host << '"';
        EXPECT_EQ(seen->text, "Invalid IP address!");
        EXPECT_EQ(seen->title, "Lx MultiUpdate Tool");
        EXPECT_EQ(seen->buttons, "Yes");
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with its contents";
        EXPECT_EQ(field("lineEdit_ip3")->text(), host);
    }
    // Counted once after the loop, so it covers all the refused values together.
    EXPECT_EQ(emitted.count(), 0);
}

} // namespace
