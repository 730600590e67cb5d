/*
 * Joins two integer boxes and a range slider in a popup into one control for a left and a right
 * value. The slider holds the pair that the getters report and does the bounding. An edit in a box
 * goes to the slider, and the bounded pair is written back to both boxes; a slider change goes to
 * the boxes directly. These writes run with signals blocked, so one edit is not echoed between the
 * widgets. Focus entering or leaving a box shows or hides the popup.
 */
#include "LxCommonGUI/LxRangeSpinBox.h"
#include "LxRangeSpinBox_p.h"

#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxRangeSlider.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace LxViewer {

// With 50 in the left box, typing 60 on the right first gives 6, which is below 50 and is left
// alone until the 0 follows. If editing ends at 6, the EditingFinished call gets past that test,
// and the slider raises the right end to 51, or to 50 where equal values are allowed.
void LxRangeSpinBoxPrivate::onSpinBoxValueChanged(int type)
{
    Q_Q(LxRangeSpinBox);
    const int left = leftSpinBox->value();
    const int right = rightSpinBox->value();
    // A right end typed below the left one waits for the end of editing before it is applied.
    if (type == Right && (rangeSlider->allowEqualValues() ? right < left : right <= left))
        return;
    {
        // Unblocked, the slider's own signals would enter onSliderValueChanged and report this
        // edit a second time, as a finished one.
        const QSignalBlocker blocker(rangeSlider);
        rangeSlider->setLeftValue(left);
        rangeSlider->setRightValue(right);
    }
    const int sliderLeft = rangeSlider->leftValue();
    const int sliderRight = rangeSlider->rightValue();
    {
        // A bounded value written into a box would otherwise emit valueChanged and run this method
        // again from within itself.
        const QSignalBlocker leftBlocker(leftSpinBox);
        const QSignalBlocker rightBlocker(rightSpinBox);
        leftSpinBox->setValue(sliderLeft);
        rightSpinBox->setValue(sliderRight);
    }
    switch (type) {
    case Left:
        emit q->leftValueChanged(sliderLeft);
        break;
    case Right:
        emit q->rightValueChanged(sliderRight);
        break;
    default:
        emit q->editingFinished();
        break;
    }
}

void LxRangeSpinBoxPrivate::onSliderValueChanged(int type)
{
    Q_Q(LxRangeSpinBox);
    const int left = rangeSlider->leftValue();
    const int right = rangeSlider->rightValue();
    {
        const QSignalBlocker leftBlocker(leftSpinBox);
        const QSignalBlocker rightBlocker(rightSpinBox);
        leftSpinBox->setValue(left);
        rightSpinBox->setValue(right);
    }
    if (type == Left)
        emit q->leftValueChanged(left);
    else
        emit q->rightValueChanged(right);
    // Each slider change also counts as a finished edit, so listeners that wait for
    // editingFinished follow the slider too.
    emit q->editingFinished();
}

