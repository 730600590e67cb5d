/*
 * Shows the scene in a scrollable, zoomable widget and turns raw mouse, wheel, touch and resize
 * events into scrolling, scaling and signals. createScene() has to come before the image, zoom and
 * wheel calls, which use the scene unchecked. The zoom ratio lives in the scene and is mirrored in
 * the view's transform by applyScale(). Float-area clicks and pinches do not scale anything here:
 * they are sent out as signals for a listener to act on.
 */
#include "scene/ImageCtrlView.h"

#include "scene/BackgroundLayer.h"
#include "scene/ForegroundLayer.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ItemGeometry.h"
#include "window/FloatAreaWidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <climits>
#include <cmath>

namespace {

// Lower limit for zoom(), and the lowest ratio from which the wheel still steps out. One wheel
// step can therefore end below it: 0.03 / 1.25 gives 0.024, and the next step out changes nothing.
constexpr double kSmallestScale = 0.03;
constexpr double kWheelStep = 1.25;

bool isTouch(QEvent::Type type)
{
    return type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

ImageCtrlView::ImageCtrlView(QWidget* parent) : QGraphicsView(parent)
{
    // The float area and the badge are children of the view, not of the viewport, so scrolling
    // does not move them. Both sit at the same spot.
    m_floatArea = new FloatAreaWidget(this);
    m_floatArea->move(10, 2);
    m_numberBadge = new QLabel(this);
    m_numberBadge->move(10, 2);
    m_numberBadge->setAlignment(Qt::AlignCenter);
    m_numberBadge->setText(QStringLiteral("1"));
    m_numberBadge->setStyleSheet(QStringLiteral("min-width: 28px; min-height: 28px;max-width:28px; max-height: "
                                                "28px;border-radius: 14px;  border:1px solid black;background:grey"));
    setAcceptDrops(false);
    // Bars that are always there keep the viewport the same size while zooming; bars that came and
    // went would resize it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    // The pinch needs touch events; without the attribute the platform hands the view synthesized mouse events.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    connect(m_floatArea, &FloatAreaWidget::floatBtnClicked, this, &ImageCtrlView::floatBtnClicked);
    connect(m_floatArea, &FloatAreaWidget::intoBtnClicked, this, &ImageCtrlView::intoBtnClicked);
    connect(m_floatArea, &FloatAreaWidget::zoomInClicked, this, &ImageCtrlView::ZoomInPushButtonClicked);
    connect(m_floatArea, &FloatAreaWidget::zoomOutClicked, this, &ImageCtrlView::ZoomOutPushButtonClicked);
    // Mind the names: adaptClicked leads to the ZoomFit signal, and fitClicked to the ZoomOrg one.
    connect(m_floatArea, &FloatAreaWidget::adaptClicked, this, &ImageCtrlView::ZoomFitPushButtonClicked);
    connect(m_floatArea, &FloatAreaWidget::fitClicked, this, &ImageCtrlView::ZoomOrgPushButtonClicked);
    m_floatArea->hide();
    m_numberBadge->hide();
    setRenderHint(QPainter::Antialiasing);
}

ImageCtrlView::~ImageCtrlView()
{
    // The scene's layers reach back into the view; it goes while the view is still whole.
    setScene(nullptr);
    // The scene has no parent and setScene() takes no ownership, so it must be deleted here.
    delete m_scene;
}

void ImageCtrlView::createScene()
{
    m_scene = new ImageCtrlScene(nullptr);
    // The scene knows its view, and the view its scene, before the layers are built.
    m_scene->setView(this);
    setScene(m_scene);
    m_scene->setBackgroundBrush(QBrush(QColor(153, 153, 153, 255), Qt::SolidPattern));
    m_scene->createLayers();
}

long ImageCtrlView::setBackground(const QelImage& image)
{
    BackgroundLayer* layer = m_scene->backgroundLayer();
    // A refused image returns before anything is shown or updated.
    if (!layer->setBackground(image))
        return -1;
    layer->showBackground(true);
    layer->update();
    return 0;
}

long ImageCtrlView::setRunBackground(const QelImage& image)
{
    return m_scene->backgroundLayer()->setRunBackground(image) ? 0 : -1;
}

long ImageCtrlView::repaintImage()
{
    BackgroundLayer* layer = m_scene->backgroundLayer();
    layer->showBackground(true);
    layer->update();
    // repaint() paints before returning, where update() would only queue it.
    viewport()->repaint();
    return 0;
}

void ImageCtrlView::applyScale(double scale)
{
    m_scene->setZoomRatio(scale);
    // Replaces the transform instead of multiplying it, so the scale is absolute: applying 2.0
    // twice still shows the image at 2.0.
    setTransform(QTransform::fromScale(scale, scale));
}

long ImageCtrlView::zoom(double scale)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too. A
    // refused scale leaves the view unchanged, and the result is 0 either way.
    if (!(scale >= kSmallestScale) || !std::isfinite(scale))
        return 0;
    applyScale(scale);
    return 0;
}

void ImageCtrlView::setFloatAreaVisible(bool visible)
{
    m_floatArea->setVisible(visible);
}

void ImageCtrlView::setIntoBtnVisible(bool visible)
{
    m_floatArea->setIntoBtnVisible(visible);
}

void ImageCtrlView::setFloatTipText(const QString& text)
{
    m_floatArea->setTipText(text);
}

void ImageCtrlView::setNum(const QString& text)
{
    m_numberBadge->setText(text);
}

void ImageCtrlView::setNumVisible(bool visible)
{
    m_numberBadge->setVisible(visible);
}

void ImageCtrlView::updateScene()
{
    if (m_scene != nullptr)
        m_scene->update(QRectF());
}

void ImageCtrlView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = mapToScene(event->pos());
    if (event->button() & Qt::LeftButton)
        emit sigMousePress(p.x(), p.y());
    // The scene and its tools get the press after sigMousePress but before a right drag begins.
    QGraphicsView::mousePressEvent(event);
    if (event->button() & Qt::RightButton) {
        m_rightDragActive = true;
        setCursor(Qt::OpenHandCursor);
        m_lastDragPos = event->pos();
        emit sigMouseRightPress(p.x(), p.y());
    }
}

