/*
 * Walks the main window through one session with a single reader, using m_stage as its position:
 * find, open, run, optional pictures, and with the smoke option a stop, a settings change and a
 * second run, then close. Device manager signals and timers push it forward, and the handlers drop
 * whatever does not fit the current stage or the chosen device. Problems collect in m_failures
 * through fail(), which does not stop the walk; steps that cannot go on also end the event loop
 * with code 1. Nothing happens until that loop runs, since the constructor only connects and
 * starts the deadline.
 */
#include "snapshot/SnapshotDriver.h"
#include "snapshot/ShownRecordChecks.h"

#include "devicepage/DeviceWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "frame/CommandTool.h"
#include "frame/CommonSettingWidget.h"
#include "frame/DeviceInfoText.h"
#include "frame/DeviceTabBar.h"
#include "frame/ProgramGlobals.h"
#include "frame/VykLxViewer.h"
#include "imageview/Image2DWnd.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelPointArray.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThreadPool>
#include <QVector>

#include <algorithm>

#include <cstdio>

SnapshotDriver::SnapshotDriver(VykLxViewer* window, const Options& options) : m_window(window), m_options(options)
{
    connect(deviceManager, &LxViewer::IDeviceManager::deviceListUpdate, this, &SnapshotDriver::onDeviceList);
    connect(deviceManager, &LxViewer::IDeviceManager::deviceStatusUpdate, this, &SnapshotDriver::onStatus);
    // Queued, so onFrame runs on a later pass of the event loop and not inside the emit;
    // checkOutlines counts on the page having taken the frame by then.
    connect(deviceManager, &LxViewer::IDeviceManager::imageUpdateExxx, this, &SnapshotDriver::onFrame,
            Qt::QueuedConnection);
    // Status 0 moves on only while a stop is awaited. In the other stages it is ignored, so the
    // grab status changes of a run do not open the settings dialog.
    connect(deviceManager, &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, [this](IDevice device, int status) {
        if (device == m_device && status == 0 && m_stage == Stage::Stopping)
            setResultCount();
    });
    // One timer serves the whole session. It is restarted by run() and before the pictures only,
    // so opening shares the span of discovery, and stopping and closing use what is left of the
    // step before them.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Indexed by the value of Stage, so the texts must keep the enum's order and count:
        // Stopping is 4 and picks "the reader did not stop". A new stage needs its text at the
        // same position.
        const char* const stages[] = {"no reader was found",       "the reader did not open",
                                      "no frames with codes came", "the pictures were not taken",
                                      "the reader did not stop",   "no frames came on the second run",
                                      "the program did not close"};
        fail(QString::fromLatin1(stages[static_cast<int>(m_stage)]) +
             QStringLiteral(" within %1 s").arg(m_options.timeoutSeconds));
        QCoreApplication::exit(1);
    });
    m_deadline.start(m_options.timeoutSeconds * 1000);
    m_pageWait.setInterval(20);
    connect(&m_pageWait, &QTimer::timeout, this, [this] {
        // After 30 s the wait ends even without a page. The walk then goes on to afterPageCame()
        // and run(), which report what is missing.
        if (!m_window->managerWidget()->deviceWidgetMap.contains(m_device) && m_pageWaited.elapsed() < 30000)
            return;
        m_pageWait.stop();
        afterPageCame();
    });
}

// Only records and prints. A caller that cannot continue has to end the event loop itself;
// otherwise the walk goes on and the recorded problem still turns the exit code into 1.
void SnapshotDriver::fail(const QString& problem)
{
    m_failures << problem;
    std::fprintf(stderr, "snapshot: %s\n", qPrintable(problem));
}

// Takes the first reader that fits, where an empty serial option fits any. When none does, the
// stage stays Discovering and the next list is searched in the same way, until the deadline.
void SnapshotDriver::onDeviceList(const QList<IDevice>& devices)
{
    if (m_stage != Stage::Discovering)
        return;
    for (Device* device : devices) {
        const QString serial = boundedFieldText(deviceManager->getDeviceInfo(device).transport.gige.serialNumber);
        if (!m_options.serial.isEmpty() && serial != m_options.serial)
            continue;
        m_device = device;
        // Set before the click, because onStatus drops a status that arrives in any stage but
        // Opening.
        m_stage = Stage::Opening;
        // As the user does: the connect button of the reader's row.
        m_window->managerWidget()->clickOperationButton(device);
        return;
    }
}

