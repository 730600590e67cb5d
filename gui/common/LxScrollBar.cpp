/*
 * Draws and drives a scroll bar that rests as a thin line, widens under the pointer and slides
 * smoothly on the wheel. A proxy style made for the bar paints it and animates the widening, while
 * the private object keeps the wheel's target, the delay timer and the gliding maximum. A wheel
 * event becomes a number of steps, then a target, then an animation of the value. The bar can also
 * float over a scroll area whose own bar it hides, the two values and the range being kept in step
 * by signals.
 */
#include "LxCommonGUI/LxScrollBar.h"
#include "LxScrollBar_p.h"

#include "StyleSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <limits>

namespace LxViewer {

namespace {
constexpr int FloatingThickness = 10;
constexpr int ExpandDelayMs = 100;
// Shared by the fade and the line's width in animate() and by the gliding maximum in
// onRangeChanged.
constexpr int ExpandDurationMs = 250;
} // namespace

// --- LxScrollBarStyle

LxScrollBarStyle::LxScrollBarStyle(LxScrollBar* bar) : QProxyStyle(), scrollBar(bar)
{
    setObjectName(QStringLiteral("LxScrollBarStyle"));
}

// Background and arrows are painted only while isExpand is set, at the fading opacity; the slider
// line follows at full opacity in either state, so it stays visible when the rest has faded out.
void LxScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                          const QWidget* widget) const
{
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    if (isExpand) {
        painter->setOpacity(opacity);
        painter->setBrush(QColor(253, 253, 253));
        painter->drawRoundedRect(option->rect, 6, 6);

        // Arrow triangles of side 8 over the line buttons, which keep stepping whether drawn or not.
        const QRect subLine = proxy()->subControlRect(control, option, SC_ScrollBarSubLine, widget);
        const QRect addLine = proxy()->subControlRect(control, option, SC_ScrollBarAddLine, widget);
        painter->setBrush(QColor(160, 160, 160));
        const double side = 8;
        if (horizontal) {
            const int sx = subLine.x() + subLine.width() / 2;
            const int ax = addLine.x() + addLine.width() / 2;
            const int y = subLine.height() / 2;
            // Half the height of an equilateral triangle of side 8, about 3.46. With sx = 5 the
            // tip lies at 1.54 and the base at 8.46, so the arrow is centred on the button.
            const double h = std::cos(M_PI / 6) * side / 2;
            painter->drawPolygon(QPolygonF({{sx - h, double(y)}, {sx + h, y + 4.0}, {sx + h, y - 4.0}}));
            painter->drawPolygon(QPolygonF({{ax + h, double(y)}, {ax - h, y + 4.0}, {ax - h, y - 4.0}}));
        } else {
            const double cx = subLine.width() / 2.0;
            const double sy = subLine.center().y() + 2;
            const double ay = addLine.center().y() + 2;
            // From a reference point, r (about 4.62) reaches a corner and s (about 2.31) a side.
            // Both arrows fill the same band, 4.62 above to 2.31 below it, and the 2 pixels added
            // to the button's centre bring the middle of that band to within about a pixel of it.
            const double r = side / 2 / std::cos(M_PI / 6);
            const double s = side / 2 * std::tan(M_PI / 6);
            painter->drawPolygon(QPolygonF({{cx, sy - r}, {cx + 4, sy + s}, {cx - 4, sy + s}}));
            painter->drawPolygon(QPolygonF({{cx, ay + s}, {cx + 4, ay - r}, {cx - 4, ay - r}}));
        }
    }
    painter->setOpacity(1);
    painter->setBrush(QColor(160, 160, 160));
    // The style's slider rectangle fills the bar's thickness. Its length is kept and its thickness
    // cut to sliderExtent, measured from the right or bottom edge, so the line grows inwards: an
    // edge at 10, a margin of 1 and an extent of 6 would give 3 to 9.
    QRectF line = proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (horizontal)
        line = QRectF(line.x(), line.bottom() - sliderMargin - sliderExtent, line.width(), sliderExtent);
    else
        line = QRectF(line.right() - sliderMargin - sliderExtent, line.y(), sliderExtent, line.height());
    painter->drawRoundedRect(line, sliderExtent / 2, sliderExtent / 2);
    painter->restore();
}

int LxScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ScrollBarExtent)
        return scrollBarExtent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int LxScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const
{
    // A left click in the groove brings the slider to the pointer instead of moving by a page.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QPropertyAnimation* LxScrollBarStyle::animate(const char* property, double to)
{
    // One run, deleted when it stops; a child of the bar, so that it ends with the bar it draws.
    auto* animation = new QPropertyAnimation(this, property, scrollBar);
    animation->setDuration(ExpandDurationMs);
    animation->setEasingCurve(QEasingCurve::InOutSine);
    // Starting from the current value lets a reversal go on without a jump: a fade-in turned back
    // at 0.4 runs from 0.4 to 0.
    animation->setStartValue(this->property(property));
    animation->setEndValue(to);
    return animation;
}

// Expanding sets isExpand before the fade, since nothing of the background is drawn without it;
// collapsing clears it only after the fade, so that the fade-out can be seen. With animation off,
// the end state is set at once.
void LxScrollBarStyle::startExpandAnimation(bool expand)
{
    if (!scrollBar->getIsAnimation()) {
        isExpand = expand;
        opacity = expand ? 1 : 0;
        sliderExtent = expand ? expandedExtent() : CollapsedExtent;
        scrollBar->update();
        return;
    }
    if (expand)
        isExpand = true;
    QPropertyAnimation* fade = animate("pOpacity", expand ? 1.0 : 0.0);
    // This repaint serves the line's width as well, as both animations run for the same time.
    // update() only schedules the painting, so the order of the two writes within a tick does not
    // matter.
    connect(fade, &QPropertyAnimation::valueChanged, scrollBar, [this] { scrollBar->update(); });
    // Qt stops a running animation when another starts on the same property, and one stopped early
    // does not emit finished. A new expansion during the fade-out therefore keeps isExpand set.
    if (!expand)
        connect(fade, &QPropertyAnimation::finished, this, [this] { isExpand = false; });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    animate("pSliderExtent", expand ? expandedExtent() : CollapsedExtent)->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- LxScrollBarPrivate

int LxScrollBarPrivate::wheelSteps(Qt::KeyboardModifiers modifiers, int delta, int wheelScrollLines, int singleStep)
{
    // One wheel notch is 120. With 3 lines and a single step of 20 it gives 60 steps; with Ctrl or
    // Shift it gives 10, which is also the limit for larger deltas. Fractions are cut towards
    // zero.
    const double offset = delta / 120.0;
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
        return qBound(-10, static_cast<int>(offset * 10), 10);
    return static_cast<int>(wheelScrollLines * offset * singleStep);
}

// Quick notches add up because each starts from the pending target, unless that has run too far
// from the value. With a limit of 20 and 60 steps the allowed gap is 1200: target 300 at value 100
// becomes 240, whereas target 2000 is dropped and gives 40. Steps are subtracted because turning
// the wheel up lowers the value. The gap is taken in floating point so that it cannot overflow an
// int.
int LxScrollBarPrivate::nextScrollTarget(int target, int value, int steps, double speedLimit)
{
    if (std::abs(static_cast<double>(target) - value) > std::abs(steps * speedLimit))
        target = value;
    // The target may lie beyond the range; the slider bounds what the animation writes.
    const qint64 next = static_cast<qint64>(target) - steps;
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), next, std::numeric_limits<int>::max()));
}

void LxScrollBarPrivate::scroll(Qt::KeyboardModifiers modifiers, int delta)
{
    Q_Q(LxScrollBar);
    const int steps = wheelSteps(modifiers, delta, QApplication::wheelScrollLines(), q->singleStep());
    scrollValue = nextScrollTarget(scrollValue, q->value(), steps, speedLimit);
    // An early stop does not emit finished, so the target stored above is not overwritten by the
    // current value. The new run then starts where the bar stands, with the full duration.
    slideSmoothAnimation->stop();
    slideSmoothAnimation->setStartValue(q->value());
    slideSmoothAnimation->setEndValue(scrollValue);
    slideSmoothAnimation->start();
}

void LxScrollBarPrivate::onExpandTimeout()
{
    Q_Q(LxScrollBar);
    // A QTimer repeats until stopped, and one decision is wanted per crossing.
    expandTimer->stop();
    isExpand = q->underMouse();
    scrollBarStyle->startExpandAnimation(isExpand);
}

