/*
 * Paints an on/off switch: a rounded track with a round knob that jumps between two rest positions
 * and changes its radius smoothly. The state, the knob's centre and its radius live in the private
 * object; handlers change them and ask for a repaint. Both the setter and a mouse release go
 * through moveKnob, which also emits the signal. A centre or radius that is still unset is filled
 * in by the first paint, from the size the switch has then.
 */
#include "LxCommonGUI/LxToggleSwitch.h"
#include "LxToggleSwitch_p.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace LxViewer {

void LxToggleSwitchPrivate::moveKnob(double targetX, bool newState)
{
    Q_Q(LxToggleSwitch);
    circleCenterX = targetX;
    q->update();
    // Stored before the signal goes out, so a slot that calls getIsToggled reads the new state,
    // and one that sets the same state again returns at once.
    isToggled = newState;
    emit q->toggled(newState);
}

// Brings the knob back between its rest positions, which depend on the size. A 40 by 20 switch
// with margin 1 allows 10 to 28. The lower bound comes last, so the off position wins where the
// switch is too narrow for both.
void LxToggleSwitchPrivate::clampKnob()
{
    Q_Q(LxToggleSwitch);
    const int onX = onPosition(q->width(), q->height(), margin);
    if (circleCenterX > onX)
        circleCenterX = onX;
    if (circleCenterX < offPosition(q->height()))
        circleCenterX = offPosition(q->height());
}

void LxToggleSwitchPrivate::animateRadius(double from, double to)
{
    Q_Q(LxToggleSwitch);
    // Runs on the switch's dynamic property; a newer run does not stop an older one, both keep writing. A run
    // still going when the switch goes is freed with it.
    auto* animation = new QPropertyAnimation(q, "circleRadius", q);
    animation->setEasingCurve(QEasingCurve::InOutSine);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // Painting reads circleRadius and not the animated property, so each step is copied over and
    // repainted.
    connect(animation, &QPropertyAnimation::valueChanged, q, [this](const QVariant& value) {
        circleRadius = value.toDouble();
        q_func()->update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

LxToggleSwitch::LxToggleSwitch(QWidget* parent) : QWidget(parent), d_ptr(new LxToggleSwitchPrivate(this))
{
    d_ptr->q_ptr = this;
    setObjectName(QStringLiteral("LxToggleSwitch"));
    setMouseTracking(true);
    // Gives animateRadius a property to run on. The value is not painted: circleRadius is still 0
    // at this point.
    setProperty("circleRadius", 0.01);
}

LxToggleSwitch::~LxToggleSwitch() = default;

void LxToggleSwitch::setIsToggled(bool toggled)
{
    Q_D(LxToggleSwitch);
    // Setting the current state again neither repaints nor signals.
    if (toggled == d->isToggled)
        return;
    const int x = toggled ? LxToggleSwitchPrivate::onPosition(width(), height(), d->margin)
                          : LxToggleSwitchPrivate::offPosition(height());
    d->moveKnob(x, toggled);
}

bool LxToggleSwitch::getIsToggled() const
{
    return d_func()->isToggled;
}

bool LxToggleSwitch::event(QEvent* event)
{
    Q_D(LxToggleSwitch);
    const double h = height();
    switch (event->type()) {
    case QEvent::MouseMove:
        update();
        break;
    case QEvent::Enter:
        // In a switch 20 high the knob grows from radius 6 to 7 here and shrinks back on leaving.
        // A disabled switch does not react.
        if (isEnabled())
            d->animateRadius(0.3 * h, 0.35 * h);
        break;
    case QEvent::Leave:
        if (isEnabled())
            d->animateRadius(0.35 * h, 0.3 * h);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LxToggleSwitch::mousePressEvent(QMouseEvent* event)
{
    Q_D(LxToggleSwitch);
    d->clampKnob();
    d->isPressed = true;
    // Starts from the radius shown now, which may be in the middle of a hover animation, so the
    // knob does not jump before shrinking.
    d->animateRadius(d->circleRadius, 0.25 * height());
    QWidget::mousePressEvent(event);
}

void LxToggleSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    Q_D(LxToggleSwitch);
    d->isPressed = false;
    // A release always flips, wherever the button went up: the knob cannot be dragged.
    if (d->isToggled)
        d->moveKnob(LxToggleSwitchPrivate::offPosition(height()), false);
    else
        d->moveKnob(LxToggleSwitchPrivate::onPosition(width(), height(), d->margin), true);
    QWidget::mouseReleaseEvent(event);
}

void LxToggleSwitch::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

void LxToggleSwitch::paintEvent(QPaintEvent*)
{
    Q_D(LxToggleSwitch);
    QPainter painter(this);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    const int m = d->margin;
    const bool enabled = isEnabled();
    const bool hovered = underMouse();

    const QColor green(79, 210, 149, 150);
    painter.setPen(
        QPen(d->isToggled ? green : QColor(168, 168, 168), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Kept by a disabled switch whether on or off; its outline colour still tells the two apart.
    QColor fill(245, 245, 245);
    if (enabled && d->isToggled)
        fill = green;
    else if (enabled)
        fill = hovered ? QColor(243, 243, 243) : QColor(209, 209, 209);
    painter.setBrush(fill);

    // Runs from the bottom right round the right cap, along the top, round the left cap and back.
    // The caps are centred on the knob's rest positions: at 40 by 20 with margin 1 they span x 19
    // to 37 and 1 to 19, with centres 28 and 10.
    QPainterPath track;
    track.moveTo(w - h / 2 - m, h - m);
    track.arcTo(QRectF(w - h - m, m, h - 2 * m, h - 2 * m), -90, 180);
    track.lineTo(h / 2 + m, m);
    track.arcTo(QRectF(m, m, h - 2 * m, h - 2 * m), 90, 180);
    track.lineTo(w - h / 2 - m, h - m);
    track.closeSubpath();
    painter.drawPath(track);

    painter.setPen(Qt::NoPen);
    if (!enabled)
        painter.setBrush(QColor(182, 182, 182));
    else
        painter.setBrush(d->isToggled ? QColor(Qt::white) : QColor(90, 90, 90));
    // Zero means no animation has set a radius yet.
    if (d->circleRadius == 0)
        d->circleRadius = (enabled && hovered ? 0.35 : 0.3) * h;
    // Minus one means the knob has never been placed.
    if (!d->isPressed && d->circleCenterX == -1)
        d->circleCenterX =
            d->isToggled ? LxToggleSwitchPrivate::onPosition(w, h, m) : LxToggleSwitchPrivate::offPosition(h);
    painter.drawEllipse(QPointF(d->circleCenterX, h / 2), d->circleRadius, d->circleRadius);
    painter.restore();
}

} // namespace LxViewer
