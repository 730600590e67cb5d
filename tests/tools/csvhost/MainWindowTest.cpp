// Csv Host Tool's window: first start, start and stop with the lamp, buttons, table and log lines, the addresses it
// serves on, a port in use, the auto start and its settings file, languages with the CSV headings (a file keeps its
// header across them), the roads out, "Clear Log", and the bound of the log view.
#include "CsvWindowFixture.h"

#include <lxtool/ToolWindowParts.h>
#include <qelplatform/Autostart.h>

#include <QAction>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>

#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace csvtest;

namespace {

const std::string kRow = csvData({"CodeString"}, {"x"});

class MainWindowTest : public CsvWindowFixture {
protected:
    QString lamp() { return w<QLabel>("label")->styleSheet(); }
    bool shownRunning()
    {
        return !w("pushButton")->isVisibleTo(window.get()) && w("pushButton_close")->isVisibleTo(window.get()) &&
               lamp() == "border-image: url(:/pic/openstate.png);";
    }
    bool shownStopped()
    {
        return w("pushButton")->isVisibleTo(window.get()) && !w("pushButton_close")->isVisibleTo(window.get()) &&
               lamp() == "border-image: url(:/pic/closestate.png);";
    }
    // The texts of the window's own actions (the tool bar's toggle has none).
    QString actionTexts()
    {
        QString texts;
        for (QAction* action : window->findChildren<QAction*>()) {
            if (!action->text().isEmpty())
                texts += action->text() + "|";
        }
        return texts;
    }
    const std::string rootText = (world / "home" / "CsvResults").string();
    void retranslate() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); }
    // The box has no text: only its indicator takes a click.
    void clickAutoStart()
    {
        auto* box = w<QCheckBox>("auto_checkBox");
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    }
};

TEST_F(MainWindowTest, FirstStartIsStoppedAndWritesItsFiles)
{
    MainWindow& window = open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Csv Host Tool");
    EXPECT_EQ(window.size(), QSize(820, 693));
    EXPECT_TRUE(shownStopped());
    EXPECT_EQ(qeltest::readFile(config("LxCsvHostTool.ini")), "DeviceDisplay=0");
    EXPECT_EQ(qeltest::readFile(config("CsvConfig.ini")), "Auto=false\nIP=\nCsvRoot=" + rootText + "\n");
    EXPECT_FALSE(w<QAbstractButton>("auto_checkBox")->isChecked());
    QStringList addresses;
    for (int i = 0; i < w<QComboBox>("comboBox_2")->count(); ++i)
        addresses << w<QComboBox>("comboBox_2")->itemText(i);
    addresses.sort();
    EXPECT_EQ(addresses, QStringList({"10.77.1.1", "10.77.1.2", "127.0.0.1"}));
    QStringList headings;
    for (int column = 0; column < 3; ++column)
        headings << clientTable()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headings, QStringList({"IP Address", "Serial Number", "CSV file path"}));
    EXPECT_EQ(w<QTreeView>("treeView")->columnWidth(0), 130);
    EXPECT_EQ(w<QTreeView>("treeView")->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(actionTexts(), "Open window|Quit|");
    EXPECT_NE(qeltest::readFile(world / "csvHostTool.log").find("[MainWindow]:MainWindow end ... "), std::string::npos);
}

