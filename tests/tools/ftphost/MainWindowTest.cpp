// Ftp Host Tool's window: first start, value checks and refusals, the lock of a running server, the roads out,
// the settings file with the auto start, languages, and the day folders with a server that moves along.
#include "WindowFixture.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <ftpserver/FtpServerApi.h>
#include <qelplatform/Autostart.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ftptest;

namespace {

const std::string kUpload = "ftp://ftp:Reader%232024@127.0.0.1:2121/";

// A socket bound to 127.0.0.1:port that does not listen: the port test finds nothing, a bind fails.
int occupyWithoutListening(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsWithoutAPassword)
{
    MainWindow& window = open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Ftp Host Tool");
    EXPECT_EQ(window.size(), QSize(500, 400));
    EXPECT_EQ(qeltest::readFile(config("LxFtpHostTool.ini")), "DeviceDisplay=0");
    const std::string file = qeltest::readFile(config("FtpServerConfig.ini"));
    EXPECT_EQ(file,
              "Auto=false\nIP=127.0.0.1\nPort=2121\nUser=ftp\nPassword=\nAccess=" + access("FtpImages").toStdString() +
                  "\nDateSave=false\nClearImage=false\nImageSaveTime=30\nAutoClearImage=false\n");
    EXPECT_EQ(text("lineEdit_tcpPort"), "2121");
    EXPECT_EQ(text("lineEdit_userName"), "ftp");
    EXPECT_EQ(text("lineEdit_password"), "");
    EXPECT_EQ(w<QLineEdit>("lineEdit_password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(text("lineEdit_accessPath"), access("FtpImages"));
    EXPECT_TRUE(w<QRadioButton>("rBtn_notEnable")->isChecked());
    EXPECT_FALSE(w("pushButton_2")->isEnabled());
    EXPECT_EQ(w<QComboBox>("ipaddr")->currentText(), "127.0.0.1");
    EXPECT_FALSE(qelplatform::autostartExists(QCoreApplication::applicationName().toStdString()));

    // What the fields take from the keyboard: a port out of range stays as typed, refused with the reason.
    struct Typing {
        const char* field;
        const char* typed;
        const char* result;
        bool refused;
    } typing[] = {
        {"lineEdit_tcpPort", "65536", "65536", true}, {"lineEdit_tcpPort", "70000", "70000", true},
        {"lineEdit_tcpPort", "21a21", "2121", false}, {"lineEdit_userName", "u s", "us", false},
        {"lineEdit_userName", "üb", "b", false},      {"lineEdit_password", "p~!\"{}|`", "p~!\"{}|`", false},
    };
    for (const Typing& t : typing) {
        w<QLineEdit>(t.field)->clear();
        for (QChar c : QString::fromUtf8(t.typed))
            QTest::sendKeyEvent(QTest::Click, w(t.field), Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(text(t.field), QString::fromUtf8(t.result)) << t.field << " " << t.typed;
        EXPECT_EQ(LxViewer::isInputRefused(w(t.field)), t.refused) << t.field << " " << t.typed;
        if (t.refused) {
            EXPECT_EQ(LxViewer::inputRefusedReason(w(t.field)), "Enter a whole number from 1 to 65535.");
        }
    }
}

TEST_F(MainWindowTest, RunningLocksTheSettingsAndStopUnlocksThem)
{
    open();
    const char* locked[] = {"ipaddr",
                            "lineEdit_tcpPort",
                            "lineEdit_userName",
                            "lineEdit_password",
                            "rBtn_notEnable",
                            "rBtn_enable",
                            "lineEdit_accessPath",
                            "pushButton_4",
                            "pushButton",
                            "raBtn_byTimeClearImage",
                            "raBtn_byNumClearImage",
                            "spBox_daySum",
                            "widget_autoClearImage",
                            "rBtn_dateEnable",
                            "rBtn_dateNotEnable"};
    startServer();
    for (const char* name : locked)
        EXPECT_FALSE(w(name)->isEnabled()) << name;
    for (const char* name : {"pushButton_2", "pushButton_3", "comboBox"})
        EXPECT_TRUE(w(name)->isEnabled()) << name;
    EXPECT_TRUE(fs::is_directory(access().toStdString())) << "the start makes the folder";

    qeltest::TempDir scratch("upload");
    qeltest::writeFile(scratch / "a.jpg", "image");
    ProgramResult upload = curl({"-T", (scratch / "a.jpg").string(), "--ftp-create-dirs", kUpload + "20240507120000/"});
    ASSERT_EQ(upload.exitCode, 0) << upload.output;
    EXPECT_EQ(qeltest::readFile(access().toStdString() + "/20240507120000/a.jpg"), "image");

    click("pushButton_2");
    EXPECT_FALSE(window->isRunning());
    for (const char* name : locked)
        EXPECT_TRUE(w(name)->isEnabled()) << name;
    EXPECT_FALSE(w("pushButton_2")->isEnabled());
    EXPECT_NE(curl({kUpload}).exitCode, 0) << "stopped means closed";

    // With day folders the folder stays fixed after a stop.
    click("rBtn_dateEnable");
    startServer(text("lineEdit_accessPath"));
    click("pushButton_2");
    EXPECT_FALSE(w("lineEdit_accessPath")->isEnabled());
    EXPECT_FALSE(w("pushButton_4")->isEnabled());
    EXPECT_TRUE(w("lineEdit_tcpPort")->isEnabled());
}

TEST_F(MainWindowTest, StartsThatCannotServeSaySoAndStayStopped)
{
    open();
    const QString folder = access();
    fs::create_directories(folder.toStdString());
    struct Case {
        const char* name;
        QString port, user, password;
        QString message, button;
        std::string diagnostic; // "" when no file is written
        QMessageBox::Icon icon;
        QString details = QString(); // the refused fields under the message, each with its reason
    } cases[] = {
        {"no password", "2121", "ftp", "", "Some parameter error!", "Confirm",
         "2121, " + folder.toStdString() + ", 1, ftp, ", QMessageBox::Information, "Password: Enter a password."},
        {"no port", "", "ftp", "pw", "Some parameter error!", "Confirm", ", " + folder.toStdString() + ", 1, ftp, ***",
         QMessageBox::Information, "Port: Enter a whole number from 1 to 65535."},
        {"port 0", "0", "ftp", "pw", "Some parameter error!", "Confirm", "0, " + folder.toStdString() + ", 1, ftp, ***",
         QMessageBox::Information, "Port: Enter a whole number from 1 to 65535."},
        {"port past 65535", "70000", "ftp", "pw", "Some parameter error!", "Confirm",
         "70000, " + folder.toStdString() + ", 1, ftp, ***", QMessageBox::Information,
         "Port: Enter a whole number from 1 to 65535."},
        {"no user", "2121", "", "pw", "Some parameter error!", "Confirm",
         "2121, " + folder.toStdString() + ", 1, , ***", QMessageBox::Information, "User: Enter a user name."},
        {"no user and no password", "2121", "", "", "Some parameter error!", "Confirm",
         "2121, " + folder.toStdString() + ", 1, , ", QMessageBox::Information,
         "User: Enter a user name.\nPassword: Enter a password."},
        {"port in use", "2121", "ftp", "pw", "Port already in use!", "ok", "", QMessageBox::Information},
        {"server cannot bind", "2122", "ftp", "pw", "The FTP server could not be started!", "Confirm", "",
         QMessageBox::Warning},
    };
    QTcpServer listener;
    int bound = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(config("ftplogdebug.txt"));
        if (c.message == "Port already in use!") {
            ASSERT_TRUE(listener.listen(QHostAddress("127.0.0.1"), 2121));
        }
        if (c.port == "2122") {
            ASSERT_GE(bound = occupyWithoutListening(2122), 0);
        }
        setText("lineEdit_tcpPort", c.port);
        setText("lineEdit_userName", c.user);
        setText("lineEdit_password", c.password);
        setText("lineEdit_accessPath", folder);
        auto seen = std::make_shared<tooltest::SeenBox>();
        tooltest::answerNextModal(seen, tooltest::clickButton(c.button));
        click("pushButton");
        EXPECT_EQ(seen->text, c.message);
        EXPECT_EQ(seen->informativeText, c.details);
        EXPECT_EQ(seen->buttons, c.button);
        EXPECT_EQ(seen->icon, c.icon);
        EXPECT_EQ(seen->parent, window.get());
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(w("pushButton")->isEnabled());
        EXPECT_TRUE(w("lineEdit_tcpPort")->isEnabled());
        EXPECT_FALSE(w("pushButton_2")->isEnabled());
        if (c.diagnostic.empty()) {
            EXPECT_FALSE(fs::exists(config("ftplogdebug.txt")));
        } else {
            EXPECT_EQ(qeltest::readFile(config("ftplogdebug.txt")), c.diagnostic);
        }
        listener.close();
    }
    close(bound);
    EXPECT_EQ(curl({kUpload}).exitCode, 7) << "nothing listens";
}

// A keep count typed past the box's range refuses the start with the reason at the box, where the clearing ran on
// the last number the typing passed through ("5000" kept 500); the count put right starts the server.
TEST_F(MainWindowTest, AKeepCountPastItsRangeRefusesTheStart)
{
    open();
    fs::create_directories(access().toStdString());
    auto* keep = w<QSpinBox>("spBox_daySum");
    for (const char* typed : {"5000", ""}) {
        SCOPED_TRACE(typed);
        keep->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(keep, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(keep, Qt::Key_Backspace);
        QTest::keyClicks(keep, QLatin1String(typed));
        setText("lineEdit_password", "Reader#2024");
        setText("lineEdit_accessPath", access());
        click("pushButton");
        EXPECT_FALSE(window->isRunning());
        EXPECT_TRUE(w("pushButton")->isEnabled());
        EXPECT_EQ(keep->text(), QLatin1String(typed));
        EXPECT_TRUE(LxViewer::isInputRefused(keep));
        EXPECT_EQ(LxViewer::inputRefusedReason(keep), "Enter a whole number from 0 to 1000.");
    }
    keep->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(keep, QStringLiteral("45"));
    startServer();
    EXPECT_EQ(keep->value(), 45);
}

// Quit and the auto-run choice store what the form holds, but not a keep count the box refuses: the file keeps the
// count it held, where it took the last number the typing passed through ("5000" stored 500).
TEST_F(MainWindowTest, AKeepCountPastItsRangeIsNotStored)
{
    auto typeKeep = [&](const char* typed) {
        auto* keep = w<QSpinBox>("spBox_daySum");
        keep->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(keep, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(keep, Qt::Key_Backspace);
        QTest::keyClicks(keep, QLatin1String(typed));
    };
    auto stored = [&] { return qeltest::readFile(config("FtpServerConfig.ini")); };
    MainWindow& first = open();
    typeKeep("45");
    setText("lineEdit_tcpPort", "2124");
    EXPECT_EQ(runUntilExit([&] { first.on_pushButton_3_clicked(); }), 0);
    ASSERT_NE(stored().find("\nImageSaveTime=45\n"), std::string::npos) << stored();

    MainWindow& second = open();
    typeKeep("5000");
    setText("lineEdit_password", "Reader#2024");
    setText("lineEdit_accessPath", access());
    click("rBtn_enable");
    EXPECT_NE(stored().find("Auto=true"), std::string::npos);
    EXPECT_NE(stored().find("\nImageSaveTime=45\n"), std::string::npos) << stored();
    EXPECT_EQ(runUntilExit([&] { second.on_pushButton_3_clicked(); }), 0);
    EXPECT_NE(stored().find("\nImageSaveTime=45\n"), std::string::npos) << stored();
    EXPECT_NE(stored().find("\nPort=2124\n"), std::string::npos) << "the rest is stored";
}

TEST_F(MainWindowTest, AutoRunChoiceWritesTheFileAndTheLogonEntry)
{
    open();
    const std::string program = QCoreApplication::applicationName().toStdString();
    setText("lineEdit_password", "Reader#2024");
    setText("lineEdit_accessPath", access());
    click("rBtn_enable");
    EXPECT_TRUE(w<QRadioButton>("rBtn_enable")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("rBtn_notEnable")->isChecked());
    std::string file = qeltest::readFile(config("FtpServerConfig.ini"));
    EXPECT_EQ(file.rfind("Auto=true\nIP=127.0.0.1\nPort=2121\nUser=ftp\nPassword=enc1:", 0), 0u) << file;
    EXPECT_NE(file.find("\nAccess=" + access().toStdString() + "\n"), std::string::npos);
    const std::string entry = qeltest::readFile(qelplatform::autostartEntryPath(program));
    EXPECT_NE(
        entry.find("\nExec=" + qelplatform::desktopExecArgument(QCoreApplication::applicationFilePath().toStdString()) +
                   "\n"),
        std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nPath=" + config("").parent_path().string() + "\n"), std::string::npos) << entry;

    click("rBtn_notEnable");
    EXPECT_EQ(qeltest::readFile(config("FtpServerConfig.ini")),
              "Auto=false\nIP=\nPort=\nUser=\nPassword=\nAccess=\nDateSave=false\nClearImage=false\n"
              "ImageSaveTime=\nAutoClearImage=false\n");
    EXPECT_FALSE(qelplatform::autostartExists(program));

    // A start while "Enabled" is checked writes what was started.
    click("rBtn_enable");
    setText("lineEdit_tcpPort", "2123");
    startServer();
    EXPECT_NE(qeltest::readFile(config("FtpServerConfig.ini")).find("\nPort=2123\n"), std::string::npos);
    EXPECT_TRUE(qelplatform::autostartExists(program));
}

TEST_F(MainWindowTest, StoredValuesFillTheForm)
{
    struct Case {
        const char* name;
        std::string file;
        int daySum;
        bool byNumber;
        const char* label;
        bool dayVisible;
        bool autoClear;
        const char* ip;
    } cases[] = {
        {"defaults", "ClearImage=false\nImageSaveTime=30\n", 30, false, "Image Save Time", true, false, "127.0.0.1"},
        {"by number", "ClearImage=byNum\nImageSaveTime=100\nAutoClearImage=true\n", 100, true, "Image Save Number",
         false, true, "127.0.0.1"},
        {"too many days", "ClearImage=byTime\nImageSaveTime=5000\n", 1000, false, "Image Save Time", true, false,
         "127.0.0.1"},
        {"no number", "ImageSaveTime=x\nIP=10.77.1.2\n", 0, false, "Image Save Time", true, false, "10.77.1.2"},
        {"unknown address", "IP=192.0.2.1\n", 0, false, "Image Save Time", true, false, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(config("").parent_path());
        qeltest::writeFile(config("FtpServerConfig.ini"), "Auto=false\nPort=2121\nUser=u\n" + c.file);
        open();
        EXPECT_EQ(w<QSpinBox>("spBox_daySum")->value(), c.daySum);
        EXPECT_EQ(w<QRadioButton>("raBtn_byNumClearImage")->isChecked(), c.byNumber);
        EXPECT_EQ(w<QLabel>("label_saveTimeNum")->text(), c.label);
        EXPECT_EQ(w<QLabel>("label_daynum")->isVisibleTo(window.get()), c.dayVisible);
        EXPECT_EQ(w<LxViewer::LxToggleSwitch>("widget_autoClearImage")->getIsToggled(), c.autoClear);
        EXPECT_EQ(w<QComboBox>("ipaddr")->currentText(), c.ip);
        EXPECT_TRUE(w<QRadioButton>("rBtn_notEnable")->isChecked());
        window.reset();
    }
}

TEST_F(MainWindowTest, AutoStartServesHiddenAndKeepsTheSettingsLocked)
{
    fs::create_directories(config("").parent_path());
    qeltest::writeFile(
        config("FtpServerConfig.ini"),
        "Auto=true\nIP=127.0.0.1\nPort=2121\nUser=ftp\nPassword=Reader#2024\nAccess=" + access().toStdString() +
            "\nDateSave=false\nClearImage=byTime\nImageSaveTime=30\nAutoClearImage=false\n");
    MainWindow& window = open();
    EXPECT_FALSE(window.isVisible()) << "only the tray icon shows";
    ASSERT_TRUE(waitFor([&] { return window.isRunning(); }));
    for (const char* name : {"lineEdit_accessPath", "pushButton_4", "lineEdit_tcpPort", "pushButton"})
        EXPECT_FALSE(w(name)->isEnabled()) << name << " stays locked while the server runs";
    const std::string file = qeltest::readFile(config("FtpServerConfig.ini"));
    EXPECT_EQ(file.find("Reader#2024"), std::string::npos) << "the plain password is protected at the next write";
    EXPECT_NE(file.find("Password=enc1:"), std::string::npos);

    qeltest::TempDir scratch("upload");
    qeltest::writeFile(scratch / "a.jpg", "image");
    EXPECT_EQ(curl({"-T", (scratch / "a.jpg").string(), kUpload}).exitCode, 0);

    // The tray brings the window back.
    window.on_activatedTrayIcon(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window.isVisible());
    window.on_activatedTrayIcon(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, RoadsOut)
{
    // "Quit" while stopped: saved at once, no question.
    MainWindow& stopped = open();
    setText("lineEdit_tcpPort", "2124");
    EXPECT_EQ(runUntilExit([&] { stopped.on_pushButton_3_clicked(); }), 0);
    EXPECT_NE(qeltest::readFile(config("FtpServerConfig.ini")).find("\nPort=2124\n"), std::string::npos);

    // "Quit" while running: Cancel changes nothing, Confirm saves and closes the server.
    open();
    startServer();
    auto seen = std::make_shared<tooltest::SeenBox>();
    tooltest::answerNextModal(seen, tooltest::clickButton("Cancel"));
    window->on_pushButton_3_clicked();
    EXPECT_EQ(seen->title, "FtpServer");
    EXPECT_EQ(seen->text, "The server is running, sure you want to quit?");
    EXPECT_TRUE(window->isRunning());
    const std::string log = qeltest::readFile(world / "FtpHostTool.log");
    EXPECT_NE(log.find("] [MainWindow]: quit 1 ftp ...\n"), std::string::npos);
    EXPECT_NE(log.find("] [MainWindow]: quit 2 ftp ...\n"), std::string::npos);
    tooltest::answerNextModal(seen, tooltest::clickButton("Confirm"));
    EXPECT_EQ(runUntilExit([&] { window->on_pushButton_3_clicked(); }), 0);
    EXPECT_NE(curl({kUpload}).exitCode, 0);
    EXPECT_NE(qeltest::readFile(config("FtpServerConfig.ini")).find("Password=enc1:"), std::string::npos);

    // The tray's "Quit": ends at once and writes nothing.
    open();
    startServer();
    window->on_comboBox_currentIndexChanged(1);
    qeltest::writeFile(config("LxFtpHostTool.ini"), "DeviceDisplay=2");
    const std::string before = qeltest::readFile(config("FtpServerConfig.ini"));
    setText("lineEdit_tcpPort", "2199");
    EXPECT_EQ(runUntilExit([&] { window->on_exitAction(); }), 0);
    window.reset();
    EXPECT_NE(curl({kUpload}).exitCode, 0) << "the window's end closes the server";
    EXPECT_EQ(qeltest::readFile(config("FtpServerConfig.ini")), before);
    EXPECT_EQ(qeltest::readFile(config("LxFtpHostTool.ini")), "DeviceDisplay=2");

    // The window's close button: Minimize keeps serving in the tray, Cancel keeps the window, Confirm saves.
    qeltest::writeFile(config("LxFtpHostTool.ini"), "DeviceDisplay=0");
    open();
    startServer();
    tooltest::answerNextModal(seen, tooltest::clickButton("Minimize"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isRunning());
    EXPECT_EQ(seen->text, "Are you sure you want to exit the program?");
    window->on_openWindowAction();
    EXPECT_TRUE(window->isVisible());
    tooltest::answerNextModal(seen, tooltest::clickButton("Cancel"));
    window->close();
    EXPECT_TRUE(window->isVisible());
    setText("lineEdit_tcpPort", "2121");
    qeltest::writeFile(config("LxFtpHostTool.ini"), "DeviceDisplay=1");
    tooltest::answerNextModal(seen, tooltest::clickButton("Confirm"));
    EXPECT_EQ(runUntilExit([&] { window->close(); }), 0);
    EXPECT_NE(curl({kUpload}).exitCode, 0);
    EXPECT_EQ(qeltest::readFile(config("LxFtpHostTool.ini")), "DeviceDisplay=0") << "the language in use is saved";
}

TEST_F(MainWindowTest, LanguagesChangeEveryTextAtOnce)
{
    open();
    click("raBtn_byNumClearImage");
    startServer();
    struct Case {
        const char* argument;
        int index;
        const char* start;
        const char* saveNumber;
        const char* openWindow;
    } cases[] = {
        {"1", 1, "启动", "图片保存数目", "打开窗口"},          {"3", 1, "启动", "图片保存数目", "打开窗口"},
        {"en", 1, "启动", "图片保存数目", "打开窗口"},         {"2", 2, "啓動", "圖片保存數目", "打開窗口"},
        {"0", 0, "Start", "Image Save Number", "Open window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        window->setLanguageByArgument(c.argument);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); // the toolkit posts them
        EXPECT_EQ(w<QPushButton>("pushButton")->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(w<QLabel>("label_saveTimeNum")->text(), QString::fromUtf8(c.saveNumber));
        bool found = false;
        for (QAction* action : window->findChildren<QAction*>())
            found = found || action->text() == QString::fromUtf8(c.openWindow);
        EXPECT_TRUE(found);
        EXPECT_EQ(w<QComboBox>("comboBox")->currentIndex(), c.index);
        EXPECT_EQ(qeltest::readFile(config("LxFtpHostTool.ini")), "DeviceDisplay=" + std::to_string(c.index));
        EXPECT_EQ(window->windowTitle(), "Ftp Host Tool");
    }
    EXPECT_TRUE(window->isRunning()) << "a language change leaves the server alone";
    EXPECT_EQ(text("lineEdit_password"), "Reader#2024");
}

class DayFolderTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        open();
        window->setClock([this] { return now; });
    }
    QDateTime now{QDate(2024, 5, 7), QTime(23, 59, 58)};
};

TEST_F(DayFolderTest, TheServerMovesToTheNewDaysFolder)
{
    setText("lineEdit_accessPath", access());
    QTest::keyClicks(w("lineEdit_accessPath"), "/base");
    click("rBtn_dateEnable");
    EXPECT_EQ(text("lineEdit_accessPath"), access("images/base/2024-05-07"));
    EXPECT_TRUE(fs::is_directory(access("images/base/2024-05-07").toStdString()));
    click("rBtn_dateEnable");
    EXPECT_EQ(text("lineEdit_accessPath"), access("images/base/2024-05-07")) << "a date name is not appended twice";
    setText("lineEdit_password", "Reader#2024");
    click("pushButton");
    ASSERT_TRUE(window->isRunning());

    window->dateSave();
    EXPECT_EQ(window->currentPath(), access("images/base/2024-05-07")) << "same day, nothing moves";

    now = QDateTime(QDate(2024, 5, 8), QTime(0, 0, 3));
    QSignalSpy reopened(window.get(), &MainWindow::serverReopened);
    window->dateSave();
    EXPECT_NE(curl({kUpload}).exitCode, 0) << "closed during the pause";
    ASSERT_TRUE(reopened.wait(20000));
    EXPECT_EQ(reopened.at(0).at(0).toInt(), 0);
    EXPECT_EQ(text("lineEdit_accessPath"), access("images/base/2024-05-08"));
    qeltest::TempDir scratch("upload");
    qeltest::writeFile(scratch / "a.jpg", "day two");
    ASSERT_EQ(curl({"-T", (scratch / "a.jpg").string(), kUpload}).exitCode, 0);
    EXPECT_EQ(qeltest::readFile(access("images/base/2024-05-08/a.jpg").toStdString()), "day two");

    // Switching day folders off shows the folder in use.
    click("pushButton_2");
    click("rBtn_dateNotEnable");
    EXPECT_EQ(text("lineEdit_accessPath"), access("images/base/2024-05-08"));
}

TEST_F(DayFolderTest, AFolderThatIsNoDateKeepsItsPlaceAndAFailedReopenIsRetried)
{
    window.reset();
    fs::create_directories(config("").parent_path());
    qeltest::writeFile(config("FtpServerConfig.ini"), "Auto=false\nIP=127.0.0.1\nPort=2121\nUser=ftp\nPassword=pw\n"
                                                      "Access=" +
                                                          access("base").toStdString() + "\nDateSave=true\n");
    open();
    window->setClock([this] { return now; });
    EXPECT_EQ(text("lineEdit_accessPath"), access("base"));
    click("pushButton");
    ASSERT_TRUE(window->isRunning());

    QSignalSpy reopened(window.get(), &MainWindow::serverReopened);
    window->dateSave();
    // Meanwhile another program takes the port: the reopen fails, the window says so.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress("127.0.0.1"), 2121));
    ASSERT_TRUE(reopened.wait(20000));
    EXPECT_LT(reopened.at(0).at(0).toInt(), 0);
    EXPECT_EQ(window->currentPath(), access("base/2024-05-07")) << "appended, the user's folder kept";
    EXPECT_FALSE(w<QLabel>("label_5")->text().isEmpty());
    EXPECT_TRUE(window->isRunning());

    window->dateSave();
    EXPECT_EQ(reopened.size(), 2) << "tried again at the next tick";
    other.close();
    window->dateSave();
    ASSERT_EQ(reopened.size(), 3);
    EXPECT_EQ(reopened.at(2).at(0).toInt(), 0);
    EXPECT_TRUE(w<QLabel>("label_5")->text().isEmpty());
    EXPECT_EQ(curl({"ftp://ftp:pw@127.0.0.1:2121/"}).exitCode, 0);
}

TEST_F(DayFolderTest, ClearingRunsOnAWorkerOverTheFolderInUse)
{
    setText("lineEdit_accessPath", access());
    fs::create_directories(access().toStdString() + "/20240401120000");
    qeltest::writeFile(access().toStdString() + "/20240401120000/old.jpg", "old");
    qeltest::writeFile(access().toStdString() + "/new.jpg", "new");
    window->setCreationTime([](const QString& path) {
        return path.endsWith("old.jpg") ? QDateTime(QDate(2024, 4, 1), QTime(12, 0))
                                        : QDateTime(QDate(2024, 5, 7), QTime(8, 0));
    });
    w<LxViewer::LxToggleSwitch>("widget_autoClearImage")->setIsToggled(true);
    startServer(access());
    QSignalSpy finished(window.get(), &MainWindow::clearingFinished);
    window->clearImage();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(fs::exists(access().toStdString() + "/20240401120000/old.jpg"));
    EXPECT_FALSE(fs::exists(access().toStdString() + "/20240401120000")) << "the emptied reader folder went with it";
    EXPECT_TRUE(fs::exists(access().toStdString() + "/new.jpg"));
}

} // namespace
