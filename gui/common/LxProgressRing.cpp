/*
 * Draws a fixed-size circular progress ring with an optional percentage text in the middle. The
 * setters store their values in the private object and announce them by signal; setValue also asks
 * for a repaint. Painting turns the value and range into an angle and fills a pie clipped to the
 * ring.
 */
#include "LxCommonGUI/LxProgressRing.h"
#include "LxProgressRing_p.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace LxViewer {

// Rounds down, so 99.999 shows as 99.99% and not as 100.00% before the end is reached.
QString LxProgressRingPrivate::valueText(double value)
{
    return QString::number(std::floor(value * 100) / 100, 'f', 2) + QLatin1Char('%');
}

// Qt's pie angles are positive anticlockwise, hence the minus sign: 25 in a range of 0 to 100
// gives -90 * 16 = -1440. Equal bounds return 0 instead of dividing by zero.
int LxProgressRingPrivate::spanAngle(double value, double minimum, double maximum)
{
    if (maximum == minimum)
        return 0;
    return static_cast<int>(-(value / (maximum - minimum) * 360.0) * 16);
}

LxProgressRing::LxProgressRing(QWidget* parent) : QWidget(parent), d_ptr(new LxProgressRingPrivate(this))
{
    d_ptr->q_ptr = this;
    setFixedSize(70, 70);
    setObjectName(QStringLiteral("LxProgressRing"));
    setStyleSheet(QStringLiteral("#LxProgressRing{background-color:transparent;}"));
}

LxProgressRing::~LxProgressRing() = default;

void LxProgressRing::setIsTransparent(bool transparent)
{
    d_func()->isTransparent = transparent;
    emit pIsTransparentChanged();
}

bool LxProgressRing::getIsTransparent() const
{
    return d_func()->isTransparent;
}

void LxProgressRing::setIsDisplayValue(bool display)
{
    d_func()->isDisplayValue = display;
    emit pIsDisplayValueChanged();
}

bool LxProgressRing::getIsDisplayValue() const
{
    return d_func()->isDisplayValue;
}

void LxProgressRing::setBusyingWidth(int width)
{
    d_func()->busyingWidth = width;
    emit pBusyingWidthChanged();
}

int LxProgressRing::getBusyingWidth() const
{
    return d_func()->busyingWidth;
}

void LxProgressRing::setBusyingDurationTime(int milliseconds)
{
    d_func()->busyingDurationTime = milliseconds;
    emit pBusyingDurationTimeChanged();
}

int LxProgressRing::getBusyingDurationTime() const
{
    return d_func()->busyingDurationTime;
}

void LxProgressRing::setMinimum(double minimum)
{
    Q_D(LxProgressRing);
    d->minimum = minimum;
    emit pMinimumChanged();
    emit rangeChanged(d->minimum, d->maximum);
}

double LxProgressRing::getMinimum() const
{
    return d_func()->minimum;
}

void LxProgressRing::setMaximum(double maximum)
{
    Q_D(LxProgressRing);
    d->maximum = maximum;
    emit pMaximumChanged();
    emit rangeChanged(d->minimum, d->maximum);
}

double LxProgressRing::getMaximum() const
{
    return d_func()->maximum;
}

// A negative or reversed range is dropped without a signal; equal bounds pass and give an empty
// arc. Both bounds are stored before the first signal, so a listener reads the new pair.
void LxProgressRing::setRange(double min, double max)
{
    Q_D(LxProgressRing);
    if (min < 0 || max < 0 || min > max)
        return;
    d->minimum = min;
    d->maximum = max;
    emit pMinimumChanged();
    emit pMaximumChanged();
    emit rangeChanged(min, max);
}

// A value outside the range is ignored, not clamped: 101 in a range of 0 to 100 leaves the old
// one. The bounds themselves are accepted.
void LxProgressRing::setValue(double value)
{
    Q_D(LxProgressRing);
    if (value < d->minimum || value > d->maximum)
        return;
    d->value = value;
    update();
    emit pValueChanged();
}

double LxProgressRing::getValue() const
{
    return d_func()->value;
}

void LxProgressRing::setValuePixelSize(int size)
{
    d_func()->valuePixelSize = size;
    emit pValuePixelSizeChanged();
}

int LxProgressRing::getValuePixelSize() const
{
    return d_func()->valuePixelSize;
}

void LxProgressRing::paintEvent(QPaintEvent*)
{
    Q_D(LxProgressRing);
    QPainter painter(this);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // One pixel in from each side keeps the smoothed edge inside the widget: 70 becomes 68, and a
    // ring width of 6 leaves a hole 56 across.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    const int w = d->busyingWidth;
    // The text comes before the clip is set, which would cut it out of the middle.
    if (d->isDisplayValue) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, LxProgressRingPrivate::valueText(d->value));
    }
    QPainterPath outer;
    outer.addEllipse(ring);
    QPainterPath inner;
    inner.addEllipse(ring.adjusted(w, w, -w, -w));
    painter.setClipPath(outer - inner);
    painter.setPen(Qt::NoPen);
    if (!d->isTransparent) {
        painter.setBrush(QColor(230, 230, 230, 255));
        painter.drawEllipse(ring);
    }
    const int span = LxProgressRingPrivate::spanAngle(d->value, d->minimum, d->maximum);
    if (span != 0) {
        painter.setBrush(QColor(72, 210, 149, 255));
        // 90 degrees is twelve o'clock; the negative span runs clockwise from there.
        painter.drawPie(ring, 90 * 16, span);
    }
    painter.restore();
}

} // namespace LxViewer
