// Controlling the reader from its page: start grab, run, stop and single run with the "StartMode" each writes and
// the controls' two states; the events of other pages; auto focus and auto tune with their commands, status polls,
// dialogs and "FocusStatus"; the capture-stop poll; the trigger-mode buttons; the project save.
#include "DevicePageFixture.h"

#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"
#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "imageview/Image2DWnd.h"

#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/IParameterManager.h>

#include <QLabel>
#include <QTabWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace devicepagetest;
using LxViewer::Singleton;

namespace {

class Control : public DevicePage {
protected:
    Ui::QuickCfgWidgetClass* quick() const { return page->quickConfigPage()->ui; }
    Image2DWnd* view() const { return page->imageView(); }
    QString runModeText() const { return view()->findChild<QLabel*>(QStringLiteral("runModeLabel"))->text(); }
    void post(const char* name, Device* target, QMap<QString, QVariant> extra = {})
    {
        extra.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(target));
        Singleton<LxViewer::CoreEventBus>::getInstance()->post(QLatin1String(name), extra);
    }
    // Whether the controls show the grabbing state (and not the idle one), every control checked.
    bool grabbingState() const
    {
        const bool grabbing = view()->btnStartGrab->isHidden() && !view()->btnStopGrab->isHidden() &&
                              quick()->startGrabButton->isHidden() && !quick()->stopGrabButton->isHidden() &&
                              quick()->runButton->isHidden() && !quick()->stopRunButton->isHidden() &&
                              !quick()->singleRunButton->isEnabled() && !quick()->characterLineEdit->isEnabled() &&
                              !view()->btnTriggerOff->isEnabled() && !view()->btnROI->isEnabled() &&
                              !child<QWidget>("imageCacheTab")->isEnabled();
        const bool idle = !view()->btnStartGrab->isHidden() && view()->btnStopGrab->isHidden() &&
                          !quick()->startGrabButton->isHidden() && quick()->stopGrabButton->isHidden() &&
                          !quick()->runButton->isHidden() && quick()->stopRunButton->isHidden() &&
                          quick()->singleRunButton->isEnabled() && quick()->characterLineEdit->isEnabled() &&
                          view()->btnTriggerOff->isEnabled() && view()->btnROI->isEnabled() &&
                          child<QWidget>("imageCacheTab")->isEnabled();
        EXPECT_NE(grabbing, idle) << "controls in a mixed state";
        return grabbing;
    }
    QVariant focusStatus() const
    {
        return Singleton<LxViewer::IParameterManager>::getInstance()->getParameterValue(device, "FocusStatus");
    }
};

TEST_F(Control, StartRunStopAndTheirStartModes)
{
    struct Case {
        const char* what;
        std::function<void()> start;
        const char* startMode;
        const char* mode;
    } cases[] = {
        {"start grab on the page", [&] { view()->btnStartGrab->click(); }, "StartMode=2", "Debug Mode"},
        {"run", [&] { quick()->runButton->click(); }, "StartMode=0", "Run Mode"},
        {"start grab in the monitor",
         [&] {
             view()->setMonitorMode(1);
             quick()->startGrabButton->click();
             view()->setMonitorMode(0);
         },
         "StartMode=0", "Run Mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader->clearLog();
        c.start();
        EXPECT_EQ(reader->writes().value(0), c.startMode);
        EXPECT_TRUE(reader->isGrabbing());
        EXPECT_TRUE(grabbingState());
        EXPECT_EQ(runModeText(), c.mode);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !quick()->currentGroupComboBox->isEnabled(); }));
        quick()->stopRunButton->click();
        EXPECT_FALSE(reader->isGrabbing());
        EXPECT_EQ(reader->writes().last(), "StartMode=0");
        EXPECT_FALSE(grabbingState());
        EXPECT_EQ(runModeText(), "Debug Mode");
        EXPECT_TRUE(QTest::qWaitFor([&] { return quick()->currentGroupComboBox->isEnabled(); }));
    }

    // A failed start leaves the controls idle and no mode written after it; a stop of a reader that does not grab
    // changes nothing; a refused StartMode after a real stop still leaves the controls idle.
    reader->failStartGrab(100100001);
    quick()->runButton->click();
    EXPECT_FALSE(grabbingState());
    reader->clearFailures();
    reader->clearLog();
    quick()->stopGrabButton->click();
    EXPECT_TRUE(reader->writes().isEmpty());
    quick()->runButton->click();
    ASSERT_TRUE(grabbingState());
    reader->failWrites("StartMode", 100100043);
    quick()->stopRunButton->click();
    EXPECT_FALSE(reader->isGrabbing());
    EXPECT_FALSE(grabbingState());
}