TEST_F(MainWindowTest, StartAndStopShowTheirStateAndForgetTheReaders)
{
    open();
    w<QComboBox>("comboBox_2")->setCurrentText("127.0.0.1");
    click("pushButton");
    ASSERT_TRUE(window->isRunning());
    EXPECT_TRUE(shownRunning());
    EXPECT_TRUE(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\]The service was created successfully\\.$")
                    .match(logView())
                    .hasMatch())
        << logView().toStdString();

    // "127.0.0.1" serves every local address.
    FakeReader reader("10.77.1.1", "10.77.1.2");
    ASSERT_TRUE(reader.send(kExampleInfo));
    ASSERT_TRUE(waitFor([&] { return clientTable()->rowCount() == 1; }));
    EXPECT_EQ(cell(0, 0), "10.77.1.2");
    EXPECT_EQ(cell(0, 1), "alpha");
    EXPECT_EQ(cell(0, 2).toStdString(), home("CsvResults/lineA_2026-03-05.csv").string());

    click("pushButton_close");
    EXPECT_FALSE(window->isRunning());
    EXPECT_TRUE(shownStopped());
    EXPECT_EQ(clientTable()->rowCount(), 0);
    EXPECT_TRUE(logView().endsWith("]The service was shut down successfully.")) << logView().toStdString();
    EXPECT_TRUE(reader.closedByCollector());

    // Started again, the table stays empty until a reader introduces itself anew.
    click("pushButton");
    ASSERT_TRUE(window->isRunning());
    FakeReader again;
    ASSERT_TRUE(again.send(kRow + kExampleInfo));
    ASSERT_TRUE(waitFor([&] { return clientTable()->rowCount() == 1; }));
    EXPECT_EQ(cell(0, 0), "127.0.0.1");

    // A reader that leaves goes from the table of connected devices.
    again.close();
    ASSERT_TRUE(waitForLog("Client disconnects.(alpha)"));
    EXPECT_TRUE(waitFor([&] { return clientTable()->rowCount() == 0; }));

    // "Clear Log" empties the view only.
    click("pushButton_2");
    EXPECT_EQ(logView(), "");
    click("pushButton_close");
    EXPECT_TRUE(logView().endsWith("]The service was shut down successfully.")) << logView().toStdString();
    EXPECT_NE(qeltest::readFile(world / "csvHostTool.log")
                  .find("[MainWindow]:on_pushButton_clicked 2 start open server ... "),
              std::string::npos);
}

TEST_F(MainWindowTest, TheLoopbackAddressServesEveryLocalAddressAnyOtherOnlyItself)
{
    open();
    const struct {
        const char* chosen;
        std::vector<std::string> served;
        const char* notServed; // nullptr: every local address is served
    } cases[] = {{"127.0.0.1", {"127.0.0.1", "10.77.1.1", "10.77.1.2"}, nullptr},
                 {"10.77.1.1", {"10.77.1.1"}, "127.0.0.1"}};
    for (const auto& c : cases) {
        w<QComboBox>("comboBox_2")->setCurrentText(c.chosen);
        click("pushButton");
        ASSERT_TRUE(window->isRunning()) << c.chosen;
        if (c.notServed) {
            FakeReader elsewhere(c.notServed);
            EXPECT_FALSE(elsewhere.connected()) << c.chosen << " chosen, " << c.notServed << " answered";
        }
        for (const std::string& address : c.served) {
            FakeReader reader(address);
            ASSERT_TRUE(reader.send(kExampleInfo)) << c.chosen << " chosen, " << address;
            EXPECT_TRUE(waitFor([&] { return clientTable()->rowCount() == 1; })) << c.chosen << " chosen, " << address;
            // The reader ends the connection, so the port is left without a connection waiting out its close.
            reader.close();
            EXPECT_TRUE(waitFor([&] { return window->connectedClients() == 0 && clientTable()->rowCount() == 0; }));
        }
        click("pushButton_close");
        ASSERT_FALSE(window->isRunning());
    }
}

TEST_F(MainWindowTest, TheAddressChosenAtFirstStartServesReadersFromTheNetwork)
{
    open();
    // The adapter list begins with the loopback address, so that is what a user who changes nothing serves on.
    EXPECT_EQ(w<QComboBox>("comboBox_2")->currentText(), "127.0.0.1");
    startServer();
    FakeReader reader("10.77.1.1", "10.77.1.2");
    ASSERT_TRUE(reader.connected());
    ASSERT_TRUE(reader.send(kExampleInfo));
    ASSERT_TRUE(waitFor([&] { return clientTable()->rowCount() == 1; }));
    EXPECT_EQ(cell(0, 0), "10.77.1.2");
}

