// The code-quality page end to end: a virtual reader in this private network namespace, opened through the core's
// device manager and the camera API library. On a fresh reader a chosen standard is at its defaults, and its grade
// block comes in the next records; "Not Enable" takes it out again. Grabbing, started and stopped on a worker thread
// as the main program does, locks the grading modes: the page disables its combos and panels, and frees them after.
#include "LxCodeQualityInterface/LxCodeQualityInterface.h"

#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/MessageBoxAnswer.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QtTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a grab start on a loaded machine

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Code-type ids of the reader's scene.
constexpr uint64_t kCode128 = 1, kDataMatrix = 26, kQrCode = 27;

// The grade blocks of the codes read, as the core delivers them with the frames, taken on the core's thread.
class RecordLog {
public:
    explicit RecordLog(Device* device)
    {
        m_connection = QObject::connect(
            manager(), &LxViewer::IDeviceManager::imageUpdateExxx, manager(),
            [this, device](IDevice from, QSharedPointer<QelImage>, GeneralDisplayInfo, QList<DecodeDisplayInfo> codes) {
                if (from != device)
                    return;
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const DecodeDisplayInfo& code : codes)
                    m_codes.push_back(code);
            },
            Qt::DirectConnection);
    }
    ~RecordLog() { QObject::disconnect(m_connection); }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_codes.clear();
    }
    // Waits for a record of each of the three symbologies; the last of each.
    bool waitForAll(DecodeDisplayInfo& oneD, DecodeDisplayInfo& qr, DecodeDisplayInfo& dm)
    {
        return QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(m_mutex);
                int seen = 0;
                for (const DecodeDisplayInfo& code : m_codes) {
                    DecodeDisplayInfo* slot = code.codeType == kCode128      ? &oneD
                                              : code.codeType == kQrCode     ? &qr
                                              : code.codeType == kDataMatrix ? &dm
                                                                             : nullptr;
                    if (slot) {
                        *slot = code;
                        seen |= slot == &oneD ? 1 : slot == &qr ? 2 : 4;
                    }
                }
                return seen == 7;
            },
            kWait);
    }

private:
    QMetaObject::Connection m_connection;
    std::mutex m_mutex;
    std::vector<DecodeDisplayInfo> m_codes;
};

// Whether the standard graded the code: byte 0 of its block is 0xFF when it did not.
bool graded(const char* block)
{
    return static_cast<uint8_t>(block[0]) != 0xFF;
}

class CodeQualityOverReader : public qeltest::CoreReaderTest {
protected:
    CodeQualityOverReader() : CoreReaderTest("codequality-reader") {}

    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(61, "CQ61");
        config.width = 640;
        config.height = 480;
        config.frameRate = 20;
        openReader(config);
        if (setUpStopped())
            return;
        page = std::make_unique<LxCodeQualityInterface>();
        page->resize(600, 900);
        page->show();
        page->setIDevice(device);
    }
    void TearDown() override
    {
        if (device && manager()->isGrabbing(device))
            manager()->stopGrab(device);
        page.reset();
        CoreReaderTest::TearDown();
    }

    QComboBox* combo(const char* name) const { return page->findChild<QComboBox*>(QLatin1String(name)); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }
    // The main program starts and stops grabbing on worker threads; the page hears of it queued.
    void grab(bool on)
    {
        long result = -1;
        std::thread([&] {
            result = on ? manager()->startGrab(device, QelCam_GrabStrategy_OneByOne) : manager()->stopGrab(device);
        }).join();
        ASSERT_EQ(result, 0) << (on ? "start" : "stop");
    }
    bool combosEnabled(bool enabled) const
    {
        for (const char* name : {"comboBox", "comboBox_2", "comboBox_3"})
            if (combo(name)->isEnabled() != enabled)
                return false;
        for (const char* panel : {"widget_2", "widget_5", "widget_10", "widget_8", "widget_16"})
            if (page->findChild<QWidget*>(QLatin1String(panel))->isEnabled() != enabled)
                return false;
        return true;
    }
    int feature(const char* name) { return readInt(name); }

    std::unique_ptr<LxCodeQualityInterface> page;
};

} // namespace

