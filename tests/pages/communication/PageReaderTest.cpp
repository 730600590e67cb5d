// The whole communication page end to end: a virtual reader in this private network namespace, reached through the
// camera API library and the core. "TCP Server" switched on shows its section and a socat client at the typed port
// gets results; grabbing locks the panel and the sections' contents, stopping unlocks them; CSV export switched on
// with five fields sends the collector its csvInfo and rows of exactly those fields; the FTP connection test against
// pyftpdlib with the right and a wrong password and without a server, the window painting meanwhile; uploads named
// by a rule made in the rule dialog.
#include "CommPageTestSupport.h"

#include "CSVOutputOptionWdg.h"
#include "CSVSubWdg.h"
#include "CommunicationMethodSwitchWdgImpl.h"
#include "FtpNameRule.h"
#include "FtpSubWdg.h"
#include "LxCommunicationConfigWdgImpl.h"

#include "ChannelFixture.h"
#include "GuiTestSupport.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/CsvCollector.h>
#include <qeltest/TempDir.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

using namespace commpage;
using commtest::editorOf;
using rowstest::typeInto;
using simtest::Socat;
namespace fs = std::filesystem;

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a channel coming up on a loaded machine
// The socat client connects to this address, so it has to be the one the virtual reader opened in
// SetUp answers at.
constexpr const char* kReaderIp = "127.0.0.43";

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Searches the whole widget tree below the page, hidden rows included, so a caller that needs the
// row on screen checks isVisible itself. Null means no such row exists yet: the TCP test polls for
// that, the other callers use the result at once.
ParamPageWidgetItem* rowOf(QWidget* page, const char* feature)
{
    for (ParamPageWidgetItem* row : page->findChildren<ParamPageWidgetItem*>())
        if (row->featureName() == QLatin1String(feature))
            return row;
    return nullptr;
}

// Call this before the call that opens the dialog. A modal dialog keeps its opener waiting in a
// nested event loop, and the zero timer fires there. The action has to close the dialog, or the
// opener does not return; if no dialog turns up, the check leaves the lambda and the action is not
// run.
void runOnNextDialog(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        act(QApplication::activeModalWidget());
    });
}

// Counts finished lines: "a\nb" gives 1, so a result that is still arriving is not taken for a
// whole one.
size_t countLines(const std::string& text)
{
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// pyftpdlib serving one folder to one login.
class FtpServer {
public:
    // The process starts with the object, but it may not be listening when the constructor
    // returns, so waitReady comes first. The -w option gives the login write access, without which
    // uploads would be refused. The port is fixed, so two of these cannot serve at the same time.
    FtpServer(const fs::path& root, const std::string& password)
        : m_process({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "2121", "-w", "-d", root.string(),
                     "-u", "line3", "-P", password})
    {
    }
    // Watches the process output for pyftpdlib's start-up line. After 20 seconds without it the
    // result is false, and the caller prints log() to show why.
    bool waitReady() { return m_process.waitForOutput("starting FTP server", std::chrono::seconds(20)); }
    std::string log() { return m_process.output(); }

private:
    qeltest::ChildProcess m_process;
};

class CommPageOverReader : public qeltest::CoreReaderTest {
protected:
    CommPageOverReader() : CoreReaderTest("commpage-page-reader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        // A fatal assertion in the base class leaves that function but not this one. Without this
        // check, and the same one after openReader, the page would be built on a device that did
        // not open.
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(43, "COMMPAGE43");
        config.width = 320;
        config.height = 240;
        config.frameRate = 10;
        // The reader's own times as they are: its FTP test answers late, as a real one does.
        config.powerUp["EditFormat_01_Content"] = "<ImageSN>";
        // The format content holds no newline of its own, while the TCP test counts results by
        // their newlines, so each result has to end in one.
        config.powerUp["EditInsert_01_EndLineFeed"] = "1";
        openReader(config);
        if (setUpStopped())
            return;
        page = std::make_unique<LxCommunicationConfigWdg>(nullptr);
        page->setLxDevice(device);
        page->resize(700, 1400);
        ASSERT_TRUE(lxtest::showAndWait(*page));
        // A plain pointer obtained from the page and not owned here; it must not be used once
        // TearDown has reset the page.
        impl = page->impl();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave the reader grabbing, and a SetUp that
        // stopped early can leave no device at all. The grab ends first, then the page goes while
        // its device is still open, and the base class closes up last.
        if (device && manager()->isGrabbing(device))
            manager()->stopGrab(device);
        page.reset();
        CoreReaderTest::TearDown();
    }
    QWidget* contents(Section section) const { return impl->container(section); }
    void switchOn(int id)
    {
        // A real click takes the same way as the user's. It also toggles, so a box that is already
        // checked is left alone, or this would switch the method off.
        QCheckBox* box = impl->switchPanel()->box(id);
        if (!box->isChecked())
            box->click();
    }
    bool boolFeature(const char* name) const
    {
        // Asks the virtual reader itself and not the page, so a true value shows that the page's
        // write arrived.
        int64_t value = -1;
        EXPECT_TRUE(reader->featureInt(name, value)) << name;
        return value != 0;
    }

    std::unique_ptr<LxCommunicationConfigWdg> page;
    LxCommunicationConfigWdgImpl* impl = nullptr;
};

} // namespace

