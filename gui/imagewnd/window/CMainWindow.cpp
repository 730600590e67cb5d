/*
 * Assembles the image window from tool bar, view and status bar and connects them. A click on a
 * bar button arrives at a slot here, which starts the zoom, draw mode or file dialog and then
 * emits buttonClicked with the button's index. Methods that remove or select shapes work on the
 * scene's layers and reset the shared select tool first. Two flag words drive the layout: one for
 * the parts shown, one for the tool buttons. create() must follow the constructor, since most
 * methods use the children without a check.
 */
#include "window/CMainWindow.h"

#include "layers/ShaperLayer.h"
#include "scene/BackgroundLayer.h"
#include "scene/DisplayConversion.h"
#include "scene/EventThread.h"
#include "scene/ForegroundLayer.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ImageCtrlView.h"
#include "scene/ItemGeometry.h"
#include "tools/ODToolManager.h"
#include "window/ButtonToolbar.h"
#include "window/Statusbar.h"

#include <qeldata/QelImage.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

#include <climits>

namespace {

// Tool-button flag bits in the order of the tool bar's buttons (index 0 to 12). 0x00200000 and 0x00080000 name no
// button, like the bits below 0x00020000: they are only kept in the flag word.
constexpr quint32 kButtonFlags[ButtonToolbar::kButtonCount] = {
    0x80000000u, 0x40000000u, 0x20000000u, 0x10000000u, 0x08000000u, 0x00800000u, 0x04000000u,
    0x00040000u, 0x01000000u, 0x00020000u, 0x02000000u, 0x00400000u, 0x00100000u,
};

// Wraps the Qt call because its further default arguments do not fit the four-argument chooser.
// The result is empty when the user cancels.
QString openFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// One chooser for the whole process: replacing it affects all windows, not just one.
CMainWindow::FileChooser& fileChooser()
{
    static CMainWindow::FileChooser chooser = openFileDialog;
    return chooser;
}

} // namespace

CMainWindow::CMainWindow(QWidget* parent) : QLabel(parent)
{
    // The emitting thread waits until repaintWnd has run in the window's thread. Emitting
    // sendRepaint from the window's own thread would therefore deadlock.
    connect(this, &CMainWindow::sendRepaint, this, &CMainWindow::repaintWnd, Qt::BlockingQueuedConnection);
    // With the default connection type the removal runs at once when emitted in the window's
    // thread and is queued when emitted from another.
    connect(this, &CMainWindow::sendRemoveShapeList, this, &CMainWindow::removeShapeList);
}

CMainWindow::~CMainWindow()
{
    // Runs first, while the children and the connections still exist.
    if (m_teardownHook)
        m_teardownHook();
    // Cuts the connections of this window's own signals, so whatever the teardown below emits
    // through it reaches no receiver.
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_toolbar != nullptr) {
        // The children go here, not in the base class destructor, while the window is still a
        // CMainWindow. Each pointer is cleared after its delete, so that scene() gives null once
        // the view is gone.
        m_toolbar->deleteButtons();
        m_toolbar->setParent(nullptr);
        delete m_toolbar;
        m_toolbar = nullptr;
    }
    if (m_statusbar != nullptr) {
        m_statusbar->deleteLabel();
        m_statusbar->setParent(nullptr);
        delete m_statusbar;
        m_statusbar = nullptr;
    }
    if (m_view != nullptr) {
        m_view->setParent(nullptr);
        delete m_view;
        m_view = nullptr;
    }
}

void CMainWindow::setFileChooserForTesting(FileChooser chooser)
{
    // An empty chooser brings back the real dialog.
    fileChooser() = chooser ? std::move(chooser) : CMainWindow::FileChooser(openFileDialog);
}

void CMainWindow::create()
{
    m_toolbar = new ButtonToolbar(this);
    m_toolbar->createButtons();
    m_view = new ImageCtrlView(this);
    // The scene has to exist before connectChildren, which connects to the scene's event thread.
    m_view->createScene();
    connect(m_view, &ImageCtrlView::floatBtnClicked, this, &CMainWindow::floatBtnClicked);
    connect(m_view, &ImageCtrlView::intoBtnClicked, this, &CMainWindow::intoBtnClicked);
    m_statusbar = new Statusbar(this);
    m_statusbar->createLabel();
    connectChildren();
}

