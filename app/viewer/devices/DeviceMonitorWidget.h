#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>

class DeviceWidget;
class Image2DWnd;
class QLabel;

namespace Ui {
class DeviceMonitorWidgetClass;
}

// The multi-device monitor: a window of its own that shows the live image views of several open readers in a grid,
// with batch start and stop of their grabbing. It makes no views: it borrows each page's view while shown and gives
// every view back to its page on close (or deletes it when its reader has gone). A view can go full screen from
// its cell and come back. The main window keeps one monitor for the whole run.
class DeviceMonitorWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit DeviceMonitorWidget(QWidget* parent);
    ~DeviceMonitorWidget() override;

    // Lays the views of the given pages out in a grid, in the map's order, row by row; cells left over show
    // "No Device". Every page is that of an open reader.
    void setDeviceWidgets(const QMap<Device*, DeviceWidget*>& pages);
    void resetBatchButtons();

    // Rows x columns of the grid for `count` views: the smallest near-square grid that holds them.
    static QSize gridShape(int count);
    // The views placed by the latest layout, less those whose reader has gone since.
    QMap<Device*, Image2DWnd*> heldViews() const;

public slots:
    void onBackButtonClicked();
    void onCloseButtonClicked();
    void onBatchRunButtonClicked();
    void onBatchStopButtonClicked();
    void onDeviceStatusUpdate(IDevice device, int status);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* newCell();
    void showFullScreen(Image2DWnd* view);
    void leaveFullScreen(Image2DWnd* view);
    void giveBack(Image2DWnd* view);

    QWidget* m_contentsWidget;
    QMap<Device*, QPointer<Image2DWnd>> m_views;
    Ui::DeviceMonitorWidgetClass* m_ui;
    // The cells of the current layout, in grid order, and the cell each held view sits in.
    QList<QLabel*> m_cells;
    QHash<Image2DWnd*, QPointer<QLabel>> m_cellOf;
};