TEST_F(MainWindowTest, APortInUseKeepsTheServerStopped)
{
    open();
    const std::string started = "[MainWindow]:on_pushButton_clicked  start open server ... ";
    const std::string ended = "[MainWindow]:on_pushButton_clicked 2 start open server ... ";
    auto count = [&](const std::string& line) {
        const std::string log = qeltest::readFile(world / "csvHostTool.log");
        int n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    };
    {
        QTcpServer other;
        ASSERT_TRUE(other.listen(QHostAddress("127.0.0.1"), 1355));
        // A row the table would lose if it were built again.
        ASSERT_TRUE(clientTable()->insertRow(0));
        const int startedBefore = count(started);
        const int endedBefore = count(ended);
        auto seen = std::make_shared<tooltest::SeenBox>();
        tooltest::answerNextModal(seen, tooltest::clickButton("ok"));
        click("pushButton");
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->text, "Port already in use!");
        EXPECT_EQ(seen->buttons, "ok");
        EXPECT_EQ(seen->icon, QMessageBox::Information);
        EXPECT_EQ(seen->parent, nullptr);
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(shownStopped());
        // The message is where the click ends: no table rebuilt, no second line in the tool's log.
        EXPECT_EQ(clientTable()->rowCount(), 1);
        EXPECT_EQ(count(started), startedBefore + 1);
        EXPECT_EQ(count(ended), endedBefore);
        ASSERT_TRUE(clientTable()->removeRow(0));
    }
    // Taken without listening: the test passes, the creation fails, and only the debug output says so.
    {
        QTcpSocket bound;
        ASSERT_TRUE(bound.bind(QHostAddress("127.0.0.1"), 1355, QAbstractSocket::DontShareAddress));
        click("pushButton");
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(shownStopped());
        EXPECT_EQ(logView(), "");
    }
    click("pushButton");
    EXPECT_TRUE(window->isRunning()) << "the user may click again";
}

