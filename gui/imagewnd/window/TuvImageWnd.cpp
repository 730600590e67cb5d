/*
 * Facade over one CMainWindow: create builds the window and wires its signals to the facade's own,
 * and later calls are forwarded to the window, its view, its scene or a layer. Without a window,
 * calls answer -1, false or an empty list, or do nothing. m_window belongs to the GUI thread.
 * Producer threads go through m_runLink instead, which hands them the background layer and lets
 * repaint block until serveRepaints has run. forgetWindow clears both routes together, whether the
 * window goes through destory or with its host.
 */
#include "qelimagewnd/TuvImageWnd.h"

#include "layers/ShaperLayer.h"
#include "scene/BackgroundLayer.h"
#include "scene/EventThread.h"
#include "scene/ForegroundLayer.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ImageCtrlView.h"
#include "tools/ODTextTool.h"
#include "window/CMainWindow.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

// What callers on other threads reach: the window's background layer (co-owned, so a call under way keeps it alive
// while the GUI thread tears the window down) and the gate through which `repaint` waits for the GUI thread.
// Standard mutexes, so the hand-overs are visible to the thread sanitizer.
class TuvImageWndRunLink {
public:
    // Returns a copy of the pointer, so the caller works on the layer after the lock is released
    // and does not hold up set or close.
    std::shared_ptr<BackgroundLayer> layer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_layer;
    }
    void set(std::shared_ptr<BackgroundLayer> layer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_layer = std::move(layer);
    }

    // A request from another thread: its ticket, or 0 when the facade is closing.
    uint64_t request()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Pre-increment makes the first ticket 1, which leaves 0 free to mean closed.
        return m_closed ? 0 : ++m_requested;
    }
    // Waits until the GUI thread served the ticket (its result) or the facade closes (-1).
    long wait(uint64_t ticket)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so a serve that ran between request and wait is
        // not missed, and a spurious wake-up goes back to sleep.
        m_served.wait(lock, [&] { return m_servedUpTo >= ticket || m_closed; });
        // A served ticket wins over closing: its caller gets the result even if close came before
        // it woke. m_result is that of the latest serve, not one stored per ticket.
        return m_servedUpTo >= ticket ? m_result : -1;
    }
    // Every request made so far is served with this result.
    void serve(long result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With m_requested at 5 and m_servedUpTo at 3, one call releases tickets 4 and 5 together.
        // The queued call of the second producer still runs later, but then finds nobody left to
        // release.
        m_servedUpTo = m_requested;
        m_result = result;
        m_served.notify_all();
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Final: nothing sets this back, so each later request gets 0 and waiters whose ticket is
        // unserved leave with -1.
        m_closed = true;
        m_layer.reset();
        m_served.notify_all();
    }

private:
    // Guards all the fields below; each method takes it before reading or writing them.
    std::mutex m_mutex;
    std::condition_variable m_served;
    std::shared_ptr<BackgroundLayer> m_layer;
    uint64_t m_requested = 0;
    // Never exceeds m_requested, from which it is copied; the tickets between the two are still
    // waiting.
    uint64_t m_servedUpTo = 0;
    long m_result = -1;
    bool m_closed = false;
};

namespace {

// A handle that names no widget of this application is refused before it is ever used as a pointer.
QWidget* widgetOfHandle(qint64 handle)
{
    if (handle == 0)
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        // Only addresses are compared, so a stale handle is not dereferenced. It yields null
        // unless a newer widget happens to occupy the same address.
        if (reinterpret_cast<qint64>(widget) == handle)
            return widget;
    }
    return nullptr;
}

} // namespace

TuvImageWnd::TuvImageWnd(QObject* parent) : QObject(parent), m_runLink(std::make_shared<TuvImageWndRunLink>()) {}

TuvImageWnd::~TuvImageWnd()
{
    setParent(nullptr);
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_window != nullptr)
        destory();
    // Needed even after destory, which only takes the layer away. Queued serveRepaints calls die
    // with this object, so closing is what releases producers still waiting; they hold their own
    // reference to the link.
    m_runLink->close();
}

// Clears the GUI thread's pointer and the producers' layer together. Runs from destory and from
// the window's teardown hook, and does not delete the window.
void TuvImageWnd::forgetWindow()
{
    m_window = nullptr;
    m_runLink->set(nullptr);
}