void SnapshotDriver::onStatus(IDevice device, int status)
{
    if (device != m_device || m_stage != Stage::Opening)
        return;
    if (status != 1) {
        fail(QStringLiteral("the reader did not open"));
        QCoreApplication::exit(1);
        return;
    }
    // The window makes the page once the reader has answered the page's start reads on a worker; a reader that
    // answers gets it within moments, one that does not within its heartbeat's loss.
    if (m_pageWait.isActive())
        return;
    // A repeated status 1 during the wait has already returned above, so it cannot set the 30 s
    // clock back.
    m_pageWaited.start();
    m_pageWait.start();
}

void SnapshotDriver::afterPageCame()
{
    // A wrong tab is recorded but does not keep the reader from being run.
    const QString expected = deviceTabText(deviceManager->getDeviceInfo(m_device));
    if (m_window->tabBar()->count() != 1 || m_window->tabBar()->tabText(0) != expected)
        fail(QStringLiteral("the opened reader has no tab \"%1\"").arg(expected));
    if (!m_options.smoke && !m_options.output.isEmpty())
        saveCommunicationTab();
    run();
}

// The device page's "CommConfig" tab on the reader just opened, in a picture beside the main one (FILE-CommConfig.png).
void SnapshotDriver::saveCommunicationTab()
{
    DeviceWidget* page = m_window->managerWidget()->deviceWidgetMap.value(m_device);
    auto* tabs = page ? page->findChild<QTabWidget*>(QStringLiteral("solutionTabWidget")) : nullptr;
    if (!tabs)
        return;
    // The tab is chosen by position, so reordering the page's tabs would put a different one in
    // the picture.
    tabs->setCurrentIndex(5);
    // The page is made when its tab is first shown, and shows on the next passes of the event loop.
    for (int pass = 0; pass < 10; ++pass)
        QApplication::processEvents();
    // "shots/a.png" becomes "shots/a-CommConfig.png". The pattern is case-sensitive and bound to
    // the end, so a name without ".png" there simply gets the suffix added.
    QString path = m_options.output;
    path.replace(QRegularExpression(QStringLiteral("\\.png$")), QString());
    path += QStringLiteral("-CommConfig.png");
    if (m_window->grab().save(path, "PNG"))
        std::fprintf(stderr, "vyklxviewer_snapshot: the communication tab in %s\n", qPrintable(path));
    // The first tab returns to the front before the run starts, or the later pictures would show
    // this one.
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
}

// Starts both runs: called in Opening it begins the first, called in Stopping the second. The
// stage, the counters and the deadline are set before the button is pressed, so that frames are
// counted from zero in the right stage.
void SnapshotDriver::run()
{
    m_framesWithCodes = 0;
    m_maxCodesPerFrame = 0;
    m_stage = m_stage == Stage::Opening ? Stage::Running : Stage::Rerunning;
    m_deadline.start(m_options.timeoutSeconds * 1000);
    if (DeviceWidget* page = m_window->managerWidget()->deviceWidgetMap.value(m_device))
        page->onRunButtonClicked();
    else
        fail(QStringLiteral("the opened reader has no page"));
}

// Frames without codes are dropped at once: they neither count towards the requested frames nor
// trigger a picture.
void SnapshotDriver::onFrame(IDevice device, QSharedPointer<QelImage> image, GeneralDisplayInfo general,
                             QList<DecodeDisplayInfo> codes)
{
    if (device != m_device || codes.isEmpty())
        return;
    if (m_stage == Stage::Picturing && m_pictureDue >= 0) {
        // A frame with codes has just been shown: its picture, painted now, before the next frame comes.
        const int index = m_pictureDue;
        // Cleared before the timer is set, so the following frame cannot order the same picture
        // again. While it is -1 in this stage, frames pass unused and the window can settle.
        m_pictureDue = -1;
        QTimer::singleShot(0, this, [this, index] { savePicture(index); });
        return;
    }
    if (m_stage != Stage::Running && m_stage != Stage::Rerunning)
        return;
    // The edge itself counts as inside: in a frame 1280 wide a corner at x = 1280 passes and one
    // at 1281 fails.
    if (m_options.smoke && image) {
        for (const DecodeDisplayInfo& code : codes)
            for (const DISPLAY_POINT& corner : code.corners)
                if (corner.x < 0 || corner.y < 0 || corner.x > image->Width() || corner.y > image->Height())
                    fail(QStringLiteral("a code's corner lies outside its frame"));
        // The page handled this frame before this queued call: its outlines are this frame's codes.
        if (general.resultFlag != 0)
            checkOutlines(codes);
    }
    m_maxCodesPerFrame = qMax(m_maxCodesPerFrame, codes.size());
    // Equality makes this pass once per run: with 10 frames asked for, the tenth goes on and the
    // eleventh returns here, although the stage changes only when the timer below fires. A count
    // below 1 would never match, which is why main() raises it to 1.
    if (++m_framesWithCodes != m_options.frames)
        return;
    // Let the page paint the last frame before the picture is taken.
    QTimer::singleShot(100, this, [this] {
        if (m_stage == Stage::Running)
            afterFirstRun();
        else
            finish();
    });
}