TEST_F(CommPageOverReader, TcpServerSwitchedOnServesAndGrabbingLocksThePage)
{
    LxViewer::LxBlockWidget* servers = impl->sectionWidget(Section::TcpServer);
    EXPECT_FALSE(servers->isVisible());
    switchOn(1);
    EXPECT_TRUE(boolFeature("TcpServer1Enable"));
    // The row may not exist at first, so each round looks it up again and tests for null before
    // asking whether it is visible.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rowOf(contents(Section::TcpServer), "TcpServer1Port") &&
                   rowOf(contents(Section::TcpServer), "TcpServer1Port")->isVisible();
        },
        kWait));
    typeInto(rowOf(contents(Section::TcpServer), "TcpServer1Port"), "3301");
    EXPECT_EQ(readInt("TcpServer1Port"), 3301);

    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_Latest), 0);
    // The page learns of the grab through the event loop, so the wait has to keep events running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return impl->isLocked(); }, kWait));
    EXPECT_FALSE(impl->switchPanel()->isEnabled());
    for (const SectionInfo& info : sections())
        EXPECT_FALSE(impl->container(info.section)->isEnabled()) << info.title;
    EXPECT_FALSE(rowOf(contents(Section::TcpServer), "TcpServer1Port")->editorWidget()->isEnabled())
        << "the reader's features are read-only while it grabs";
    {
        // The inner block ends the client before the grab is stopped. Three lines show that
        // results keep coming and not just that the connection opened.
        Socat client({"-", std::string("TCP:") + kReaderIp + ":3301"});
        EXPECT_TRUE(
            qeltest::waitUntil([&] { return countLines(client.output()) >= 3; }, std::chrono::milliseconds(kWait)))
            << client.output();
    }
    ASSERT_EQ(manager()->stopGrab(device), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !impl->isLocked(); }, kWait));
    EXPECT_TRUE(impl->switchPanel()->isEnabled());
    EXPECT_TRUE(impl->container(Section::TcpServer)->isEnabled());
    // A Qt widget counts as enabled when it and all its parents are, so this needs both the
    // container unlocked and the row's own editor writable again.
    EXPECT_TRUE(rowOf(contents(Section::TcpServer), "TcpServer1Port")->editorWidget()->isEnabled());
}