void ImageCtrlView::mouseMoveEvent(QMouseEvent* event)
{
    emit updateMousePosition(mapToScene(event->pos()));
    if (m_rightDragActive) {
        setCursor(Qt::ClosedHandCursor);
        const QPoint d = event->pos() - m_lastDragPos;
        QScrollBar* h = horizontalScrollBar();
        // The image follows the cursor: moving 10 pixels right lowers the bar's value by 10. In a
        // right-to-left layout the horizontal bar runs the other way, hence the opposite sign.
        h->setValue(h->value() + (isRightToLeft() ? d.x() : -d.x()));
        QScrollBar* v = verticalScrollBar();
        v->setValue(v->value() - d.y());
        updateScene();
        // The next move is measured from here; otherwise each step would add the whole distance
        // since the press again.
        m_lastDragPos = event->pos();
        m_rightDragMoved = true;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void ImageCtrlView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    const QPointF p = mapToScene(event->pos());
    emit mouseClicked(p);
    if (m_rightDragActive) {
        m_rightDragActive = false;
        setCursor(Qt::ArrowCursor);
        // Separates a drag from a plain right click: one move during the drag is enough to choose
        // the first signal. The flag is cleared for the next press.
        if (m_rightDragMoved) {
            m_rightDragMoved = false;
            emit sigMouseRightMoveRelease(p.x(), p.y());
        } else {
            emit sigMouseRightRelease(p.x(), p.y());
        }
    }
    if (event->button() & Qt::LeftButton)
        emit sigMouseRelease(p.x(), p.y());
    // Updates the scene from the event loop, after this release has been fully handled.
    QTimer::singleShot(1, this, &ImageCtrlView::updateScene);
}

void ImageCtrlView::wheelEvent(QWheelEvent* event)
{
    const QPointF m = event->position();
    // The scene point must be taken before scaling, because afterwards the same pixel maps to
    // another point.
    const QPointF s = mapToScene(m.toPoint());
    const double w = viewport()->width();
    const double h = viewport()->height();
    const double fx = m.x() / w;
    const double fy = m.y() / h;
    double r = m_scene->zoomRatio();
    BackgroundLayer* layer = m_scene->backgroundLayer();
    if (event->angleDelta().y() > 0) {
        // No step forward from a ratio beyond the viewport's size in pixels.
        if (r > w || r > h) {
            event->accept();
            return;
        }
        // The mode is set before the scale changes, and on stepping out it is set even when the
        // ratio is too small to change.
        layer->setZoomMode(ZoomedIn);
        applyScale(r * kWheelStep);
    } else {
        layer->setZoomMode(ZoomedOut);
        if (r >= kSmallestScale)
            applyScale(r / kWheelStep);
    }
    // Keeps the scene point that was under the cursor there while the image is larger than the viewport.
    const QPointF q = transform().map(s);
    // The bar value is the scaled point minus the cursor's offset in the viewport. With an
    // unscrolled scene starting at 0, ratio 1 and the cursor at x = 200, the point 200 maps to 250
    // at ratio 1.25, so the bar goes to 50 and the point stays at 200. Clamping to the int range
    // guards the conversion; the bar then limits the value to its own range.
    horizontalScrollBar()->setValue(truncClamped(q.x() - w * fx, INT_MIN, INT_MAX));
    verticalScrollBar()->setValue(truncClamped(q.y() - h * fy, INT_MIN, INT_MAX));
    event->accept();
}

void ImageCtrlView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A resize can arrive before createScene() has run.
    if (width() <= 0 || height() <= 0 || m_scene == nullptr)
        return;
    // With the bars shown, a widget of 819 by 619 is stored as 800 by 600.
    const int margin = m_scrollBarsShown ? 19 : 2;
    m_scene->setViewSize(float(width() - margin), float(height() - margin));
    BackgroundLayer* layer = m_scene->backgroundLayer();
    if (!layer->hasImage())
        return;
    // A resize fits the image in every zoom mode; the mode itself stays.
    const double fit = layer->fitScale();
    // An unusable fit keeps the previous ratio; passed on, it would be stored as 1.0.
    if (std::isfinite(fit) && fit > 0)
        m_scene->setZoomRatio(fit);
    m_scene->setShapesMode(1);
    layer->showBackground(false);
    layer->update();
}