TEST_F(Control, EventsOfOtherPagesAndGrabStatus)
{
    qeltest::InMemoryReader& second = readers.addReader(QStringLiteral("VYKSIM000002"), QStringLiteral("127.0.0.2"));
    Device* other = readers.discover().value(1);
    post("StartAcquire", other);
    EXPECT_FALSE(reader->isGrabbing());
    reader->setValue("InputTriggerMode", QStringLiteral("Hold"));
    post("StartAcquire", device);
    EXPECT_TRUE(reader->isGrabbing());
    EXPECT_TRUE(grabbingState());
    EXPECT_TRUE(QTest::qWaitFor([&] { return quick()->decodeNumLabel->text() == "Trigger OK Num"; }));
    EXPECT_EQ(quick()->undecodeNumLabel->text(), "Trigger NG Num");
    reader->deliverFrame(greyFrame(32, 32), general(3, 1), {code("x")});
    EXPECT_TRUE(view()
                    ->findChild<QLabel*>(QStringLiteral("decodeResultLabel"))
                    ->text()
                    .endsWith("Trigger OK number:3 Trigger NG number:1"));
    post("StopAcquire", other);
    EXPECT_TRUE(reader->isGrabbing());
    post("StopAcquire", device);
    EXPECT_FALSE(reader->isGrabbing());
    (void)second;

    // The capture-stop poll runs only for a reader playing local images, and stops it when the reader says so.
    reader->setValue("DeviceImageSource", QStringLiteral("Local"));
    quick()->runButton->click();
    EXPECT_TRUE(page->isTimerActive(DeviceWidget::PageTimer::CaptureStop));
    page->onCaptureStopStatusUpdateTimerOut();
    EXPECT_TRUE(reader->isGrabbing());
    reader->setValue("CaptureStopStatus", true);
    page->onCaptureStopStatusUpdateTimerOut();
    EXPECT_FALSE(reader->isGrabbing());
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::CaptureStop));
}

// The clock of a single run's wait, set by the test; each reading is recorded and announced.
class DrivenClock {
public:
    std::chrono::milliseconds operator()()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readings.push_back(m_now);
        m_read.notify_all();
        return m_now;
    }
    void set(std::chrono::milliseconds now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now = now;
    }
    // Waits until the wait has read `value` `times` times (false when it never does, as after its end).
    bool awaitReadings(std::chrono::milliseconds value, int times)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_read.wait_for(lock, std::chrono::seconds(60),
                               [&] { return std::count(m_readings.begin(), m_readings.end(), value) >= times; });
    }
    std::vector<std::chrono::milliseconds> readings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_readings;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_read;
    std::chrono::milliseconds m_now{1000};
    std::vector<std::chrono::milliseconds> m_readings;
};

TEST_F(Control, SingleRunWaitsForAFrameOrFiveSeconds)
{
    using std::chrono::milliseconds;
    auto clock = std::make_shared<DrivenClock>();
    page->setSingleRunClock([clock] { return (*clock)(); });

    // A frame arrives once the wait has begun, the clock standing still: the frame ends the run.
    std::thread feeder([&] {
        if (clock->awaitReadings(milliseconds(1000), 1))
            reader->deliverFrame(greyFrame(32, 32), general(1, 0), {code("single")});
    });
    quick()->singleRunButton->click();
    feeder.join();
    EXPECT_EQ(reader->writes(), QStringList({"StartMode=3"}));
    EXPECT_FALSE(reader->isGrabbing());
    EXPECT_EQ(page->frameCount(), 1);
    EXPECT_FALSE(grabbingState());

    // No frame: the run goes on grabbing while the clock shows 4999 ms since the wait began, and stops at 5000 ms.
    bool grabbingJustBefore = false;
    const int readBefore = int(clock->readings().size());
    std::thread driver([&] {
        const bool begun = clock->awaitReadings(milliseconds(1000), readBefore + 1);
        clock->set(milliseconds(1000 + 4999));
        // Read twice: the wait saw 4999 ms and went on.
        grabbingJustBefore = begun && clock->awaitReadings(milliseconds(1000 + 4999), 2) && reader->isGrabbing();
        clock->set(milliseconds(1000 + 5000));
    });
    quick()->singleRunButton->click();
    driver.join();
    EXPECT_TRUE(grabbingJustBefore);
    EXPECT_FALSE(reader->isGrabbing());
    EXPECT_EQ(clock->readings().back(), milliseconds(1000 + 5000));
    EXPECT_EQ(page->frameCount(), 1);
}