// A second call fails while a window exists. Handle 0 makes a window without a parent, whereas a
// nonzero handle that matches no widget is an error.
long TuvImageWnd::create(qint64 parentWndHandle, int left, int top, int right, int bottom)
{
    if (m_window != nullptr)
        return -1;
    QWidget* parent = widgetOfHandle(parentWndHandle);
    if (parentWndHandle != 0 && parent == nullptr)
        return -1;
    auto* window = new CMainWindow(parent);
    // Has to come before the connections below, since it builds the view and the scene whose
    // signals they use.
    window->create();
    // The flags first: setting them re-parents the widget, which must not undo the geometry.
    window->setWindowFlags(Qt::WindowStaysOnTopHint);
    // right and bottom are edges, not sizes: left 10 and right 650 give a width of 640.
    window->setGeometry(left, top, right - left, bottom - top);
    window->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    connect(window, &CMainWindow::mouseClicked, this, &TuvImageWnd::mouseClicked);
    connect(window, &CMainWindow::mouseMove, this, &TuvImageWnd::mouseMove);
    connect(window, &CMainWindow::mouseButtonDown, this, &TuvImageWnd::mouseButtonDown);
    connect(window, &CMainWindow::mouseButtonUp, this, &TuvImageWnd::mouseButtonUp);
    connect(window, &CMainWindow::buttonClicked, this, &TuvImageWnd::buttonClicked);
    EventThread* events = window->scene()->eventThread();
    connect(events, &EventThread::shapeMoved, this, &TuvImageWnd::shapeMoved);
    connect(events, &EventThread::shapeResized, this, &TuvImageWnd::shapeResized);
    connect(events, &EventThread::shapeClicked, this, &TuvImageWnd::shapeClicked);
    connect(events, &EventThread::SelectShapeIcon, this, &TuvImageWnd::SelectShapeIcon);
    connect(window->scene(), &ImageCtrlScene::mouseDoubleClick, this, &TuvImageWnd::mouseDoubleClick);
    connect(window, &CMainWindow::floatBtnClicked, this, &TuvImageWnd::floatBtnClicked);
    connect(window, &CMainWindow::intoBtnClicked, this, &TuvImageWnd::intoBtnClicked);
    connect(window, &CMainWindow::sigMousePress, this, &TuvImageWnd::sigMousePress);
    connect(window, &CMainWindow::sigMouseRelease, this, &TuvImageWnd::sigMouseRelease);
    connect(window, &CMainWindow::sigMouseRightPress, this, &TuvImageWnd::sigMouseRightPress);
    connect(window, &CMainWindow::sigMouseRightRelease, this, &TuvImageWnd::sigMouseRightRelease);
    connect(window, &CMainWindow::sigMouseRightMoveRelease, this, &TuvImageWnd::sigMouseRightMoveRelease);
    connect(this, &TuvImageWnd::selectShape, window, &CMainWindow::selectShape);
    // However the window goes (destory, or the host deleting its children), the facade forgets it first.
    window->setTeardownHook([this] { forgetWindow(); });

    window->show();
    // Set after show, so a slot that runs while the window is being shown still finds the facade
    // without one.
    m_window = window;
    // Last step: producers can reach the layer only once the window is fully wired.
    m_runLink->set(window->scene()->sharedBackgroundLayer());
    return 0;
}

// Fills the parent: one of 800 by 600 gives the edges 0, 0, 800, 600. Unlike the overload above,
// handle 0 is refused, because there would be no size to take.
long TuvImageWnd::create(qint64 parentWndHandle)
{
    QWidget* parent = widgetOfHandle(parentWndHandle);
    if (parent == nullptr)
        return -1;
    const QRect g = parent->geometry();
    return create(parentWndHandle, 0, 0, g.width(), g.height());
}

long TuvImageWnd::setParentWnd(qint64 parentWndHandle)
{
    if (m_window == nullptr)
        return -1;
    QWidget* parent = widgetOfHandle(parentWndHandle);
    if (parent == nullptr)
        return -1;
    // Changing the parent hides the widget and resets its window flags, so it becomes a plain
    // child and needs the show below.
    m_window->setParent(parent);
    m_window->setGeometry(0, 0, parent->geometry().width(), parent->geometry().height());
    m_window->show();
    return 0;
}