// Clicks go to the slots of this class, while presses and releases become mouseButtonDown and
// mouseButtonUp directly. The float strip's zoom buttons share the click slots, so they also emit
// buttonClicked with 1 to 4.
void CMainWindow::connectChildren()
{
    ButtonToolbar* t = m_toolbar;
    connect(t, &ButtonToolbar::LoadImagePushButtonClicked, this, &CMainWindow::OnLoadImagePushButtonClicked);
    connect(t, &ButtonToolbar::ZoomInPushButtonClicked, this, &CMainWindow::OnZoomInPushButtonClicked);
    connect(t, &ButtonToolbar::ZoomOutPushButtonClicked, this, &CMainWindow::OnZoomOutPushButtonClicked);
    connect(t, &ButtonToolbar::ZoomFitPushButtonClicked, this, &CMainWindow::OnZoomFitPushButtonClicked);
    connect(t, &ButtonToolbar::ZoomOrgPushButtonClicked, this, &CMainWindow::OnZoomOrgPushButtonClicked);
    connect(t, &ButtonToolbar::DrawLinePushButtonClicked, this, &CMainWindow::OnDrawLinePushButtonClicked);
    connect(t, &ButtonToolbar::DrawRectPushButtonClicked, this, &CMainWindow::OnDrawRectPushButtonClicked);
    connect(t, &ButtonToolbar::DrawRect2PushButtonClicked, this, &CMainWindow::OnDrawRect2PushButtonClicked);
    connect(t, &ButtonToolbar::DrawEllipsePushButtonClicked, this, &CMainWindow::OnDrawEllipsePushButtonClicked);
    connect(t, &ButtonToolbar::DrawCirclePushButtonClicked, this, &CMainWindow::OnDrawCirclePushButtonClicked);
    connect(t, &ButtonToolbar::DrawAnnularPushButtonClicked, this, &CMainWindow::OnDrawAnnularPushButtonClicked);
    connect(t, &ButtonToolbar::DrawPolygonPushButtonClicked, this, &CMainWindow::OnDrawPolygonPushButtonClicked);
    connect(t, &ButtonToolbar::DrawPointPushButtonClicked, this, &CMainWindow::OnDrawPointPushButtonClicked);

    // Presses and releases report the button's index.
    const QList<QPair<void (ButtonToolbar::*)(), long>> pressed = {
        {&ButtonToolbar::LoadImagePushButtonPressed, 0},  {&ButtonToolbar::ZoomInPushButtonPressed, 1},
        {&ButtonToolbar::ZoomOutPushButtonPressed, 2},    {&ButtonToolbar::ZoomFitPushButtonPressed, 3},
        {&ButtonToolbar::ZoomOrgPushButtonPressed, 4},    {&ButtonToolbar::DrawLinePushButtonPressed, 5},
        {&ButtonToolbar::DrawRectPushButtonPressed, 6},   {&ButtonToolbar::DrawRect2PushButtonPressed, 7},
        {&ButtonToolbar::DrawEllipsePushButtonPressed, 8}, {&ButtonToolbar::DrawCirclePushButtonPressed, 9},
        {&ButtonToolbar::DrawAnnularPushButtonPressed, 10}, {&ButtonToolbar::DrawPolygonPushButtonPressed, 11},
        {&ButtonToolbar::DrawPointPushButtonPressed, 12},
    };
    // Qt emits released before clicked, so a full click on the line button reports
    // mouseButtonDown(5), mouseButtonUp(5) and then buttonClicked(5).
    const QList<QPair<void (ButtonToolbar::*)(), long>> released = {
        {&ButtonToolbar::LoadImagePushButtonReleased, 0},  {&ButtonToolbar::ZoomInPushButtonReleased, 1},
        {&ButtonToolbar::ZoomOutPushButtonReleased, 2},    {&ButtonToolbar::ZoomFitPushButtonReleased, 3},
        {&ButtonToolbar::ZoomOrgPushButtonReleased, 4},    {&ButtonToolbar::DrawLinePushButtonReleased, 5},
        {&ButtonToolbar::DrawRectPushButtonReleased, 6},   {&ButtonToolbar::DrawRect2PushButtonReleased, 7},
        {&ButtonToolbar::DrawEllipsePushButtonReleased, 8}, {&ButtonToolbar::DrawCirclePushButtonReleased, 9},
        {&ButtonToolbar::DrawAnnularPushButtonReleased, 10}, {&ButtonToolbar::DrawPolygonPushButtonReleased, 11},
        {&ButtonToolbar::DrawPointPushButtonReleased, 12},
    };
    for (const auto& entry : pressed) {
        // Copied for the lambda, which outlives the list entry. Passing this as the context ends
        // the connection together with the window.
        const long index = entry.second;
        connect(t, entry.first, this, [this, index] { emit mouseButtonDown(index); });
    }
    for (const auto& entry : released) {
        const long index = entry.second;
        connect(t, entry.first, this, [this, index] { emit mouseButtonUp(index); });
    }

    // The float strip's zoom buttons take the tool bar's road.
    connect(m_view, &ImageCtrlView::ZoomInPushButtonClicked, this, &CMainWindow::OnZoomInPushButtonClicked);
    connect(m_view, &ImageCtrlView::ZoomOutPushButtonClicked, this, &CMainWindow::OnZoomOutPushButtonClicked);
    connect(m_view, &ImageCtrlView::ZoomFitPushButtonClicked, this, &CMainWindow::OnZoomFitPushButtonClicked);
    connect(m_view, &ImageCtrlView::ZoomOrgPushButtonClicked, this, &CMainWindow::OnZoomOrgPushButtonClicked);
    // Closes the zoom circle: the zoom slots only call notifyZoom, and the zooming itself happens
    // in OnZoom when this signal arrives.
    connect(scene()->eventThread(), &EventThread::Zoom, this, &CMainWindow::OnZoom);
    connect(m_view, &ImageCtrlView::updateMousePosition, this, &CMainWindow::OnUpdateMousePosition);
    connect(m_view, &ImageCtrlView::mouseClicked, this, &CMainWindow::onMouseClicked);
    connect(m_view, &ImageCtrlView::sigMousePress, this, &CMainWindow::sigMousePress);
    connect(m_view, &ImageCtrlView::sigMouseRelease, this, &CMainWindow::sigMouseRelease);
    connect(m_view, &ImageCtrlView::sigMouseRightPress, this, &CMainWindow::sigMouseRightPress);
    connect(m_view, &ImageCtrlView::sigMouseRightRelease, this, &CMainWindow::sigMouseRightRelease);
    connect(m_view, &ImageCtrlView::sigMouseRightMoveRelease, this, &CMainWindow::sigMouseRightMoveRelease);
}