TEST_F(MainWindowTest, AutoStartFromTheSettingsFile)
{
    struct Case {
        const char* name;
        std::string file;
        bool ticked;
        const char* address;
        bool runs;
        const char* readerTo; // where a reader from the network connects to the running server
    } cases[] = {
        {"TRUE and an unknown address", "Auto=TRUE\nIP=10.9.9.9\n", true, "127.0.0.1", true, "10.77.1.1"},
        {"the loopback address", "Auto=true\nIP=127.0.0.1\n", true, "127.0.0.1", true, "10.77.1.1"},
        {"a listed address", "Auto=true\nIP=10.77.1.2\n", true, "10.77.1.2", true, "10.77.1.2"},
        {"the address is compared exactly", "Auto=true\nIP=10.77.1.2 \n", true, "127.0.0.1", true, "10.77.1.1"},
        {"anything else", "Auto=yes\nIP=10.77.1.2\n", false, "127.0.0.1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(config(""));
        qeltest::writeFile(config("CsvConfig.ini"), c.file);
        open();
        EXPECT_EQ(w<QAbstractButton>("auto_checkBox")->isChecked(), c.ticked);
        EXPECT_EQ(w<QComboBox>("comboBox_2")->currentText(), c.address);
        EXPECT_EQ(window->isVisible(), !c.runs) << "an auto start runs in the tray";
        if (c.runs) {
            EXPECT_TRUE(waitFor([&] { return window->isRunning(); }));
            FakeReader reader(c.readerTo, "10.77.1.2");
            ASSERT_TRUE(reader.send(kExampleInfo)) << "to " << c.readerTo;
            EXPECT_TRUE(waitFor([&] { return clientTable()->rowCount() == 1; })) << "to " << c.readerTo;
            EXPECT_EQ(cell(0, 0), "10.77.1.2");
        } else {
            EXPECT_FALSE(window->isRunning());
        }
        EXPECT_EQ(qeltest::readFile(config("CsvConfig.ini")), c.file) << "read, not written";
        window.reset();
    }
}

TEST_F(MainWindowTest, TheAutoStartBoxWritesTheFileAndTheLogonEntry)
{
    const std::string program = QCoreApplication::applicationName().toStdString();
    open();
    w<QComboBox>("comboBox_2")->setCurrentText("10.77.1.1");
    clickAutoStart();
    EXPECT_EQ(qeltest::readFile(config("CsvConfig.ini")), "Auto=true\nIP=10.77.1.1\nCsvRoot=" + rootText + "\n");
    const std::string entry = qeltest::readFile(qelplatform::autostartEntryPath(program));
    EXPECT_NE(
        entry.find("\nExec=" + qelplatform::desktopExecArgument(QCoreApplication::applicationFilePath().toStdString()) +
                   "\n"),
        std::string::npos)
        << qelplatform::autostartEntryPath(program) << "\n"
        << entry;

    // Changing the address later stores nothing; clearing the box empties the address and removes the entry.
    w<QComboBox>("comboBox_2")->setCurrentText("10.77.1.2");
    clickAutoStart();
    EXPECT_EQ(qeltest::readFile(config("CsvConfig.ini")), "Auto=false\nIP=\nCsvRoot=" + rootText + "\n");
    EXPECT_FALSE(qelplatform::autostartExists(program));
    clickAutoStart();
    EXPECT_EQ(qeltest::readFile(config("CsvConfig.ini")), "Auto=true\nIP=10.77.1.2\nCsvRoot=" + rootText + "\n");
}

TEST_F(MainWindowTest, LanguagesChangeTheFormTheTableTheTrayAndTheHeadings)
{
    open();
    startServer();
    QComboBox* language = w<QComboBox>("comboBox");
    emit language->activated(2);
    retranslate();
    EXPECT_EQ(w<QGroupBox>("groupBox")->title(), QString::fromUtf8("網絡設置"));
    EXPECT_EQ(w<QPushButton>("pushButton_close")->text(), QString::fromUtf8("關閉服務"));
    EXPECT_EQ(clientTable()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("CSV文件路徑"));
    EXPECT_EQ(actionTexts(), QString::fromUtf8("打開窗口|退出|"));
    EXPECT_EQ(language->currentIndex(), 2);
    EXPECT_EQ(window->windowTitle(), "Csv Host Tool");
    EXPECT_EQ(qeltest::readFile(config("LxCsvHostTool.ini")), "DeviceDisplay=2");

    // New files get headings in the language in use; a key outside the known ones gets an empty heading.
    FakeReader reader;
    ASSERT_TRUE(
        reader.send(csvInfo("T", "t", "t") + csvData({"CodeString", "DecodingScore", "Other"}, {"a", "9", "b"})));
    EXPECT_TRUE(waitForFile(ownFolder("t/t.csv"), "\"條碼內容\",\"讀碼評分\",\"\",\r\n\"a\",\"9\",\"b\",\r\n"));
    EXPECT_TRUE(waitForLog(QString::fromUtf8("有新的客戶端連接。(T)")));

    // Arguments other than 0, 1 and 2 change nothing; the same choice again is stored again.
    window->setLanguageByArgument("7");
    window->setLanguageByArgument("en");
    EXPECT_EQ(language->currentIndex(), 2);
    qeltest::writeFile(config("LxCsvHostTool.ini"), "DeviceDisplay=0");
    emit language->activated(2);
    EXPECT_EQ(qeltest::readFile(config("LxCsvHostTool.ini")), "DeviceDisplay=2");
    window->setLanguageByArgument("1");
    retranslate();
    EXPECT_EQ(w<QPushButton>("pushButton_close")->text(), QString::fromUtf8("关闭服务"));
    window->setLanguageByArgument("0");
    retranslate();
    EXPECT_EQ(w<QPushButton>("pushButton_close")->text(), "Close Server");
    EXPECT_TRUE(window->isRunning()) << "a language change leaves the server alone";
    window.reset();

    // A stored number outside the three: source texts, no entry chosen, -1 stored.
    qeltest::writeFile(config("LxCsvHostTool.ini"), "DeviceDisplay=5");
    open();
    retranslate();
    EXPECT_EQ(w<QComboBox>("comboBox")->currentIndex(), -1);
    EXPECT_EQ(w<QGroupBox>("groupBox")->title(), "Network Settings");
    EXPECT_EQ(qeltest::readFile(config("LxCsvHostTool.ini")), "DeviceDisplay=-1");
}

TEST_F(MainWindowTest, ALanguageChangeAloneGivesAFileNoSecondHeader)
{
    open();
    startServer();
    auto rowOf = [](const std::string& code) { return csvData({"CodeString", "DecodingScore"}, {code, "9"}); };
    auto lineOf = [](const std::string& code) { return "\"" + code + "\",\"9\",\r\n"; };
    const fs::path file = ownFolder("h/h.csv");
    std::string expected = "\"CodeString\",\"DecodingScore\",\r\n" + lineOf("a");
    FakeReader reader;
    ASSERT_TRUE(reader.send(csvInfo("H", "h", "h") + rowOf("a")));
    ASSERT_TRUE(waitForFile(file, expected));

    // The same fields after the language changed while the tool runs, and after it started anew in that language.
    emit w<QComboBox>("comboBox")->activated(1);
    retranslate();
    ASSERT_TRUE(reader.send(rowOf("b")));
    expected += lineOf("b");
    EXPECT_TRUE(waitForFile(file, expected)) << fileText(file);
    window.reset();
    open();
    startServer();
    FakeReader again;
    ASSERT_TRUE(again.send(csvInfo("H", "h", "h") + rowOf("c")));
    expected += lineOf("c");
    EXPECT_TRUE(waitForFile(file, expected)) << fileText(file);

    // Other fields get their header, in the language in use.
    ASSERT_TRUE(again.send(csvData({"CodeString"}, {"d"})));
    expected += "\"条码内容\",\r\n\"d\",\r\n";
    EXPECT_TRUE(waitForFile(file, expected)) << fileText(file);
}

TEST_F(MainWindowTest, RoadsOut)
{
    open();
    startServer();
    auto seen = std::make_shared<tooltest::SeenBox>();

    tooltest::answerNextModal(seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(seen->title, "Csv Host Tool");
    EXPECT_EQ(seen->text, "Are you sure you want to exit the program?");
    QStringList buttons = seen->buttons.split('|');
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "Confirm", "Minimize"}));
    EXPECT_EQ(seen->parent, window.get());

    tooltest::answerNextModal(seen, tooltest::clickButton("Minimize"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isRunning());
    window->on_activatedTrayIcon(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());

    // Quit from the tray: the server stops, the language file is left alone.
    FakeReader reader;
    ASSERT_TRUE(reader.send(kExampleInfo));
    ASSERT_TRUE(waitForLog("There are new client connections.(alpha)"));
    qeltest::writeFile(config("LxCsvHostTool.ini"), "DeviceDisplay=1");
    EXPECT_EQ(runUntilExit([&] { window->on_exitAction(); }), 0);
    EXPECT_FALSE(window->isRunning());
    EXPECT_TRUE(reader.closedByCollector());
    EXPECT_EQ(qeltest::readFile(config("LxCsvHostTool.ini")), "DeviceDisplay=1");

    // "Confirm" stores the language in use and stops the server.
    startServer();
    tooltest::answerNextModal(seen, tooltest::clickButton("Confirm"));
    EXPECT_EQ(runUntilExit([&] { window->close(); }), 0);
    EXPECT_FALSE(window->isRunning());
    EXPECT_EQ(qeltest::readFile(config("LxCsvHostTool.ini")), "DeviceDisplay=0");
}