// Detaches the facade before looking for a window, so this happens even when the answer is -1.
// Afterwards the former parent no longer deletes the facade, and whoever listened to its signals
// must connect again before using a newly created window.
long TuvImageWnd::destory()
{
    setParent(nullptr);
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_window == nullptr)
        return -1;
    CMainWindow* window = m_window;
    // The window is deleted later, when the facade may already be gone or own a new window. A hook
    // left in place would then call into a dead object or forget the wrong window.
    window->setTeardownHook(nullptr);
    forgetWindow();
    disconnect(window, nullptr, nullptr, nullptr);
    window->hide();
    // Takes the window out of the host, so that deleting the host before the event loop runs does
    // not delete the window early.
    window->setParent(nullptr);
    // Deferred: destory may run inside one of the window's own signal handlers.
    window->deleteLater();
    return 0;
}

long TuvImageWnd::move(int left, int top, int right, int bottom)
{
    if (m_window == nullptr)
        return -1;
    m_window->setGeometry(left, top, right - left, bottom - top);
    return 0;
}

// --- Bars ---

long TuvImageWnd::showToolbutton(long index, bool visable)
{
    if (m_window == nullptr)
        return -1;
    // Despite its name, index is a word of button flags, not a position; the window reads its low
    // 32 bits.
    m_window->setToolbarVisible(index, visable);
    return 0;
}

long TuvImageWnd::showToolbar(bool bVisible)
{
    if (m_window == nullptr)
        return -1;
    m_window->showToolbar(bVisible);
    return 0;
}

// Success is true here and in showScrollbar, but 0 in showToolbar, so the results cannot be tested
// alike.
bool TuvImageWnd::showStatusbar(bool visible)
{
    if (m_window == nullptr)
        return false;
    m_window->showStatusbar(visible);
    return true;
}

bool TuvImageWnd::showScrollbar(bool visible)
{
    if (m_window == nullptr)
        return false;
    m_window->showScrollbar(visible);
    return true;
}

// --- Zoom, view, capture ---

long TuvImageWnd::zoom(double scaleValue)
{
    if (m_window == nullptr)
        return -1;
    // Narrowed to float: 1.1 arrives as about 1.10000002, so compare a ratio read back with a
    // tolerance.
    m_window->Zoom(float(scaleValue));
    return 0;
}

long TuvImageWnd::zoomIn()
{
    // Runs the same slot as the tool-bar button, so a call and a click zoom alike. The other three
    // zoom calls below do likewise.
    if (m_window == nullptr)
        return -1;
    m_window->OnZoomInPushButtonClicked();
    return 0;
}

long TuvImageWnd::zoomOut()
{
    if (m_window == nullptr)
        return -1;
    m_window->OnZoomOutPushButtonClicked();
    return 0;
}

long TuvImageWnd::zoomFitWnd()
{
    if (m_window == nullptr)
        return -1;
    m_window->OnZoomFitPushButtonClicked();
    return 0;
}

long TuvImageWnd::zoomReset()
{
    if (m_window == nullptr)
        return -1;
    m_window->OnZoomOrgPushButtonClicked();
    return 0;
}

long TuvImageWnd::getZoomRatio(double* scale)
{
    if (m_window == nullptr || scale == nullptr)
        return -1;
    *scale = m_window->scene()->zoomRatio();
    return 0;
}

void TuvImageWnd::setViewRect(int x, int y, int w, int h)
{
    if (m_window != nullptr)
        m_window->view()->setSceneRect(x, y, w, h);
}

