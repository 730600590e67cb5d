// The data-processing page end to end: the real page through the core's device manager and the camera API library
// to a virtual reader in this private network namespace, whose TCP server 1 sends its results to a client of the
// test. A format composed in the editor (a token box, a byte token of the ASCII table, a hexadecimal start insert)
// is what the client receives on every software trigger; a new edit changes the next message; deleting the format
// asks first and the reader drops it; sort rule, unread completion, empty results and the string filter show in the
// bytes; the other filters read back after a rebind.
//
// The reader runs on its own (no host acquires), idle until a software trigger starts a hold that one frame ends;
// its frames show its scenes in turn, so the n-th trigger reads the n-th scene's codes.

#include "DialogTestSupport.h"

#include "AsciiTableInterface.h"
#include "FormatEditInterface.h"
#include "FormatEditWidget.h"
#include "LxDataProcessWidget.h"
#include "SubDataFormatWidget.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kOutputPort = 3201;

// A TCP client of the test on the reader's output server.
class OutputClient {
public:
    explicit OutputClient(const std::string& ip, uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~OutputClient()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }
    // The next `length` bytes, or what came before 20 s passed.
    std::string read(std::size_t length)
    {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (got.size() < length && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = recv(m_fd, buffer, std::min(sizeof buffer, length - got.size()), 0);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int m_fd = -1;
};

class OutputsOverReader : public qeltest::CoreReaderTest {
protected:
    OutputsOverReader() : CoreReaderTest("dataprocess-outputs") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config;
        config.width = 320;
        config.height = 240;
        config.frameRate = 50;
        config.timeScale = 0.05;
        config.standalone = true;
        config.powerUp["InputTriggerMode"] = "Hold";
        config.powerUp["InputTriggerSource"] = "SoftwareTrigger";
        openReader(qeltest::coreReaderConfig(42, "DATAPROC42", config));
        if (setUpStopped())
            return;
        page = std::make_unique<LxDataProcessWidget>();
        page->resize(460, 900);
        page->show();
        page->setIDevice(device);
        formats = page->findChild<SubDataFormatWidget*>();
    }
    void TearDown() override
    {
        page.reset();
        CoreReaderTest::TearDown();
    }

    template <typename T> T* child(QWidget* parent, const char* name)
    {
        auto* widget = parent->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    FormatEditWidget* editor() { return page->formatEditInterface()->editor(); }
    // Opens format `number` with its row's Edit button; `body` edits inside the modal run and ends it.
    template <typename Body> void edit(const char* editButton, Body body)
    {
        dptest::whenShown(page->formatEditInterface(), body);
        child<QPushButton>(formats, editButton)->click();
    }
    void save() { child<QPushButton>(editor(), "pushButtonA")->click(); }
    void trigger() { ASSERT_EQ(dptest::manager()->executeCMD(device, QStringLiteral("InputSoftwareTrigger")), 0); }
    bool setEnum(const char* name, const char* entry)
    {
        return dptest::manager()->setParamEnum(device, QLatin1String(name), QLatin1String(entry)) == 0;
    }
    std::string feature(const char* name)
    {
        std::string value;
        reader->featureString(name, value);
        return value;
    }

    std::unique_ptr<LxDataProcessWidget> page;
    SubDataFormatWidget* formats = nullptr;
};

TEST_F(OutputsOverReader, AFormatComposedInTheEditorIsWhatTheChannelSends)
{
    if (setUpStopped())
        return;
    // A second format, sent by TCP server 1.
    formats->add_format_clicked();
    ASSERT_TRUE(child<QWidget>(formats, "widget_16")->isVisibleTo(formats));
    bool visible = false;
    ASSERT_EQ(dptest::manager()->getParamBool(device, QStringLiteral("EditFormat_02_Visible"), visible), 0);
    ASSERT_TRUE(visible);
    ASSERT_EQ(dptest::manager()->setParamInt(device, QStringLiteral("TcpServer1Port"), kOutputPort), 0);
    ASSERT_TRUE(setEnum("TcpServer1OutputFormat", "Format 2"));
    ASSERT_EQ(dptest::manager()->setParamBool(device, QStringLiteral("TcpServer1Enable"), true), 0);

    // The code's text from its box, a carriage return from the ASCII table, "ST" as a hexadecimal start insert.
    edit("pushButton_3", [&] {
        QTest::mouseClick(child<QCheckBox>(editor(), "checkBox"), Qt::LeftButton);
        AsciiTableInterface* table = editor()->asciiTable();
        dptest::whenShown(table, [&] {
            auto* cells = child<QTableWidget>(table, "tableWidget");
            QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {},
                               cells->visualItemRect(cells->item(13, 1)).center());
            QTest::mouseClick(dptest::titleCloseButton(*table), Qt::LeftButton);
        });
        child<QPushButton>(editor(), "pushButtonA_4")->click();
        EXPECT_EQ(child<QPlainTextEdit>(editor(), "plainTextEdit")->toPlainText(),
                  QStringLiteral("<Code*String><0X0D>"));
        child<QComboBox>(editor(), "comboBox")->setCurrentIndex(1);
        QTest::keyClicks(child<QLineEdit>(editor(), "lineEdit_2"), QStringLiteral("5354"));
        save();
    });
    EXPECT_EQ(feature("EditFormat_02_Content"), "<Code*String><0X0D>");
    EXPECT_EQ(child<QPlainTextEdit>(formats, "plainTextEdit_2")->toPlainText(), QStringLiteral("<Code*String><0X0D>"));

    OutputClient client(reader->ip(), kOutputPort);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->channelStats().connections == 1; }, 20s));
    trigger();
    const std::string first = "STVYK-QR-0001\r,DM001000\r,C128-00042\r";
    EXPECT_EQ(client.read(first.size()), first);

    // A new edit changes the next message.
    edit("pushButton_3", [&] {
        auto* text = child<QPlainTextEdit>(editor(), "plainTextEdit");
        EXPECT_EQ(text->toPlainText(), QStringLiteral("<Code*String><0X0D>"));
        text->setPlainText(QStringLiteral("[<Code*String>]"));
        save();
    });
    trigger();
    const std::string second = "ST[VYK-QR-0002],[DM001001]";
    EXPECT_EQ(client.read(second.size()), second);

    // The format has a user: deleting it asks first, then the reader drops it.
    auto question = dptest::answerNextBox();
    child<QPushButton>(formats, "pushButton_4")->click();
    ASSERT_TRUE(question->shown);
    EXPECT_TRUE(question->text.contains(QStringLiteral("TCP Server 1")));
    ASSERT_EQ(dptest::manager()->getParamBool(device, QStringLiteral("EditFormat_02_Visible"), visible), 0);
    EXPECT_FALSE(visible);
    EXPECT_FALSE(child<QWidget>(formats, "widget_16")->isVisibleTo(formats));
    // The channel back on format 1, as the communication page does on the event.
    ASSERT_TRUE(setEnum("TcpServer1OutputFormat", "Format 1"));

    // Format 1: the code's text, CR at the end, empty results sent; codes sorted by their text, ascending.
    edit("pushButton", [&] {
        child<QPlainTextEdit>(editor(), "plainTextEdit")->setPlainText(QStringLiteral("<Code*String>"));
        child<LxViewer::LxToggleSwitch>(editor(), "widget_13")->setIsToggled(true);
        child<LxViewer::LxToggleSwitch>(editor(), "widget_15")->setIsToggled(true);
        save();
    });
    child<QComboBox>(page.get(), "sortRuleComboBox")->setCurrentIndex(6);
    auto* completion = child<QLineEdit>(page.get(), "completionContentLineEdit");
    completion->selectAll();
    QTest::keyClick(completion, Qt::Key_Delete);
    trigger(); // the third scene: a Data Matrix, then a Code 128
    const std::string third = "C128-00044,DM001002\r";
    EXPECT_EQ(client.read(third.size()), third);
    trigger(); // the fourth scene holds no code: only the end of the empty result
    EXPECT_EQ(client.read(1), "\r");

    // "Only number" drops the reader's codes, which all hold letters; the completion text stands for them.
    QTest::keyClicks(completion, QStringLiteral("NONE"));
    page->findChild<LxViewer::LxBlockWidget*>(QStringLiteral("frame"))->setExpanded(true);
    child<QCheckBox>(page.get(), "onlyNumberCheckBox")->click();
    trigger();
    const std::string fifth = "NONE\r";
    EXPECT_EQ(client.read(fifth.size()), fifth);
}

