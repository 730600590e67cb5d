/*
 * Draws a horizontal slider with two handles that pick a range, and lets the user drag them.
 * Moving the mouse sets the hover flags, a press turns the hovered handle into the dragged one,
 * and further moves go through pixelToValue into the value setters. The setters bound each handle
 * by the range and the other handle, then recompute the rectangles that painting and hit testing
 * share.
 */
#include "LxRangeSlider.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>

namespace LxViewer {

LxRangeSlider::LxRangeSlider(QWidget* parent) : QWidget(parent)
{
    // The member font hides QWidget::font(), hence the qualified call.
    font = QWidget::font();
    font.setPixelSize(11);
    setMinimumSize(50, 70);
    // Delivers moves without a pressed button, which the hover flags and so the press handling
    // need.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

LxRangeSlider::~LxRangeSlider() = default;

// An empty or reversed range is ignored. The handles then pass through their setters to be pulled
// in: 2 and 8 in a new range of 5 to 20 become 5 and 8.
void LxRangeSlider::setRange(int min, int max)
{
    if (min >= max)
        return;
    minimum = min;
    maximum = max;
    setLeftValue(qMax(leftVal, min));
    setRightValue(qMin(rightVal, max));
    update();
    emit rangeChanged(min, max);
}

// The value stays below the right one, or may equal it if allowEqual is set: with the right at 8
// and allowEqual off, 9 becomes 7. An unchanged result returns early, without a signal or repaint.
void LxRangeSlider::setLeftValue(int value)
{
    const int upper = allowEqual ? rightVal : rightVal - 1;
    const int bounded = qMax(minimum, qMin(value, upper));
    if (bounded == leftVal)
        return;
    leftVal = bounded;
    recomputeGeometry();
    update();
    emit leftValueChanged(leftVal);
}

void LxRangeSlider::setRightValue(int value)
{
    const int lower = allowEqual ? leftVal : leftVal + 1;
    const int bounded = qMax(lower, qMin(value, maximum));
    if (bounded == rightVal)
        return;
    rightVal = bounded;
    recomputeGeometry();
    update();
    emit rightValueChanged(rightVal);
}

void LxRangeSlider::setValues(int left, int right)
{
    setLeftValue(left);
    setRightValue(right);
}

void LxRangeSlider::setAllowEqualValues(bool allow)
{
    allowEqual = allow;
}

// Works in double, since maximum - minimum can overflow an int. With the groove from 20 to 220 and
// a range of 0 to 100, 25 lands on pixel 70.
int LxRangeSlider::valueToPixel(int value) const
{
    if (minimum == maximum)
        return static_cast<int>(groove.left());
    const double span = static_cast<double>(maximum) - minimum;
    return static_cast<int>(groove.left() + (value - static_cast<double>(minimum)) / span * groove.width());
}

// Inverse of valueToPixel, cutting off fractions: on a groove from 20 to 220 and a range of 0 to
// 100, pixel 71 is 25.5 and gives 25. A groove without width gives the minimum instead of a
// division by zero.
int LxRangeSlider::pixelToValue(int x) const
{
    if (minimum == maximum || groove.width() <= 0)
        return minimum;
    const double span = static_cast<double>(maximum) - minimum;
    const double value = minimum + (x - groove.left()) / groove.width() * span;
    // Within the range for every pixel on the groove; pixels off it are bounded by the handle setters.
    return static_cast<int>(
        qBound<double>(std::numeric_limits<int>::min(), std::trunc(value), std::numeric_limits<int>::max()));
}

void LxRangeSlider::recomputeGeometry()
{
    const int w = width();
    const int h = height();
    const int g = grooveHeight;
    // The groove comes first because valueToPixel reads it. The 20 pixels left free at each end
    // give room for a handle standing at a limit.
    groove = QRectF(20, (h - g) / 2, w - 40, g);
    const auto handleAt = [&](int value) { return QRectF(valueToPixel(value) - 10, (h - 2 * g) / 2, 2 * g, 2 * g); };
    leftHandle = handleAt(leftVal);
    rightHandle = handleAt(rightVal);
}

void LxRangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Uses the hover flags from the last mouse move, not the press position; the press itself
    // changes no value.
    draggedHandle = leftHovered ? LeftHandle : rightHovered ? RightHandle : NoHandle;
}

void LxRangeSlider::mouseReleaseEvent(QMouseEvent*)
{
    draggedHandle = NoHandle;
}

void LxRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->pos();
    leftHovered = leftHandle.contains(pos);
    rightHovered = rightHandle.contains(pos);
    // Overlapping handles: the one on the pointer's side of the midpoint between their centres.
    if (leftHovered && rightHovered) {
        const double middle = (leftHandle.center().x() + rightHandle.center().x()) / 2;
        leftHovered = pos.x() <= middle;
        rightHovered = !leftHovered;
    }
    update();
    if (draggedHandle == NoHandle)
        return;
    // Bounding to the groove lets a drag past either end aim for the limit; the dragged handle
    // stays the same even when the pointer leaves it.
    const int x = qBound(static_cast<int>(groove.left()), event->pos().x(), static_cast<int>(groove.right()));
    const int value = pixelToValue(x);
    if (draggedHandle == LeftHandle)
        setLeftValue(value);
    else
        setRightValue(value);
}

