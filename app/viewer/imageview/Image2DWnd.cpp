#include "imageview/Image2DWnd.h"

#include "devicepage/ImageMultiSaveInfoWidget.h"
#include "imageview/ChessBoarderROIWidget.h"
#include "imageview/ChessBoarderSort.h"
#include "imageview/PixelReadout.h"
#include "imageview/RoiText.h"
#include "imageview/SeriesFolder.h"
#include "ui_Image2DWnd.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelFont.h>
#include <qeldata/QelPoint.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelVar.h>
#include <qelgui/SaveFileDialog.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

using LxViewer::Singleton;

namespace {

const QColor codeColour(0, 0, 255);
const QColor ocrColour(255, 165, 0);
const QColor imageRoiColour(101, 67, 33);
constexpr int minRoiSide = 10;
constexpr int throttleMs = 50;
// How long a stopped series waits for the saving worker to report an image it was writing at the stop.
constexpr int saveStopGraceMs = 200;

LxViewer::IDeviceManager* manager()
{
    return Singleton<LxViewer::IDeviceManager>::getInstance();
}

QVariant setting(const char* key)
{
    return Singleton<LxViewer::IConfigurationManager>::getInstance()->getConfigurationValue(QLatin1String(key));
}

void setPen(TuvImageWnd* window, const QColor& colour, int width)
{
    window->setPen(uchar(colour.red()), uchar(colour.green()), uchar(colour.blue()), ulong(width));
}

bool readable(Device* device, const QString& name)
{
    const QelCamNodeAccessMode mode = manager()->getNodeAccessMode(device, name);
    return mode == QelCam_NodeAccessMode_RO || mode == QelCam_NodeAccessMode_RW;
}

int readInt(Device* device, const QString& name, int preset)
{
    int value = preset, minimum = 0, maximum = 0, increment = 0;
    manager()->getParamInt(device, name, value, minimum, maximum, increment);
    return value;
}

std::function<qint64()>& readoutClock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 readoutNow()
{
    if (readoutClock())
        return readoutClock()();
    static QElapsedTimer monotonic;
    if (!monotonic.isValid())
        monotonic.start();
    return monotonic.elapsed();
}

// The parameters of one kind of numbered ROI.
struct RoiNames {
    QString position, current, draw, valid, max, inUse, clearAll, clearCurrent;
};

const RoiNames& roiNames(bool ocr)
{
    static const RoiNames code{QStringLiteral("ROIPosition"),      QStringLiteral("ROICurrentIndex"),
                               QStringLiteral("ROIDrawIndex"),     QStringLiteral("ROIValidCount"),
                               QStringLiteral("ROIMaxNum"),        QStringLiteral("ROIInUseIndexs"),
                               QStringLiteral("ROIClearAll"),      QStringLiteral("ROIClearCurrent")};
    static const RoiNames text{QStringLiteral("OCRROIPosition"),   QStringLiteral("OCRROICurrentIndex"),
                               QStringLiteral("OCRROIDrawIndex"),  QStringLiteral("OCRROIValidCount"),
                               QStringLiteral("OCRROIMaxNum"),     QStringLiteral("OCRROIInUseIndexs"),
                               QStringLiteral("OCRROIClearAll"),   QStringLiteral("OCRROIClearCurrent")};
    return ocr ? text : code;
}

std::optional<RoiText::Rect> shapeRect(TuvImageWnd* window, long id)
{
    QelROI roi;
    window->getROIShape(id, &roi);
    QelPoint p1, p2;
    if (!roi.GetRect1(&p1, &p2))
        return std::nullopt;
    return RoiText::Rect{p1.x, p1.y, p2.x, p2.y};
}

std::optional<RoiText::RotatedRect> shapeRotatedRect(TuvImageWnd* window, long id)
{
    QelROI roi;
    window->getROIShape(id, &roi);
    QelPoint centre;
    double width = 0, height = 0, angle = 0;
    if (!roi.GetRect2(&centre, &width, &height, &angle))
        return std::nullopt;
    return RoiText::RotatedRect{centre.x, centre.y, width, height, angle};
}

long showRect(TuvImageWnd* window, const RoiText::Rect& rect)
{
    QelPoint p1(rect.left, rect.top), p2(rect.right, rect.bottom);
    QelROI roi;
    roi.GenRect1(p1, p2);
    return window->displayROI(roi, TuvImageWnd::LayerShapes);
}

long showRotatedRect(TuvImageWnd* window, const RoiText::RotatedRect& rect)
{
    QelPoint centre(rect.centreX, rect.centreY);
    QelROI roi;
    roi.GenRect2(centre, rect.width, rect.height, rect.angle);
    return window->displayROI(roi, TuvImageWnd::LayerShapes);
}

} // namespace