TEST_F(CommPageOverReader, CsvExportSendsExactlyTheChosenFields)
{
    // The collector listens before the export is switched on, because csvInfo is expected as the
    // very first element. The test types the server's address but no port, so 1355 has to be the
    // port the reader already holds.
    qeltest::CsvCollector collector("127.0.0.1", 1355);
    ASSERT_TRUE(collector.listening());
    auto* csv = qobject_cast<CSVSubWdg*>(impl->findChild<CSVSubWdg*>());
    ASSERT_NE(csv, nullptr);
    typeInto(csv->serverIpItem(), "127.0.0.1");
    const QStringList chosen = {"CodeStringEnable", "CodeTypeEnable", "PPMEnable", "TriggerCountEnable",
                                "CodeScoreEnable"};
    runOnNextDialog([&](QWidget* dialog) {
        auto* options = qobject_cast<CSVOutputOptionWdg*>(dialog);
        ASSERT_NE(options, nullptr);
        options->selectAllBox()->click(); // whatever the reader had: all, then none
        // If the reader had every field chosen, the first click has cleared them and this is
        // skipped; if the click chose them all, a second one clears them. Either way the clicks
        // below start from empty boxes and can only add.
        if (options->selectAllBox()->checkState() == Qt::Checked)
            options->selectAllBox()->click();
        for (const QString& feature : chosen)
            options->boxOf(feature)->click();
        options->saveButton()->click();
    });
    // Returns once the queued action has pressed Save, which is also why that action may hold the
    // local list by reference.
    csv->onOptionButtonClicked();
    auto* enable = rowOf(csv, "CSVEnable")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>();
    ASSERT_NE(enable, nullptr);
    enable->setIsToggled(true); // as a click does
    EXPECT_TRUE(boolFeature("CSVEnable"));

    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_Latest), 0);
    ASSERT_TRUE(collector.waitForElements(3, std::chrono::milliseconds(kWait)));
    // The names on the wire differ from the feature names: TriggerCountEnable arrives as
    // TriggerNumber and CodeScoreEnable as DecodingScore. The comparison covers their order too.
    const std::vector<std::string> keys = {"CodeString", "CodeType", "PPM", "TriggerNumber", "DecodingScore"};
    const std::vector<qeltest::CsvCollector::Element> elements = collector.elements();
    ASSERT_EQ(elements.front().name, "csvInfo");
    EXPECT_EQ(elements.front().keys, keys);
    // Element 0 is the csvInfo checked above, so rows start at 1; each must carry one text per
    // key.
    for (std::size_t i = 1; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].name, "csvData");
        EXPECT_EQ(elements[i].keys, keys);
        EXPECT_EQ(elements[i].texts.size(), keys.size());
    }
}

