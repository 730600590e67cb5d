// The window itself: its binding to a reader, its modes, frames, result overlays, statistics and the cursor
// read-out. Its ROIs live in Image2DWndRois.cpp, image saving in Image2DWndSaving.cpp.
#include "imageview/Image2DWnd.h"

#include "devicepage/DeviceWidgetSupport.h"
#include "devicepage/ImageMultiSaveInfoWidget.h"
#include "imageview/PixelReadout.h"
#include "imageview/StatusLineRows.h"
#include "ui_Image2DWnd.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/Singleton.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QResizeEvent>

#include <cmath>

using devicepage::manager;
using LxViewer::Singleton;

namespace {

// The least time in milliseconds between two updates of the cursor read-out.
constexpr int throttleMs = 50;

// Holds the replacement clock for all windows in one static; while it is empty, readoutNow uses
// its own timer.
std::function<qint64()>& readoutClock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 readoutNow()
{
    if (readoutClock())
        return readoutClock()();
    // Started by the first call, so the values count from there and only their differences have a
    // meaning.
    static QElapsedTimer monotonic;
    if (!monotonic.isValid())
        monotonic.start();
    return monotonic.elapsed();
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
    // These members only point at widgets the form made, so they can be set no earlier than
    // setupUi and must not be deleted on their own.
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
    // The image window receives its host as a number, not as a Qt parent. This class therefore has
    // to resize it in eventFilter and to delete it in the destructor.
    m_imageWnd->create(reinterpret_cast<qint64>(m_ui->wdg2DImageWnd));
    m_imageWnd->showToolbar(false);
    m_imageWnd->showScrollbar(false);
    m_imageWnd->showStatusbar(false);
    m_imageWnd->zoomReset();
    m_ui->deviceNameLabel->hide();
    m_ui->decodeResultLabel->hide();
    m_ui->wdg2DImageWnd->installEventFilter(this);

    // A queued connection can deliver the event data only if the argument's type name is
    // registered.
    qRegisterMetaType<QMap<QString, QVariant>>("QMap<QString, QVariant>");
    LxViewer::CoreEventBus* bus = Singleton<LxViewer::CoreEventBus>::getInstance();
    // The bus gets pointers to members of this window, so the destructor must unregister the same
    // seven events. An event added here has to be added there too.
    for (LxViewer::CoreEvent* event :
         {&m_drawCodeRoiEvent, &m_addCodeMultiRoiEvent, &m_clearCodeRoiEvent, &m_userSetLoadEvent, &m_deviceInfoEvent,
          &m_ocrParamUpdateEvent, &m_globalMouseClickedEvent})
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
    connect(manager(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this, &Image2DWnd::onDeviceGrabStatusUpdate);

    retranslateStatusLabels();
    m_ui->runModeLabel->setText(tr("Debug Mode"));
    // An ignored width lets the surrounding layout make the view narrower than its labels would
    // ask for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Where the view is too narrow for the status line's texts, the cursor read-out goes to a second row.
    new StatusLineRows(m_ui->wdgInfo, m_ui->gridLayout_2, m_ui->horizontalLayout,
                       {m_ui->positionLabel, m_ui->line_2, m_ui->colorLabel},
                       {QStringLiteral("X:0000.0 Y:0000.0"), QString(), QStringLiteral("R:255 G:255 B:255")}, 20);
}

// Teardown runs against the order of construction: first the bus lets go of the events, then the
// host loses its filter, then the image window goes and last the form.
Image2DWnd::~Image2DWnd()
{
    LxViewer::CoreEventBus* bus = Singleton<LxViewer::CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event :
         {&m_drawCodeRoiEvent, &m_addCodeMultiRoiEvent, &m_clearCodeRoiEvent, &m_userSetLoadEvent, &m_deviceInfoEvent,
          &m_ocrParamUpdateEvent, &m_globalMouseClickedEvent})
        bus->unRegisterEvent(event);
    // Must come before the form is deleted, because the host is reached through it.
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
    // Starts as false, so OCR counts as off if the read leaves the variable untouched.
    bool ocr = false;
    manager()->getParamBool(device, QStringLiteral("OCR"), ocr);
    m_ocrEnabled = ocr;
    bool imageRoi = false;
    manager()->getParamBool(device, QStringLiteral("EnableImageROI"), imageRoi);
    // setChecked does not emit clicked, so onDrawRoiButtonClicked does not run and no drawing
    // starts.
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

// Any mode other than 0 shows as run mode. The number is kept so that retranslate can set the
// label again.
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
    // Resets each text of the form, the labels saved above included, so these have to be written
    // back afterwards.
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
    // Needed after the write-back: the saved status texts still begin with the prefixes of the
    // earlier language, which are exchanged here.
    retranslateStatusLabels();
}

// Switches between the normal layout, with the toolbar above the image, and the monitor view,
// where the toolbar floats over the image and shows only under the mouse. A call with the current
// value does nothing.
void Image2DWnd::setMonitorMode(int on)
{
    if (on == m_monitorMode)
        return;
    m_monitorMode = on;
    QWidget* toolBar = m_ui->toolBarWidget;
    if (!on) {
        m_ui->verticalLayout->insertWidget(0, toolBar, 0);
        // enterEvent fixes the bar's width, which sets both its minimum and maximum; both are
        // released here so that the layout can stretch it again.
        toolBar->setMaximumWidth(QWIDGETSIZE_MAX);
        toolBar->setMinimumWidth(0);
        toolBar->show();
        // The IsVisible property of btnTriggerOff decides which of the two trigger buttons comes
        // back; if it was never set, btnTriggerOn is shown.
        const bool off = btnTriggerOff->property("IsVisible").toBool();
        btnTriggerOff->setVisible(off);
        btnTriggerOn->setVisible(!off);
    } else {
        m_ui->verticalLayout->removeWidget(toolBar);
        // Out of the layout, the bar becomes a direct child of this window, so enterEvent can
        // place it in the window's own coordinates.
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

// In monitor mode, brings up the floating toolbar when the mouse comes in; leaveEvent hides it
// again.
void Image2DWnd::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_monitorMode)
        return;
    QWidget* toolBar = m_ui->toolBarWidget;
    const int w = width();
    // The bar is at most 138 pixels wide. A window 338 wide puts it at x 100, and a window 90 wide
    // is filled from x 0. Its top edge lies at half the height.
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
    // Escape goes through the quit button, so whatever is connected to that button does the
    // leaving.
    if (event->key() == Qt::Key_Escape && isFullScreen())
        btnQuitFullScreen->click();
    QWidget::keyPressEvent(event);
}

// Acts only for this window's reader, only in full screen and only on a status other than 1: it
// asks for the monitor to be shown and gives the window up.
void Image2DWnd::onDeviceStatusUpdate(IDevice device, int status)
{
    if (device != m_device || status == 1 || !isFullScreen())
        return;
    Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("MonitorShow"), {});
    // The window is inside one of its own slots here, so it is deleted later, from the event loop,
    // and not at once.
    deleteLater();
}

