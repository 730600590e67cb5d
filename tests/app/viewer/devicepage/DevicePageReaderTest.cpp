// The device page end to end: the camera API library through the core's device manager to a virtual reader in this
// private network namespace, the frames handed to the page as the main window does (blocking queued from the core's
// thread). A run lists the reader's codes with their texts and types within the reader's row limit, draws the
// outlines at the reader's corners and shows the counters of the reader's own records; the start modes and the
// trigger mode reach the reader in the order it needs them; the export writes what the table shows.

#include "DevicePageTestSupport.h"

#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"
#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devicepage/DeviceWidget.h"
#include "devicepage/ResultTableModel.h"
#include "frame/ProgramGlobals.h"
#include "imageview/Image2DWnd.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/FrameHandOver.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/IParameterManager.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelPointArray.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/DeviceSshd.h>

#ifdef DEVICEPAGE_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QSharedPointer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

using namespace devicepagetest;

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a run on a loaded machine

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The first register word of a write, as the reader got it (big-endian).
std::uint32_t registerValue(const vykreadersim::WriteRecord& write)
{
    const std::vector<std::uint8_t>& d = write.data;
    return d.size() < 4 ? 0 : std::uint32_t(d[0]) << 24 | std::uint32_t(d[1]) << 16 | std::uint32_t(d[2]) << 8 | d[3];
}

// The page with the export file chosen by the test.
class ReaderPage : public DeviceWidget {
public:
    using DeviceWidget::DeviceWidget;
    QString exportPath;

protected:
    QString chooseExportFile(const QString&) override { return exportPath; }
};

// A frame as the page received it.
struct Delivered {
    GeneralDisplayInfo general;
    QList<DecodeDisplayInfo> codes;
};

class DevicePageOverReader : public qeltest::CoreReaderTest {
protected:
    DevicePageOverReader() : CoreReaderTest("devicepagereader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        if (localImages && !vykreadersim::DeviceSshd::unavailableReason().empty())
            GTEST_SKIP() << vykreadersim::DeviceSshd::unavailableReason();
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(30, "DPAGE30");
        config.width = 640;
        config.height = 480;
        config.frameRate = 20;
        // The records of sent frames reach back further than a loaded host lags behind the reader.
        config.historyFrames = 256;
        config.timeScale = timeScale;
        if (localImages) {
            // The reader's own system with its image folder; it plays those pictures instead of its scenes.
            config.device.ssh = true;
            config.device.rootPassword = "local-images";
            config.powerUp["DeviceImageSource"] = "Local";
        }
        openReader(config);
        if (setUpStopped())
            return;
        page = std::make_unique<ReaderPage>(device, nullptr);
        page->resize(1400, 900);
        page->show();
        // The frames reach the page as the main window hands them on: the core's thread waits until the GUI thread
        // has taken the frame.
        m_frames = std::make_unique<LxViewer::FrameHandOver>();
        QObject::connect(
            m_frames.get(), &LxViewer::FrameHandOver::frame, page.get(),
            [this](IDevice from, QSharedPointer<QelImage> image, GeneralDisplayInfo g, QList<DecodeDisplayInfo> codes) {
                if (from != device)
                    return;
                QelImage empty;
                page->updateImageResult(image ? image.data() : &empty, g, codes);
                delivered.push_back({g, codes});
            });
        reader->clearWrites();
    }
    void TearDown() override
    {
        m_frames.reset();
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        CoreReaderTest::TearDown();
    }

    Ui::QuickCfgWidgetClass* quick() const { return page->quickConfigPage()->ui; }
    Image2DWnd* view() const { return page->imageView(); }
    QString cell(int row, int column) const { return page->resultModel()->index(row, column).data().toString(); }
    int framesWithCodes() const
    {
        return int(std::count_if(delivered.begin(), delivered.end(),
                                 [](const Delivered& d) { return d.general.resultFlag != 0 && !d.codes.isEmpty(); }));
    }

