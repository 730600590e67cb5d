// The side tools' shared parts: log writer, ordered settings files, language file, secret protection, port test,
// tray fallback, close question, second-instance notice and the bound of a log view.
#include "ModalAnswer.h"

#include "lxtool/OrderedIni.h"
#include "lxtool/PortTest.h"
#include "lxtool/SecretProtection.h"
#include "lxtool/ToolLog.h"
#include "lxtool/ToolSettings.h"
#include "lxtool/ToolWindowParts.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lxtool;

namespace {

QString q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// Four threads share one log and write 200 entries each. A lost entry changes the line count, and
// two entries mixed into each other break the pattern.
TEST(ToolLog, EntriesCarryTheirPrefixAndStayWholeAcrossThreads)
{
    qeltest::TempDir dir("toollog");
    ToolLog log((dir / "FtpHostTool.log").string());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.write(("[MainWindow]: writer " + std::to_string(t) + " entry " + std::to_string(i)).c_str());
        });
    }
    // The file is read only after all writers have ended, otherwise the count would depend on
    // timing.
    for (auto& w : writers)
        w.join();
    // Splitting after the final line feed yields one empty piece, so 800 entries give 801 parts.
    const QStringList lines = QString::fromStdString(qeltest::readFile(dir / "FtpHostTool.log")).split('\n');
    ASSERT_EQ(lines.size(), 801) << "800 entries and nothing after the last line feed";
    // Anchored at both ends, so a line that holds part of a second entry fails. The process id is
    // filled in, while the thread id may be any number.
    const QRegularExpression shape(
        QStringLiteral(
            R"(^\[PID = %1\]\[TID = \d+\]\[Time = \d\d:\d\d:\d\d\.\d\d\d\] \[MainWindow\]: writer \d entry \d+$)")
            .arg(getpid()));
    for (int i = 0; i < 800; ++i)
        ASSERT_TRUE(shape.match(lines[i]).hasMatch()) << lines[i].toStdString();
}

TEST(ToolLog, TheEntryThatPassesTheLimitEmptiesTheFile)
{
    // The file starts 100 bytes below the limit, so one short entry still fits and a long one does
    // not.
    qeltest::TempDir dir("toollog");
    const fs::path file = dir / "csvHostTool.log";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        // Extending the empty file sets its length at once, without writing some ten megabytes.
        ASSERT_EQ(ftruncate(fileno(f), ToolLog::kDefaultLimit - 100), 0);
        std::fclose(f);
    }
    // Opened on the filled file, so the bytes already there have to count towards the limit.
    ToolLog log(file.string());
    log.write("short");
    EXPECT_LT(fs::file_size(file), static_cast<uintmax_t>(ToolLog::kDefaultLimit)) << "still below the limit";
    EXPECT_GT(fs::file_size(file), static_cast<uintmax_t>(ToolLog::kDefaultLimit - 100));
    // The 200 characters alone exceed the less than 100 bytes left, whatever the length of the
    // prefix.
    log.write(std::string(200, 'x').c_str());
    EXPECT_EQ(fs::file_size(file), 0u) << "the entry that passed 10485760 bytes went with the rest";
    // The same object must go on logging into the emptied file.
    log.write("after");
    EXPECT_NE(qeltest::readFile(file).find("] after\n"), std::string::npos);
}