TEST_F(MainWindowTest, ReaderTextsShowAsTextInTheLogView)
{
    open();
    startServer();
    FakeReader reader;
    ASSERT_TRUE(reader.send(csvInfo("<b>E1</b><img src='x'>", "", "m")));
    ASSERT_TRUE(waitForLog("There are new client connections.(<b>E1</b><img src='x'>)"));
    EXPECT_EQ(cell(0, 1), "<b>E1</b><img src='x'>");
}

// What a reader names goes into the log lines and its row cut to a few hundred characters, marked as cut, and as
// one line: a serial number or a folder of a megabyte, sent with each of thousands of connections, must not grow
// the view and its layout by gigabytes, nor can a reader's line break begin a line of its own.
TEST_F(MainWindowTest, AReadersLongTextsAreCutInItsLogLinesAndItsRow)
{
    open();
    startServer();
    const std::string serial = "SN\nfake line" + std::string(16384, 'S');
    std::string folder;
    for (int i = 0; i < 3000; ++i)
        folder += "level/";
    // The first 256 characters, the line break shown as U+FFFD, and how many more there were; of the folder, a
    // path, its start and its last part.
    const QString shownSerial = QString::fromUtf8("SN\uFFFDfake line") + QString(244, 'S') +
                                QString::fromUtf8(" \u2026 (%1 more characters)").arg(serial.size() - 256);
    const QString shownFolder =
        QString::fromStdString(folder.substr(0, 249)) +
        QString::fromUtf8(" \u2026 (%1 more characters) \u2026 /level/").arg(folder.size() - 256);
    {
        FakeReader reader;
        ASSERT_TRUE(reader.send(csvInfo(serial, folder, "long")));
        ASSERT_TRUE(waitForLog("There are new client connections.(" + shownSerial + ")")) << logView().toStdString();
        EXPECT_TRUE(waitForLog("The CSV folder \"" + shownFolder + "\" has more than 8 levels or 255 bytes;"));
        EXPECT_TRUE(waitFor([&] { return cell(0, 1) == shownSerial; })) << cell(0, 1).toStdString();
    }
    ASSERT_TRUE(waitForLog("Client disconnects.(" + shownSerial + ")"));
    QTextDocument* view = w<QTextBrowser>("textBrowser")->document();
    for (QTextBlock line = view->begin(); line.isValid(); line = line.next()) {
        EXPECT_LT(line.text().size(), 1024) << line.text().left(100).toStdString();
        EXPECT_FALSE(line.text().startsWith("fake line"));
    }
    EXPECT_EQ(view->blockCount(), 4) << "created, new client, folder, disconnects";
}