ImageCtrlScene* CMainWindow::scene() const
{
    // Null before create() and once the view is deleted; hasImage relies on that.
    return m_view != nullptr ? m_view->imageScene() : nullptr;
}

bool CMainWindow::hasImage() const
{
    return scene() != nullptr && scene()->backgroundLayer()->hasImage();
}

// --- Layout ---

void CMainWindow::placeBars()
{
    const int w = width();
    // One pixel row stays free below the status bar.
    const int bottom = height() - 1;
    m_toolbar->setGeometry(0, 1, w, kToolbarHeight);
    m_statusbar->setGeometry(0, bottom - kStatusbarHeight, w, kStatusbarHeight);
}

void CMainWindow::layOut(bool withScrollBars)
{
    // Lets setVisible run before create(): the flags are stored and nothing is laid out yet.
    if (m_view == nullptr)
        return;
    const int w = width();
    const int h = height();
    const bool toolbar = m_widgetFlags & ToolbarFlag;
    const bool statusbar = m_widgetFlags & StatusbarFlag;
    m_toolbar->setVisible(toolbar);
    m_statusbar->setVisible(statusbar);
    if (statusbar)
        m_statusbar->setGeometry(0, h - 1 - kStatusbarHeight, w, kStatusbarHeight);
    if (toolbar)
        m_toolbar->setGeometry(0, 1, w, kToolbarHeight);
    // The view takes the height that the shown bars leave; a hidden bar gives its height to the
    // view.
    const int top = toolbar ? kToolbarHeight : 0;
    const int viewHeight = h - top - (statusbar ? kStatusbarHeight : 0);
    m_view->setGeometry(0, top, w, viewHeight);
    // A resize stops here, because the scroll bar policy depends only on the flag and not on the
    // size.
    if (!withScrollBars)
        return;
    const bool scrollBars = m_widgetFlags & ScrollbarFlag;
    // The bars are always on or always off, never shown as needed, so zooming does not change the
    // size of the viewport.
    const Qt::ScrollBarPolicy policy = scrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    m_view->setHorizontalScrollBarPolicy(policy);
    m_view->setVerticalScrollBarPolicy(policy);
    m_scrollBarsShown = scrollBars;
    m_view->setScrollBarsShown(scrollBars);
}