// Ends the first run while the reader is still grabbing. A main picture that cannot be written
// ends the program, unlike a failed one in savePicture(), which is recorded and passed over.
void SnapshotDriver::afterFirstRun()
{
    if (!m_options.output.isEmpty() && !m_window->grab().save(m_options.output, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(m_options.output));
        QCoreApplication::exit(1);
        return;
    }
    if (m_options.smoke)
        checkRecordsAndStatus();
    if (!m_options.picturesFolder.isEmpty()) {
        m_stage = Stage::Picturing;
        // This one span covers all the pictures: six of them with 700 ms of settling each need at
        // least 4.2 s, besides the waits for frames.
        m_deadline.start(m_options.timeoutSeconds * 1000);
        if (auto* languages = m_window->findChild<QComboBox*>(QStringLiteral("languageBox")))
            m_startLanguage = languages->currentIndex();
        takePicture(0);
        return;
    }
    afterPictures();
}

namespace {

const QSize kPictureSizes[] = {{1200, 600}, {1920, 1080}};          // the least (and first) size, and a full HD screen
// The position here is the index set in the language box, so a change in the selector's order must
// be followed here, or pictures get the wrong language in their names.
const char* const kPictureLanguages[] = {"en", "zh_CN", "zh_Hans"}; // by the selector's order

} // namespace

// Takes one step of a chain: it sets language and size, onFrame() sees the next frame with codes,
// savePicture() writes the file and calls back with index + 1. At the end of the list, or without
// a selector, it restores the starting language and leaves the chain.
void SnapshotDriver::takePicture(int index)
{
    const int count = int(std::size(kPictureSizes) * std::size(kPictureLanguages));
    auto* languages = m_window->findChild<QComboBox*>(QStringLiteral("languageBox"));
    if (index == count || !languages) {
        if (!languages)
            fail(QStringLiteral("the main window has no language selector"));
        if (languages)
            languages->setCurrentIndex(m_startLanguage);
        m_window->resize(kPictureSizes[0]);
        afterPictures();
        return;
    }
    // Sizes change fastest: with two sizes, index 3 gives language 3 / 2 = 1 (zh_CN) and size 3 %
    // 2 = 1 (1920x1080). savePicture() must split the index the same way, or names and contents
    // part.
    const int language = index / int(std::size(kPictureSizes));
    const QSize size = kPictureSizes[index % std::size(kPictureSizes)];
    // As the user does it: the title bar's selector, then the window's size.
    languages->setCurrentIndex(language);
    m_window->resize(size);
    // Frames keep coming meanwhile: once the window has settled, the next frame with codes is pictured, the
    // window at work with its statistics running.
    QTimer::singleShot(700, this, [this, index] { m_pictureDue = index; });
}

void SnapshotDriver::savePicture(int index)
{
    const int language = index / int(std::size(kPictureSizes));
    const QSize size = kPictureSizes[index % std::size(kPictureSizes)];
    const QString name = QStringLiteral("VykLxViewer_%1x%2_%3.png")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QLatin1String(kPictureLanguages[language]));
    // Only joins folder and name. The folder has to exist already, or the save fails.
    const QString file = QDir(m_options.picturesFolder).filePath(name);
    if (!m_window->grab().save(file, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(file));
    else
        std::printf("%s\n", qPrintable(file));
    takePicture(index + 1);
}