    // The reader's own frame of that image number (still held for resend), with the counters of its record.
    std::optional<vykreadersim::SentFrame> sentFrame(std::uint32_t imageNumber, GeneralDisplayInfo& record) const
    {
        for (const vykreadersim::SentFrame& frame : reader->recentFrames()) {
            // The chunk part: the image's trailer, then the general record.
            if (frame.chunkTail.size() < 8 + sizeof record)
                continue;
            std::memcpy(&record, frame.chunkTail.data() + 8, sizeof record);
            if (record.imageNumber == imageNumber)
                return frame;
        }
        return std::nullopt;
    }

    // Values the reader received for a feature, in order, and where in its write log they came.
    std::vector<std::pair<std::size_t, std::uint32_t>> writesTo(const char* feature) const
    {
        const std::uint32_t address = reader->featureAddress(feature);
        std::vector<std::pair<std::size_t, std::uint32_t>> found;
        const std::vector<vykreadersim::WriteRecord> log = reader->writes();
        for (std::size_t i = 0; i < log.size(); ++i)
            if (address != 0 && log[i].address == address)
                found.emplace_back(i, registerValue(log[i]));
        return found;
    }
    bool stopped()
    {
        return QTest::qWaitFor([&] { return !manager()->isGrabbing(device) && !reader->acquiring(); }, kWait);
    }

    double timeScale = 0.05;  // the reader's procedures twenty times faster
    bool localImages = false; // the reader plays the pictures of its image folder
    std::unique_ptr<ReaderPage> page;
    std::vector<Delivered> delivered;

private:
    std::unique_ptr<LxViewer::FrameHandOver> m_frames;
};

TEST_F(DevicePageOverReader, RunShowsTheReadersCodesCornersAndCountersWithinItsRowLimit)
{
    // As the Common dialog sets it: the page reads it at the start.
    ASSERT_EQ(manager()->setParamInt(device, QStringLiteral("DisplayResultCount"), 5), 0);
    quick()->runButton->click();
    ASSERT_TRUE(manager()->isGrabbing(device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesWithCodes() >= 4; }, kWait));
    quick()->stopRunButton->click();
    ASSERT_TRUE(stopped());
    ASSERT_FALSE(delivered.empty());

    // The reader's row limit holds; the top rows are the codes of the newest frame that had codes, its last code on
    // top, with the reader's texts and types and that frame's image number.
    const auto newestWithCodes = std::find_if(delivered.rbegin(), delivered.rend(), [](const Delivered& d) {
        return d.general.resultFlag != 0 && !d.codes.isEmpty();
    });
    ASSERT_NE(newestWithCodes, delivered.rend());
    GeneralDisplayInfo record;
    const auto withCodes = sentFrame(newestWithCodes->general.imageNumber, record);
    ASSERT_TRUE(withCodes) << "the reader no longer holds image " << newestWithCodes->general.imageNumber;
    ASSERT_FALSE(withCodes->results.empty());
    EXPECT_EQ(page->resultRowCount(), 5);
    const int n = std::min<int>(5, int(withCodes->results.size()));
    for (int row = 0; row < n; ++row) {
        const vykreadersim::DecodeResult& code = withCodes->results[withCodes->results.size() - 1 - row];
        SCOPED_TRACE(code.text);
        EXPECT_EQ(cell(row, 1), QString::fromStdString(code.text));
        EXPECT_EQ(cell(row, 2), CodeTypeNameMap.value(int(code.codeType)));
        EXPECT_FALSE(cell(row, 2).isEmpty());
        EXPECT_EQ(cell(row, 9), QString::number(newestWithCodes->general.imageNumber));
        EXPECT_EQ(page->resultModel()->index(row, 0).data(999).toBool(), true);
    }

    // The outlines over the image are the newest frame's codes at the reader's corners (none for a frame without).
    const Delivered& newest = delivered.back();
    const auto last = sentFrame(newest.general.imageNumber, record);
    ASSERT_TRUE(last);
    std::multiset<std::vector<double>> expected, shown;
    if (newest.general.resultFlag != 0)
        for (const vykreadersim::DecodeResult& code : last->results)
            expected.insert({code.corners[0][0], code.corners[0][1], code.corners[1][0], code.corners[1][1],
                             code.corners[2][0], code.corners[2][1], code.corners[3][0], code.corners[3][1]});
    for (const QelOverlay& overlay : view()->resultOverlays()) {
        QelPointArray points;
        if (!overlay.GetPolygon(&points))
            continue;
        std::vector<double> corners;
        for (int i = 0; i < points.Length(); ++i)
            corners.insert(corners.end(), {points[i].x, points[i].y});
        shown.insert(corners);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(view()->resultOverlayCount(), 2 * int(expected.size()));

    // The statistics are the counters of the reader's record of the newest frame.
    EXPECT_EQ(quick()->decodeCountLabel->text(), QStringLiteral("Decode Count %1").arg(record.decodeCount));
    EXPECT_EQ(quick()->totalCountLabel->text(), QString::number(record.okCount));
    EXPECT_EQ(quick()->failedCountLabel->text(), QString::number(record.ngCount));
    EXPECT_GT(record.decodeCount, 0u);

    // The export writes the rows as the table shows them.
    qeltest::TempDir out("devicepagereaderexport");
    page->exportPath = QString::fromStdString((out / "result.csv").string());
    // The result table's button (the project page has an "exportButton" of its own).
    QPushButton* exportButton = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>(QStringLiteral("exportButton"))) {
        QWidget* up = button;
        while (up && !up->inherits("ProjectManagerWidget"))
            up = up->parentWidget();
        if (!up && !exportButton)
            exportButton = button;
    }
    ASSERT_NE(exportButton, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exportButton->isEnabled(); }, kWait));
    exportButton->click();
    QFile csv(page->exportPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 5 + 1); // header, rows, nothing after the last line end
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(lines[1 + row].startsWith("OK,\"" + cell(row, 1).toUtf8() + "\",\"" + cell(row, 2).toUtf8()))
            << lines[1 + row].constData();
}