TEST_F(Control, AutoFocusStartsAndStopsGrabbingItself)
{
    reader->setValue("AutoFocusStatus", 1);
    quick()->autoFocusButton->click();
    EXPECT_EQ(reader->writes(), QStringList({"StartMode=1", "AutoFocusStart"}));
    EXPECT_TRUE(reader->isGrabbing());
    EXPECT_TRUE(page->isTimerActive(DeviceWidget::PageTimer::Focus));
    EXPECT_TRUE(quick()->autoFocusButton->isHidden());
    EXPECT_FALSE(quick()->selfTuningButton->isEnabled());
    EXPECT_EQ(focusStatus(), QVariant("Run"));
    page->onFocusTimerOut(); // still running
    EXPECT_TRUE(reader->isGrabbing());
    reader->setValue("AutoFocusStatus", 0);
    page->onFocusTimerOut();
    EXPECT_EQ(reader->writes().mid(2), QStringList({"AutoFocusStop", "StartMode=0"}));
    EXPECT_FALSE(reader->isGrabbing());
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::Focus));
    EXPECT_FALSE(quick()->autoFocusButton->isHidden());
    EXPECT_EQ(focusStatus(), QVariant("Normal"));

    // Started by another page through "FocusStatus" while grabbing: grabbing goes on after the stop, and a second
    // stop inside the first one's wait is refused.
    quick()->runButton->click();
    reader->clearLog();
    reader->setValue("AutoFocusStatus", 1);
    Singleton<LxViewer::IParameterManager>::getInstance()->setParamterValue(device, "FocusStatus", "Run", true);
    EXPECT_EQ(reader->writes(), QStringList({"AutoFocusStart"}));
    quick()->autoFocusRunButton->click();
    EXPECT_TRUE(reader->isGrabbing());
    EXPECT_EQ(reader->writes(), QStringList({"AutoFocusStart", "AutoFocusStop"}));
    EXPECT_TRUE(page->isTimerActive(DeviceWidget::PageTimer::Focus)) << "the poll goes on until the status leaves 1";

    quick()->stopRunButton->click();
    reader->clearLog();
    reader->setValue("AutoFocusStatus", 1);
    quick()->autoFocusButton->click();
    QTimer::singleShot(0, page.get(), [this] { page->onAutoFocusRunButtonClicked(); });
    page->onAutoFocusRunButtonClicked(); // waits up to 1 s, serving the queued second stop
    EXPECT_EQ(reader->writes().count("AutoFocusStop"), 1);
}

