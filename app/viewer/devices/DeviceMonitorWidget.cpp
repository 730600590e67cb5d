/*
 * Moves live image views out of their device pages into a grid of labels and back again.
 * setDeviceWidgets builds each layout and fills m_views (reader to view, guarded pointers) and
 * m_cellOf (view to label), which the batch, full-screen, close and status handlers then work
 * from. Moving a view means giving it a new parent, so it must leave a label before that label is
 * deleted. The page and reader are stored on the view as properties, which lets giveBack work from
 * the view alone. Leaving full screen posts an event on the core bus rather than showing the
 * monitor directly.
 */
#include "devices/DeviceMonitorWidget.h"

#include "devicepage/DeviceWidget.h"
#include "imageview/Image2DWnd.h"
#include "ui_DeviceMonitorWidget.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Used for the monitor and for a view while it is a full-screen window. It does not pass through
// tr(), so a language change leaves it alone.
const char* const kTitle = "Vyk Lx Viewer";

} // namespace

DeviceMonitorWidget::DeviceMonitorWidget(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_contentsWidget(new QWidget(this)), m_ui(new Ui::DeviceMonitorWidgetClass)
{
    // The form is built on the inner contents widget, not on this window, which is why changeEvent
    // retranslates against m_contentsWidget too.
    m_ui->setupUi(m_contentsWidget);
    setTitle(QString::fromLatin1(kTitle));
    setContentsWidget(m_contentsWidget);
    m_ui->batchStopButton->hide();

    // The monitor's own close handler comes first: the views are back in their pages before the main window,
    // connected later, shows itself again.
    connect(this, &LxViewer::LxBaseWidget::closeButtonClicked, this, &DeviceMonitorWidget::onCloseButtonClicked);
    connect(m_ui->backButton, &QPushButton::clicked, this, &DeviceMonitorWidget::onBackButtonClicked);
    connect(m_ui->batchRunButton, &QPushButton::clicked, this, &DeviceMonitorWidget::onBatchRunButtonClicked);
    connect(m_ui->batchStopButton, &QPushButton::clicked, this, &DeviceMonitorWidget::onBatchStopButtonClicked);
    connect(manager(), &LxViewer::IDeviceManager::deviceStatusUpdate, this, &DeviceMonitorWidget::onDeviceStatusUpdate);
}

DeviceMonitorWidget::~DeviceMonitorWidget()
{
    // The ui object only holds pointers to the form's widgets; the widgets themselves belong to
    // m_contentsWidget.
    delete m_ui;
    m_contentsWidget->deleteLater();
}

QSize DeviceMonitorWidget::gridShape(int count)
{
    if (count <= 0)
        return QSize(0, 0);
    // Rounding the root gives the rows, and one more column is added when the square is too small.
    // For 5 views the root 2.24 rounds to 2 rows, 4 < 5 gives 3 columns, so 6 cells; for 7 it
    // rounds to 3 rows and 3 columns. Rounding down happens only up to rows * (rows + 1) views, so
    // one extra column is enough.
    const int rows = int(std::sqrt(double(count)) + 0.5);
    const int columns = rows + (rows * rows < count ? 1 : 0);
    return QSize(columns, rows);
}

// Skips entries whose guarded pointer has become null. Closing the monitor leaves m_views filled,
// so the result describes the last layout and not what is on screen.
QMap<Device*, Image2DWnd*> DeviceMonitorWidget::heldViews() const
{
    QMap<Device*, Image2DWnd*> views;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it)
        if (it.value())
            views.insert(it.key(), it.value());
    return views;
}

QLabel* DeviceMonitorWidget::newCell()
{
    auto* cell = new QLabel(tr("No Device"), this);
    cell->setObjectName(QStringLiteral("ImageWndBackgroundLabel"));
    // The selector by object name keeps the style on the label itself; a plain rule would also
    // reach the image view placed inside it.
    cell->setStyleSheet(QStringLiteral("#ImageWndBackgroundLabel{ background-color: #999999; color: white;"
                                       "qproperty-alignment: AlignCenter; font-size: 20px; }"));
    return cell;
}

void DeviceMonitorWidget::setDeviceWidgets(const QMap<Device*, DeviceWidget*>& pages)
{
    // The copy is needed after m_views is cleared, to tell which views lost their place.
    const QMap<Device*, QPointer<Image2DWnd>> previous = m_views;
    for (const QPointer<Image2DWnd>& view : previous) {
        if (!view)
            continue;
        // Drops the lambdas connected by the last layout. Without this a view laid out twice would
        // handle one click twice.
        disconnect(view->btnFullScreen, &QPushButton::clicked, this, nullptr);
        disconnect(view->btnQuitFullScreen, &QPushButton::clicked, this, nullptr);
    }
    m_views.clear();
    m_cellOf.clear();

    // A page without a page object cannot lend a view: it gets no cell.
    QList<QPair<Device*, DeviceWidget*>> lenders;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        if (it.value())
            lenders.append({it.key(), it.value()});

    const QList<QLabel*> oldCells = m_cells;
    m_cells.clear();
    // Sized by the pages that can lend a view, not by all entries, so null pages leave no holes.
    // With no lenders the shape is 0 x 0 and only the old cells are cleared away.
    const QSize shape = gridShape(lenders.size());
    int next = 0;
    for (int row = 0; row < shape.height(); ++row) {
        for (int column = 0; column < shape.width(); ++column) {
            QLabel* cell = newCell();
            if (next < lenders.size()) {
                Device* device = lenders[next].first;
                DeviceWidget* page = lenders[next].second;
                ++next;
                Image2DWnd* view = page->imageView();
                // Having this as the context object is what lets the disconnect at the next layout
                // find these lambdas by receiver.
                connect(view->btnFullScreen, &QPushButton::clicked, this, [this, view] { showFullScreen(view); });
                connect(view->btnQuitFullScreen, &QPushButton::clicked, this, [this, view] { leaveFullScreen(view); });
                view->setProperty("IDevice", QVariant::fromValue<IDevice>(device));
                view->setProperty("DeviceWidget", QVariant::fromValue<DeviceWidget*>(page));
                view->setMonitorMode(true);
                auto* layout = new QGridLayout(cell);
                layout->setContentsMargins(0, 0, 0, 0);
                // Adding the view to the layout makes the cell its parent, which takes it from its
                // page or from its cell in the previous layout.
                layout->addWidget(view);
                m_views.insert(device, view);
                m_cellOf.insert(view, cell);
            }
            m_ui->imagWndGridLayout->addWidget(cell, row, column);
            m_cells.append(cell);
        }
    }

    // A view of the previous layout that has no place in this one goes back to its page before its old cell goes.
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (it.value() && !m_cellOf.contains(it.value()))
            giveBack(it.value());
    // Deleting a label deletes its child widgets, so this must come after the views have moved to
    // new cells or been handed back.
    for (QLabel* cell : oldCells) {
        m_ui->imagWndGridLayout->removeWidget(cell);
        delete cell;
    }
}