TEST_F(DevicePageOverReader, StartModesBeforeEachStartAndTheTriggerMode)
{
    const std::uint32_t startCommand = reader->featureAddress("AcquisitionStart");
    ASSERT_NE(startCommand, 0u);
    auto startIndex = [&](std::size_t after) {
        const std::vector<vykreadersim::WriteRecord> log = reader->writes();
        for (std::size_t i = after; i < log.size(); ++i)
            if (log[i].address == startCommand)
                return i;
        return log.size();
    };
    struct Case {
        const char* what;
        std::function<void()> start;
        std::uint32_t mode;
    } cases[] = {
        {"start grab", [&] { view()->btnStartGrab->click(); }, 2},
        {"run", [&] { quick()->runButton->click(); }, 0},
        {"single run", [&] { quick()->singleRunButton->click(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader->clearWrites();
        const int frames = page->frameCount();
        c.start();
        const auto modes = writesTo("StartMode");
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front().second, c.mode);
        EXPECT_LT(modes.front().first, startIndex(0)) << "the mode is written before the start";
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->frameCount() > frames; }, kWait));
        if (c.mode != 3)
            view()->btnStopGrab->click();
        ASSERT_TRUE(stopped());
        if (c.mode != 3) {
            EXPECT_EQ(writesTo("StartMode").back().second, 0u) << "a stop leaves the reader in run mode";
        }
        EXPECT_FALSE(view()->btnStartGrab->isHidden());
    }

    // The trigger buttons switch the reader's trigger mode and follow it.
    std::string mode;
    reader->clearWrites();
    view()->btnTriggerOff->click();
    EXPECT_FALSE(writesTo("TriggerMode").empty());
    ASSERT_TRUE(reader->featureEnum("TriggerMode", mode));
    EXPECT_EQ(mode, "On");
    EXPECT_TRUE(view()->btnTriggerOff->isHidden());
    EXPECT_FALSE(view()->btnTriggerOn->isHidden());
    view()->btnTriggerOn->click();
    ASSERT_TRUE(reader->featureEnum("TriggerMode", mode));
    EXPECT_EQ(mode, "Off");
    EXPECT_FALSE(view()->btnTriggerOff->isHidden());
}