Image2DWnd::Image2DWnd(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::Image2DWnd), m_drawCodeRoiEvent(QStringLiteral("DrawCodeROI"), nullptr),
      m_addCodeMultiRoiEvent(QStringLiteral("AddCodeMultiROI"), nullptr),
      m_clearCodeRoiEvent(QStringLiteral("ClearCodeROI"), nullptr),
      m_userSetLoadEvent(QStringLiteral("UserSetLoad"), nullptr),
      m_deviceInfoEvent(QStringLiteral("DeviceInfo"), nullptr),
      m_ocrParamUpdateEvent(QStringLiteral("OcrParamUpdate"), nullptr),
      m_globalMouseClickedEvent(QStringLiteral("GlobalMouseClicked"), nullptr)
{
    m_ui->setupUi(this);
    btnStartGrab = m_ui->btnStartGrab;
    btnStopGrab = m_ui->btnStopGrab;
    btnFullScreen = m_ui->btnFullScreen;
    btnQuitFullScreen = m_ui->btnQuitFullScreen;
    btnSingleSave = m_ui->btnSingleSave;
    btnMultiSave = m_ui->btnMultiSave;
    btnTriggerOff = m_ui->btnTriggerOff;
    btnTriggerOn = m_ui->btnTriggerOn;
    btnROI = m_ui->btnROI;
    btnRoiShow = m_ui->btnRoiShow;
    btnResultShowSetting = m_ui->btnResultShowSetting;
    btnStopGrab->hide();
    btnFullScreen->hide();
    btnQuitFullScreen->hide();

    m_imageWnd = new TuvImageWnd();
    m_imageWnd->create(reinterpret_cast<qint64>(m_ui->wdg2DImageWnd));
    m_imageWnd->showToolbar(false);
    m_imageWnd->showScrollbar(false);
    m_imageWnd->showStatusbar(false);
    m_imageWnd->zoomReset();
    m_ui->deviceNameLabel->hide();
    m_ui->decodeResultLabel->hide();
    m_ui->wdg2DImageWnd->installEventFilter(this);

    qRegisterMetaType<QMap<QString, QVariant>>("QMap<QString, QVariant>");
    LxViewer::CoreEventBus* bus = Singleton<LxViewer::CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event : {&m_drawCodeRoiEvent, &m_addCodeMultiRoiEvent, &m_clearCodeRoiEvent,
                                       &m_userSetLoadEvent, &m_deviceInfoEvent, &m_ocrParamUpdateEvent,
                                       &m_globalMouseClickedEvent})
        bus->registerEvent(event);

    using E = LxViewer::CoreEvent;
    connect(&m_drawCodeRoiEvent, &E::triggered, this, &Image2DWnd::onDrawCodeRoiEventTrigger);
    connect(&m_addCodeMultiRoiEvent, &E::triggered, this, &Image2DWnd::onAddCodeMultiRoiEventTrigger);
    connect(&m_clearCodeRoiEvent, &E::triggered, this, &Image2DWnd::onClearCodeRoiEventTrigger);
    connect(&m_userSetLoadEvent, &E::triggered, this, &Image2DWnd::onUserSetLoadEventTrigger);
    connect(&m_deviceInfoEvent, &E::triggered, this, &Image2DWnd::onDeviceInfoEventTrigger);
    connect(&m_ocrParamUpdateEvent, &E::triggered, this, &Image2DWnd::onOcrParamUpdateEventTrigger);
    connect(&m_globalMouseClickedEvent, &E::triggered, this, &Image2DWnd::onGlobalMouseClickedEventTrigger);
    connect(this, &Image2DWnd::saveImageStart, &m_saveTool, &SaveImageTool::saveAction);
    connect(btnSingleSave, &QPushButton::clicked, this, &Image2DWnd::onSingleSaveButtonClicked);
    connect(btnMultiSave, &QPushButton::clicked, this, &Image2DWnd::onMulitiSaveButtonClicked);
    connect(btnROI, &QPushButton::clicked, this, &Image2DWnd::onDrawRoiButtonClicked);
    connect(btnRoiShow, &QPushButton::clicked, this, &Image2DWnd::onRoiShowButtonClicked);
    connect(&m_saveTool, &SaveImageTool::saveInfoUpdate, this, &Image2DWnd::multiSaveInfoUpdate);
    connect(&m_saveTool, &SaveImageTool::saveFinish, this, &Image2DWnd::onSaveFinish);
    connect(m_imageWnd, &TuvImageWnd::shapeClicked, this, &Image2DWnd::onShapeClicked);
    connect(m_imageWnd, &TuvImageWnd::shapeResized, this, &Image2DWnd::onShapeChanged);
    connect(m_imageWnd, &TuvImageWnd::shapeMoved, this, &Image2DWnd::onShapeChanged);
    connect(m_imageWnd, &TuvImageWnd::SelectShapeIcon, this, &Image2DWnd::onChessBoarderROIClicked);
    connect(m_imageWnd, &TuvImageWnd::mouseMove, this, &Image2DWnd::onMouseMove);
    connect(manager(), &LxViewer::IDeviceManager::deviceStatusUpdate, this, &Image2DWnd::onDeviceStatusUpdate);
    connect(manager(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this,
            &Image2DWnd::onDeviceGrabStatusUpdate);

    retranslateStatusLabels();
    m_ui->runModeLabel->setText(tr("Debug Mode"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

Image2DWnd::~Image2DWnd()
{
    LxViewer::CoreEventBus* bus = Singleton<LxViewer::CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event : {&m_drawCodeRoiEvent, &m_addCodeMultiRoiEvent, &m_clearCodeRoiEvent,
                                       &m_userSetLoadEvent, &m_deviceInfoEvent, &m_ocrParamUpdateEvent,
                                       &m_globalMouseClickedEvent})
        bus->unRegisterEvent(event);
    m_ui->wdg2DImageWnd->removeEventFilter(this);
    if (m_imageWnd) {
        m_imageWnd->destory();
        delete m_imageWnd;
        m_imageWnd = nullptr;
    }
    delete m_ui;
}

// Binding and modes ---------------------------------------------------------------------------------------------

void Image2DWnd::setIDevice(Device* device)
{
    m_device = device;
    bool ocr = false;
    manager()->getParamBool(device, QStringLiteral("OCR"), ocr);
    m_ocrEnabled = ocr;
    bool imageRoi = false;
    manager()->getParamBool(device, QStringLiteral("EnableImageROI"), imageRoi);
    btnROI->setChecked(imageRoi);
}

void Image2DWnd::setDeviceTitle(const QString& text)
{
    m_ui->deviceNameLabel->setText(text);
}

void Image2DWnd::setDecodeResultText(const QString& text)
{
    m_ui->decodeResultLabel->setText(text);
}

void Image2DWnd::setRunMode(int mode)
{
    m_runMode = mode;
    m_ui->runModeLabel->setText(mode ? tr("Run Mode") : tr("Debug Mode"));
}

void Image2DWnd::retranslate()
{
    // The form resets the labels to its own texts: keep the values shown.
    const QString acq = m_ui->acqRateLabel->text(), band = m_ui->bandWidthLabel->text(),
                  number = m_ui->imageNumberLabel->text(), size = m_ui->imageSizeLabel->text(),
                  position = m_ui->positionLabel->text(), colour = m_ui->colorLabel->text(),
                  title = m_ui->deviceNameLabel->text(), decode = m_ui->decodeResultLabel->text();
    m_ui->retranslateUi(this);
    m_ui->acqRateLabel->setText(acq);
    m_ui->bandWidthLabel->setText(band);
    m_ui->imageNumberLabel->setText(number);
    m_ui->imageSizeLabel->setText(size);
    m_ui->positionLabel->setText(position);
    m_ui->colorLabel->setText(colour);
    m_ui->deviceNameLabel->setText(title);
    m_ui->decodeResultLabel->setText(decode);
    setRunMode(m_runMode);
    if (m_multiSaveInfoWidget)
        m_multiSaveInfoWidget->retranslate();
    retranslateStatusLabels();
}

void Image2DWnd::setMonitorMode(int on)
{
    if (on == m_monitorMode)
        return;
    m_monitorMode = on;
    QWidget* toolBar = m_ui->toolBarWidget;
    if (!on) {
        m_ui->verticalLayout->insertWidget(0, toolBar, 0);
        toolBar->setMaximumWidth(QWIDGETSIZE_MAX);
        toolBar->setMinimumWidth(0);
        toolBar->show();
        const bool off = btnTriggerOff->property("IsVisible").toBool();
        btnTriggerOff->setVisible(off);
        btnTriggerOn->setVisible(!off);
    } else {
        m_ui->verticalLayout->removeWidget(toolBar);
        toolBar->setParent(this);
        toolBar->hide();
        toolBar->raise();
        btnTriggerOff->hide();
        btnTriggerOn->hide();
    }
    const bool monitor = on != 0;
    m_ui->deviceNameLabel->setVisible(monitor);
    m_ui->decodeResultLabel->setVisible(monitor);
    btnFullScreen->setVisible(monitor);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->wdgInfo), static_cast<QWidget*>(m_ui->line),
                       static_cast<QWidget*>(btnROI), static_cast<QWidget*>(btnRoiShow),
                       static_cast<QWidget*>(btnResultShowSetting), static_cast<QWidget*>(m_ui->runModeLabel)})
        w->setVisible(!monitor);
}