void CMainWindow::setVisible(int widgetFlag, bool isVisible)
{
    // Flag 0 with false means hide everything. It needs its own case, since clearing no bits would
    // change nothing.
    if (widgetFlag == 0 && !isVisible)
        m_widgetFlags = 0;
    else if (isVisible)
        m_widgetFlags |= widgetFlag;
    else
        m_widgetFlags &= ~widgetFlag;
    layOut(true);
}

// Shows or hides the buttons named by the flag bits, then shows the tool bar as long as any bit
// remains. For example, 0xC0000000 with true shows buttons 0 and 1; hiding 0x80000000 leaves
// 0x40000000, so the bar stays; hiding that too gives 0 and the bar goes.
void CMainWindow::setToolbarVisible(long pushButtonFlag, bool isVisible)
{
    // The cast keeps the low 32 bits, so the top flag works both where long is 32 bits and
    // negative and where it is 64 bits.
    const quint32 flags = quint32(pushButtonFlag);
    for (int i = 0; i < ButtonToolbar::kButtonCount; ++i) {
        if (flags & kButtonFlags[i])
            m_toolbar->setButtonVisible(i, isVisible);
    }
    // Bits without a button are stored as well, so such a bit alone keeps the bar visible.
    if (isVisible)
        m_toolButtonFlags |= flags;
    else
        m_toolButtonFlags &= ~flags;
    setVisible(ToolbarFlag, m_toolButtonFlags != 0);
}

void CMainWindow::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // A resize can arrive before create() has built the children.
    if (m_view == nullptr)
        return;
    placeBars();
    layOut(false);
    for (int i = 0; i < ButtonToolbar::kButtonCount; ++i) {
        if (m_toolButtonFlags & kButtonFlags[i])
            m_toolbar->setButtonVisible(i, true);
    }
    // On a resize the button flags decide whether the tool bar is shown, overriding what
    // setVisible stored for it. The second layOut applies the result.
    if (m_toolButtonFlags != 0)
        m_widgetFlags |= ToolbarFlag;
    else
        m_widgetFlags &= ~ToolbarFlag;
    layOut(false);
}

void CMainWindow::showToolbar(bool bVisible)
{
    // Covers the whole button set, so hiding the bar also clears these button flags, and showing
    // it brings all the buttons back.
    setToolbarVisible(long(AllToolButtons), bVisible);
}

void CMainWindow::showStatusbar(bool bVisible)
{
    setVisible(StatusbarFlag, bVisible);
}

void CMainWindow::showScrollbar(bool bVisible)
{
    setVisible(ScrollbarFlag, bVisible);
}

// --- Zoom ---

void CMainWindow::Zoom(float scale)
{
    // The scale is the absolute zoom ratio, not a factor on the current one: 1.0 shows the image
    // one to one.
    m_view->zoom(double(scale));
}

// Carries out a zoom request: 1 zooms in, 2 out, 3 fits the window and 4 shows one to one, the
// same numbers as the button indexes. From ratio 0.8, request 1 gives 1.0 and request 2 gives
// 0.64. Without an image, or for another number, nothing happens.
void CMainWindow::OnZoom(int model)
{
    if (!hasImage() || model < 1 || model > 4)
        return;
    BackgroundLayer* layer = scene()->backgroundLayer();
    float scale = 1.0f;
    switch (model) {
    case 1:
        layer->setZoomMode(ZoomedIn);
        scale = float(scene()->zoomRatio()) * 1.25f;
        break;
    case 2:
        layer->setZoomMode(ZoomedOut);
        scale = float(scene()->zoomRatio()) / 1.25f;
        break;
    case 3:
        layer->setZoomMode(FitWindow);
        scale = layer->fitScale();
        break;
    // Only 4 gets here, as the check above has turned away the other values.
    default:
        layer->setZoomMode(OneToOne);
        scale = 1.0f;
        break;
    }
    Zoom(scale);
}