long TuvImageWnd::repaint()
{
    if (QThread::currentThread() == thread()) {
        // On the window's own thread a blocking hand-over could never complete: repaint at once.
        if (m_window == nullptr)
            return -1;
        m_window->repaintWnd();
        return 0;
    }
    // From a producer: wait until the GUI thread has shown the result. The request is served by the facade, which
    // outlives its window, so a window that goes meanwhile still releases the caller (with -1); the link outlives
    // the facade, so a facade that goes releases it too.
    const std::shared_ptr<TuvImageWndRunLink> link = m_runLink;
    // The ticket is taken before the call is posted. In the other order the GUI thread could serve
    // first, and this ticket would wait for a serve that nobody had asked for.
    const uint64_t ticket = link->request();
    if (ticket == 0)
        return -1;
    // Found by name at run time, so serveRepaints must stay known to the meta-object system under
    // exactly this name.
    QMetaObject::invokeMethod(this, "serveRepaints", Qt::QueuedConnection);
    return link->wait(ticket);
}

// Runs on the facade's thread. It serves even without a window, since a producer would otherwise
// stay blocked in wait.
void TuvImageWnd::serveRepaints()
{
    long result = -1;
    if (m_window != nullptr) {
        m_window->repaintWnd();
        result = 0;
    }
    m_runLink->serve(result);
}

long TuvImageWnd::screenshot(const char* filePath)
{
    if (m_window == nullptr)
        return -1;
    return m_window->GrabWindow(filePath);
}

long TuvImageWnd::screenshot(QelImage* image)
{
    if (m_window == nullptr)
        return -1;
    return m_window->GrabWindow(image);
}

// --- Drawing style ---

long TuvImageWnd::setPen(uchar r, uchar g, uchar b, ulong width)
{
    if (m_window == nullptr)
        return -1;
    ImageCtrlScene* scene = m_window->scene();
    // The pen is always set opaque, which is why getPen has no alpha to report, unlike getBrush.
    scene->setPenColor(QColor(r, g, b, 255));
    // A float holds whole numbers exactly up to 16777216; a width of 16777217 is stored as
    // 16777216.
    scene->setPenWidth(float(width));
    return 0;
}

long TuvImageWnd::getPen(uchar* r, uchar* g, uchar* b, ulong* width)
{
    if (m_window == nullptr || !r || !g || !b || !width)
        return -1;
    const ImageCtrlScene* scene = m_window->scene();
    const QColor c = scene->penColor();
    *r = uchar(c.red());
    *g = uchar(c.green());
    *b = uchar(c.blue());
    // NaN, infinite, zero and negative widths are reported as 0, because converting such values to
    // an unsigned integer can be undefined. Fractions are cut off, so 2.7 reads as 2.
    const double w = scene->penWidth();
    *width = std::isfinite(w) && w > 0 ? ulong(std::min(w, 1e18)) : 0;
    return 0;
}

long TuvImageWnd::setBrush(uchar r, uchar g, uchar b, uchar a)
{
    if (m_window == nullptr)
        return -1;
    m_window->scene()->setBrushColor(QColor(r, g, b, a));
    return 0;
}

long TuvImageWnd::getBrush(uchar* r, uchar* g, uchar* b, uchar* a)
{
    if (m_window == nullptr || !r || !g || !b || !a)
        return -1;
    const QColor c = m_window->scene()->brushColor();
    *r = uchar(c.red());
    *g = uchar(c.green());
    *b = uchar(c.blue());
    *a = uchar(c.alpha());
    return 0;
}

long TuvImageWnd::setPointSize(int size)
{
    if (m_window == nullptr)
        return -1;
    // Zero and negative sizes become 1 rather than an error.
    m_window->scene()->setPointSize(std::max(size, 1));
    return 0;
}

long TuvImageWnd::getPointSize(int* size)
{
    if (m_window == nullptr || size == nullptr)
        return -1;
    *size = m_window->scene()->pointSize();
    return 0;
}

long TuvImageWnd::setFont(QelFont font)
{
    if (m_window == nullptr)
        return -1;
    QFont f;
    // QFont rejects point sizes of zero or less, so 0 becomes 1; at the other end 5000 becomes
    // 1000.
    f.setPointSize(std::clamp<int>(font.size, 1, 1000));
    f.setFamily(QString::fromUtf8(font.name.S()));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    m_window->scene()->setFont(f);
    return 0;
}

long TuvImageWnd::getFont(QelFont* font)
{
    if (m_window == nullptr || font == nullptr)
        return -1;
    const QFont f = m_window->scene()->font();
    // The family name travels as UTF-8 in both directions, matching the fromUtf8 in setFont.
    font->name = QelVar(f.family().toUtf8().constData());
    font->size = f.pointSize();
    font->italic = f.italic();
    font->underline = f.underline();
    font->strikeOut = f.strikeOut();
    return 0;
}