// In trigger mode the reader sends nothing until a trigger comes, and the grab waits for one as long as the camera's
// grab time-out. A stop then ends that wait: it runs on a worker under the tip that says the page is stopping,
// with the page's event loop turning throughout, and the reader has stopped when the click returns.
TEST_F(DevicePageOverReader, AStopInTriggerModeKeepsThePageAnswering)
{
    view()->btnTriggerOff->click();
    std::string mode;
    ASSERT_TRUE(reader->featureEnum("TriggerMode", mode));
    ASSERT_EQ(mode, "On");
    quick()->runButton->click();
    ASSERT_TRUE(manager()->isGrabbing(device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->acquiring(); }, kWait));

    int ticks = 0;
    QString tipText;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        auto* tip = qobject_cast<LxViewer::LxOperationTipWidget*>(QApplication::activeModalWidget());
        if (!tip)
            return;
        ++ticks;
        if (auto* text = tip->findChild<QLabel*>(QStringLiteral("textLabel")))
            tipText = text->text();
    });
    ticker.start();
    quick()->stopRunButton->click();
    ticker.stop();
    EXPECT_GT(ticks, 0) << "the event loop stood still during the stop";
    EXPECT_EQ(tipText, "Stop grab...");
    EXPECT_FALSE(manager()->isGrabbing(device));
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(view()->btnStartGrab->isHidden());
    view()->btnTriggerOn->click();
}

// Auto tune at the reader's own pace (its stages 600 ms apart, polled once a second): the stages shown in turn, and the
// commands in the order the reader needs them when the tune ends with a result, fails, or is cancelled.
class AutoTuneOverReader : public DevicePageOverReader {
protected:
    AutoTuneOverReader() { timeScale = 1.0; }

    // The reader's commands (and the start mode) among its writes, in order; a command the camera stack sends twice
    // in a row for one call (the stop: the remote device and the stream each) counts once.
    QStringList commands() const
    {
        QStringList names;
        const char* const watched[] = {"StartMode",    "AcquisitionStart", "AcquisitionStop", "AutotuneStart",
                                       "AutotuneStop", "AutotuneCancel",   "AutotuneConfirm"};
        for (const vykreadersim::WriteRecord& write : reader->writes())
            for (const char* name : watched) {
                if (write.address != reader->featureAddress(name))
                    continue;
                const QString entry = QLatin1String(name) == QLatin1String("StartMode")
                                          ? QStringLiteral("StartMode=%1").arg(registerValue(write))
                                          : QString::fromLatin1(name);
                if (names.isEmpty() || names.last() != entry || entry.startsWith(QLatin1String("StartMode")))
                    names << entry;
            }
        return names;
    }
};

