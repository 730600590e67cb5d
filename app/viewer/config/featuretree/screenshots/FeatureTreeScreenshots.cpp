// The feature tree's windows in typical states, over an in-memory reader with the virtual reader's node map, and the
// device page's IO tab, which lists the reader's IO features in the same rows.
#include "qel/Screenshot.h"

#include "FeatureTreeProbe.h"
#include "InMemoryNodeApi.h"

#include "config/featuretree/FeatureListWidget.h"
#include "config/featuretree/FeatureTreeView.h"
#include "config/featuretree/TreeModel.h"
#include "config/featuretree/FeatureItem.h"
#include "config/toolpage/CToolPage.h"
#include "config/toolpage/ToolPageWidget.h"
#include "config/toolpage/ToolPageWidgetItem.h"
#include "outside/LxIOConfiguration.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

namespace {

// Runs the event loop until `done` holds (at most 30 s).
void serveUntil(const std::function<bool()>& done)
{
    // A timeout is not reported: the callers simply go on with whatever state was reached. The
    // condition is tested first, so if it already holds no events are processed here.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using featuretreetest::find;

// Holds back the node list so that the page stays in its loading state long enough to be captured,
// then lets it finish.
void featureListLoading(Device* device, qeltest::InMemoryNodeMap& map)
{
    // The hold comes before the page gets its device, otherwise loading might be over before the
    // picture is taken.
    map.holdNodeList();
    FeatureListWidget page;
    page.setIDevice(device, 0);
    page.resize(623, 532);
    page.show();
    // Waiting for an angle of at least 100 shows the loading animation under way instead of at its
    // start.
    serveUntil([&] { return page.loadingAngle() >= 100; });
    qel::saveScreenshot(page, QStringLiteral("FeatureListWidget_Loading"));
    // The release must precede the next wait, which would otherwise run to its time limit. The
    // page is a local, so its loading is waited for before it is destroyed.
    map.releaseNodeList();
    serveUntil([&] { return page.isLoaded(); });
}

void featureList(Device* device, qeltest::InMemoryNodeMap& map)
{
    map.setAccess("ExposureTime", QelCam_NodeAccessMode_RO); // as while AutoExposure runs: painted grey
    FeatureListWidget page;
    page.setIDevice(device, 0);
    page.resize(623, 620);
    page.show();
    serveUntil([&] { return page.isLoaded(); });
    FeatureTreeView* view = page.treeView();
    // The category is unfolded so that the row selected below it is visible.
    view->expand(find(*page.model(), QStringLiteral("AcquisitionControl")));
    const QModelIndex exposure = find(*page.model(), QStringLiteral("ExposureTime"));
    // Replaces any earlier selection and marks the whole row, not just the one cell.
    view->selectionModel()->select(exposure, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(exposure, QAbstractItemView::PositionAtCenter);
    qel::saveScreenshot(page, QStringLiteral("FeatureListWidget"));
    // The map is shared with the shots that follow, so the read-only setting made above is
    // replaced before leaving.
    map.setAccess("ExposureTime", -1);
}

// Builds a page with five feature items and one free widget. It is returned without a parent, so
// the caller must own it: toolPageWidget() keeps it in a unique_ptr, toolPageFolding() hands it to
// a panel whose layout takes it over.
ToolPageWidget* toolPage(Device* device)
{
    auto* page = new ToolPageWidget;
    const std::pair<const char*, const char*> features[] = {
        {"AutoExposure", "Auto exposure"}, {"ExposureTime", "Exposure time"},       {"Gain", "Gain"},
        {"TriggerMode", "Trigger mode"},   {"TriggerSoftware", "Software trigger"},
    };
    for (const auto& [feature, label] : features) {
        auto* item = new ToolPageWidgetItem;
        item->setParameter(device, QString::fromUtf8(feature), QString::fromUtf8(label));
        page->addWidget(item);
    }
    auto* custom = new ToolPageWidgetItem;
    auto* edit = new QLineEdit(QStringLiteral("Line 3"));
    // An item filled this way has no feature name, so refreshing the page leaves the typed text
    // alone.
    custom->setWidget(QStringLiteral("Station"), edit);
    page->addWidget(custom);
    return page;
}

void toolPageWidget(Device* device)
{
    std::unique_ptr<ToolPageWidget> page(toolPage(device));
    page->resize(400, 300);
    page->show();
    QCoreApplication::processEvents();
    // The pointer rests on the second item; the third was pressed.
    const QList<QWidget*> items = page->widgets();
    // Sending the event directly gives the item its hover colour without moving the real pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(items.at(1), &enter);
    // The cast holds because toolPage() adds nothing but ToolPageWidgetItem objects. The colour
    // equals the item's own pressed colour; setting it directly avoids a mouse press and the
    // itemClicked signal.
    static_cast<ToolPageWidgetItem*>(items.at(2))->setBackgroundColor(QColor(191, 231, 213));
    qel::saveScreenshot(*page, QStringLiteral("ToolPageWidget"));
}

void toolPageFolding(Device* device)
{
    // The host is on the stack and its layout becomes the parent of both panels, so they are
    // destroyed with it.
    QWidget host;
    host.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* open = new CToolPage;
    open->addWidget(QStringLiteral("Acquisition"), QString(), toolPage(device));
    auto* folded = new CToolPage;
    auto* text = new QLabel(QStringLiteral("Folded content"));
    folded->addWidget(QStringLiteral("Parameter Description"), QString(), text);
    // This must be set before collapse(), which reads the flag to decide whether the bottom spacer
    // expands.
    folded->setSpacerFollowsFold(true);
    folded->collapse();
    layout->addWidget(open);
    layout->addWidget(folded);
    host.resize(420, 380);
    qel::saveScreenshot(host, QStringLiteral("CToolPage"));
}

// The device page's "IO" tab: the reader's digital IO settings in the feature list's rows.
void ioPage(Device* device)
{
    LxIOConfiguration page(nullptr);
    page.setIDevice(device);
    page.resize(900, 420);
    page.show();
    serveUntil([&] { return page.isLoaded(); });
    qel::saveScreenshot(page, QStringLiteral("LxIOConfiguration"));
}

} // namespace

// Opens one in-memory reader and takes all the pictures against it, one page after another. The
// device is opened before its handle is asked for, and the node API is installed before the first
// page is built.
void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    readers.addReader();
    Device* device = readers.discover().value(0);
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    qeltest::InMemoryNodeMap map(LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->getDeviceHandle(device));
    // Tool page items also read their access mode through this API, not just the feature list.
    setFeatureNodeApi(&featuretreetest::inMemoryNodeApi());

    featureListLoading(device, map);
    featureList(device, map);
    toolPageWidget(device);
    toolPageFolding(device);
    ioPage(device);

    // Tasks still running in the global pool could use the in-memory node API, so they finish
    // before it is taken away.
    QThreadPool::globalInstance()->waitForDone();
    setFeatureNodeApi(nullptr);
}