void CMainWindow::OnZoomInPushButtonClicked(bool)
{
    // The image is checked later in OnZoom, so the click is reported even when there is nothing to
    // zoom.
    scene()->eventThread()->notifyZoom(1);
    emit buttonClicked(1);
}

void CMainWindow::OnZoomOutPushButtonClicked(bool)
{
    scene()->eventThread()->notifyZoom(2);
    emit buttonClicked(2);
}

void CMainWindow::OnZoomFitPushButtonClicked(bool)
{
    scene()->eventThread()->notifyZoom(3);
    emit buttonClicked(3);
}

void CMainWindow::OnZoomOrgPushButtonClicked(bool)
{
    scene()->eventThread()->notifyZoom(4);
    emit buttonClicked(4);
}

void CMainWindow::OnZoomInPushButtonPressed()
{
    emit mouseButtonDown(1);
}

void CMainWindow::OnZoomOutPushButtonPressed()
{
    emit mouseButtonDown(2);
}

void CMainWindow::OnZoomFitPushButtonPressed()
{
    emit mouseButtonDown(3);
}

void CMainWindow::OnZoomOrgPushButtonPressed()
{
    emit mouseButtonDown(4);
}

void CMainWindow::OnZoomInPushButtonReleased()
{
    emit mouseButtonUp(1);
}

void CMainWindow::OnZoomOutPushButtonReleased()
{
    emit mouseButtonUp(2);
}

void CMainWindow::OnZoomFitPushButtonReleased()
{
    emit mouseButtonUp(3);
}

void CMainWindow::OnZoomOrgPushButtonReleased()
{
    emit mouseButtonUp(4);
}

void CMainWindow::OnLoadImagePushButtonPressed()
{
    emit mouseButtonDown(0);
}

void CMainWindow::OnLoadImagePushButtonReleased()
{
    emit mouseButtonUp(0);
}

// --- Repaint, items ---

void CMainWindow::repaintWnd()
{
    m_view->repaintImage();
}

void CMainWindow::removeShape(qlonglong id)
{
    // A single id takes the list's path, so both follow the same rules about selection and
    // repaint.
    removeShapeList(QList<long>{long(id)});
}

void CMainWindow::removeShapeList(QList<long> idList)
{
    ShaperLayer* shapes = scene()->shapeLayer();
    bool shapesChanged = false;
    for (long id : idList) {
        // The image view removes last frame's overlays every frame: an id that layer 1 does not hold must leave
        // the user's selection and a drag under way alone.
        if (!shapes->holdsItem(id))
            continue;
        // The tool and the selection must let go before the removal, or they would keep pointers
        // to a deleted shape.
        ODToolManager::instance().resetSelectTool();
        shapes->clearSelection();
        // The id alone does not tell whether it names a shape, a text or the mask, so all three
        // are tried.
        shapes->removeShapeById(id);
        shapes->clearTextSelection();
        shapes->removeText(id);
        shapes->removeMaskIfId(id);
        shapesChanged = true;
    }
    // One update serves the whole list, and none is made if the layer held none of the ids.
    if (shapesChanged)
        shapes->updateShapes(true);
    // These layers get the complete list, including the ids skipped above, since those may name
    // overlays here.
    scene()->backgroundLayer()->removeItems(idList);
    scene()->foregroundLayer()->removeItems(idList);
}

void CMainWindow::visibleShape(qlonglong id, bool visible)
{
    // The caller need not know which layer holds the id; it is offered to all three.
    scene()->shapeLayer()->setShapeVisible(id, visible);
    scene()->backgroundLayer()->setItemVisible(id, visible);
    scene()->foregroundLayer()->setItemVisible(id, visible);
}

void CMainWindow::clearShapeLayer()
{
    ShaperLayer* shapes = scene()->shapeLayer();
    // Same order as in removeShapeList: the tool forgets its shape, the selection is cleared, and
    // only then are the shapes removed.
    ODToolManager::instance().resetSelectTool();
    shapes->clearSelection();
    shapes->clearShapes();
    shapes->clearTextSelection();
    shapes->clearTexts();
    shapes->clearMask();
    shapes->updateShapes(true);
}

