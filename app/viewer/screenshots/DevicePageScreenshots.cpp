// Pictures of the device page's windows: the page of a reader with a frame of the virtual reader's scene and its
// results, its recent frames, each solution page at the program's own window size, the IO tab, the log window, and
// the series panel over an image view.
#include "devicepage/DeviceWidget.h"
#include "devicepage/DisplayRecordTexts.h"
#include "devicepage/ImageMultiSaveInfoWidget.h"
#include "devicepage/ImportImageWidget.h"
#include "devicepage/LoggerWidget.h"
#include "imageview/Image2DWnd.h"
#include "outside/LxIOConfiguration.h"

#include "SceneFrames.h"
#include "frame/ProgramGlobals.h"
#include "qel/Screenshot.h"
#include "snapshot/ShownRecordChecks.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// Lets the page's work beside the GUI thread (a description read) come back, for a few seconds at most.
template <typename Done> void settle(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

void devicePage()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    {
        DeviceWidget page(device, nullptr);
        page.setDeviceTitle(QStringLiteral("192.168.1.20(Line3)"));
        page.resize(1600, 1000);
        page.show();
        QApplication::processEvents();
        for (int frame = 0; frame < 4; ++frame) {
            QList<DecodeDisplayInfo> codes;
            QelImage image = sceneFrame(frame % 3, codes);
            GeneralDisplayInfo general =
                sceneGeneral(std::uint32_t(frame + 1), QDateTime::currentMSecsSinceEpoch() - (4 - frame) * 1000);
            general.ngCount = frame == 2 ? 1 : 0;
            general.decodeCount = general.okCount + general.ngCount;
            page.updateImageResult(&image, general, codes);
        }
        // The running figures the core posts while the reader grabs.
        reader.postStatistics(10.9, 4, 114.3);
        qel::saveScreenshot(page, QStringLiteral("DeviceWidget"));
        for (const QString& problem : shownRecordProblems(page))
            qel::reportScreenshotFailure(QStringLiteral("DeviceWidget: ") + problem);
        auto* cacheCount = page.findChild<QSpinBox*>(QStringLiteral("cacheSpinBox"));
        cacheCount->setValue(4);
        page.findChild<QTabWidget*>(QStringLiteral("resultTabWidget"))->setCurrentIndex(1);
        qel::saveScreenshot(page, QStringLiteral("DeviceWidget_ImageCache"));
        // The data-processing page in its solution tab.
        page.findChild<QTabWidget*>(QStringLiteral("solutionTabWidget"))->setCurrentIndex(4);
        qel::saveScreenshot(page, QStringLiteral("DeviceWidget_DataProcess"));
        page.findChild<QTabWidget*>(QStringLiteral("solutionTabWidget"))->setCurrentIndex(0);
        page.showFeaturePage();
        qel::saveScreenshot(page, QStringLiteral("DeviceWidget_AllAttribute"));
        page.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->setCurrentIndex(0);

        // The page in a main window of the program's own size, 1200 x 600, with each solution page current: the
        // column scrolls to the entry.
        page.resize(1184, 540);
        auto* solutions = page.findChild<QTabWidget*>(QStringLiteral("solutionTabWidget"));
        for (int index = 0; index < solutions->count(); ++index) {
            solutions->setCurrentIndex(index);
            QApplication::processEvents();
            qel::saveScreenshot(page,
                                QStringLiteral("DeviceWidget_1200x600_") + solutions->widget(index)->objectName());
        }
        solutions->setCurrentIndex(0);

        // The IO tab of a reader that lists no node map here: its notice (the tab with the reader's IO settings is
        // pictured with the feature list, over the virtual reader's node map).
        page.resize(1600, 1000);
        page.findChild<QTabWidget*>(QStringLiteral("mainTabWidget"))->setCurrentIndex(1);
        settle([&] {
            auto* io = page.findChild<LxIOConfiguration*>();
            return io && io->isLoaded();
        });
        qel::saveScreenshot(page, QStringLiteral("DeviceWidget_IO_None"));
    }
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
#endif
}

void loggerWidget()
{
    LoggerWidget window(nullptr);
    LxViewer::ILogger* logger = LxViewer::Singleton<LxViewer::ILogger>::getInstance();
    logger->info(QStringLiteral("Main"), QStringLiteral("Open device VYKSIM000001"), true);
    logger->info(QStringLiteral("Main"), QStringLiteral("Open device VYKSIM000002"), true);
    logger->warning(QStringLiteral("The reader 192.168.1.21 answers slowly"), true);
    logger->error(QStringLiteral("Start grab failure, ret = 100100016"), true);
    logger->debug(QStringLiteral("Parameter group Group2 loaded"), true);
    logger->error(QStringLiteral("Save image failed: /data/images/PIC_0.bmp"), true);
    QApplication::processEvents();
    qel::saveScreenshot(window, QStringLiteral("LoggerWidget"));
}

void multiSavePanel()
{
    Image2DWnd view(nullptr);
    view.resize(900, 600);
    QList<DecodeDisplayInfo> codes;
    QelImage image = sceneFrame(0, codes);
    view.show();
    view.updateImage(&image);
    auto* panel = new ImageMultiSaveInfoWidget(&view);
    panel->resize(200, 200);
    panel->move(view.width() - 200 - 10, 50);
    panel->setImageCount(128);
    panel->setCacheUsageRate(40);
    panel->setProcessedCount(128);
    panel->setDiscardCount(3);
    panel->show();
    view.btnMultiSave->setChecked(true);
    view.btnTriggerOn->hide();
    qel::saveScreenshot(view, QStringLiteral("ImageMultiSaveInfoWidget"));
}

void importImageWidget()
{
    ImportImageWidget dialog(nullptr);
    dialog.resize(320, 200);
    qel::saveScreenshot(dialog, QStringLiteral("ImportImageWidget"));
}

} // namespace

// The device page's pictures, called by the program's screenshot entry.
void renderDevicePageScreenshots()
{
    devicePage();
    loggerWidget();
    multiSavePanel();
    importImageWidget();
}