TEST_F(CommPageOverReader, FtpConnectionTestAndUploadsNamedByTheRule)
{
    qeltest::TempDir root("ftp-root");
    // Held by pointer so that the server can be taken away in mid-test and started again later.
    auto server = std::make_unique<FtpServer>(root.path(), "right");
    ASSERT_TRUE(server->waitReady()) << server->log();
    switchOn(4);
    auto* ftp = impl->findChild<FtpSubWdg*>();
    ASSERT_NE(ftp, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ftp->isVisible(); }, kWait));
    typeInto(ftp->serverIpItem(), "127.0.0.1");
    typeInto(rowOf(ftp, "FtpServerPort"), "2121");
    typeInto(rowOf(ftp, "FtpUserName"), "line3");
    QSignalSpy answers(ftp, &FtpSubWdg::connectionTestShown);
    // Types the password over the old one, commits it with Return and runs one test; null keeps
    // the password the reader has. The button must be disabled straight after the click, and the
    // spy waits for a signal still to come, so the answer has to arrive through the event loop.
    const auto test = [&](const char* password) {
        if (password) {
            ftp->passwordEdit()->setFocus();
            ftp->passwordEdit()->selectAll();
            QTest::keyClicks(ftp->passwordEdit(), password);
            QTest::keyClick(ftp->passwordEdit(), Qt::Key_Return);
        }
        ftp->testButton()->click();
        EXPECT_FALSE(ftp->testButton()->isEnabled());
        EXPECT_TRUE(answers.wait(kWait));
        return ftp->testResultLabel()->text();
    };
    EXPECT_EQ(test("right"), "Normal");
    EXPECT_EQ(test("wrong"), "Exception");
    // The new password did reach the reader, so the "Exception" above comes from a login tried
    // with it and not from a write that failed.
    std::string stored;
    ASSERT_TRUE(reader->featureString("FtpPassword", stored));
    EXPECT_EQ(stored, "wrong");
    server.reset();
    EXPECT_EQ(test(nullptr), "Exception") << "no server";

    // A server that takes the reader's connection and never greets holds the test for as long as it likes: the
    // window goes on painting meanwhile, and the answer comes once the server lets go.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 2121)) << silent.errorString().toStdString();
    int paints = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&] {
        ftp->repaint();
        ++paints;
    });
    painter.start(20);
    ftp->testButton()->click();
    EXPECT_FALSE(ftp->testButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), kWait);
    // Counted from the moment the reader is connected, so paints made earlier do not help: with 5
    // by then, the wait goes on until 8.
    const int paintsAtConnect = paints;
    QTRY_VERIFY_WITH_TIMEOUT(paints >= paintsAtConnect + 3, kWait);
    // Three answers came from the earlier runs: right password, wrong password, no server. A
    // fourth here would mean the test ended while the connection was still held.
    EXPECT_EQ(answers.count(), 3) << "answered before the server said anything";
    EXPECT_FALSE(ftp->testButton()->isEnabled());
    painter.stop();
    // Deleting the socket drops the connection, which lets the reader's test end. Closing the
    // listener then frees the port for the next FtpServer.
    delete silent.nextPendingConnection();
    silent.close();
    EXPECT_TRUE(answers.wait(kWait));
    EXPECT_EQ(ftp->testResultLabel()->text(), "Exception");
    EXPECT_TRUE(ftp->testButton()->isEnabled());

    // A rule made in the dialog names the uploads.
    server = std::make_unique<FtpServer>(root.path(), "right");
    ASSERT_TRUE(server->waitReady()) << server->log();
    // The reader still holds "wrong" from the earlier run, and uploads need a login that works.
    ftp->passwordEdit()->setFocus();
    ftp->passwordEdit()->selectAll();
    QTest::keyClicks(ftp->passwordEdit(), "right");
    QTest::keyClick(ftp->passwordEdit(), Qt::Key_Return);
    runOnNextDialog([](QWidget* dialog) {
        auto* rule = qobject_cast<FtpNameRule*>(dialog);
        ASSERT_NE(rule, nullptr);
        rule->ruleEdit()->setPlainText("LINE3");
        // setPlainText leaves the cursor at the start, and a token goes in at the cursor, so
        // without this the tokens would stand before LINE3.
        rule->ruleEdit()->moveCursor(QTextCursor::End);
        // Boxes still checked are clicked off, so that the two clicks below give LINE3, then
        // LINE3_<triggerCount>, then the full rule.
        for (int token : {0, 1, 2, 3, 4, 5, 6, 7, 8})
            if (rule->tokenBox(token)->isChecked())
                rule->tokenBox(token)->click();
        rule->tokenBox(2)->click(); // "_<triggerCount>"
        rule->tokenBox(6)->click(); // "_<DetectionResult>"
        rule->saveButton()->click();
    });
    ftp->onImageNameFormatButtonClicked();
    ASSERT_TRUE(reader->featureString("FtpImageNameRule", stored));
    EXPECT_EQ(stored, "LINE3_<triggerCount>_<DetectionResult>");
    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_Latest), 0);
    std::vector<std::string> names;
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            // Each round lists the folder afresh, so a file seen twice is not entered twice. The
            // search goes into subfolders and skips the folders themselves.
            names.clear();
            for (const auto& entry : fs::recursive_directory_iterator(root.path()))
                if (entry.is_regular_file())
                    names.push_back(entry.path().filename().string());
            return !names.empty();
        },
        std::chrono::milliseconds(kWait)))
        << server->log();
    // The whole name must match, extension included: LINE3_12_OK.jpg passes, while a token left
    // unreplaced fails on its angle brackets.
    static const std::regex named("LINE3_[0-9]+_(OK|NG)\\.[a-z]+");
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, named)) << name;
}