// --- Background ---

long TuvImageWnd::setBackground(QelImage& image)
{
    // Images without columns or rows are refused before the view sees them, so the current
    // background stays.
    if (m_window == nullptr || image.Width() <= 0 || image.Height() <= 0)
        return -1;
    return m_window->view()->setBackground(image);
}

long TuvImageWnd::getBackground(QelImage* image)
{
    if (m_window == nullptr || image == nullptr || !m_window->hasImage())
        return -1;
    *image = m_window->scene()->backgroundLayer()->sourceImage();
    // The copy has already been made here, so a -1 from this line leaves the caller's image
    // overwritten, while a -1 from the check above leaves it untouched.
    return image->Width() != 0 && image->Height() != 0 ? 0 : -1;
}

long TuvImageWnd::clearBackground()
{
    if (m_window == nullptr)
        return -1;
    m_window->clearBackground();
    return 0;
}

// For producer threads. The local pointer keeps the layer alive until the call returns, even if
// the window is torn down meanwhile; without a layer the image is silently dropped.
// displayRunShapes works the same way.
void TuvImageWnd::setRunBackground(QelImage& image)
{
    if (std::shared_ptr<BackgroundLayer> layer = m_runLink->layer())
        layer->setRunBackground(image);
}

void TuvImageWnd::displayRunShapes(QelOverlayPath& path)
{
    if (std::shared_ptr<BackgroundLayer> layer = m_runLink->layer())
        layer->displayRunShapes(path);
}

// --- Items ---

long TuvImageWnd::displayROI(QelROI& roi, Layer layer)
{
    if (m_window == nullptr)
        return -1;
    ImageCtrlScene* scene = m_window->scene();
    // No default case, so a compiler can warn when Layer gains a value that is not handled here.
    // The switches in the next two display calls and in getShapeIDS follow this pattern.
    switch (layer) {
    case LayerDrawItems:
        return scene->backgroundLayer()->addROI(roi);
    case LayerShapes:
        return scene->shapeLayer()->displayROI(roi);
    case LayerForeground:
        return scene->foregroundLayer()->addROI(roi);
    }
    // Reached only by a value outside the enum's three cases, such as a cast integer.
    return -1;
}

long TuvImageWnd::displayOverlay(QelOverlay& overlay, Layer layer)
{
    if (m_window == nullptr)
        return -1;
    ImageCtrlScene* scene = m_window->scene();
    switch (layer) {
    case LayerDrawItems:
        return scene->backgroundLayer()->addOverlay(overlay);
    case LayerShapes:
        return scene->shapeLayer()->displayOverlay(overlay);
    case LayerForeground:
        return scene->foregroundLayer()->addOverlay(overlay);
    }
    return -1;
}

long TuvImageWnd::displayOverlayPath(QelOverlayPath& path, Layer layer)
{
    if (m_window == nullptr)
        return -1;
    ImageCtrlScene* scene = m_window->scene();
    switch (layer) {
    case LayerDrawItems:
        return scene->backgroundLayer()->addOverlayPath(path);
    case LayerShapes:
        return scene->shapeLayer()->displayOverlayPath(path);
    case LayerForeground:
        return scene->foregroundLayer()->addOverlayPath(path);
    }
    return -1;
}

long TuvImageWnd::getROIShape(long id, QelROI* roi)
{
    if (m_window == nullptr)
        return -1;
    // Asks the shape layer alone; items displayed on the other two layers are not searched.
    // getOverlayShape has the same limit.
    return m_window->scene()->shapeLayer()->getROIShape(id, roi);
}

long TuvImageWnd::getOverlayShape(long id, QelOverlay* overlay)
{
    if (m_window == nullptr)
        return -1;
    return m_window->scene()->shapeLayer()->getOverlayShape(id, overlay);
}

