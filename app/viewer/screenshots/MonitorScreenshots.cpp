// Pictures of the opened-device list (four tabs, the current one selected, another under the cursor) and of the
// multi-device monitor with four readers, one of them lost, whose cell has turned grey.
#include "devicepage/DeviceWidget.h"
#include "devices/DeviceItemWidget.h"
#include "devices/DeviceListWidget.h"
#include "devices/DeviceMonitorWidget.h"

#include "SceneFrames.h"
#include "frame/ProgramGlobals.h"
#include "qel/Screenshot.h"

#include <LxCommonGUI/LxPopupWidget.h>
#include <lxviewercore/IDeviceManager.h>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>

#include <memory>
#include <vector>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// Used for the tabs of the list and for the titles of the monitor's cells. deviceMonitor takes one
// entry per reader by index, so more than four readers there would need more entries here.
const char* const kTabs[] = {"192.168.1.20(Line1)", "192.168.1.21(Line2)", "192.168.1.22(LxD2-M05)",
                             "192.168.1.23(Packing)"};

void openedDeviceList()
{
    QWidget host;
    host.resize(400, 300);
    // The popup deletes itself after close(), and the QPointer turns null when that happens
    // instead of being left pointing at freed memory.
    QPointer<LxViewer::LxPopupWidget> popup = LxViewer::LxPopupWidget::createAutoDelete(&host);
    auto* list = new DeviceListWidget(&host);
    for (const char* tab : kTabs)
        list->addItem(QString::fromLatin1(tab));
    list->setCurrentIndex(1);
    list->setProperty("PopWidget", QVariant::fromValue<QObject*>(popup.data()));
    popup->setContentWidget(list);
    list->setFixedWidth(260);
    // The current tab is index 1, and the Enter event goes to index 2, so that the selected and
    // the hovered look appear on different tabs of one picture.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(list->item(2), &enter);
    qel::saveScreenshot(*popup, QStringLiteral("DeviceListWidget"));
    popup->close(); // it deletes itself
    // A deleteLater() is carried out by an event, and no event loop is running here. Sending these
    // events now deletes the popup while its host still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#ifdef QEL_WITH_IN_MEMORY_READER
// A frame of the virtual reader's scene with its codes, the first of the run.
void showSceneFrame(DeviceWidget& page, int variant)
{
    QList<DecodeDisplayInfo> codes;
    QelImage image = sceneFrame(variant, codes);
    page.updateImageResult(&image, sceneGeneral(1, QDateTime::currentMSecsSinceEpoch()), codes);
}
#endif

void deviceMonitor()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    for (int i = 0; i < 4; ++i)
        readers.addReader(QStringLiteral("VYKSIM%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                          QStringLiteral("192.168.1.%1").arg(20 + i));
    // The vector owns the pages, while the map given to the monitor holds plain pointers to them.
    // The pages must therefore stay alive until the monitor has let go of them.
    std::vector<std::unique_ptr<DeviceWidget>> pages;
    QMap<Device*, DeviceWidget*> map;
    for (Device* device : readers.discover()) {
        deviceManager->open(device);
        pages.push_back(std::make_unique<DeviceWidget>(device, nullptr));
        map.insert(device, pages.back().get());
    }
    DeviceMonitorWidget monitor(nullptr);
    monitor.resize(1200, 700);
    monitor.setDeviceWidgets(map);
    monitor.show();
    // The map is sorted by device pointer, not by the order of discovery, so titles and scenes
    // follow the map's order. The variants run 0, 1, 2 and 0 again, and the reader unplugged below
    // is the map's third.
    int index = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it, ++index) {
        it.value()->setDeviceTitle(QString::fromLatin1(kTabs[index]));
        showSceneFrame(*it.value(), index % 3);
    }
    // The third reader is lost while shown.
    readers.reader(map.keys().value(2))->unplug();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qel::saveScreenshot(monitor, QStringLiteral("DeviceMonitorWidget"));
    // The monitor is closed and its postponed deletions are carried out before pages.clear()
    // destroys the pages it was showing.
    monitor.onCloseButtonClicked();
    monitor.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pages.clear();
    // The page pointers in the map are dangling by now, so just the keys are used. The unplugged
    // reader may no longer be open, hence the question before the close.
    for (Device* device : map.keys())
        if (deviceManager->isOpen(device))
            deviceManager->close(device);
#endif
}

} // namespace

void renderMonitorScreenshots()
{
    openedDeviceList();
    deviceMonitor();
}