void Image2DWnd::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_monitorMode)
        return;
    QWidget* toolBar = m_ui->toolBarWidget;
    const int w = width();
    const int barWidth = w > 138 ? 138 : w;
    toolBar->setFixedWidth(barWidth);
    toolBar->move(w > 138 ? (w - 138) / 2 : 0, int(height() * 0.5));
    toolBar->show();
    toolBar->raise();
}

void Image2DWnd::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_monitorMode)
        m_ui->toolBarWidget->hide();
}

void Image2DWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isFullScreen())
        btnQuitFullScreen->click();
    QWidget::keyPressEvent(event);
}

void Image2DWnd::onDeviceStatusUpdate(IDevice device, int status)
{
    if (device != m_device || status == 1 || !isFullScreen())
        return;
    Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("MonitorShow"), {});
    deleteLater();
}

void Image2DWnd::onDeviceGrabStatusUpdate(IDevice device, int status)
{
    if (device != m_device)
        return;
    updateCodeRoiShapes(false);
    updateOcrRoiShapes(status == 0);
    updateImageRoiShape(false);
}

void Image2DWnd::onOcrParamUpdateEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    const bool ocr = data.value(QStringLiteral("OCR")).toBool();
    if (ocr == m_ocrEnabled)
        return;
    m_ocrEnabled = ocr;
    updateCodeRoiShapes(false);
    updateOcrRoiShapes(false);
    updateImageRoiShape(false);
}

void Image2DWnd::onGlobalMouseClickedEventTrigger(QVariantMap)
{
    if (!isVisible())
        return;
    QWidget* host = m_ui->wdg2DImageWnd;
    if (host->rect().contains(host->mapFromGlobal(QCursor::pos())))
        return;
    m_imageWnd->resetDraw();
    // A dropped image-ROI drawing does not turn the next shape into the image ROI.
    if (m_drawRoiType == 3)
        m_drawRoiType = 0;
}

bool Image2DWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->wdg2DImageWnd) {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            if (m_imageWnd)
                m_imageWnd->move(0, 0, size.width(), size.height());
            if (m_multiSaveInfoWidget)
                m_multiSaveInfoWidget->move(size.width() - 200, m_monitorMode ? 0 : 40);
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress)
            emit mousePress();
    }
    return QWidget::eventFilter(watched, event);
}

void Image2DWnd::ZoomIn()
{
    if (m_imageWnd)
        m_imageWnd->zoomIn();
}

void Image2DWnd::ZoomOut()
{
    if (m_imageWnd)
        m_imageWnd->zoomOut();
}

void Image2DWnd::Zoom100()
{
    if (m_imageWnd)
        m_imageWnd->zoom(1.0);
}

void Image2DWnd::ZoomFit()
{
    if (m_imageWnd)
        m_imageWnd->zoom(0.189);
}

void Image2DWnd::ZoomFitWnd()
{
    if (m_imageWnd)
        m_imageWnd->zoomFitWnd();
}

bool Image2DWnd::isMine(const QVariantMap& data) const
{
    const QVariant device = data.value(QStringLiteral("IDevice"));
    return m_device && device.userType() == qMetaTypeId<IDevice>() && device.value<IDevice>() == m_device;
}