// With the CSV root gone while the tool runs, the folder a reader asked for shows in the refusal line, the status bar
// and the client table's tool tip through the cutter: its separators and format controls as U+FFFD, so that it can
// neither make a log line of its own, nor break one, nor reverse how the rest of it reads.
TEST_F(MainWindowTest, AFolderOfAReaderShowsWithoutItsSeparatorsAndFormatControlsWhenTheRootIsGone)
{
    const fs::path root = world / "data" / "csv";
    fs::create_directories(root);
    fs::create_directories(config(""));
    qeltest::writeFile(config("CsvConfig.ini"), "Auto=false\nIP=\nCsvRoot=" + root.string() + "\n");
    open();
    startServer();
    fs::remove_all(root);
    const std::string forged = "[12:00:00]Client disconnects.(FAKE-READER)";
    const struct {
        const char* name;
        std::string mark;
    } cases[] = {{"paragraph separator", "\u2029"},
                 {"line separator", "\u2028"},
                 {"right-to-left override", "\u202E"},
                 {"zero-width space", "\u200B"},
                 {"byte order mark", "\uFEFF"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string serial = "G" + std::to_string(++n);
        FakeReader reader;
        ASSERT_TRUE(reader.send(csvInfo(serial, "sub" + c.mark + forged, serial) + kRow));
        EXPECT_TRUE(waitForFile(ownFolder(serial + ".csv"), "\"CodeString\",\r\n\"x\",\r\n"));
        const QString reason = QString("The CSV folder \"%1/sub\uFFFD%2\" lies outside %1; the rows go to %3.")
                                   .arg(QString::fromStdString(root.string()), QString::fromStdString(forged),
                                        QString::fromStdString(ownFolder().string()));
        const QString line = reason + "(" + QString::fromStdString(serial) + ")";
        EXPECT_TRUE(waitForLog(line)) << logView().toStdString();
        EXPECT_TRUE(window->statusBar()->toolTip().endsWith("]" + line))
            << window->statusBar()->toolTip().toStdString();
        QString tip;
        EXPECT_TRUE(waitFor([&] {
            for (int row = 0; row < clientTable()->rowCount(); ++row) {
                if (cell(row, 1) == QString::fromStdString(serial))
                    tip = clientTable()->index(row, 2).data(Qt::ToolTipRole).toString();
            }
            return tip == reason;
        })) << tip.toStdString();
    }
    QTextDocument* view = w<QTextBrowser>("textBrowser")->document();
    for (QTextBlock line = view->begin(); line.isValid(); line = line.next()) {
        SCOPED_TRACE(line.text().toStdString());
        EXPECT_FALSE(line.text().startsWith(QString::fromStdString(forged))) << "a line of the reader's own";
        for (const QChar mark : {QChar(0x2028), QChar(0x202E), QChar(0x200B), QChar(0xFEFF)})
            EXPECT_FALSE(line.text().contains(mark)) << mark.unicode();
    }
}

// Lines that come faster than the view could lay itself out for each (a reader that connects hundreds of times a
// second brings two with each connection) show in batches: the view holds every one, in their order, and is edited
// once for the burst; the client table, asked to show each change, is rebuilt once for it too.
TEST_F(MainWindowTest, ABurstOfLinesAndTableChangesIsShownWholeInOneBatch)
{
    open();
    startServer();
    FakeReader reader;
    ASSERT_TRUE(reader.send(kExampleInfo));
    ASSERT_TRUE(waitForLog("There are new client connections.(alpha)"));
    ASSERT_TRUE(waitFor([&] { return clientTable()->rowCount() == 1; }));
    QTextDocument* view = w<QTextBrowser>("textBrowser")->document();
    const int before = view->blockCount();
    int edits = 0, rebuilds = 0;
    QObject::connect(view, &QTextDocument::contentsChanged, [&] { ++edits; });
    QObject::connect(clientTable(), &QAbstractItemModel::rowsInserted, [&] { ++rebuilds; });
    const int lines = 5000;
    std::thread network([&] { // what the network threads do with each connection
        for (int i = 1; i <= lines; ++i) {
            emit window->apppendTextBrowser(QStringLiteral("line %1").arg(i));
            emit window->clientsChanged();
        }
    });
    network.join(); // all of it is queued for the window's thread, which shows it in the waits below
    ASSERT_TRUE(waitFor([&] { return view->lastBlock().text() == QStringLiteral("line %1").arg(lines); }, 120000));
    ASSERT_TRUE(waitFor([&] { return rebuilds > 0; }));
    ASSERT_EQ(view->blockCount(), before + lines);
    for (int i = 1; i <= lines; ++i)
        ASSERT_EQ(view->findBlockByNumber(before + i - 1).text(), QStringLiteral("line %1").arg(i));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(cell(0, 1), "alpha");
}

} // namespace