TEST_F(CodeQualityOverReader, AChosenStandardGradesTheNextCodesUntilItIsSwitchedOff)
{
    if (setUpStopped())
        return;
    ASSERT_TRUE(combosEnabled(true));
    combo("comboBox")->setCurrentIndex(1);   // ISO/IEC 15416
    combo("comboBox_2")->setCurrentIndex(1); // ISO/IEC 15415 for QR and Micro QR
    combo("comboBox_3")->setCurrentIndex(4); // ISO/IEC 16022
    EXPECT_EQ(feature("BarcodeQualityEnableMode"), 1);
    EXPECT_EQ(feature("QRcodeQualityEnableMode"), 1);
    EXPECT_EQ(feature("DMcodeQualityEnableMode"), 4);
    // A fresh reader holds every default: the QR and Data Matrix pages say so at once.
    for (const char* restore : {"pushButton_11", "pushButton_56"}) {
        EXPECT_EQ(button(restore)->text(), QStringLiteral("Already set default")) << restore;
        EXPECT_FALSE(button(restore)->isEnabled()) << restore;
    }

    RecordLog records(device);
    grab(true);
    // The grab start reloads the page: the reader locks its grading modes while it grabs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return combosEnabled(false); }, kWait));
    EXPECT_EQ(combo("comboBox_3")->currentIndex(), 4);
    EXPECT_EQ(button("pushButton")->text(), QStringLiteral("Already set default"));
    DecodeDisplayInfo oneD, qr, dm;
    ASSERT_TRUE(records.waitForAll(oneD, qr, dm));
    EXPECT_TRUE(graded(oneD.iso15416));
    EXPECT_TRUE(graded(qr.qrIso15415));
    EXPECT_FALSE(graded(qr.qrIso29158));
    EXPECT_TRUE(graded(dm.iso16022));
    EXPECT_FALSE(graded(dm.dmIso15415));
    EXPECT_FALSE(graded(dm.sae9132));
    grab(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return combosEnabled(true); }, kWait));

    for (const char* name : {"comboBox", "comboBox_2", "comboBox_3"})
        combo(name)->setCurrentIndex(0);
    EXPECT_EQ(feature("DMcodeQualityEnableMode"), 0);
    int64_t on = -1;
    EXPECT_TRUE(reader->featureInt("DataMatrixEnable16022", on) && on == 0);
    records.clear();
    grab(true);
    ASSERT_TRUE(records.waitForAll(oneD, qr, dm));
    EXPECT_FALSE(graded(oneD.iso15416));
    EXPECT_FALSE(graded(qr.qrIso15415));
    EXPECT_FALSE(graded(dm.iso16022));
    grab(false);
}

// The popup writes a threshold through the core; the restore-all button of its standard follows once the popup
// hides, and restoring all brings the reader back to its defaults.
TEST_F(CodeQualityOverReader, ThresholdsChangedInThePopupAreRestoredOnTheReader)
{
    if (setUpStopped())
        return;
    combo("comboBox_3")->setCurrentIndex(3); // SAE AS 9132
    QPushButton* level = button("pushButton_55");
    level->click();
    QWidget* popup = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("ScoreWidget"))
            popup = window;
    ASSERT_TRUE(popup && popup->isVisible());
    auto* failLevel = popup->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"));
    ASSERT_NE(failLevel, nullptr);
    failLevel->setValue(1.2);
    double written = 0;
    ASSERT_TRUE(reader->featureFloat("DMcodeQualityAS9132ModuleFillF", written));
    EXPECT_NEAR(written, 1.2, 1e-6);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, kWait));
    EXPECT_FALSE(level->isChecked());
    QPushButton* restore = button("pushButton_51");
    ASSERT_TRUE(restore->isEnabled());

    const auto confirmed = qeltest::answerMessageBox(QStringLiteral("confirmButton"));
    restore->click();
    EXPECT_TRUE(confirmed->shown);
    ASSERT_TRUE(reader->featureFloat("DMcodeQualityAS9132ModuleFillF", written));
    EXPECT_NEAR(written, 1.05, 1e-6);
    EXPECT_EQ(restore->text(), QStringLiteral("Already set default"));
}