void Image2DWnd::postShapeClicked()
{
    Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("ShapeClicked"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(m_device)}});
}

// Frames, overlays and statistics -------------------------------------------------------------------------------

void Image2DWnd::updateImage(QelImage* image)
{
    if (!image)
        return;
    m_imageWnd->setBackground(*image);
    if (m_multiSaving) {
        if (m_frameCounter % m_saveInterval == 0)
            m_saveTool.addImage(*image);
        m_frameCounter = m_frameCounter == INT_MAX ? 0 : m_frameCounter + 1;
    }
    if (image->Width() != m_lastImage.Width() || image->Height() != m_lastImage.Height())
        setStatusLabel(m_ui->imageSizeLabel, QStringLiteral("%1 %2*%3")
                                                 .arg(tr("Image Size:"))
                                                 .arg(image->Width())
                                                 .arg(image->Height()));
    m_lastImage = *image;
    if (!m_multiSaving)
        btnSingleSave->setEnabled(true);
    if (m_roiLoadPending) {
        m_roiLoadPending = false;
        onUserSetLoadEventTrigger({{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(m_device)}});
    }
}

void Image2DWnd::clearResultOverlays()
{
    m_imageWnd->removeShapeList(m_overlayIds);
    m_overlayIds.clear();
    m_shownOverlays.clear();
    // Results kept while hidden belong to an earlier frame now.
    m_pendingOverlays.clear();
}

void Image2DWnd::showResultOverlays(QelOverlay& shape, QelOverlay& text, const QPen&)
{
    if (!isVisible()) {
        m_pendingOverlays.append(shape);
        m_pendingOverlays.append(text);
        return;
    }
    for (QelOverlay* overlay : {&shape, &text}) {
        const long id = m_imageWnd->displayOverlay(*overlay, TuvImageWnd::LayerDrawItems);
        if (id >= 0) {
            m_overlayIds.append(id);
            m_shownOverlays.append(*overlay);
        }
    }
}

void Image2DWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const QList<QelOverlay> pending = m_pendingOverlays;
    m_pendingOverlays.clear();
    for (int i = 0; i + 1 < pending.size(); i += 2) {
        QelOverlay shape = pending[i], text = pending[i + 1];
        showResultOverlays(shape, text);
    }
}

void Image2DWnd::setStatusLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setToolTip(text);
}

void Image2DWnd::onDeviceInfoEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    setStatusLabel(m_ui->acqRateLabel, tr("Acquire Rate:") + QLatin1Char(' ') +
                                           data.value(QStringLiteral("Acquisition Rate")).toString() + tr("fps"));
    setStatusLabel(m_ui->bandWidthLabel,
                   tr("BandWidth:") + QLatin1Char(' ') + data.value(QStringLiteral("Bandwidth")).toString() + tr("Mbps"));
    setStatusLabel(m_ui->imageNumberLabel,
                   tr("Image Number:") + QLatin1Char(' ') + data.value(QStringLiteral("Image Number")).toString());
}

void Image2DWnd::retranslateStatusLabels()
{
    const std::pair<QLabel*, QString> labels[] = {{m_ui->acqRateLabel, tr("Acquire Rate:")},
                                                  {m_ui->bandWidthLabel, tr("BandWidth:")},
                                                  {m_ui->imageNumberLabel, tr("Image Number:")},
                                                  {m_ui->imageSizeLabel, tr("Image Size:")}};
    for (const auto& [label, prefix] : labels) {
        const QString text = label->text();
        const QString value = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
        setStatusLabel(label, prefix + QLatin1Char(' ') + value);
    }
}

// Cursor read-out ----------------------------------------------------------------------------------------------

void Image2DWnd::setReadoutClock(std::function<qint64()> clock)
{
    readoutClock() = std::move(clock);
}

void Image2DWnd::onMouseMove(double x, double y)
{
    static bool started = false;
    static qint64 lastUpdate = 0;
    const qint64 now = readoutNow();
    if (!started) {
        started = true;
        lastUpdate = now;
    }
    if (std::abs(now - lastUpdate) < throttleMs)
        return;
    lastUpdate = now;
    const QString position = positionText(x, y);
    m_ui->positionLabel->setText(position);
    m_ui->positionLabel->setToolTip(position);
    const QString pixel = pixelText(m_lastImage, x, y);
    if (!pixel.isNull()) {
        m_ui->colorLabel->setText(pixel);
        m_ui->colorLabel->setToolTip(pixel);
    }
}

// ROIs: drawing, selecting, editing, clearing ------------------------------------------------------------------

long Image2DWnd::showLabel(const QString& text, const QPointF& anchor, const QColor& colour)
{
    const QByteArray family = QFont().defaultFamily().toUtf8();
    QelFont font(QelVar(family.constData()), 20);
    QelPoint at(anchor.x(), anchor.y());
    QelOverlay label;
    const QByteArray utf8 = text.toUtf8();
    label.GenText(at, utf8.constData(), font);
    label.SetPen(colour.red(), colour.green(), colour.blue(), 14);
    return m_imageWnd->displayOverlay(label, TuvImageWnd::LayerDrawItems);
}

void Image2DWnd::dropRoi(QMap<int, long>& shapes, QMap<long, long>& labels, int number)
{
    const auto shape = shapes.find(number);
    if (shape == shapes.end())
        return;
    const auto label = labels.find(shape.value());
    if (label != labels.end()) {
        m_imageWnd->removeShape(label.value());
        labels.erase(label);
    }
    m_imageWnd->removeShape(shape.value());
    shapes.erase(shape);
}