// A start or stop of grabbing updates the code, OCR and image ROI shapes of this reader; only the
// OCR call depends on whether the status is 0.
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
    // Data without the OCR key reads as false and so counts as OCR switched off.
    const bool ocr = data.value(QStringLiteral("OCR")).toBool();
    // The shapes are updated only on a real change, since this event may come for other parameters
    // as well.
    if (ocr == m_ocrEnabled)
        return;
    m_ocrEnabled = ocr;
    updateCodeRoiShapes(false);
    updateOcrRoiShapes(false);
    updateImageRoiShape(false);
}

// Ends an unfinished drawing when the user clicks outside the image area. The event's data is
// ignored; the place is taken from the cursor's present position.
void Image2DWnd::onGlobalMouseClickedEventTrigger(QVariantMap)
{
    if (!isVisible())
        return;
    QWidget* host = m_ui->wdg2DImageWnd;
    // A click on the image itself belongs to the drawing and must not reset it.
    if (host->rect().contains(host->mapFromGlobal(QCursor::pos())))
        return;
    m_imageWnd->resetDraw();
    // A dropped image-ROI drawing does not turn the next shape into the image ROI.
    if (m_drawRoiType == 3)
        m_drawRoiType = 0;
}

// Watches the host of the image window: a resize is passed on to the image window and the save
// info panel, and a mouse press is reported through mousePress.
bool Image2DWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->wdg2DImageWnd) {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            if (m_imageWnd)
                m_imageWnd->move(0, 0, size.width(), size.height());
            // Keeps the panel's left edge 200 pixels from the right side, so a host 800 wide puts
            // it at x 600. It sits 40 pixels down, except in monitor mode.
            if (m_multiSaveInfoWidget)
                m_multiSaveInfoWidget->move(size.width() - 200, m_monitorMode ? 0 : 40);
            // Returning false lets the host handle its own resize as well.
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

// Tells whether an event is meant for this window's reader. It is false while no reader is bound,
// and also when the IDevice entry is absent or of another type, so two null pointers never count
// as a match.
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
        // With an interval of 3, the frames at counter 0, 3 and 6 are saved. The interval must not
        // be 0 here, as it is a divisor.
        if (m_frameCounter % m_saveInterval == 0)
            m_saveTool.addImage(*image);
        // Goes back to 0 at INT_MAX, because signed overflow is undefined.
        m_frameCounter = m_frameCounter == INT_MAX ? 0 : m_frameCounter + 1;
    }
    // Has to compare before m_lastImage is replaced below; the label is rewritten only when the
    // size changed.
    if (image->Width() != m_lastImage.Width() || image->Height() != m_lastImage.Height())
        setStatusLabel(m_ui->imageSizeLabel,
                       QStringLiteral("%1 %2*%3").arg(tr("Image Size:")).arg(image->Width()).arg(image->Height()));
    m_lastImage = *image;
    // Single saving opens once a frame is there, but stays as it is during a multi-save.
    if (!m_multiSaving)
        btnSingleSave->setEnabled(true);
    // A ROI load that was put off runs with this frame, after m_lastImage is set. The flag is
    // cleared first, so a handler that puts the load off again is not overruled.
    if (m_roiLoadPending) {
        m_roiLoadPending = false;
        onUserSetLoadEventTrigger({{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(m_device)}});
    }
}