QList<long> TuvImageWnd::getShapeIDS(Layer layerIndex)
{
    if (m_window == nullptr)
        return {};
    ImageCtrlScene* scene = m_window->scene();
    switch (layerIndex) {
    case LayerDrawItems:
        return scene->backgroundLayer()->ids();
    case LayerShapes:
        return scene->shapeLayer()->shapeIds();
    case LayerForeground:
        return scene->foregroundLayer()->ids();
    }
    return {};
}

long TuvImageWnd::removeShape(qint64 id)
{
    if (m_window == nullptr)
        return -1;
    m_window->removeShape(id);
    // 0 means that a window existed, not that the id was found: the window's removeShape returns
    // nothing.
    return 0;
}

void TuvImageWnd::removeShapeList(QList<long> idList)
{
    if (m_window != nullptr)
        m_window->removeShapeList(idList);
}

// Tries the shape, background and foreground layers in turn and stops at the first answer other
// than -1. If two layers hold the same id, only the first one asked is changed.
long TuvImageWnd::visibleShape(qint64 id, bool visible)
{
    if (m_window == nullptr)
        return -1;
    ImageCtrlScene* scene = m_window->scene();
    long result = scene->shapeLayer()->setShapeVisible(id, visible);
    if (result == -1)
        result = scene->backgroundLayer()->setItemVisible(id, visible);
    if (result == -1)
        result = scene->foregroundLayer()->setItemVisible(id, visible);
    return result;
}

long TuvImageWnd::clear()
{
    if (m_window == nullptr)
        return -1;
    // clearLayer checks m_window again each time, so the sequence holds even if the window goes
    // between two steps.
    clearLayer(LayerForeground);
    clearLayer(LayerShapes);
    clearLayer(LayerDrawItems);
    return 0;
}

long TuvImageWnd::clearLayer(Layer layerIndex)
{
    if (m_window == nullptr)
        return -1;
    m_window->clearLayer(layerIndex);
    return 0;
}

// --- Gridding ---

long TuvImageWnd::setRectGriddingAble(long id, bool able)
{
    if (m_window == nullptr)
        return -1;
    // The answer is the shape layer's own; this call adds only the -1 for a missing window. The
    // three calls below do the same.
    return m_window->scene()->shapeLayer()->setRectGriddingAble(id, able);
}

long TuvImageWnd::setRectGridding(long id, int row, int col)
{
    if (m_window == nullptr)
        return -1;
    return m_window->scene()->shapeLayer()->setRectGridding(id, row, col);
}

long TuvImageWnd::showRectFloatIcon(long id, bool visible)
{
    if (m_window == nullptr)
        return -1;
    return m_window->scene()->shapeLayer()->showRectFloatIcon(id, visible);
}

long TuvImageWnd::getRectGriddingPoints(long id, QVector<QPointF>* points, QVector<QPointF>* points2)
{
    if (m_window == nullptr)
        return -1;
    return m_window->scene()->shapeLayer()->getRectGriddingPoints(id, points, points2);
}

// --- Draw modes ---

long TuvImageWnd::chooseDrawMode(DrawMode mode)
{
    if (m_window == nullptr)
        return -1;
    // Text entry is not a DrawMode, so it is ended separately. Without this, choosing a shape
    // after drawText would leave the text tool in TextAdd next to the new mode.
    ODTextTool::instance().setMode(TextMove);
    m_window->SelectDrawOverlayMode(mode);
    return 0;
}

// Ends both kinds of drawing, since chooseDrawMode also takes the text tool out of TextAdd.
long TuvImageWnd::resetDraw()
{
    return chooseDrawMode(DrawNone);
}

long TuvImageWnd::drawPoint()
{
    return chooseDrawMode(DrawPoint);
}

long TuvImageWnd::drawLine()
{
    return chooseDrawMode(DrawLine);
}

long TuvImageWnd::drawRect()
{
    return chooseDrawMode(DrawRect);
}

long TuvImageWnd::drawRotateRect()
{
    return chooseDrawMode(DrawRotateRect);
}

long TuvImageWnd::drawEllipse()
{
    return chooseDrawMode(DrawEllipse);
}

long TuvImageWnd::drawCircle()
{
    return chooseDrawMode(DrawCircle);
}

long TuvImageWnd::drawPolygon()
{
    return chooseDrawMode(DrawPolygon);
}

long TuvImageWnd::drawIrregular()
{
    return chooseDrawMode(DrawIrregular);
}