void Image2DWnd::registerRoi(QMap<int, long>& shapes, QMap<long, long>& labels, int number, long shape,
                             const QString& text, const QPointF& anchor, const QColor& colour)
{
    // One shape per ROI number: a shape left behind would show a ROI the reader no longer has.
    if (shapes.value(number, -1) != shape)
        dropRoi(shapes, labels, number);
    shapes.insert(number, shape);
    labels.insert(shape, showLabel(text, anchor, colour));
}

void Image2DWnd::onDrawCodeRoiEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    m_drawRoiType = data.value(QStringLiteral("RoiType")).toInt() == 0 ? 0 : 1;
    if (m_drawRoiType == 0) {
        setPen(m_imageWnd, codeColour, 2);
        m_imageWnd->drawRect();
    } else {
        setPen(m_imageWnd, ocrColour, 2);
        m_imageWnd->drawRotateRect();
    }
}

void Image2DWnd::onDrawRoiButtonClicked()
{
    bool enabled = false;
    manager()->getParamBool(m_device, QStringLiteral("EnableImageROI"), enabled);
    if (m_imageRoiShape != -1 || enabled) {
        manager()->setParamBool(m_device, QStringLiteral("EnableImageROI"), false);
        if (m_imageRoiShape != -1)
            m_imageWnd->removeShape(m_imageRoiShape);
        m_imageRoiShape = -1;
        if (m_drawRoiType == 3)
            m_drawRoiType = 0;
        btnROI->setChecked(false);
        return;
    }
    btnROI->setChecked(false);
    m_drawRoiType = 3;
    setPen(m_imageWnd, imageRoiColour, 8);
    m_imageWnd->drawRect();
}

bool Image2DWnd::acceptImageRoi(long id)
{
    const auto rect = shapeRect(m_imageWnd, id);
    if (!rect)
        return false;
    if (std::abs(rect->right - rect->left) < minRoiSide && std::abs(rect->bottom - rect->top) < minRoiSide) {
        m_imageWnd->removeShape(id);
        m_imageWnd->drawRect();
        return true;
    }
    manager()->setParamBool(m_device, QStringLiteral("EnableImageROI"), true);
    manager()->setParamString(m_device, QStringLiteral("ImageROIPosition"), RoiText::formatRect(*rect));
    m_imageRoiShape = id;
    m_drawRoiType = 0;
    btnROI->setChecked(true);
    updateImageRoiShape(false);
    return true;
}

void Image2DWnd::acceptNewRoi(long id)
{
    if (m_drawRoiType == 1) {
        const auto rect = shapeRotatedRect(m_imageWnd, id);
        if (!rect)
            return;
        if (rect->width < minRoiSide && rect->height < minRoiSide) {
            m_imageWnd->removeShape(id);
            m_imageWnd->drawRotateRect();
            return;
        }
        const RoiNames& names = roiNames(true);
        const int number = readInt(m_device, names.draw, 0);
        manager()->setParamString(m_device, names.position, RoiText::formatRotatedRect(*rect));
        manager()->setParamInt(m_device, names.current, number);
        registerRoi(m_ocrRoiShapes, m_ocrRoiLabels, number, id, QStringLiteral("OCR_%1").arg(number),
                    QPointF(rect->centreX, rect->centreY), ocrColour);
        postShapeClicked();
        return;
    }
    const auto rect = shapeRect(m_imageWnd, id);
    if (!rect)
        return;
    if (std::abs(rect->right - rect->left) < minRoiSide && std::abs(rect->bottom - rect->top) < minRoiSide) {
        m_imageWnd->removeShape(id);
        m_imageWnd->drawRect();
        return;
    }
    const RoiNames& names = roiNames(false);
    const int number = readInt(m_device, names.draw, 0);
    manager()->setParamString(m_device, names.position, RoiText::formatRect(*rect));
    manager()->setParamInt(m_device, names.current, number);
    registerRoi(m_codeRoiShapes, m_codeRoiLabels, number, id, QStringLiteral("ROI_%1").arg(number),
                QPointF(rect->left + 10, rect->top + 10), codeColour);
    postShapeClicked();
    updateCodeRoiShapes(false);
}

void Image2DWnd::onShapeClicked(long id)
{
    const bool known = id == m_chessBoarderShape || id == m_imageRoiShape || m_codeRoiLabels.contains(id) ||
                       m_ocrRoiLabels.contains(id);
    // Only a shape just drawn for it becomes the image ROI.
    if (m_drawRoiType == 3 && m_imageRoiShape == -1 && !known) {
        acceptImageRoi(id);
        return;
    }
    if (id == m_chessBoarderShape || id == m_imageRoiShape)
        return;
    const int code = m_codeRoiShapes.key(id, INT_MIN);
    if (code != INT_MIN) {
        manager()->setParamInt(m_device, roiNames(false).current, code);
        postShapeClicked();
        return;
    }
    const int ocr = m_ocrRoiShapes.key(id, INT_MIN);
    if (ocr != INT_MIN) {
        manager()->setParamInt(m_device, roiNames(true).current, ocr);
        postShapeClicked();
        return;
    }
    if (m_drawRoiType == 3)
        return;
    acceptNewRoi(id);
}