// Negative maxima are ignored. A visible, animated bar runs to the new maximum, for example from
// 100 to 400 within 250 ms; otherwise the new maximum is recorded as the start of a later run.
void LxScrollBarPrivate::onRangeChanged(int min, int max)
{
    Q_Q(LxScrollBar);
    Q_UNUSED(min)
    if (max < 0)
        return;
    if (q->isVisible() && isAnimation) {
        // The maximum glides from the last one reached, without announcing each step as a range change.
        auto* animation = new QPropertyAnimation(this, "pTargetMaximum", q);
        animation->setDuration(ExpandDurationMs);
        animation->setEasingCurve(QEasingCurve::OutSine);
        animation->setStartValue(targetMaximum);
        animation->setEndValue(max);
        connect(animation, &QPropertyAnimation::valueChanged, q, [q](const QVariant& value) {
            // setMaximum would emit rangeChanged, which leads back into onRangeChanged and would
            // start another animation at each step.
            q->blockSignals(true);
            q->setMaximum(static_cast<int>(value.toUInt()));
            q->blockSignals(false);
            q->update();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    if (max == 0)
        scrollValue = -1;
    targetMaximum = max;
    q->update();
}

// The floating bar is hidden when the origin's maximum leaves nothing to scroll.
void LxScrollBarPrivate::applyOriginRange(int min, int max)
{
    Q_Q(LxScrollBar);
    q->setRange(min, max);
    q->setVisible(max > 0);
}

void LxScrollBarPrivate::placeFloating()
{
    Q_Q(LxScrollBar);
    q->raise();
    // QScrollBar has no signal for a change of its steps, so they are copied again whenever the
    // bar is placed.
    q->setSingleStep(originScrollBar->singleStep());
    q->setPageStep(originScrollBar->pageStep());
    // A strip along the bottom or right edge: in a 400x300 area the horizontal bar lies at y =
    // 290, 400 wide and 10 high.
    const QWidget* area = originScrollArea;
    if (q->orientation() == Qt::Horizontal)
        q->setGeometry(0, area->height() - FloatingThickness, area->width(), FloatingThickness);
    else
        q->setGeometry(area->width() - FloatingThickness, 0, FloatingThickness, area->height());
}

// --- LxScrollBar

LxScrollBar::LxScrollBar(QWidget* parent) : QScrollBar(parent), d_ptr(new LxScrollBarPrivate)
{
    Q_D(LxScrollBar);
    d->q_ptr = this;
    setSingleStep(1);
    setObjectName(QStringLiteral("LxScrollBar"));
    // QScrollBar declares itself opaque, but the thin line leaves most of the bar unpainted, so
    // what lies behind must be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    d->speedLimit = 20.0;
    d->targetMaximum = 0;
    d->isAnimation = false;
    connect(this, &QScrollBar::rangeChanged, d, &LxScrollBarPrivate::onRangeChanged);
    d->scrollBarStyle = new LxScrollBarStyle(this);
    installOwnedStyle(this, d->scrollBarStyle);

    // Lives as long as the bar: the wheel restarts it with a new end instead of making a new one.
    d->slideSmoothAnimation = new QPropertyAnimation(this, "value", this);
    d->slideSmoothAnimation->setEasingCurve(QEasingCurve::OutSine);
    d->slideSmoothAnimation->setDuration(300);
    // The target may lie past the end: with a maximum of 100, a run to 130 leaves the value at
    // 100, and the next notch must count from there.
    connect(d->slideSmoothAnimation, &QPropertyAnimation::finished, d, [d] { d->scrollValue = d->q_ptr->value(); });

    d->expandTimer = new QTimer(this);
    connect(d->expandTimer, &QTimer::timeout, d, &LxScrollBarPrivate::onExpandTimeout);
}

LxScrollBar::LxScrollBar(Qt::Orientation orientation, QWidget* parent) : LxScrollBar(parent)
{
    setOrientation(orientation);
}

LxScrollBar::LxScrollBar(QScrollBar* originScrollBar, QAbstractScrollArea* parent) : LxScrollBar(parent)
{
    Q_D(LxScrollBar);
    // Without an origin bar or an area this remains an ordinary bar, and the area keeps its
    // policy.
    if (!originScrollBar || !parent)
        return;
    d->originScrollArea = parent;
    d->originScrollBar = originScrollBar;
    setOrientation(originScrollBar->orientation());
    if (orientation() == Qt::Horizontal)
        parent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        parent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parent->installEventFilter(this);

    d->applyOriginRange(originScrollBar->minimum(), originScrollBar->maximum());
    setSingleStep(originScrollBar->singleStep());
    setPageStep(originScrollBar->pageStep());
    // The two connections do not loop, because setValue emits only when the value really changes.
    connect(originScrollBar, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, originScrollBar, &QScrollBar::setValue);
    connect(originScrollBar, &QScrollBar::rangeChanged, d, &LxScrollBarPrivate::applyOriginRange);
}

LxScrollBar::~LxScrollBar() = default;

// Governs the widening and the gliding maximum; the wheel's slide runs either way.
void LxScrollBar::setIsAnimation(bool isAnimation)
{
    d_func()->isAnimation = isAnimation;
    emit pIsAnimationChanged();
}

bool LxScrollBar::getIsAnimation() const
{
    return d_func()->isAnimation;
}

void LxScrollBar::setSpeedLimit(double speedLimit)
{
    // A multiple of the steps of one wheel event, not a speed: it sets how far the target may run
    // ahead of the value in nextScrollTarget.
    d_func()->speedLimit = speedLimit;
    emit pSpeedLimitChanged();
}

double LxScrollBar::getSpeedLimit() const
{
    return d_func()->speedLimit;
}

bool LxScrollBar::event(QEvent* event)
{
    Q_D(LxScrollBar);
    // The decision waits 100 ms and then reads where the pointer is, so a quick pass changes nothing.
    switch (event->type()) {
    case QEvent::Enter:
        // Each crossing cancels the pending decision, and the timer starts again only if the state
        // would change. Entering a collapsed bar and leaving it after 60 ms therefore starts no
        // animation.
        d->expandTimer->stop();
        if (!d->isExpand)
            d->expandTimer->start(ExpandDelayMs);
        break;
    case QEvent::Leave:
        d->expandTimer->stop();
        if (d->isExpand)
            d->expandTimer->start(ExpandDelayMs);
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}

bool LxScrollBar::eventFilter(QObject* watched, QEvent* event)
{
    Q_D(LxScrollBar);
    // Both pointers are checked because the area or its bar may be deleted before this one.
    if (watched == d->originScrollArea.data() && !d->originScrollBar.isNull()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            d->placeFloating();
            break;
        default:
            break;
        }
    }
    return QScrollBar::eventFilter(watched, event);
}

void LxScrollBar::mousePressEvent(QMouseEvent* event)
{
    Q_D(LxScrollBar);
    // The slide must stop before the press is handled, or its next tick would overwrite the
    // position the press sets. The target is then taken from the new value; release and move keep
    // the same order.
    d->slideSmoothAnimation->stop();
    QScrollBar::mousePressEvent(event);
    d->scrollValue = value();
}

void LxScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    Q_D(LxScrollBar);
    d->slideSmoothAnimation->stop();
    QScrollBar::mouseReleaseEvent(event);
    d->scrollValue = value();
}

void LxScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    Q_D(LxScrollBar);
    d->slideSmoothAnimation->stop();
    QScrollBar::mouseMoveEvent(event);
    d->scrollValue = value();
}

void LxScrollBar::wheelEvent(QWheelEvent* event)
{
    Q_D(LxScrollBar);
    // Keys, drags or the origin bar may have moved the value since the last slide, so an idle bar
    // starts from where it is. During a slide the pending target is kept for nextScrollTarget to
    // build on.
    if (d->slideSmoothAnimation->state() == QAbstractAnimation::Stopped)
        d->scrollValue = value();
    // A wheel or touchpad that reports only sideways movement drives the bar too.
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->angleDelta().x();
    // At an end the bar lets the wheel go on to its parents, so an outer area can scroll further.
    if ((value() == minimum() && delta > 0) || (value() == maximum() && delta < 0)) {
        QScrollBar::wheelEvent(event);
        return;
    }
    d->scroll(event->modifiers(), delta);
    // Accepted, so an outer area does not scroll on the same notch.
    event->accept();
}

} // namespace LxViewer