// A peer that makes the tool log as fast as it can does not grow the view without end: the view keeps the newest
// lines up to its bound, also after "Clear Log", and the lines after the flood show as before.
TEST_F(MainWindowTest, TheLogViewKeepsTheNewestLinesUpToItsBound)
{
    open();
    startServer();
    QTextDocument* view = w<QTextBrowser>("textBrowser")->document();
    const int lines = lxtool::kLogViewLines + 500;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::thread network([&] { // the road of every line that arises on a network thread
            for (int i = 1; i <= lines; ++i)
                emit window->apppendTextBrowser(QStringLiteral("line %1").arg(i));
        });
        network.join(); // the lines are queued for the window's thread; it shows them in the wait below
        // A sanitizer build on a loaded machine takes well over the usual limit to lay out so many lines.
        ASSERT_TRUE(waitFor([&] { return view->lastBlock().text() == QStringLiteral("line %1").arg(lines); }, 120000));
        // The oldest lines leave in batches: the view holds between the bound less a batch and the bound, the
        // newest lines in their order.
        const int kept = view->blockCount();
        EXPECT_LE(kept, lxtool::kLogViewLines);
        EXPECT_GE(kept, lxtool::kLogViewLines - lxtool::kLogViewTrim);
        EXPECT_EQ(view->firstBlock().text(), QStringLiteral("line %1").arg(lines - kept + 1));
        EXPECT_EQ(view->findBlockByNumber(kept / 2).text(), QStringLiteral("line %1").arg(lines - kept + 1 + kept / 2));
        EXPECT_FALSE(view->isUndoRedoEnabled()) << "undo steps would keep every line";
        click("pushButton_2");
        EXPECT_EQ(logView(), "");
    }
    FakeReader reader;
    ASSERT_TRUE(reader.send(kExampleInfo));
    ASSERT_TRUE(waitForLog("There are new client connections.(alpha)"));
    EXPECT_EQ(view->blockCount(), 1);
}