TEST(OrderedIni, KeysKeepTheWritersOrderAndValuesComeBackExactly)
{
    qeltest::TempDir dir("ini");
    const QString path = q(dir / "FtpServerConfig.ini");
    // The keys are not in alphabetical order, so a writer that sorts them would fail. The values
    // hold characters with a meaning in ini files: =, ;, comma, quotes, backslash and line breaks.
    const OrderedIni::Entries entries = {
        {"Auto", "false"},
        {"IP", "127.0.0.1"},
        {"Access", "/home/u/Ftp Images/a=b;c,\"d\"/中文"},
        {"Odd", "back\\slash\nnew line\r\tand tab"},
        {"Empty", ""},
        {"AutoClearImage", "true"},
    };
    ASSERT_TRUE(OrderedIni::write(path, entries));
    const std::string bytes = qeltest::readFile(dir / "FtpServerConfig.ini");
    EXPECT_EQ(bytes.rfind("Auto=false\nIP=127.0.0.1\nAccess=", 0), 0u) << bytes;
    // The tab is written as \x09 and the next letter, a, is a hex digit too. The reader must stop
    // after two digits, or the value would not come back as it was.
    EXPECT_NE(bytes.find("Odd=back\\\\slash\\nnew line\\r\\x09and tab\n"), std::string::npos) << bytes;
    OrderedIni::Entries back;
    ASSERT_TRUE(OrderedIni::read(path, back));
    EXPECT_EQ(back, entries);
    EXPECT_EQ(OrderedIni::value(back, "Missing"), QString());

    // Files written by hand or by QSettings: a [General] header, CR LF, later sections and repeats.
    qeltest::writeFile(dir / "other.ini",
                       "[General]\r\nPort=2121\r\nUser = ftp\r\nPort=21\r\n[Other]\r\nIP=1.2.3.4\r\n");
    ASSERT_TRUE(OrderedIni::read(q(dir / "other.ini"), back));
    // The first Port wins, the header is skipped and the section [Other] is left out. Blanks
    // around the key go, but the one before the value stays. The earlier content of back must be
    // gone as well.
    EXPECT_EQ(back, (OrderedIni::Entries{{"Port", "2121"}, {"User", " ftp"}}));
    EXPECT_FALSE(OrderedIni::read(q(dir / "none.ini"), back));
}

TEST(LanguageIni, MadeWithExactlyItsDefaultAndReadAsANumber)
{
    // A missing file is created with the value 0 and without a line feed at its end. Writing
    // replaces the whole content, text that is no number reads as 0, and a [General] header is
    // accepted.
    qeltest::TempDir dir("lang");
    LanguageIni ini(q(dir / "LxFtpHostTool.ini"));
    EXPECT_EQ(ini.readOrCreate(), 0);
    EXPECT_EQ(qeltest::readFile(dir / "LxFtpHostTool.ini"), "DeviceDisplay=0");
    ASSERT_TRUE(ini.write(2));
    EXPECT_EQ(qeltest::readFile(dir / "LxFtpHostTool.ini"), "DeviceDisplay=2");
    EXPECT_EQ(ini.readOrCreate(), 2);
    qeltest::writeFile(dir / "LxFtpHostTool.ini", "DeviceDisplay=x");
    EXPECT_EQ(ini.readOrCreate(), 0);
    qeltest::writeFile(dir / "LxFtpHostTool.ini", "[General]\nDeviceDisplay=1\n");
    EXPECT_EQ(ini.readOrCreate(), 1);
}

// Points the user's data folder at a fresh temporary one for each test, so that every test starts
// without a key and the real key of the user is not touched.
class SecretProtectionTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string())); }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    // As a member it exists before SetUp runs and goes only after TearDown.
    qeltest::TempDir data{"secret"};
};