bool ImageCtrlView::viewportEvent(QEvent* event)
{
    if (!isTouch(event->type()))
        return QGraphicsView::viewportEvent(event);
    const auto* touch = static_cast<QTouchEvent*>(event);
    const QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
    if (points.size() == 2) {
        const QTouchEvent::TouchPoint& a = points.at(0);
        const QTouchEvent::TouchPoint& b = points.at(1);
        auto movedOrReleased = [](const QTouchEvent::TouchPoint& p) {
            return p.state() == Qt::TouchPointMoved || p.state() == Qt::TouchPointReleased;
        };
        if (movedOrReleased(a) || movedOrReleased(b)) {
            // Compares the finger distance now with that at the start of the touch: 100 pixels
            // grown to 150 gives 1.5 and asks for zooming in. Only the side of 1.0 counts, not the
            // amount, and a request goes out for each such event.
            const double ratio = distance(a.pos(), b.pos()) / distance(a.startPos(), b.startPos());
            if (ratio > 1.0)
                emit ZoomInPushButtonClicked(true);
            else
                emit ZoomOutPushButtonClicked(true);
        }
    }
    // Touch events end here instead of going on to the base class. Returning true for the begin
    // event is what lets the later updates arrive.
    return true;
}

void ImageCtrlView::drawForeground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawForeground(painter, rect);
    // createScene() sets the scene before it creates the layers, so the foreground layer may still
    // be null.
    if (m_scene == nullptr || m_scene->foregroundLayer() == nullptr)
        return;
    // Layer 2 lives in viewport pixels: the pass's own painter, with the view's transform taken off (a second
    // painter on the viewport is refused while this one is active).
    painter->save();
    painter->resetTransform();
    m_scene->foregroundLayer()->paint(painter);
    // Also takes back the pen and brush that the layer's items have set.
    painter->restore();
}