void CMainWindow::clear()
{
    // Shapes go first, then the items of the other two layers. The separate call for the
    // background picture, clearBackground, is not made here.
    clearShapeLayer();
    scene()->backgroundLayer()->clear();
    scene()->foregroundLayer()->clear();
}

void CMainWindow::clearBackground()
{
    scene()->backgroundLayer()->clearBackground();
}

void CMainWindow::clearLayer(TuvImageWnd::Layer layerIndex)
{
    switch (layerIndex) {
    case TuvImageWnd::LayerShapes:
        clearShapeLayer();
        break;
    case TuvImageWnd::LayerDrawItems:
        scene()->backgroundLayer()->clear();
        break;
    case TuvImageWnd::LayerForeground:
        scene()->foregroundLayer()->clear();
        break;
    // Other layer values leave everything as it is.
    default:
        break;
    }
}

void CMainWindow::setBackground(qlonglong image)
{
    // The number is the address of a QelImage, which must stay alive during the call. Zero is
    // ignored.
    const QelImage* source = reinterpret_cast<const QelImage*>(image);
    if (source != nullptr)
        m_view->setBackground(*source);
}

void CMainWindow::selectShape(qlonglong id)
{
    ShaperLayer* shapes = scene()->shapeLayer();
    // While the layer is not selectable, the request is dropped without a report.
    if (shapes->isSelectable())
        shapes->selectShapeById(id);
}

// --- Capture ---

QRect CMainWindow::captureRect() const
{
    // Computes the part of the view the image covers. The null rectangle returned without an image
    // makes both GrabWindow versions give -1.
    if (!hasImage())
        return QRect();
    const float s = float(scene()->zoomRatio());
    const QSize image = scene()->backgroundLayer()->sourceSize();
    // The bounds keep the scaled size from leaving the range of int at high zoom.
    const int w = truncClamped(double(image.width() * s), 0, INT_MAX);
    const int h = truncClamped(double(image.height() * s), 0, INT_MAX);
    const int vw = m_view->width();
    const int vh = m_view->height();
    // A smaller image is centred, a larger one is cut to the view. In a 640x480 view, 400x300 at
    // ratio 0.5 is 200x150 and gives x 220, y 165; at ratio 2 it is 800x600 and gives the whole
    // view.
    return QRect(w < vw ? (vw - w) / 2 : 0, h < vh ? (vh - h) / 2 : 0, w < vw ? w : vw, h < vh ? h : vh);
}

long CMainWindow::GrabWindow(const char* fileName)
{
    const QRect area = captureRect();
    if (area.isNull() || fileName == nullptr)
        return -1;
    // Grabs the view as displayed, so the picture has the size on screen and not that of the
    // source image.
    const QPixmap picture = m_view->grab(area);
    const QString name = QString::fromUtf8(fileName);
    // Without a suffix Qt could not derive a format, so "shot" is written as JPEG under that exact
    // name, while "shot.png" becomes a PNG. A failed save returns -1.
    const bool saved =
        QFileInfo(name).suffix().isEmpty() ? picture.save(name, "JPG") : picture.save(name);
    return saved ? 0 : -1;
}

long CMainWindow::GrabWindow(QelImage* image)
{
    const QRect area = captureRect();
    if (area.isNull() || image == nullptr)
        return -1;
    // Fills the caller's image, which must already exist; the caller keeps owning it.
    toQelImage(m_view->grab(area).toImage(), image);
    return 0;
}

// --- Draw modes ---

void CMainWindow::SelectDrawOverlayMode(TuvImageWnd::DrawMode mode)
{
    if (!hasImage())
        return;
    m_view->viewport()->setCursor(mode == TuvImageWnd::DrawNone ? Qt::ArrowCursor : Qt::CrossCursor);
    ImageCtrlScene* s = scene();
    // A polygon in the making keeps its tool.
    if (s->drawMode() == TuvImageWnd::DrawPolygon)
        return;
    // Removes a polygon left unfinished earlier, so that the new drawing starts empty.
    if (mode == TuvImageWnd::DrawPolygon)
        ODToolManager::instance().cancelPolygon();
    // The tool forgets its shape before the selection is cleared, and both happen before the new
    // mode takes effect.
    ODToolManager::instance().resetSelectTool();
    s->shapeLayer()->clearSelection();
    s->setDrawMode(mode);
    // An empty rectangle makes Qt redraw the whole scene.
    s->update(QRectF());
}

