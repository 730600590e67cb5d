// The "Output config" block over an in-memory reader, offscreen: reloads that write nothing but the reset of a
// completion mode the decode-count settings no longer allow, the rows' access modes, the reader's entry names behind
// translated texts, the three events it listens for (its own reader, another, none), refused writes put back, and
// events posted after the block is gone.

#include "DataProcessTestSupport.h"

#include "LxLabel.h"
#include "SubOutputWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>

#include <QLineEdit>
#include <QTranslator>

namespace {

using dptest::post;

const QString kIntMode = QStringLiteral("EditUnreadCompletionIntMode");

class OutputBlock : public dptest::ReaderTest {
protected:
    template <typename T> T* child(const char* name)
    {
        auto* widget = block->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void SetUp() override
    {
        ReaderTest::SetUp();
        block = std::make_unique<SubOutputWidget>();
        block->show();
    }
    void TearDown() override
    {
        block.reset();
        ReaderTest::TearDown();
    }
    std::unique_ptr<SubOutputWidget> block;
};

TEST_F(OutputBlock, AReloadWritesNothingButAModeTheDecodeCountNoLongerAllows)
{
    struct Case {
        int mode;
        bool stop, fixed;
        const char* failing; // a read that fails, or null
        bool reset;
    };
    const Case cases[] = {
        {0, false, false, nullptr, false},
        {1, false, false, nullptr, false},
        {2, false, false, nullptr, true},
        {2, true, false, nullptr, false},
        {3, true, false, nullptr, true},
        {3, true, true, nullptr, false},
        {3, false, false, "EnableFixedDecodeCount", false},
        {2, false, false, "EditUnreadCompletionIntMode", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " stop " << c.stop << " fixed " << c.fixed);
        reader->setValue(kIntMode, c.mode);
        reader->setValue(QStringLiteral("EnableDecodeCountStopConfig"), c.stop);
        reader->setValue(QStringLiteral("EnableFixedDecodeCount"), c.fixed);
        reader->clearFailures();
        if (c.failing)
            reader->failReads(QLatin1String(c.failing), qeltest::ReaderCode::NotReadable);
        reader->clearLog();
        block->setIDevice(device);
        EXPECT_EQ(reader->writes(), c.reset ? QStringList(kIntMode + QStringLiteral("=0")) : QStringList());
        // A mode below 2 never asks the decode-count settings.
        if (c.mode < 2) {
            EXPECT_TRUE(callsOn(QStringLiteral("EnableDecodeCountStopConfig")).isEmpty());
        }
    }
}

TEST_F(OutputBlock, RowsFollowTheAccessModesOfTheirFeatures)
{
    // One-by-one output stays on and readable, so that the period row is judged by its own mode.
    reader->setValue(QStringLiteral("EditOnebyoneSendEnable"), true);
    const char* const rows[][3] = {
        {"EditSortRule", "sortRuleRow", "sortRuleComboBox"},
        {"EditUnreadCompletionMode", "completionModeRow", "completionModeComboBox"},
        {"EditUnreadCompletionContent", "completionContentRow", "completionContentLineEdit"},
        {"EditInstantOutputEnable", "instantOutputRow", "instantOutputSwitch"},
        {"EditOnebyoneSendPeriod", "periodRow", "periodSpinBox"},
    };
    // 0 NI, 1 NA, 2 WO, 3 RO, 4 RW, 5 undefined, 6 cycle detected.
    for (int mode = 0; mode <= 6; ++mode) {
        for (const auto& row : rows)
            reader->setAccess(QLatin1String(row[0]), QelCamNodeAccessMode(mode));
        block->setIDevice(device);
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row[0] << " mode " << mode);
            EXPECT_EQ(child<QWidget>(row[1])->isVisible(), mode > 1);
            if (mode > 1) {
                EXPECT_EQ(child<QWidget>(row[2])->isEnabled(), mode == 2 || mode == 4);
            }
        }
    }
    for (const auto& row : rows)
        reader->setAccess(QLatin1String(row[0]), QelCam_NodeAccessMode_RW);
    // A read-only one-by-one switch: its row shown but locked, the period row still there.
    reader->setAccess(QStringLiteral("EditOnebyoneSendEnable"), QelCam_NodeAccessMode_RO);
    block->setIDevice(device);
    EXPECT_TRUE(child<QWidget>("oneByOneRow")->isVisible());
    EXPECT_FALSE(child<QWidget>("oneByOneSwitch")->isEnabled());
    EXPECT_TRUE(child<QWidget>("periodRow")->isVisible());
    // Without one-by-one output the period row stays hidden, whatever its mode.
    reader->setAccess(QStringLiteral("EditOnebyoneSendEnable"), QelCam_NodeAccessMode_RW);
    reader->setValue(QStringLiteral("EditOnebyoneSendEnable"), false);
    block->setIDevice(device);
    EXPECT_FALSE(child<QWidget>("periodRow")->isVisible());
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(OutputBlock, EditsWriteTheirFeaturesAndRefusalsShowWhatTheReaderHolds)
{
    qeltest::FeatureSpec period = reader->feature(QStringLiteral("EditOnebyoneSendPeriod"));
    period.intMin = 1;
    period.intMax = 60000;
    period.intValue = 50000;
    reader->addFeature(period);
    block->setIDevice(device);
    auto* spin = child<QSpinBox>("periodSpinBox");
    EXPECT_EQ(spin->maximum(), 60000);
    EXPECT_EQ(spin->value(), 50000);
    EXPECT_EQ(child<QLineEdit>("completionContentLineEdit")->text(), QStringLiteral("failed"));
    EXPECT_TRUE(reader->writes().isEmpty());

    reader->clearLog();
    auto* content = child<QLineEdit>("completionContentLineEdit");
    content->selectAll();
    QTest::keyClicks(content, QStringLiteral("NG!"));
    QTest::keyClick(content, Qt::Key_Backspace);
    child<QComboBox>("sortRuleComboBox")->setCurrentIndex(3);
    child<QComboBox>("completionModeComboBox")->setCurrentIndex(1);
    QTest::mouseClick(child<QWidget>("oneByOneSwitch"), Qt::LeftButton);
    EXPECT_EQ(reader->writes(),
              QStringList(
                  {QStringLiteral("EditUnreadCompletionContent=N"), QStringLiteral("EditUnreadCompletionContent=NG"),
                   QStringLiteral("EditUnreadCompletionContent=NG!"), QStringLiteral("EditUnreadCompletionContent=NG"),
                   QStringLiteral("EditSortRule=3"), QStringLiteral("EditUnreadCompletionMode=ROI unread completion"),
                   QStringLiteral("EditOnebyoneSendEnable=1")}));
    EXPECT_TRUE(child<QWidget>("periodRow")->isVisible());

    // Refused: the switch and the period show what the reader still holds; the refusals are logged.
    dptest::LogSpy log;
    reader->failWrites(QStringLiteral("EditOnebyoneSendEnable"), qeltest::ReaderCode::NotWritable);
    reader->failWrites(QStringLiteral("EditOnebyoneSendPeriod"), qeltest::ReaderCode::ValueRefused);
    QTest::mouseClick(child<QWidget>("oneByOneSwitch"), Qt::LeftButton);
    EXPECT_TRUE(child<LxViewer::LxToggleSwitch>("oneByOneSwitch")->getIsToggled());
    EXPECT_TRUE(child<QWidget>("periodRow")->isVisible());
    spin->setValue(200);
    EXPECT_EQ(spin->value(), 50000);
    EXPECT_EQ(log.messages().size(), 2);
}

TEST_F(OutputBlock, CompletionEntriesAreTheReadersNamesBehindTranslatedTexts)
{
    QTranslator translator;
    const QString file = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm");
    ASSERT_TRUE(translator.load(file)) << file.toStdString();
    // Before any reader: no list of names, and a choice writes nothing.
    child<QComboBox>("completionModeComboBox")->setCurrentIndex(2);
    EXPECT_TRUE(reader->writes().isEmpty());

    reader->setValue(QStringLiteral("EditUnreadCompletionMode"), QStringLiteral("DecodeCount completion"));
    reader->setValue(QStringLiteral("EditSortRule"), 5);
    block->setIDevice(device);
    QApplication::installTranslator(&translator);
    block->languageChangeSlot();
    auto* mode = child<QComboBox>("completionModeComboBox");
    EXPECT_EQ(mode->count(), 4);
    EXPECT_EQ(mode->currentIndex(), 2);
    EXPECT_NE(mode->currentText(), QStringLiteral("DecodeCount completion"));
    EXPECT_EQ(child<QComboBox>("sortRuleComboBox")->currentIndex(), 5);
    EXPECT_NE(child<LxLabel>("sortRuleLabel")->fullText(), QStringLiteral("Sort rule"));
    EXPECT_TRUE(reader->writes().isEmpty());
    mode->setCurrentIndex(3);
    QApplication::removeTranslator(&translator);
    EXPECT_EQ(reader->writes(), QStringList(QStringLiteral("EditUnreadCompletionMode=DecodeCount NG completion")));
}

// The content row's caption may be wider than the others' 160 pixels: it shows its text whole, in English and in
// Chinese, and never narrower than the rest.
TEST_F(OutputBlock, TheCompletionContentCaptionShowsWhole)
{
    auto* content = child<LxLabel>("completionContentLabel");
    EXPECT_EQ(content->text(), content->fullText());
    EXPECT_GE(content->width(), 160);
    QTranslator translator;
    const QString file = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm");
    ASSERT_TRUE(translator.load(file)) << file.toStdString();
    QApplication::installTranslator(&translator);
    block->languageChangeSlot();
    EXPECT_NE(content->fullText(), QStringLiteral("Unread completion content"));
    EXPECT_EQ(content->text(), content->fullText());
    EXPECT_GE(content->width(), 160);
    QApplication::removeTranslator(&translator);
}

TEST_F(OutputBlock, TheThreeEventsRefreshTheCompletionModeOfItsOwnReaderOnly)
{
    block->setIDevice(device);
    reader->setValue(kIntMode, 2); // no decode-count stop: the refresh puts it back
    for (const char* event : {"DeviceParamChanged", "TriggerStopConditionEvent", "TriggerStopDecodeCountEnable"}) {
        SCOPED_TRACE(event);
        reader->clearLog();
        post(QLatin1String(event), reinterpret_cast<Device*>(0x1)); // another reader
        post(QLatin1String(event), nullptr);                        // no reader named
        EXPECT_TRUE(reader->calls().isEmpty());
        post(QLatin1String(event), device);
        EXPECT_EQ(reader->writes(), QStringList(kIntMode + QStringLiteral("=0")));
        // Only the completion mode is read again.
        EXPECT_TRUE(callsOn(QStringLiteral("EditSortRule")).isEmpty());
        EXPECT_TRUE(callsOn(QStringLiteral("EditOnebyoneSendPeriod")).isEmpty());
        reader->setValue(kIntMode, 2);
    }
}

TEST_F(OutputBlock, EventsPostedAfterTheBlockIsGoneReachNothing)
{
    qeltest::BusListener other(QStringLiteral("DeviceParamChanged"));
    block->setIDevice(device);
    block.reset();
    reader->setValue(kIntMode, 2);
    reader->clearLog();
    post(QStringLiteral("DeviceParamChanged"), device);
    post(QStringLiteral("TriggerStopConditionEvent"), device);
    post(QStringLiteral("TriggerStopDecodeCountEnable"), device);
    EXPECT_TRUE(reader->calls().isEmpty());
    EXPECT_EQ(other.payloads.size(), 1);
}

} // namespace