// Takes the shown result overlays off the image and forgets them; only ids collected in
// m_overlayIds are removed, so other shapes stay.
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
    // A hidden window draws nothing and stores the two overlays one after the other, shape first;
    // showEvent relies on that pairing.
    if (!isVisible()) {
        m_pendingOverlays.append(shape);
        m_pendingOverlays.append(text);
        return;
    }
    for (QelOverlay* overlay : {&shape, &text}) {
        const long id = m_imageWnd->displayOverlay(*overlay, TuvImageWnd::LayerDrawItems);
        // A negative id means the overlay was not put up. Skipping it in both lists lets them grow
        // together, one id for one overlay.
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
    // The list is copied and emptied before the replay, because showResultOverlays would append to
    // it again if the window did not count as visible.
    m_pendingOverlays.clear();
    // Walks the stored pairs: four entries give the calls (0, 1) and (2, 3).
    for (int i = 0; i + 1 < pending.size(); i += 2) {
        QelOverlay shape = pending[i], text = pending[i + 1];
        showResultOverlays(shape, text);
    }
}

// The tooltip repeats the text, so it can be read in full where the label is cut off.
void Image2DWnd::setStatusLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setToolTip(text);
}

void Image2DWnd::onDeviceInfoEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    // The space after the prefix is a mark that retranslateStatusLabels searches for, so the value
    // and its unit must not contain a space themselves.
    setStatusLabel(m_ui->acqRateLabel, tr("Acquire Rate:") + QLatin1Char(' ') +
                                           data.value(QStringLiteral("Acquisition Rate")).toString() + tr("fps"));
    setStatusLabel(m_ui->bandWidthLabel, tr("BandWidth:") + QLatin1Char(' ') +
                                             data.value(QStringLiteral("Bandwidth")).toString() + tr("Mbps"));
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
        // The value is what follows the last space: "Image Size: 640*480" gives "640*480". Without
        // a space lastIndexOf returns -1, and the whole text is kept as the value.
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
    // Both statics are shared by all windows, so they are throttled together and not one by one.
    static bool started = false;
    static qint64 lastUpdate = 0;
    const qint64 now = readoutNow();
    if (!started) {
        started = true;
        // The first move only sets the starting time: its difference is 0, so the check below
        // returns without showing anything.
        lastUpdate = now;
    }
    // After an update at 1000, a move at 1030 is dropped and one at 1050 is shown. The absolute
    // value keeps the read-out going when a newly set clock starts far below the earlier one.
    if (std::abs(now - lastUpdate) < throttleMs)
        return;
    lastUpdate = now;
    const QString position = positionText(x, y);
    m_ui->positionLabel->setText(position);
    m_ui->positionLabel->setToolTip(position);
    const QString pixel = pixelText(m_lastImage, x, y);
    // A null text leaves the earlier colour in place, while the position has already been updated.
    if (!pixel.isNull()) {
        m_ui->colorLabel->setText(pixel);
        m_ui->colorLabel->setToolTip(pixel);
    }
}
