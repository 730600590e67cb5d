#pragma once

#include "devicepage/SaveImageTool.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDevice.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>

#include <QList>
#include <QMap>
#include <QPen>
#include <QPointF>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class ImageMultiSaveInfoWidget;
class QLabel;
class QPushButton;
class QTimer;
class TuvImageWnd;

namespace Ui {
class Image2DWnd;
}

// The live image view of one reader: its tool bar, the image window with the frame and the decode overlays, the
// title and statistics lines, the pixel read-out, image saving, and the reader's regions of interest as shapes
// kept in step with the reader's ROI parameters. The device page feeds it frames; the decoding pages ask it over
// the event bus to draw, add and clear ROIs; the multi-device monitor borrows it. Holders keep it in a QPointer:
// a full-screen view deletes itself when its reader goes.
class Image2DWnd : public QWidget {
    Q_OBJECT
public:
    explicit Image2DWnd(QWidget* parent = nullptr);
    ~Image2DWnd() override;

    void setIDevice(Device* device);
    void setDeviceTitle(const QString& text);
    void setDecodeResultText(const QString& text);
    // Shows the frame (replacing the one before), keeps it and offers it to the series being saved; the first frame
    // loads the reader's ROIs.
    void updateImage(QelImage* image);
    void retranslate();
    // 0 on its page, non-zero as a cell of the multi-device monitor.
    void setMonitorMode(int on);
    int monitorMode() const { return m_monitorMode; }
    void setRunMode(int mode);
    int runMode() const { return m_runMode; }
    // Removes the result overlays shown since the last call and those kept while hidden.
    void clearResultOverlays();
    // Shows a code's outline and text over the frame; a hidden view keeps them for its next show.
    void showResultOverlays(QelOverlay& shape, QelOverlay& text, const QPen& pen = QPen());
    void retranslateStatusLabels();

    // Rebuild from the reader (reload) or only apply the visibility and lock rules.
    void updateCodeRoiShapes(bool reload);
    void updateOcrRoiShapes(bool reload);
    void updateImageRoiShape(bool reload);

    // The milliseconds clock of the cursor read-out's throttle (shared by all views); null restores the monotonic
    // clock. For tests.
    static void setReadoutClock(std::function<qint64()> clock);