// The tool bar's way to a draw mode. Unlike SelectDrawOverlayMode it also leaves polygon drawing,
// and it sets the cursor and reports the click even without an image. Mode and button index are
// different numberings: line drawing is mode 2 but button 5.
void CMainWindow::chooseDrawModeFromToolbar(TuvImageWnd::DrawMode mode, long buttonIndex)
{
    m_view->viewport()->setCursor(mode == TuvImageWnd::DrawNone ? Qt::ArrowCursor : Qt::CrossCursor);
    if (hasImage()) {
        ODToolManager::instance().resetSelectTool();
        scene()->shapeLayer()->clearSelection();
        scene()->setDrawMode(mode);
    }
    emit buttonClicked(buttonIndex);
}

void CMainWindow::OnDrawLinePushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawLine, 5);
}

void CMainWindow::OnDrawRectPushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawRect, 6);
}

void CMainWindow::OnDrawRect2PushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawRotateRect, 7);
}

void CMainWindow::OnDrawEllipsePushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawEllipse, 8);
}

void CMainWindow::OnDrawCirclePushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawCircle, 9);
}

void CMainWindow::OnDrawAnnularPushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawTorus, 10);
}

void CMainWindow::OnDrawPolygonPushButtonClicked(bool)
{
    // Comes before the mode change, so pressing the button again during a polygon discards it and
    // starts a new one.
    ODToolManager::instance().cancelPolygon();
    chooseDrawModeFromToolbar(TuvImageWnd::DrawPolygon, 11);
}

void CMainWindow::OnDrawPointPushButtonClicked(bool)
{
    chooseDrawModeFromToolbar(TuvImageWnd::DrawPoint, 12);
}

// --- Image loading, read-out ---

void CMainWindow::OnLoadImagePushButtonClicked(bool)
{
    // The first dialog opens at the root; later ones open in the folder of the file chosen last.
    if (m_lastImageFolder.isEmpty())
        m_lastImageFolder = QDir::rootPath();
    const QString file = fileChooser()(this, tr("Open File"), m_lastImageFolder, tr("Image (*.png *.bmp *.jpg)"));
    if (!file.isEmpty()) {
        // Remembered before reading, so a file that cannot be read still sets the folder.
        m_lastImageFolder = QFileInfo(file).absolutePath();
        QelImage image;
        image.ReadImage(file.toStdWString().c_str());
        // An unreadable file gives an empty image, which the view refuses: the old background stays.
        m_view->setBackground(image);
        m_view->repaintImage();
    }
    // Sent after the dialog has closed, also when the user cancelled.
    emit buttonClicked(0);
}

void CMainWindow::OnUpdateMousePosition(QPointF pos)
{
    // Without an image there is no pixel to read, so neither mouseMove nor the status bar gets
    // anything.
    if (!hasImage())
        return;
    BackgroundLayer* layer = scene()->backgroundLayer();
    const float scale = float(scene()->zoomRatio());
    PixelInfo info;
    // Read before mouseMove is emitted, so the colour belongs to the image as it was before any
    // handler ran.
    layer->pixelColor(pos, &info.red, &info.green, &info.blue);
    emit mouseMove(pos.x(), pos.y());
    info.imageSize = layer->sourceSize();
    info.position = pos;
    info.zoom = scale;
    m_statusbar->showPixelInfo(info);
}

void CMainWindow::onMouseClicked(QPointF pos)
{
    // Unlike the position updates, clicks are passed on without an image too.
    emit mouseClicked(pos.x(), pos.y());
}

// --- Float strip ---

void CMainWindow::SetFloatFlag(bool isFloat)
{
    // The float strip's state lives in the view. These methods only forward to it, so create()
    // must have run.
    m_view->setFloatFlag(isFloat);
}

bool CMainWindow::isFloat() const
{
    return m_view->isFloat();
}

void CMainWindow::SetFloatAreaVisible(bool visible)
{
    m_view->setFloatAreaVisible(visible);
}

void CMainWindow::SetIntoBtnVisible(bool visible)
{
    m_view->setIntoBtnVisible(visible);
}

void CMainWindow::SetFloatTipText(QString text)
{
    m_view->setFloatTipText(text);
}