// Touches the buttons only; no reader is started or stopped.
void DeviceMonitorWidget::resetBatchButtons()
{
    m_ui->batchRunButton->show();
    m_ui->batchStopButton->hide();
}

void DeviceMonitorWidget::onBatchRunButtonClicked()
{
    // Each start runs the page's own procedure under its modal tip; the views are walked from a copy, since a
    // reader may go while one of them runs.
    const QMap<Device*, QPointer<Image2DWnd>> views = m_views;
    // A reader dropped during an earlier start is no longer in m_views and is skipped, as is one
    // that already grabs. Clicking the view's own button does nothing while that button is
    // disabled.
    for (auto it = views.cbegin(); it != views.cend(); ++it)
        if (it.value() && m_views.contains(it.key()) && !manager()->isGrabbing(it.key()))
            it.value()->btnStartGrab->click();
    m_ui->batchRunButton->hide();
    m_ui->batchStopButton->show();
}

void DeviceMonitorWidget::onBatchStopButtonClicked()
{
    const QMap<Device*, QPointer<Image2DWnd>> views = m_views;
    for (auto it = views.cbegin(); it != views.cend(); ++it)
        if (it.value() && m_views.contains(it.key()) && manager()->isGrabbing(it.key()))
            it.value()->btnStopGrab->click();
    m_ui->batchRunButton->show();
    m_ui->batchStopButton->hide();
}

void DeviceMonitorWidget::showFullScreen(Image2DWnd* view)
{
    view->setWindowTitle(QString::fromLatin1(kTitle));
    // Full-screen state applies to top-level windows only, so the view leaves its cell first.
    // m_cellOf keeps the cell for the way back.
    view->setParent(nullptr);
    view->btnFullScreen->hide();
    view->btnQuitFullScreen->show();
    // No screen is found when the cursor position lies on none of them; the primary one is used
    // then.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Centres the view on the chosen screen before it goes full screen. In an area of 1920 x 1040
    // at the origin, a 640 x 480 view moves to (959 - 319, 519 - 239) = (640, 280).
    view->move(area.center() - view->rect().center());
    view->showFullScreen();
    hide();
}

void DeviceMonitorWidget::leaveFullScreen(Image2DWnd* view)
{
    // Null when the reader has gone or the cell was deleted; the view then stays without a parent.
    // Each mapped cell has a layout, since setDeviceWidgets creates it before adding the entry.
    if (QLabel* cell = m_cellOf.value(view)) {
        cell->layout()->addWidget(view);
    }
    view->btnQuitFullScreen->hide();
    view->btnFullScreen->show();
    view->showNormal();
    // The main window answers by opening the monitor again, laid out anew, where it was.
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("MonitorShow"), {});
}

void DeviceMonitorWidget::giveBack(Image2DWnd* view)
{
    view->setMonitorMode(false);
    Device* device = view->property("IDevice").value<IDevice>();
    auto* page = view->property("DeviceWidget").value<DeviceWidget*>();
    // The reader must still be open for the page to take the view back; otherwise the view is
    // deleted once control returns to the event loop.
    if (page && manager()->isOpen(device))
        page->insertImageView(view);
    else
        view->deleteLater();
}

void DeviceMonitorWidget::onCloseButtonClicked()
{
    // Entries stay in m_views, so the next setDeviceWidgets can still disconnect the views'
    // buttons.
    for (const QPointer<Image2DWnd>& view : qAsConst(m_views))
        if (view)
            giveBack(view);
}

void DeviceMonitorWidget::onBackButtonClicked()
{
    // Emitting the base class's signal sends the back button down the same path as the title bar's
    // close button, and the views are handed back before the window closes.
    emit closeButtonClicked();
    close();
}

void DeviceMonitorWidget::onDeviceStatusUpdate(IDevice device, int status)
{
    Q_UNUSED(status) // a held view's reader can only have been closed or lost
    const QPointer<Image2DWnd> view = m_views.take(device);
    if (view) {
        // The hash is keyed by the raw address, so the entry must not outlive the view. The cell
        // stays in the grid and shows its "No Device" text again.
        m_cellOf.remove(view);
        view->deleteLater();
    }
}

void DeviceMonitorWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(m_contentsWidget);
        // Cells are created in code, so retranslateUi does not reach them. Those covered by a view
        // are updated too, ready for when the view goes.
        for (QLabel* cell : qAsConst(m_cells))
            cell->setText(tr("No Device"));
    }
    LxViewer::LxBaseWidget::changeEvent(event);
}