void Image2DWnd::onShapeChanged(long id)
{
    if (id == m_imageRoiShape && id != -1) {
        if (const auto rect = shapeRect(m_imageWnd, id))
            manager()->setParamString(m_device, QStringLiteral("ImageROIPosition"), RoiText::formatRect(*rect));
        return;
    }
    if (id == m_chessBoarderShape)
        return;
    const int code = m_codeRoiShapes.key(id, INT_MIN);
    if (code != INT_MIN) {
        const RoiNames& names = roiNames(false);
        manager()->setParamInt(m_device, names.current, code);
        postShapeClicked();
        const auto rect = shapeRect(m_imageWnd, id);
        if (!rect)
            return;
        manager()->setParamString(m_device, names.position, RoiText::formatRect(*rect, true));
        m_imageWnd->removeShape(m_codeRoiLabels.value(id, -1));
        m_codeRoiLabels.insert(id, showLabel(QStringLiteral("ROI_%1").arg(code),
                                             QPointF(rect->left + 10, rect->top + 10), codeColour));
        return;
    }
    const int ocr = m_ocrRoiShapes.key(id, INT_MIN);
    if (ocr != INT_MIN) {
        const RoiNames& names = roiNames(true);
        manager()->setParamInt(m_device, names.current, ocr);
        postShapeClicked();
        const auto rect = shapeRotatedRect(m_imageWnd, id);
        if (!rect)
            return;
        manager()->setParamString(m_device, names.position, RoiText::formatRotatedRect(*rect, true));
        m_imageWnd->removeShape(m_ocrRoiLabels.value(id, -1));
        m_ocrRoiLabels.insert(id, showLabel(QStringLiteral("OCR_%1").arg(ocr),
                                            QPointF(rect->centreX, rect->centreY), ocrColour));
    }
}

void Image2DWnd::onClearCodeRoiEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    const bool ocr = data.value(QStringLiteral("RoiType")).toInt() != 0;
    QMap<int, long>& shapes = ocr ? m_ocrRoiShapes : m_codeRoiShapes;
    QMap<long, long>& labels = ocr ? m_ocrRoiLabels : m_codeRoiLabels;
    const RoiNames& names = roiNames(ocr);
    if (data.value(QStringLiteral("ClearType")).toInt() != 0) {
        // An unknown number removes nothing here; the reader still clears its current ROI.
        dropRoi(shapes, labels, data.value(QStringLiteral("CurrentIndex")).toInt());
        manager()->executeCMD(m_device, names.clearCurrent);
        return;
    }
    for (long label : qAsConst(labels))
        m_imageWnd->removeShape(label);
    for (long shape : qAsConst(shapes))
        m_imageWnd->removeShape(shape);
    labels.clear();
    shapes.clear();
    manager()->executeCMD(m_device, names.clearAll);
}

// ROIs: chessboard ---------------------------------------------------------------------------------------------

void Image2DWnd::onAddCodeMultiRoiEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    const int valid = readInt(m_device, QStringLiteral("ROIValidCount"), 1);
    ChessBoarderROIWidget dialog(nullptr);
    dialog.setAdjustDialogSizeEnable(false);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(400, 280);
    dialog.setAvailableRoiCount(200 - valid);
    connect(&dialog, &ChessBoarderROIWidget::chessBoarderSelected, this, &Image2DWnd::onChessBoarderSelected);
    dialog.exec();
}

void Image2DWnd::onChessBoarderSelected(int row, int column, int rule)
{
    m_chessBoarderRule = rule;
    m_chessBoarderRows = row;
    m_chessBoarderColumns = column;
    // A new grid replaces one still shown.
    if (m_chessBoarderShape != -1)
        m_imageWnd->removeShape(m_chessBoarderShape);
    m_chessBoarderShape = showRect(m_imageWnd, {2, 2, 500, 500});
    m_imageWnd->setRectGriddingAble(m_chessBoarderShape, true);
    m_imageWnd->setRectGridding(m_chessBoarderShape, row, column);
    m_imageWnd->showRectFloatIcon(m_chessBoarderShape, true);
}

void Image2DWnd::onChessBoarderROIClicked(long id, int icon)
{
    if (id != m_chessBoarderShape || id == -1 || m_chessBoarderWriting)
        return;
    QVector<QPointF> topLeft, bottomRight;
    m_imageWnd->getRectGriddingPoints(id, &topLeft, &bottomRight);
    // The grid goes before any cell is written, so a second confirm finds nothing to write.
    m_imageWnd->removeShape(id);
    m_chessBoarderShape = -1;
    if (icon != 1)
        return;
    setPen(m_imageWnd, codeColour, 2);
    sortChessBoarderCells(topLeft, bottomRight, m_chessBoarderRows, m_chessBoarderColumns, m_chessBoarderRule);
    const int cells = qMin(topLeft.size(), bottomRight.size());
    const RoiNames& names = roiNames(false);
    QPointer<Image2DWnd> self(this);
    Device* device = m_device;
    m_chessBoarderWriting = true;
    for (int i = 0; i < cells; ++i) {
        const RoiText::Rect rect{topLeft[i].x(), topLeft[i].y(), bottomRight[i].x(), bottomRight[i].y()};
        const int number = readInt(device, names.draw, 0);
        const long shape = showRect(m_imageWnd, rect);
        manager()->setParamString(device, names.position, RoiText::formatRect(rect));
        manager()->setParamInt(device, names.current, number);
        registerRoi(m_codeRoiShapes, m_codeRoiLabels, number, shape, QStringLiteral("ROI_%1").arg(number),
                    QPointF(rect.left + 10, rect.top + 10), codeColour);
        QApplication::processEvents();
        // The view or its reader may have gone meanwhile.
        if (!self || !manager()->isOpen(device))
            break;
    }
    if (!self)
        return;
    m_chessBoarderWriting = false;
    postShapeClicked();
}

// ROIs: read-back and visibility ------------------------------------------------------------------------------

void Image2DWnd::onUserSetLoadEventTrigger(QVariantMap data)
{
    if (!isMine(data) || m_roiLoadPending)
        return;
    updateCodeRoiShapes(true);
    updateOcrRoiShapes(true);
    updateImageRoiShape(true);
    // The rules apply to the new shapes whatever the show button says: shapes rebuilt while the reader grabs (the
    // first frame arrives during a grab) are locked like the others.
    updateCodeRoiShapes(false);
    updateImageRoiShape(false);
    updateOcrRoiShapes(false);
}