TEST_F(Control, AutoTuneStagesResultFailureAndCancel)
{
    struct Case {
        const char* scenario;
        const char* stop;
        const char* cancel;
        bool cancelOnUserCancel;
    } cases[] = {{"BarcodeReader", "AutotuneStop", "AutotuneCancel", true},
                 {"OCR", "OCRAutotuneStop", "OCRAutotuneCancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        page.reset();
        reader->setValue("DeviceUsageScenario", QString::fromLatin1(c.scenario));
        page = std::make_unique<DeviceWidget>(device, nullptr);
        page->show();
        const QString status = QString::fromLatin1(c.stop).replace("Stop", "Status");

        // A stage, then failure: the stop, the box, the cancel command.
        reader->clearLog();
        reader->setValue(status, 3);
        QString stage;
        answerNextModal<AutoTuneProcessWidget>(page.get(), [&](AutoTuneProcessWidget* dialog) {
            EXPECT_EQ(focusStatus(), QVariant("Disable"));
            page->onTuneTimerOut();
            stage = dialog->text();
            reader->setValue(status, 8);
            answerNextModal<LxViewer::LxMessageBox>(page.get(), [](LxViewer::LxMessageBox* box) {
                emit box->buttonPress(LxViewer::LxMessageBox::ConfirmButton);
            });
            page->onTuneTimerOut();
        });
        quick()->selfTuningButton->click();
        EXPECT_EQ(stage, "Auto focusing...");
        EXPECT_TRUE(reader->writes().contains(c.stop));
        EXPECT_EQ(reader->writes().last(), c.cancel);
        EXPECT_FALSE(reader->isGrabbing());
        EXPECT_EQ(focusStatus(), QVariant("Normal"));
        EXPECT_FALSE(quick()->selfTuningButton->isHidden());

        // The user cancels: stop, and the cancel command for a barcode reader only.
        reader->clearLog();
        reader->setValue(status, 2);
        answerNextModal<AutoTuneProcessWidget>(page.get(), [&](AutoTuneProcessWidget* dialog) {
            reader->setValue(status, 0);
            dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        quick()->selfTuningButton->click();
        EXPECT_TRUE(reader->writes().contains(c.stop));
        EXPECT_EQ(reader->writes().contains(c.cancel), c.cancelOnUserCancel);

        // A tune that ends with a result opens the result dialog; its confirm keeps the result.
        reader->clearLog();
        reader->setValue(status, 1);
        answerNextModal<AutoTuneProcessWidget>(page.get(), [&](AutoTuneProcessWidget*) {
            reader->setValue(status, 0);
            // Either result dialog: the barcode reader's or the OCR reader's.
            answerNextModal<LxViewer::LxBaseWidget>(page.get(), [](LxViewer::LxBaseWidget* result) {
                EXPECT_TRUE(qobject_cast<AutoTuneResultExWidget*>(result) ||
                            qobject_cast<AutoTuneResultWidget*>(result));
                result->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
            });
            page->onTuneTimerOut();
        });
        quick()->selfTuningButton->click();
        EXPECT_TRUE(reader->writes().contains(QString::fromLatin1(c.cancel).replace("Cancel", "Confirm")));
    }
}

TEST_F(Control, TriggerModeOcrInputsAndProjectSave)
{
    view()->btnTriggerOff->click();
    EXPECT_EQ(reader->writes(), QStringList({"TriggerMode=On"}));
    EXPECT_TRUE(view()->btnTriggerOff->isHidden());
    EXPECT_FALSE(view()->btnTriggerOn->isHidden());
    EXPECT_FALSE(view()->btnTriggerOff->property("IsVisible").toBool());
    reader->failWrites("TriggerMode", 100100043);
    view()->btnTriggerOn->click();
    EXPECT_FALSE(view()->btnTriggerOn->isHidden()) << "a refused write changes nothing";
    reader->clearFailures();
    post("DeviceParamChanged", device, {{QStringLiteral("TriggerMode"), QStringLiteral("Off")}});
    EXPECT_FALSE(view()->btnTriggerOff->isHidden());
    EXPECT_TRUE(view()->btnTriggerOn->isHidden());

    reader->clearLog();
    quick()->characterLineEdit->setText(QStringLiteral(" AB12 "));
    emit quick()->characterLineEdit->editingFinished();
    quick()->scoreLineEdit->setText(QStringLiteral("75"));
    emit quick()->scoreLineEdit->editingFinished();
    EXPECT_EQ(reader->writes(), QStringList({"OCRCompareCharacters= AB12 ", "OCRCompareScores=75"}));

    reader->clearLog();
    auto* save = page->findChild<QPushButton*>(QStringLiteral("saveProjectButton"));
    answerNextModal<LxViewer::LxMessageBox>(page.get(), [](LxViewer::LxMessageBox* box) { box->close(); });
    save->click();
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_TRUE(page->findChildren<LxViewer::LxOperationTipWidget*>().isEmpty());
    answerNextModal<LxViewer::LxMessageBox>(
        page.get(), [](LxViewer::LxMessageBox* box) { emit box->buttonPress(LxViewer::LxMessageBox::ConfirmButton); });
    save->click();
    // The project page rebuilds its table after the save, addressing each project by "PMEditIndex".
    EXPECT_EQ(reader->writes().value(0), "PMSave");
    EXPECT_EQ(reader->writes().mid(1).filter(QStringLiteral("PMEditIndex=")), reader->writes().mid(1));
    ASSERT_EQ(page->findChildren<LxViewer::LxOperationTipWidget*>().size(), 1);
    EXPECT_EQ(page->findChild<LxViewer::LxOperationTipWidget*>()->findChild<QLabel*>("textLabel")->text(),
              "Save project success!");
}

} // namespace
