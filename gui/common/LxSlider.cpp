/*
 * Paints a slider with an animated dot and turns presses and drags into values on the step grid.
 * The constructor without an orientation installs the private object as an event filter, so a left
 * press is turned into a value from its x position before the stock slider sees it. Painting
 * compares the option's state with the one kept from earlier paints and starts a radius animation
 * at a change. Each animation step writes the shared radius and asks for a repaint, which draws
 * the dot at that size.
 */
#include "LxCommonGUI/LxSlider.h"
#include "LxSlider_p.h"

#include "StyleSupport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStyleOptionSlider>
#include <limits>

namespace LxViewer {

// --- LxSliderStyle

LxSliderStyle::LxSliderStyle(QStyle* style) : QProxyStyle(style)
{
    setObjectName(QStringLiteral("LxSliderStyle"));
    // QPropertyAnimation warns when its target has no property of the given name, so the dynamic
    // property has to exist before the first run.
    setProperty("circleRadius", 0.01);
}

// Drawing is const, but an animation needs a mutable target, hence the casts. The animation drives
// the dynamic property, and the connected lambda copies each value into the member that painting
// reads.
void LxSliderStyle::startRadiusAnimation(double from, double to, const QWidget* widget) const
{
    auto* self = const_cast<LxSliderStyle*>(this);
    QWidget* painted = const_cast<QWidget*>(widget);
    // One run on the style's dynamic property, a child of the painted slider so that it ends with it.
    auto* animation = new QPropertyAnimation(self, "circleRadius", painted ? static_cast<QObject*>(painted) : self);
    animation->setEasingCurve(QEasingCurve::InOutSine);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The guarded pointer turns null when the widget is destroyed, so a late value change does not
    // touch a dead slider.
    QPointer<QWidget> target(painted);
    connect(animation, &QPropertyAnimation::valueChanged, self, [self, target](const QVariant& value) {
        self->circleRadius = value.toDouble();
        if (target)
            target->update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LxSliderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (control != CC_Slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const QRect r = option->rect;
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // One pixel is taken off each side: a handle 20 high gives a diameter of 18, hence a white
    // circle of radius 7.2 and a resting dot of radius 4.
    const QRect handle = proxy()->subControlRect(control, option, SC_SliderHandle, widget).adjusted(1, 1, -1, -1);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int diameter = horizontal ? handle.height() : handle.width();

    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);

    painter->setBrush(QColor(179, 179, 179));
    QRectF groove, filled;
    double radius;
    if (horizontal) {
        // Integer divisions keep the sizes whole: a height of 20 gives radius 2, an inset of 2,
        // and a groove 7 pixels down and 5 thick.
        radius = h / 8;
        groove = QRectF(x + h / 8, static_cast<int>(y + 0.375 * h), w - h / 4, h / 4);
        filled = QRectF(x + h / 8, static_cast<int>(y + 0.375 * h), handle.x(), h / 4);
    } else {
        radius = w / 8;
        groove = QRectF(static_cast<int>(x + 0.375 * w), y + w / 8, w / 4, h - w / 4);
        // A vertical slider grows upwards, so the green part starts at the handle and runs down to
        // the lower end.
        filled = QRectF(static_cast<int>(x + 0.375 * w), handle.y(), w / 4, h - w / 8 - handle.y());
    }
    painter->drawRoundedRect(groove, radius, radius);
    painter->setBrush(QColor(79, 210, 149, 150));
    painter->drawRoundedRect(filled, radius, radius);

    const QPointF centre(handle.center().x() + 1, handle.center().y() + 1);
    painter->setPen(QColor(229, 229, 229));
    painter->setBrush(QColor(253, 253, 253));
    painter->drawEllipse(centre, diameter / 2.5, diameter / 2.5);

    // The dot: resting at D/4.5, D/3 under the pointer, a jump to D/2.8 shrinking to D/4.5 on a press, D/3.8 once
    // the pointer has left the handle.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(79, 210, 149, 150));
    // The first paint adopts the present state, so a slider that appears under the pointer does
    // not start with an animation.
    if (lastState == State_None)
        lastState = option->state;
    // Zero means that no radius has been set yet; the first paint puts the dot at its resting
    // size.
    if (circleRadius == 0.0)
        circleRadius = diameter / 4.5;
    const State state = option->state;
    bool drawDot = true;
    if (option->activeSubControls == SC_SliderHandle && (state & State_Sunken)) {
        if (state & State_MouseOver) {
            // Recording the state at once limits a press to one run. Otherwise each repaint the
            // animation asks for would start another.
            if (!(lastState & State_Sunken)) {
                startRadiusAnimation(diameter / 2.8, diameter / 4.5, widget);
                lastState = state;
            }
        } else {
            drawDot = false;
        }
    } else if (option->activeSubControls == SC_SliderHandle) {
        if (state & State_MouseOver) {
            if (!(lastState & State_MouseOver)) {
                startRadiusAnimation(circleRadius, static_cast<int>(diameter / 3), widget);
                lastState = state;
            }
            // Catches a release over the handle, where the pointer was already there before. It
            // cannot fire together with the test above, which has by then stored a state without
            // the sunken flag.
            if (lastState & State_Sunken) {
                startRadiusAnimation(circleRadius, static_cast<int>(diameter / 3), widget);
                lastState = state;
            }
        } else {
            drawDot = false;
        }
    } else if (lastState & (State_MouseOver | State_Sunken)) {
        startRadiusAnimation(circleRadius, diameter / 3.8, widget);
        // Clearing both flags lets the shrinking run start once, and lets the next entry or press
        // count as a change again.
        lastState &= ~(State_MouseOver | State_Sunken);
    }
    if (drawDot)
        painter->drawEllipse(centre, circleRadius, circleRadius);
    painter->restore();
}

int LxSliderStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Equal thickness and length make the handle square, so the circle fits it in both
    // orientations.
    if (metric == PM_SliderThickness || metric == PM_SliderLength)
        return 20;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int LxSliderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // With this hint a left press anywhere on the groove takes hold of the handle instead of
    // moving by a page; the press forwarded in eventFilter relies on it.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// --- LxSliderPrivate

int LxSliderPrivate::clickValue(int minimum, int maximum, int x, int width)
{
    if (width <= 0)
        return minimum;
    // Multiplying before dividing keeps the precision: range 0 to 100, x 50 and width 200 give
    // 5000 / 200 = 25.
    const qint64 value = minimum + (static_cast<qint64>(maximum) - minimum) * x / width;
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

int LxSliderPrivate::snap(int value, int step)
{
    const qint64 s = step > 0 ? step : 1;
    const qint64 v = value;
    // With step 10, 24 leaves 4 and goes down to 20, while 25 leaves 5 and goes up to 30. Rounding
    // up near the largest int can pass it, hence the 64-bit arithmetic and the final bound.
    const qint64 remainder = v % s;
    qint64 snapped = v;
    if (remainder != 0)
        snapped = remainder >= s / 2 ? v - remainder + s : v - remainder;
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), snapped, std::numeric_limits<int>::max()));
}

bool LxSliderPrivate::eventFilter(QObject* watched, QEvent* event)
{
    Q_Q(LxSlider);
    if (watched != q || event->type() != QEvent::MouseButtonPress)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton)
        return false;
    const int value = snap(clickValue(q->minimum(), q->maximum(), press->pos().x(), q->width()), q->singleStep());
    // The slider's own press grabs the handle for a drag; its value comes from the snapped click below.
    const bool blocked = q->blockSignals(true);
    q->QSlider::mousePressEvent(press);
    q->blockSignals(blocked);
    emit q->sliderValueChanged(value);
    // With signals released again, this corrects the unsnapped position the forwarded press left
    // behind. Returning true then keeps the slider from handling the same press twice.
    q->setValue(value);
    return true;
}

void LxSliderPrivate::onSliderMoved(int value)
{
    Q_Q(LxSlider);
    const int snapped = snap(value, q->singleStep());
    if (snapped != value)
        q->setValue(snapped);
    emit q->sliderValueChanged(q->value());
}

// --- LxSlider

LxSlider::LxSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent), d_ptr(new LxSliderPrivate(this))
{
    Q_D(LxSlider);
    // The back pointer has to be set before the filter is installed, since the filter compares
    // every watched object with it.
    d->q_ptr = this;
    d->sliderStyle = new LxSliderStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->sliderStyle);
    installEventFilter(d);
    connect(this, &QSlider::sliderMoved, d, [d](int value) { d->onSliderMoved(value); });
}

LxSlider::LxSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent), d_ptr(new LxSliderPrivate(this))
{
    Q_D(LxSlider);
    d->q_ptr = this;
    d->sliderStyle = new LxSliderStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->sliderStyle);
}

LxSlider::~LxSlider() = default;

} // namespace LxViewer