long TuvImageWnd::drawTorus()
{
    return chooseDrawMode(DrawTorus);
}

long TuvImageWnd::drawArrowLine()
{
    return chooseDrawMode(DrawArrowLine);
}

long TuvImageWnd::drawClosedAnyLine()
{
    return chooseDrawMode(DrawClosedAnyLine);
}

long TuvImageWnd::drawText()
{
    if (m_window == nullptr)
        return -1;
    // The counterpart of chooseDrawMode: shape drawing is switched off first, then the text tool
    // is armed, so the two are not active together.
    m_window->SelectDrawOverlayMode(DrawNone);
    ODTextTool::instance().setMode(TextAdd);
    return 0;
}

long TuvImageWnd::drawText(QString& text)
{
    const long result = drawText();
    // The text is handed over only once the tool is armed; without a window the tool keeps what it
    // had.
    if (result == 0)
        ODTextTool::instance().setText(text);
    return result;
}

// --- Shape flags ---

long TuvImageWnd::enableMoveROI(bool enable)
{
    if (m_window == nullptr)
        return -1;
    // Movability is set at three levels: here for the scene, in setActiveLayerMovable for the
    // shape layer, and in setShapeMovable for one shape.
    m_window->scene()->setMoveEnabled(enable);
    return 0;
}

void TuvImageWnd::setActiveLayerMovable(bool movable)
{
    if (m_window != nullptr)
        m_window->scene()->shapeLayer()->setMovable(movable);
}

bool TuvImageWnd::activeLayerMovable()
{
    // False also stands for a missing window, so it does not prove that the layer is locked. The
    // other getters of this group read the same way.
    return m_window != nullptr && m_window->scene()->shapeLayer()->isMovable();
}

void TuvImageWnd::setActiveLayerSelectable(bool selectable)
{
    if (m_window != nullptr)
        m_window->scene()->shapeLayer()->setSelectable(selectable);
}

bool TuvImageWnd::activeLayerSelectable()
{
    return m_window != nullptr && m_window->scene()->shapeLayer()->isSelectable();
}

long TuvImageWnd::setShapeMovable(qint64 id, bool movable)
{
    if (m_window == nullptr)
        return -1;
    m_window->scene()->shapeLayer()->setShapeMovable(id, movable);
    // Says only that a window existed; whether the id named a shape is not reported. The same goes
    // for setShapeSelectable.
    return 0;
}

long TuvImageWnd::setShapeSelectable(qint64 id, bool Selectable)
{
    if (m_window == nullptr)
        return -1;
    m_window->scene()->shapeLayer()->setShapeSelectable(id, Selectable);
    return 0;
}

bool TuvImageWnd::isShapeMovable(qint64 id)
{
    return m_window != nullptr && m_window->scene()->shapeLayer()->isShapeMovable(id);
}

bool TuvImageWnd::isShapeSelectable(qint64 id)
{
    return m_window != nullptr && m_window->scene()->shapeLayer()->isShapeSelectable(id);
}

// --- Float strip, badge ---

void TuvImageWnd::SetFloatFlag(bool isFloat)
{
    // Without a window the setting is lost, not kept for a later create. This holds for all the
    // setters below, so call them after create.
    if (m_window != nullptr)
        m_window->SetFloatFlag(isFloat);
}

bool TuvImageWnd::isFloat()
{
    return m_window != nullptr && m_window->isFloat();
}

void TuvImageWnd::SetFloatAreaVisible(bool visible)
{
    if (m_window != nullptr)
        m_window->SetFloatAreaVisible(visible);
}

void TuvImageWnd::SetIntoBtnVisible(bool visible)
{
    if (m_window != nullptr)
        m_window->SetIntoBtnVisible(visible);
}

void TuvImageWnd::SetFloatTipText(QString text)
{
    if (m_window != nullptr)
        m_window->SetFloatTipText(text);
}

void TuvImageWnd::setNum(QString numStr)
{
    if (m_window != nullptr)
        m_window->view()->setNum(numStr);
}

void TuvImageWnd::setNumVisible(bool visible)
{
    if (m_window != nullptr)
        m_window->view()->setNumVisible(visible);
}