void Image2DWnd::rebuildRois(bool ocr)
{
    QMap<int, long>& shapes = ocr ? m_ocrRoiShapes : m_codeRoiShapes;
    QMap<long, long>& labels = ocr ? m_ocrRoiLabels : m_codeRoiLabels;
    const RoiNames& names = roiNames(ocr);
    for (long label : qAsConst(labels))
        m_imageWnd->removeShape(label);
    for (long shape : qAsConst(shapes))
        m_imageWnd->removeShape(shape);
    labels.clear();
    shapes.clear();

    const int valid = readable(m_device, names.valid) ? readInt(m_device, names.valid, 0) : 0;
    if (valid < 1)
        return;
    const int slotCount = readable(m_device, names.max) ? readInt(m_device, names.max, 0) : 0;
    QString inUse;
    if (readable(m_device, names.inUse))
        manager()->getParamString(m_device, names.inUse, inUse);
    if (inUse.size() < slotCount)
        return;
    const int saved = readable(m_device, names.current) ? readInt(m_device, names.current, 0) : 0;
    setPen(m_imageWnd, ocr ? ocrColour : codeColour, 2);
    int rebuilt = 0;
    for (int slot = 0; slot < slotCount && rebuilt < valid; ++slot) {
        if (inUse[slot] != QLatin1Char('1'))
            continue;
        const int number = slot + 1;
        manager()->setParamInt(m_device, names.current, number);
        QString position;
        const long status = manager()->getParamString(m_device, names.position, position);
        // A slot counts as walked whether or not its position could be read.
        ++rebuilt;
        if (status != 0)
            continue;
        if (ocr) {
            const auto rect = RoiText::parseRotatedRect(position);
            if (!rect || rect->width <= 0 || rect->height <= 0)
                continue;
            const long shape = showRotatedRect(m_imageWnd, *rect);
            registerRoi(shapes, labels, number, shape, QStringLiteral("OCR_%1").arg(number),
                        QPointF(rect->centreX, rect->centreY), ocrColour);
        } else {
            const auto rect = RoiText::parseRect(position);
            if (!rect)
                continue;
            const long shape = showRect(m_imageWnd, *rect);
            registerRoi(shapes, labels, number, shape, QStringLiteral("ROI_%1").arg(number),
                        QPointF(rect->left + 10, rect->top + 10), codeColour);
        }
    }
    manager()->setParamInt(m_device, names.current, saved);
}

void Image2DWnd::applyVisibility(const QMap<int, long>& shapes, const QMap<long, long>& labels, bool shown,
                                 std::optional<bool> locked)
{
    for (long label : labels)
        m_imageWnd->visibleShape(label, shown);
    for (long shape : shapes) {
        m_imageWnd->visibleShape(shape, shown);
        if (locked) {
            m_imageWnd->setShapeMovable(shape, !*locked);
            m_imageWnd->setShapeSelectable(shape, !*locked);
        }
    }
}

void Image2DWnd::updateCodeRoiShapes(bool reload)
{
    if (reload) {
        rebuildRois(false);
        return;
    }
    const bool grabbing = manager()->isGrabbing(m_device);
    applyVisibility(m_codeRoiShapes, m_codeRoiLabels, btnRoiShow->isChecked(), grabbing);
}

void Image2DWnd::updateOcrRoiShapes(bool reload)
{
    if (reload) {
        rebuildRois(true);
        return;
    }
    bool ocr = false;
    manager()->getParamBool(m_device, QStringLiteral("OCR"), ocr);
    m_ocrEnabled = ocr;
    const bool grabbing = manager()->isGrabbing(m_device);
    applyVisibility(m_ocrRoiShapes, m_ocrRoiLabels, ocr && !grabbing, std::nullopt);
}

void Image2DWnd::updateImageRoiShape(bool reload)
{
    if (!reload) {
        if (m_imageRoiShape == -1)
            return;
        const bool grabbing = manager()->isGrabbing(m_device);
        m_imageWnd->visibleShape(m_imageRoiShape, btnRoiShow->isChecked());
        m_imageWnd->setShapeMovable(m_imageRoiShape, !grabbing);
        m_imageWnd->setShapeSelectable(m_imageRoiShape, !grabbing);
        return;
    }
    if (m_imageRoiShape != -1)
        m_imageWnd->removeShape(m_imageRoiShape);
    m_imageRoiShape = -1;
    bool enabled = false;
    manager()->getParamBool(m_device, QStringLiteral("EnableImageROI"), enabled);
    QString position;
    if (enabled && manager()->getParamString(m_device, QStringLiteral("ImageROIPosition"), position) == 0) {
        if (const auto rect = RoiText::parseRect(position)) {
            setPen(m_imageWnd, imageRoiColour, 8);
            m_imageRoiShape = showRect(m_imageWnd, *rect);
            btnROI->setChecked(true);
            return;
        }
    }
    btnROI->setChecked(false);
}

void Image2DWnd::onRoiShowButtonClicked()
{
    updateCodeRoiShapes(false);
    updateImageRoiShape(false);
}

// Image saving --------------------------------------------------------------------------------------------------

QString Image2DWnd::chooseSaveFile()
{
    return qelgui::getSaveFileName(this, tr("Save File"), QStringLiteral("image"), tr("Bitmap (*.bmp);;Jpg (*.jpg)"),
                                   QFileDialog::DontUseNativeDialog);
}