// While focus passes from one box to the other, the hasFocus tests keep the popup open; the cursor
// test keeps it open while the pointer is over it. The event is not consumed, so the box still
// handles its own focus change.
bool LxRangeSpinBoxPrivate::eventFilter(QObject* watched, QEvent* event)
{
    Q_Q(LxRangeSpinBox);
    if (watched == leftSpinBox || watched == rightSpinBox) {
        if (event->type() == QEvent::FocusIn) {
            // The popup sticks out 5 pixels on either side and overlaps the lower edge by 5: a
            // control 200 wide gets a popup 210 wide, starting at x = -5.
            popup->resize(q->width() + 10, popup->height());
            popup->move(q->mapToGlobal(QPoint(-5, q->height() - 5)));
            popup->show();
        } else if (event->type() == QEvent::FocusOut && !leftSpinBox->hasFocus() && !rightSpinBox->hasFocus() &&
                   !popup->geometry().contains(QCursor::pos())) {
            popup->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}

LxRangeSpinBox::LxRangeSpinBox(QWidget* parent) : QWidget(parent), d_ptr(new LxRangeSpinBoxPrivate(this))
{
    Q_D(LxRangeSpinBox);
    d->q_ptr = this;
    d->dashLabel = new QLabel(QStringLiteral("-"), this);
    // The suite's spin boxes, without their own slider (the range slider serves both): an end typed past the range
    // stays as typed and is refused, instead of losing the digit that took it there.
    auto* left = new LxSpinBox(this);
    auto* right = new LxSpinBox(this);
    left->setSliderVisible(false);
    right->setSliderVisible(false);
    d->leftSpinBox = left;
    d->rightSpinBox = right;
    d->rangeSlider = new LxRangeSlider(this);
    // Built directly: the popup closes with the boxes' focus, not on presses elsewhere.
    d->popup = new LxPopupWidget(this);

    d->dashLabel->setAlignment(Qt::AlignCenter);
    d->dashLabel->setFixedWidth(10);
    // Click focus only: Tab does not stop at the boxes and so does not open the popup.
    for (QSpinBox* box : {d->leftSpinBox, d->rightSpinBox})
        box->setFocusPolicy(Qt::ClickFocus);
    d->popup->setFocusPolicy(Qt::NoFocus);
    d->popup->setContentWidget(d->rangeSlider);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(d->leftSpinBox);
    layout->addWidget(d->dashLabel);
    layout->addWidget(d->rightSpinBox);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    // No slot is connected yet, so the two values below reach the boxes but not the slider. They
    // agree because the slider itself starts with 0 and 100; other starting values must be given
    // to it as well.
    setRange(0, 100);
    setLeftValue(0);
    setRightValue(100);

    using Private = LxRangeSpinBoxPrivate;
    connect(d->leftSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), d,
            [d] { d->onSpinBoxValueChanged(Private::Left); });
    connect(d->rightSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), d,
            [d] { d->onSpinBoxValueChanged(Private::Right); });
    connect(d->leftSpinBox, &QSpinBox::editingFinished, d, [d] { d->onSpinBoxValueChanged(Private::EditingFinished); });
    connect(d->rightSpinBox, &QSpinBox::editingFinished, d,
            [d] { d->onSpinBoxValueChanged(Private::EditingFinished); });
    connect(d->rangeSlider, &LxRangeSlider::leftValueChanged, d, [d] { d->onSliderValueChanged(Private::Left); });
    connect(d->rangeSlider, &LxRangeSlider::rightValueChanged, d, [d] { d->onSliderValueChanged(Private::Right); });
    d->leftSpinBox->installEventFilter(d);
    d->rightSpinBox->installEventFilter(d);
    setFocusPolicy(Qt::NoFocus);
}

LxRangeSpinBox::~LxRangeSpinBox()
{
    d_func()->popup->deleteLater();
}

void LxRangeSpinBox::setRange(int min, int max)
{
    Q_D(LxRangeSpinBox);
    // The slider refuses such a range by itself, but a QSpinBox would accept it, and the boxes
    // would then differ from the slider.
    if (min >= max)
        return;
    d->leftSpinBox->setRange(min, max);
    d->rightSpinBox->setRange(min, max);
    d->rangeSlider->setRange(min, max);
    emit rangeChanged(min, max);
}

// The value reaches the slider through the box's valueChanged, bounded by the current right end.
// To move a pair from [10, 20] to [50, 60], set the right end first; otherwise 50 is cut to 19
// when equal values are not allowed.
void LxRangeSpinBox::setLeftValue(int value)
{
    d_func()->leftSpinBox->setValue(value);
    emit leftValueChanged(value);
}

void LxRangeSpinBox::setRightValue(int value)
{
    d_func()->rightSpinBox->setValue(value);
    emit rightValueChanged(value);
}

int LxRangeSpinBox::min() const
{
    return d_func()->rangeSlider->min();
}

int LxRangeSpinBox::max() const
{
    return d_func()->rangeSlider->max();
}

int LxRangeSpinBox::leftValue() const
{
    return d_func()->rangeSlider->leftValue();
}

// Read from the slider, so a right end still being typed below the left one is not reported.
int LxRangeSpinBox::rightValue() const
{
    return d_func()->rangeSlider->rightValue();
}

void LxRangeSpinBox::setAllowEqualValues(bool allow)
{
    d_func()->rangeSlider->setAllowEqualValues(allow);
}

bool LxRangeSpinBox::allowEqualValues() const
{
    return d_func()->rangeSlider->allowEqualValues();
}

void LxRangeSpinBox::resizeEvent(QResizeEvent* event)
{
    Q_D(LxRangeSpinBox);
    d->leftSpinBox->setFixedHeight(height());
    d->rightSpinBox->setFixedHeight(height());
    QWidget::resizeEvent(event);
}

} // namespace LxViewer