TEST_F(SecretProtectionTest, ProtectedValuesOpenOnlyWithTheUsersKeyAndPurpose)
{
    const QString stored = protectSecret("pässwörd!", "Password");
    ASSERT_TRUE(stored.startsWith("enc1:")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("pässwörd"));
    EXPECT_NE(protectSecret("pässwörd!", "Password"), stored) << "every protection takes a new nonce";
    // Equal stored values would show that two secrets are the same.
    bool wasProtected = false;
    EXPECT_EQ(unprotectSecret(stored, "Password", &wasProtected), "pässwörd!");
    EXPECT_TRUE(wasProtected);

    // The first protectSecret call has made the key file by now. Only its owner may read or write
    // it.
    struct stat st {};
    ASSERT_EQ(stat(secretKeyPath().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(secretKeyPath(), q(data / "VykReaderSuite" / "secret.key"));

    // The last case swaps the third character from the end: A becomes B, anything else becomes A,
    // so it always differs. Base64 padding takes at most two characters, so this one carries data.
    struct Case {
        const char* name;
        QString stored;
        QString expected;
        // Tells whether the value has the enc1: prefix, also when it cannot be opened. So a caller
        // can tell a damaged secret from a plain or empty value, though both may give an empty
        // text.
        bool protectedForm;
    } cases[] = {
        {"plain value of an older file", "907358", "907358", false},
        {"empty", "", "", false},
        {"prefix only", "enc1:", "", true},
        {"not base64", "enc1:@@@@", "", true},
        {"short", "enc1:AAAA", "", true},
        {"one bit changed",
         stored.left(stored.size() - 3) + (stored[stored.size() - 3] == 'A' ? "B" : "A") + stored.right(2), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unprotectSecret(c.stored, "Password", &wasProtected), c.expected);
        EXPECT_EQ(wasProtected, c.protectedForm);
    }
    EXPECT_EQ(unprotectSecret(stored, "SshPassword"), QString()) << "bound to its purpose";
    EXPECT_EQ(protectSecret("", "Password"), QString());

    // Another key (another user, another machine) cannot open it.
    fs::remove(data / "VykReaderSuite" / "secret.key");
    // With the key gone the value reads as empty. Making a new key here could not help, as it
    // would not fit the stored value.
    EXPECT_EQ(unprotectSecret(stored, "Password"), QString());
    EXPECT_FALSE(fs::exists(data / "VykReaderSuite" / "secret.key")) << "reading makes no key";
}

TEST_F(SecretProtectionTest, MakersOfTheKeyAtOnceAgreeOnIt)
{
    // All eight threads start without a key file. If two of them kept different keys, the values
    // made with the one that was not stored could not be opened below.
    std::vector<std::thread> makers;
    // Sized before the threads start, so each writes its own element and the vector never moves.
    std::vector<QString> stored(8);
    for (int i = 0; i < 8; ++i)
        makers.emplace_back([&stored, i] { stored[i] = protectSecret("same", "Password"); });
    for (auto& t : makers)
        t.join();
    for (const QString& s : stored)
        EXPECT_EQ(unprotectSecret(s, "Password"), "same");
}

TEST(PortTest, InUseExactlyWhenSomethingAccepts)
{
    ASSERT_TRUE(qeltest::inPrivateNetns());
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress("127.0.0.1"), 2121));
    struct Case {
        QByteArray ip, port;
        // Expected result. An empty or zero port and an invalid address count as free too, since
        // nothing can accept there.
        bool free;
    } cases[] = {
        {"127.0.0.1", "2121", false}, {"127.0.0.1", "2122", true}, {"127.0.0.1", "", true},
        {"127.0.0.1", "0", true},     {"300.1.1.1", "2121", true}, {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkPortAvailability(c.ip, c.port), c.free) << c.ip.constData() << ":" << c.port.constData();
    // The same address and port turn free once the listener is gone, so the result is not
    // remembered.
    listener.close();
    EXPECT_TRUE(checkPortAvailability("127.0.0.1", "2121"));
}

TEST(PortTest, AddressListHasTheAdaptersThatAreUp)
{
    ASSERT_TRUE(qeltest::inPrivateNetns());
    const QStringList addresses = localIpv4Addresses();
    EXPECT_TRUE(addresses.contains("127.0.0.1"));
    EXPECT_TRUE(addresses.contains("10.77.1.1") && addresses.contains("10.77.1.2"))
        << addresses.join(' ').toStdString();
    ASSERT_EQ(system("ip link set qveth1a down"), 0);
    // EXPECT rather than ASSERT, so that a failure still reaches the line that brings the adapter
    // up again for later tests.
    EXPECT_FALSE(localIpv4Addresses().contains("10.77.1.1"));
    ASSERT_EQ(system("ip link set qveth1a up"), 0);
}

// A log view keeps the newest lines up to its bound, in their order, also after it was cleared, and keeps no undo
// steps that would hold the lines gone.
TEST(ToolWindowParts, ALogViewKeepsTheNewestLinesUpToItsBound)
{
    QTextEdit view;
    boundLogView(&view);
    QTextDocument* document = view.document();
    // The first round passes the bound by more than one trim, the second, after clear(), by a
    // single line.
    for (const int lines : {kLogViewLines + kLogViewTrim + 10, kLogViewLines + 1}) {
        SCOPED_TRACE(lines);
        for (int i = 1; i <= lines; ++i)
            view.append(QStringLiteral("line %1").arg(i));
        // The trim may remove several lines at once, so the count is checked as a range.
        const int kept = document->blockCount();
        EXPECT_LE(kept, kLogViewLines);
        EXPECT_GE(kept, kLogViewLines - kLogViewTrim);
        EXPECT_EQ(document->lastBlock().text(), QStringLiteral("line %1").arg(lines));
        for (const int block : {0, kept / 3, kept - 2})
            EXPECT_EQ(document->findBlockByNumber(block).text(),
                      QStringLiteral("line %1").arg(lines - kept + 1 + block));
        EXPECT_FALSE(document->isUndoRedoEnabled());
        view.clear();
    }
}

TEST(ToolWindowParts, HidingToTheTrayMinimisesWhereThereIsNoTray)
{
    QWidget window;
    window.show();
    // Forces the answer to 1 and later 0, so both ways are tested whatever desktop the test runs
    // on.
    setTrayAvailableForTesting(1);
    hideToTray(&window);
    EXPECT_TRUE(window.isHidden());
    window.show();
    setTrayAvailableForTesting(0);
    hideToTray(&window);
    // Qt counts a minimised window as visible, which tells it from the hidden one above.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    setTrayAvailableForTesting(-1);

    TrayParts tray = makeTray(&window, QIcon(), "FtpServer");
    EXPECT_EQ(tray.icon->toolTip(), "FtpServer");
    EXPECT_EQ(tray.icon->contextMenu(), tray.menu);
    EXPECT_EQ(tray.menu->actions(), (QList<QAction*>{tray.openWindow, tray.exit}));
}

TEST(ToolWindowParts, CloseQuestionAnswers)
{
    QWidget window;
    const CloseQuestionTexts texts{"FtpServer", "Are you sure you want to exit the program?", "Minimize", "Confirm",
                                   "Cancel"};
    // Besides the three buttons, Escape and closing the box must both count as Cancel, so that
    // dismissing the question never ends the program.
    struct Case {
        std::function<void(QMessageBox&)> answer;
        CloseChoice choice;
    } cases[] = {
        {tooltest::clickButton("Minimize"), CloseChoice::Minimize},
        {tooltest::clickButton("Confirm"), CloseChoice::Confirm},
        {tooltest::clickButton("Cancel"), CloseChoice::Cancel},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, CloseChoice::Cancel},
        {[](QMessageBox& box) { box.close(); }, CloseChoice::Cancel},
    };
    for (auto& c : cases) {
        auto seen = std::make_shared<tooltest::SeenBox>();
        // Armed before the question is asked, because that call returns only after the box is
        // closed. The answer runs from a timer inside the box's own event loop.
        tooltest::answerNextModal(seen, c.answer);
        EXPECT_EQ(askCloseQuestion(&window, QIcon(), texts), c.choice);
        QStringList buttons = seen->buttons.split('|');
        // The order of the buttons depends on the platform's style, so they are compared sorted.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "Confirm", "Minimize"}));
        EXPECT_EQ(seen->title, "FtpServer");
        EXPECT_EQ(seen->icon, QMessageBox::Information);
        EXPECT_EQ(seen->parent, &window);
    }
}

TEST(ToolWindowParts, SecondInstanceNoticeIsAWarningWithoutParent)
{
    auto seen = std::make_shared<tooltest::SeenBox>();
    tooltest::answerNextModal(seen, tooltest::clickButton("Confirm"));
    showSecondInstanceNotice(7, {}, QIcon(), "FtpServer", "Program has running!", "Confirm");
    // Needed for the parent check below: a SeenBox that was never filled has a null parent as
    // well.
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, "FtpServer");
    EXPECT_EQ(seen->text, "Program has running!");
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_EQ(seen->parent, nullptr);
}

} // namespace