TEST_F(OutputsOverReader, TheOtherFiltersReadBackAfterARebind)
{
    if (setUpStopped())
        return;
    const auto typeInto = [](QSpinBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    typeInto(child<QSpinBox>(page.get(), "thresholdCountSpinBox"), QStringLiteral("7"));
    child<LxViewer::LxToggleSwitch>(page.get(), "thresholdEnableSwitch")->setIsToggled(true);
    typeInto(child<QSpinBox>(page.get(), "historyCountSpinBox"), QStringLiteral("12"));
    child<QCheckBox>(page.get(), "singleFrameCheckBox")->click();
    child<QComboBox>(page.get(), "orientationComboBox")->setCurrentIndex(1);
    typeInto(child<QSpinBox>(page.get(), "orientationOffsetSpinBox"), QStringLiteral("25"));
    QTest::keyClicks(child<QLineEdit>(page.get(), "containLineEdit"), QStringLiteral("-00"));
    child<LxViewer::LxToggleSwitch>(page.get(), "caseSensitiveSwitch")->setIsToggled(true);
    child<LxViewer::LxToggleSwitch>(page.get(), "instantOutputSwitch")->setIsToggled(true);

    // A fresh page on the same reader shows what the reader holds now.
    page = std::make_unique<LxDataProcessWidget>();
    page->setIDevice(device);
    EXPECT_EQ(child<QSpinBox>(page.get(), "thresholdCountSpinBox")->value(), 7);
    EXPECT_TRUE(child<LxViewer::LxToggleSwitch>(page.get(), "thresholdEnableSwitch")->getIsToggled());
    EXPECT_EQ(child<QSpinBox>(page.get(), "historyCountSpinBox")->value(), 12);
    EXPECT_TRUE(child<QCheckBox>(page.get(), "singleFrameCheckBox")->isChecked());
    EXPECT_EQ(child<QComboBox>(page.get(), "orientationComboBox")->currentIndex(), 1);
    EXPECT_EQ(child<QSpinBox>(page.get(), "orientationOffsetSpinBox")->value(), 25);
    EXPECT_EQ(child<QLineEdit>(page.get(), "containLineEdit")->text(), QStringLiteral("-00"));
    EXPECT_TRUE(child<LxViewer::LxToggleSwitch>(page.get(), "caseSensitiveSwitch")->getIsToggled());
    EXPECT_TRUE(child<LxViewer::LxToggleSwitch>(page.get(), "instantOutputSwitch")->getIsToggled());
    int64_t value = 0;
    ASSERT_TRUE(reader->featureInt("FilterThresholdCount", value));
    EXPECT_EQ(value, 7);
}

} // namespace