    // What tests and the device page look at.
    int resultOverlayCount() const { return m_overlayIds.size(); }
    // Copies of the overlays shown at the moment, in the order they were shown.
    const QList<QelOverlay>& resultOverlays() const { return m_shownOverlays; }
    const QelImage& lastImage() const { return m_lastImage; }
    TuvImageWnd* imageWindow() const { return m_imageWnd; }
    SaveImageTool& saveTool() { return m_saveTool; }
    Ui::Image2DWnd* form() const { return m_ui; }
    const QMap<int, long>& codeRoiShapes() const { return m_codeRoiShapes; }
    const QMap<long, long>& codeRoiLabels() const { return m_codeRoiLabels; }
    const QMap<int, long>& ocrRoiShapes() const { return m_ocrRoiShapes; }
    const QMap<long, long>& ocrRoiLabels() const { return m_ocrRoiLabels; }
    long imageRoiShape() const { return m_imageRoiShape; }
    long chessBoarderShape() const { return m_chessBoarderShape; }
    int drawRoiType() const { return m_drawRoiType; }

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
    void mousePress();
    void saveImageStart();

public slots:
    void ZoomIn();
    void ZoomOut();
    void Zoom100();
    void ZoomFit();
    void ZoomFitWnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The file of a single save without automatic path, and the folder of a series; empty when cancelled.
    virtual QString chooseSaveFile();
    virtual QString chooseSeriesFolder();

private slots:
    void onSingleSaveButtonClicked();
    void onMulitiSaveButtonClicked();
    void onDrawRoiButtonClicked();
    void onRoiShowButtonClicked();
    void multiSaveInfoUpdate(uint total, uchar usageRate, int dealCount, int discardCount);
    void onSaveFinish(bool status, QString path);
    void onDrawCodeRoiEventTrigger(QVariantMap data);
    void onAddCodeMultiRoiEventTrigger(QVariantMap data);
    void onClearCodeRoiEventTrigger(QVariantMap data);
    void onUserSetLoadEventTrigger(QVariantMap data);
    void onDeviceInfoEventTrigger(QVariantMap data);
    void onOcrParamUpdateEventTrigger(QVariantMap data);
    void onGlobalMouseClickedEventTrigger(QVariantMap data);
    void onShapeClicked(long id);
    void onShapeChanged(long id);
    void onMouseMove(double x, double y);
    void onChessBoarderROIClicked(long id, int icon);
    void onChessBoarderSelected(int row, int column, int rule);
    void onDeviceStatusUpdate(IDevice device, int status);
    void onDeviceGrabStatusUpdate(IDevice device, int status);

private:
    bool isMine(const QVariantMap& data) const;
    void postShapeClicked();
    void showInfoBox(const QString& title, const QString& text);
    void showSaveErrorBox();
    void stopSeries();
    void startSeries();
    // Removes a shape and its label from the view and the maps (a missing entry removes nothing).
    void dropRoi(QMap<int, long>& shapes, QMap<long, long>& labels, int number);
    void dropAllRois(QMap<int, long>& shapes, QMap<long, long>& labels);
    // Registers a shape under its ROI number with a new label; an earlier shape of that number goes first.
    void registerRoi(QMap<int, long>& shapes, QMap<long, long>& labels, int number, long shape, const QString& text,
                     const QPointF& anchor, const QColor& colour);
    long showLabel(const QString& text, const QPointF& anchor, const QColor& colour);
    void rebuildRois(bool ocr);
    // Shows or hides shapes and labels; with `locked` given, shapes are also locked or freed for the user.
    void applyVisibility(const QMap<int, long>& shapes, const QMap<long, long>& labels, bool shown,
                         std::optional<bool> locked);
    bool acceptImageRoi(long id);
    void acceptNewRoi(long id);
    void setStatusLabel(QLabel* label, const QString& text);

    Ui::Image2DWnd* m_ui;
    SaveImageTool m_saveTool;
    LxViewer::CoreEvent m_drawCodeRoiEvent;
    LxViewer::CoreEvent m_addCodeMultiRoiEvent;
    LxViewer::CoreEvent m_clearCodeRoiEvent;
    LxViewer::CoreEvent m_userSetLoadEvent;
    LxViewer::CoreEvent m_deviceInfoEvent;
    LxViewer::CoreEvent m_ocrParamUpdateEvent;
    LxViewer::CoreEvent m_globalMouseClickedEvent;
    TuvImageWnd* m_imageWnd = nullptr;
    ImageMultiSaveInfoWidget* m_multiSaveInfoWidget = nullptr;
    QTimer* m_saveErrorTimer = nullptr;
    Device* m_device = nullptr;
    int m_monitorMode = 0;
    int m_runMode = 0;
    bool m_ocrEnabled = false;
    bool m_roiLoadPending = true;
    bool m_multiSaving = false;
    int m_saveInterval = 1;
    int m_frameCounter = 0;
    QelImage m_lastImage;
    QList<long> m_overlayIds;
    QList<QelOverlay> m_shownOverlays;
    QList<QelOverlay> m_pendingOverlays;
    QMap<int, long> m_codeRoiShapes;
    QMap<long, long> m_codeRoiLabels;
    QMap<int, long> m_ocrRoiShapes;
    QMap<long, long> m_ocrRoiLabels;
    int m_drawRoiType = 0;
    long m_imageRoiShape = -1;
    long m_chessBoarderShape = -1;
    int m_chessBoarderRows = 5;
    int m_chessBoarderColumns = 5;
    int m_chessBoarderRule = 1;
    bool m_chessBoarderWriting = false;
};