QString Image2DWnd::chooseSeriesFolder()
{
    QFileDialog dialog(nullptr, tr("Select a folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void Image2DWnd::showInfoBox(const QString& title, const QString& text)
{
    auto* box = new LxViewer::LxMessageBox(title, text, LxViewer::LxMessageBox::Information, this);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Confirm"));
    box->setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Cancel"));
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QDialog::accept);
    box->exec();
    box->deleteLater();
}

void Image2DWnd::onSingleSaveButtonClicked()
{
    QelImage image;
    m_imageWnd->getBackground(&image);
    if (image.Height() <= 0)
        return;
    QString path;
    if (setting("ImagePathAuto").toBool()) {
        path = setting("ImagePath").toString();
        if (path.isEmpty() || !QDir(path).exists()) {
            showInfoBox(tr("Info"), tr("Dir is not exist"));
            return;
        }
    } else {
        path = chooseSaveFile();
        if (path.isEmpty())
            return;
    }
    m_saveTool.setSavePath(path);
    m_saveTool.setSaveMode(0);
    m_saveTool.addImage(image);
    m_saveTool.start();
    emit saveImageStart();
}

void Image2DWnd::onMulitiSaveButtonClicked()
{
    m_frameCounter = 0;
    if (btnMultiSave->isChecked())
        startSeries();
    else
        stopSeries();
}

void Image2DWnd::startSeries()
{
    QString folder;
    if (setting("ImagePathAuto").toBool()) {
        folder = setting("ImagePath").toString();
        if (folder.isEmpty() || !QDir(folder).exists()) {
            showInfoBox(tr("Info"), tr("Dir is not exist"));
            btnMultiSave->setChecked(false);
            return;
        }
    } else {
        const QString chosen = chooseSeriesFolder();
        if (chosen.isEmpty()) {
            btnMultiSave->setChecked(false);
            return;
        }
        // The title (which the reader's own name is part of) becomes one folder directly under the chosen one.
        folder = seriesFolderPath(chosen, m_ui->deviceNameLabel->text());
        if (folder.isEmpty() || (!QDir(folder).exists() && !QDir(chosen).mkdir(QFileInfo(folder).fileName()))) {
            showInfoBox(tr("Info"), tr("Create dir failed!"));
            btnMultiSave->setChecked(false);
            return;
        }
    }
    // At least every frame, and no overflow for a huge setting.
    m_saveInterval = int(qBound<qint64>(1, setting("ImageMultiInterval").toLongLong() + 1, 1000000));
    if (m_saveErrorTimer)
        m_saveErrorTimer->stop();
    m_multiSaveInfoWidget = new ImageMultiSaveInfoWidget(this);
    m_multiSaveInfoWidget->resize(200, 200);
    m_multiSaveInfoWidget->move(m_ui->wdg2DImageWnd->width() - 200, m_monitorMode ? 0 : 40);
    m_multiSaveInfoWidget->show();
    m_saveTool.setSavePath(folder);
    m_saveTool.setSaveMode(1);
    m_saveTool.start();
    emit saveImageStart();
    m_multiSaving = true;
    btnSingleSave->setEnabled(false);
}

void Image2DWnd::stopSeries()
{
    const bool wasSaving = m_multiSaving;
    m_multiSaving = false;
    m_saveTool.stop();
    delete m_multiSaveInfoWidget;
    m_multiSaveInfoWidget = nullptr;
    btnSingleSave->setEnabled(m_lastImage.Height() > 0);
    if (!wasSaving || m_saveTool.dealCount() != 0)
        return;
    // The worker may be writing an image it took before the stop: it then reports the run as finished. The "no
    // image saved" box waits for that report a moment, so it never contradicts a file being written.
    if (!m_saveErrorTimer) {
        m_saveErrorTimer = new QTimer(this);
        m_saveErrorTimer->setSingleShot(true);
        m_saveErrorTimer->setInterval(saveStopGraceMs);
        connect(m_saveErrorTimer, &QTimer::timeout, this, [this] {
            if (m_saveTool.dealCount() == 0)
                showSaveErrorBox();
        });
    }
    m_saveErrorTimer->start();
}

void Image2DWnd::showSaveErrorBox()
{
    const bool grabbing = manager()->isGrabbing(m_device);
    auto* box = new LxViewer::LxMessageBox(tr("Error"),
                                           grabbing ? tr("Save image failed. (Error cause: no valid data)")
                                                    : tr("Save image failed. (Error cause: not start grab)"),
                                           LxViewer::LxMessageBox::Error, this);
    box->setButtonTypes(LxViewer::LxMessageBox::ConfirmButton);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("I know"));
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QDialog::accept);
    box->exec();
    box->deleteLater();
    btnMultiSave->setChecked(false);
}

void Image2DWnd::multiSaveInfoUpdate(uint total, uchar usageRate, int dealCount, int discardCount)
{
    if (!m_multiSaveInfoWidget)
        return;
    m_multiSaveInfoWidget->setImageCount(total);
    m_multiSaveInfoWidget->setCacheUsageRate(usageRate);
    m_multiSaveInfoWidget->setProcessedCount(uint(dealCount));
    m_multiSaveInfoWidget->setDiscardCount(uint(discardCount));
}

void Image2DWnd::onSaveFinish(bool status, QString path)
{
    if (m_saveErrorTimer)
        m_saveErrorTimer->stop();
    if (m_multiSaving)
        btnMultiSave->click();
    auto* tip = new LxViewer::LxOperationTipWidget(this);
    if (status) {
        tip->setPixmap(QPixmap(QStringLiteral(":/resources/icons/status/right.png")));
        tip->setText(tr("Picture saved."));
        tip->setLinkInfo(tr("View"), path);
    } else {
        tip->setPixmap(QPixmap(QStringLiteral(":/resources/icons/status/error.png")));
        tip->setText(tr("Picture saving failure!"));
    }
    tip->show();
    QPointer<LxViewer::LxOperationTipWidget> guard(tip);
    QTimer::singleShot(1500, this, [guard] {
        if (guard)
            emit guard->closeTip();
    });
}