TEST_F(AutoTuneOverReader, StagesAndCommandsOfAResultAFailureAndACancel)
{
    const QStringList stages = {"Starting automatic tuning...",
                                "Stage 1: Brightness adjustment...",
                                "Auto focusing...",
                                "Stage 2: Brightness adjustment...",
                                "Automatic recognition...",
                                "Searching for codes...",
                                "Parameter adjustment..."};
    enum class End { Result, Failure, Cancel };
    struct Case {
        const char* what;
        End end;
        QStringList afterStart; // the commands after the tune's start
        int stagesSeen;         // at least (a result comes after 4.2 s, a failure after 3 s; polled once a second)
    } cases[] = {
        {"result", End::Result, {"AutotuneStop", "AcquisitionStop", "StartMode=0", "AutotuneConfirm"}, 3},
        {"failure", End::Failure, {"AutotuneStop", "AcquisitionStop", "StartMode=0", "AutotuneCancel"}, 2},
        {"cancel", End::Cancel, {"AutotuneStop", "AcquisitionStop", "StartMode=0", "AutotuneCancel"}, 2},
    };
    auto* parameters = LxViewer::Singleton<LxViewer::IParameterManager>::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader->setFailure(vykreadersim::Failure::AutoTune, c.end == End::Failure);
        reader->clearWrites();
        QStringList seen;
        QStringList focusStatus;
        QPointer<AutoTuneProcessWidget> progress;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<AutoTuneProcessWidget*>(modal)) {
                progress = dialog;
                if (seen.isEmpty() || seen.last() != dialog->text())
                    seen << dialog->text();
                const QString status = parameters->getParameterValue(device, "FocusStatus").toString();
                if (focusStatus.isEmpty() || focusStatus.last() != status)
                    focusStatus << status;
                if (c.end == End::Cancel && seen.size() == 2)
                    dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            } else if (auto* result = qobject_cast<AutoTuneResultExWidget*>(modal)) {
                result->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
            } else if (auto* box = qobject_cast<LxViewer::LxMessageBox*>(modal)) {
                emit box->buttonPress(LxViewer::LxMessageBox::ConfirmButton);
            }
        });
        watch.start();
        quick()->selfTuningButton->click();
        watch.stop();

        // Stages in the reader's order, from the start text on; none repeated, none skipped backwards.
        ASSERT_GE(seen.size(), c.stagesSeen) << seen.join(QStringLiteral(" | ")).toStdString();
        int last = -1;
        for (const QString& text : seen) {
            const int at = stages.indexOf(text);
            EXPECT_GT(at, last) << text.toStdString();
            last = at;
        }
        EXPECT_EQ(seen.first(), stages.first());
        EXPECT_EQ(focusStatus, QStringList{"Disable"});

        // The reader was not grabbing: the page started it for the tune (mode 1) and stopped it again.
        const QStringList sent = commands();
        const QStringList expected = QStringList{"StartMode=1", "AcquisitionStart", "AutotuneStart"} + c.afterStart;
        EXPECT_EQ(sent, expected) << sent.join(QStringLiteral(" ")).toStdString();
        EXPECT_TRUE(stopped());
        EXPECT_EQ(parameters->getParameterValue(device, "FocusStatus").toString(), QStringLiteral("Normal"));
        EXPECT_FALSE(quick()->selfTuningButton->isHidden());
        EXPECT_TRUE(quick()->selfTuningRunButton->isHidden());
        EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull(); }, kWait)) << "the progress dialog goes";
    }
}

// A run of the pictures in the reader's image folder ends by itself: the reader reports its capture stopped after the
// last one, the page's poll sees it and stops the run; the rows are the codes of those pictures.
class LocalImagesOverReader : public DevicePageOverReader {
protected:
    LocalImagesOverReader() { localImages = true; }
};

TEST_F(LocalImagesOverReader, ARunOfTheReadersPicturesEndsByItself)
{
#ifndef DEVICEPAGE_HAVE_ZXING
    GTEST_SKIP() << "needs zxing-cpp to draw the codes";
#else
    const QStringList texts = {"LOCAL-0001", "LOCAL-0002", "LOCAL-0003"};
    const std::filesystem::path folder = reader->devicePath("/root/LxDeviceImage");
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    for (int i = 0; i < texts.size(); ++i) {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(4);
        const ZXing::BitMatrix code = writer.encode(texts[i].toStdWString(), 160, 160);
        QImage picture(640, 480, QImage::Format_Grayscale8);
        picture.fill(200);
        for (int y = 0; y < code.height(); ++y)
            for (int x = 0; x < code.width(); ++x)
                picture.setPixel(100 + 60 * i + x, 120 + y, code.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const auto file = folder / ("picture" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    }

    quick()->runButton->click();
    ASSERT_TRUE(view()->btnStartGrab->isHidden()) << "the run started";
    EXPECT_TRUE(page->isTimerActive(DeviceWidget::PageTimer::CaptureStop));
    // No click of the test's: the page stops the run when the reader reports the capture stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->btnStartGrab->isHidden(); }, kWait));
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::CaptureStop));
    EXPECT_EQ(writesTo("StartMode").back().second, 0u);
    QStringList listed;
    for (int row = page->resultRowCount() - 1; row >= 0; --row)
        listed << cell(row, 1);
    EXPECT_EQ(listed, texts) << "one row per picture, the first picture lowest";
#endif
}

} // namespace
