#pragma once

#include "devicepage/SaveImageTool.h"

#include <lxviewercore/IDevice.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>

#include <QList>
#include <QPen>
#include <QWidget>

class ImageMultiSaveInfoWidget;
class QPushButton;
class TuvImageWnd;

namespace Ui {
class Image2DWnd;
}

// The live image view of one reader: its tool bar, the image window with the frame and the decode overlays, the
// title and statistics lines, and the image saving of the frames shown. This is the surface the device page and
// the multi-device monitor use; the view's own issue adds the ROIs, the pixel read-out and full screen.
class Image2DWnd : public QWidget {
    Q_OBJECT
public:
    explicit Image2DWnd(QWidget* parent = nullptr);
    ~Image2DWnd() override;

    void setIDevice(Device* device);
    void setDeviceTitle(const QString& text);
    // Shows the frame (replacing the one before), keeps a copy and offers it to the series being saved.
    void updateImage(QelImage* image);
    void retranslate();
    // 0 on its page, non-zero as a cell of the multi-device monitor.
    void setMonitorMode(int on);
    int monitorMode() const { return m_monitorMode; }
    void setRunMode(int mode);
    int runMode() const { return m_runMode; }
    // Removes the overlays shown since the last call.
    void clearResultOverlays();
    // Shows a code's outline and text over the frame (kept for later while the view is hidden).
    void showResultOverlays(QelOverlay& shape, QelOverlay& text, const QPen& pen = QPen());
    void setDecodeResultText(const QString& text);

    // The overlays shown at the moment, and the last image (for tests and the page's thumbnails).
    int resultOverlayCount() const { return m_overlayIds.size(); }
    // Copies of the overlays shown at the moment, in the order they were shown.
    const QList<QelOverlay>& resultOverlays() const { return m_shownOverlays; }
    const QelImage& lastImage() const { return m_lastImage; }
    TuvImageWnd* imageWindow() const { return m_imageWnd; }
    SaveImageTool& saveTool() { return m_saveTool; }

    QPushButton* btnStartGrab;
    QPushButton* btnStopGrab;
    QPushButton* btnFullScreen;
    QPushButton* btnQuitFullScreen;
    QPushButton* btnSingleSave;
    QPushButton* btnMultiSave;
    QPushButton* btnTriggerOff;
    QPushButton* btnTriggerOn;
    QPushButton* btnROI;
    QPushButton* btnRoiShow;
    QPushButton* btnResultShowSetting;

signals:
    void saveImageStart();

protected:
    void showEvent(QShowEvent* event) override;
    // The file of a single save without automatic path, and the folder of a series; empty when cancelled.
    virtual QString chooseSaveFile();
    virtual QString chooseSeriesFolder();

private slots:
    void onSingleSaveButtonClicked();
    void onMulitiSaveButtonClicked();
    void multiSaveInfoUpdate(uint total, uchar usageRate, int dealCount, int discardCount);
    void onSaveFinish(bool status, QString path);

private:
    void showInfoBox(const QString& title, const QString& text);
    void stopSeries();

    Ui::Image2DWnd* m_ui;
    SaveImageTool m_saveTool;
    TuvImageWnd* m_imageWnd;
    ImageMultiSaveInfoWidget* m_multiSaveInfoWidget = nullptr;
    Device* m_device = nullptr;
    int m_monitorMode = 0;
    int m_runMode = 0;
    bool m_multiSaving = false;
    int m_saveInterval = 1;
    int m_frameCounter = 0;
    QelImage m_lastImage;
    QList<long> m_overlayIds;
    QList<QelOverlay> m_shownOverlays;
    QList<QelOverlay> m_pendingOverlays;
};