// Without the smoke option the session ends here; the stop, the dialog and the second run serve
// the checks alone.
void SnapshotDriver::afterPictures()
{
    if (!m_options.smoke) {
        finish();
        return;
    }
    // Stopped (the core reports it), the Common dialog sets at most five decode results for the next run.
    m_stage = Stage::Stopping;
    // A local copy, so the worker's lambda holds the device pointer and does not reach into the
    // driver from another thread.
    Device* device = m_device;
    // Run on a pool thread to keep the window's event loop free during the call. The walk resumes
    // in the grab status handler, not here.
    QThreadPool::globalInstance()->start([device] { deviceManager->stopGrab(device); });
}

void SnapshotDriver::setResultCount()
{
    // The watcher must run before the action is triggered: the count is read right after
    // trigger(), which relies on trigger() returning only once the dialog is done, so the dialog
    // has to be filled in from its own event loop.
    auto* watcher = new QTimer(this);
    watcher->setInterval(10);
    connect(watcher, &QTimer::timeout, this, [watcher] {
        auto* dialog = qobject_cast<CommonSettingWidget*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watcher->deleteLater();
        dialog->findChild<QSpinBox*>(QStringLiteral("resultCountSpinBox"))->setValue(5);
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    });
    watcher->start();
    CommandTool::getInstance()->commonAction->trigger();
    int count = 0, min = 0, max = 0, inc = 0;
    // A failed read and a wrong count are both recorded, and the second run starts regardless.
    if (deviceManager->getParamInt(m_device, QStringLiteral("DisplayResultCount"), count, min, max, inc) != 0 ||
        count != 5)
        fail(QStringLiteral("DisplayResultCount is %1, not 5").arg(count));
    run();
}

void SnapshotDriver::checkRecordsAndStatus()
{
    if (DeviceWidget* page = m_window->managerWidget()->deviceWidgetMap.value(m_device))
        for (const QString& problem : shownRecordProblems(*page))
            fail(problem);
}

// Compares outlines as sorted lists, so the order in which codes are drawn does not matter, but
// the order of corners within an outline does: the same square begun at another corner counts as
// different. Overlays that give no polygon are left out.
void SnapshotDriver::checkOutlines(const QList<DecodeDisplayInfo>& codes)
{
    DeviceWidget* page = m_window->managerWidget()->deviceWidgetMap.value(m_device);
    if (!page)
        return;
    QList<QVector<QPointF>> expected, shown;
    for (const DecodeDisplayInfo& code : codes) {
        QVector<QPointF> corners;
        for (const DISPLAY_POINT& corner : code.corners)
            corners.append(QPointF(corner.x, corner.y));
        expected.append(corners);
    }
    for (const QelOverlay& overlay : page->imageView()->resultOverlays()) {
        QelPointArray points;
        if (!overlay.GetPolygon(&points))
            continue;
        QVector<QPointF> corners;
        for (int i = 0; i < points.Length(); ++i)
            corners.append(QPointF(points[i].x, points[i].y));
        shown.append(corners);
    }
    // Orders by the first differing corner, x before y: (1,5), then (1,7), then (2,0). Both lists
    // need the same order for the comparison below.
    auto order = [](const QVector<QPointF>& a, const QVector<QPointF>& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](QPointF p, QPointF q) {
            return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
        });
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(shown.begin(), shown.end(), order);
    // The counts in the message can be equal, for example 3 and 3, when only the corners differ.
    if (shown != expected)
        fail(QStringLiteral("the page shows %1 outlines, not the %2 at the reader's code corners")
                 .arg(shown.size())
                 .arg(expected.size()));
}

void SnapshotDriver::finish()
{
    if (m_options.smoke && m_stage == Stage::Rerunning) {
        // The second run started with DisplayResultCount 5 and had at least five codes.
        DeviceWidget* page = m_window->managerWidget()->deviceWidgetMap.value(m_device);
        if (page && page->resultRowCount() != 5)
            fail(QStringLiteral("the second run keeps %1 result rows, not 5").arg(page->resultRowCount()));
    }
    // From here on onFrame() ignores the frames that still arrive while the window closes.
    m_stage = Stage::Closing;
    if (!m_options.output.isEmpty())
        std::printf("%s\n", qPrintable(m_options.output));
    std::fflush(stdout);
    // As the user closes the program: the title bar's close button.
    emit m_window->closeButtonClicked();
}