void LxRangeSlider::drawHandle(QPainter& painter, const QRectF& handle, bool hovered) const
{
    painter.setBrush(handleColor);
    painter.drawEllipse(handle);
    const QPointF c = handle.center();
    painter.setBrush(hovered ? arrowHoverColor : arrowColor);
    painter.drawPolygon(QPolygonF({{c.x() - 6, c.y()}, {c.x() - 1, c.y() - 4}, {c.x() - 1, c.y() + 4}}));
    painter.drawPolygon(QPolygonF({{c.x() + 6, c.y()}, {c.x() + 1, c.y() - 4}, {c.x() + 1, c.y() + 4}}));
}

// Moves a copy of the handle's box up by 20 pixels and widens it evenly for the text. A handle 20
// wide and a text needing 27 give dx = 7 and, by whole-number halving, 3 more on each side, so 26.
void LxRangeSlider::drawBubble(QPainter& painter, const QRectF& handle, int value) const
{
    const QString text = QString::number(value);
    const QRect textBounds = QFontMetrics(font).tightBoundingRect(text);
    const double bubbleWidth = textBounds.width() + 10;
    const double bubbleHeight = textBounds.height() + 10;
    QRectF bubble = handle.translated(0, -20);
    const int dx = bubbleWidth > bubble.width() ? static_cast<int>(bubbleWidth - bubble.width()) : 0;
    const int dy = bubbleHeight >= bubble.height() ? static_cast<int>(bubbleHeight - bubble.height()) : 0;
    bubble.adjust(-(dx / 2), -(dy / 2), dx / 2, dy / 2);
    const double cx = bubble.center().x();
    QPainterPath path;
    path.moveTo(bubble.topLeft());
    path.lineTo(bubble.topRight());
    path.lineTo(bubble.bottomRight());
    path.lineTo(cx + 3, bubble.bottom());
    path.lineTo(cx, bubble.bottom() + 2);
    path.lineTo(cx - 3, bubble.bottom());
    path.lineTo(bubble.bottomLeft());
    path.closeSubpath();
    painter.fillPath(path, bubbleColor);
    painter.setPen(bubbleTextColor);
    painter.drawText(bubble, Qt::AlignCenter, text);
    painter.setPen(Qt::NoPen);
}

void LxRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setFont(font);

    painter.setBrush(grooveColor);
    painter.drawRoundedRect(groove, 5, 5);
    painter.setBrush(rangeColor);
    painter.drawRect(
        QRectF(QPointF(leftHandle.center().x(), groove.top()), QPointF(rightHandle.center().x(), groove.bottom())));
    // The right handle is painted over the left where they overlap, and the bubbles over both.
    drawHandle(painter, leftHandle, leftHovered);
    drawHandle(painter, rightHandle, rightHovered);
    drawBubble(painter, leftHandle, leftVal);
    drawBubble(painter, rightHandle, rightVal);

    painter.setPen(labelColor);
    const QString maximumText = QString::number(maximum);
    painter.drawText(groove.bottomLeft() + QPointF(-5, 20), QString::number(minimum));
    // Moved left by the text's own width so that it ends near the end of the groove.
    painter.drawText(groove.bottomRight() + QPointF(-QFontMetrics(font).tightBoundingRect(maximumText).width(), 20),
                     maximumText);
}

// Qt sends a resize event before a widget is first shown, so the rectangles are ready for the
// first paint.
void LxRangeSlider::resizeEvent(QResizeEvent* event)
{
    recomputeGeometry();
    QWidget::resizeEvent(event);
}

} // namespace LxViewer
