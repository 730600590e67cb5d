/*
 * A spin box for decimal numbers with a slider popup and its own handling of refused texts. The
 * slider counts in ints, so values go to it multiplied by a power of ten, the scale, and come back
 * divided by it. preparePopup fixes the scale and the slider's range; from then on the two value
 * handlers keep box and slider in step, and blocked signals and the updatingFromSlider flag stop
 * echoes. The event handlers first ask the private object whether a text must be kept or refused,
 * and if so bypass QDoubleSpinBox.
 */
#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxSpinBox_p.h"

#include "LxCommonGUI/LxInputRefusal.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSlider.h"
#include "LxSpinBoxStyle.h"
#include "StyleSupport.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>
#include <limits>

namespace LxViewer {

int LxDoubleSpinBoxPrivate::scaleFor(int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // 2 decimals give 100 and 9 still fit an int; 10 do not and give 0, which preparePopup takes
    // as "no slider".
    return scale <= std::numeric_limits<int>::max() ? static_cast<int>(scale) : 0;
}

bool LxDoubleSpinBoxPrivate::toSliderUnits(double value, int scale, int* units)
{
    // Digits beyond the scale are cut off toward zero: 1.239 at scale 100 becomes 123.
    const double product = std::trunc(value * scale);
    // Written so that NaN fails too; the float features of a reader reach +-3.4e38.
    if (!(product >= std::numeric_limits<int>::min() && product <= std::numeric_limits<int>::max()))
        return false;
    *units = static_cast<int>(product);
    return true;
}

QAbstractSpinBox* LxDoubleSpinBoxPrivate::spinBox() const
{
    return q_ptr;
}

QValidator::State LxDoubleSpinBoxPrivate::stockState(QString text) const
{
    int pos = 0;
    // The qualified call goes past this class's override to Qt's own verdict. The text is a copy
    // because validate takes it by reference and may change it.
    return q_ptr->QDoubleSpinBox::validate(text, pos);
}

QString LxDoubleSpinBoxPrivate::refusalReason() const
{
    Q_Q(const LxDoubleSpinBox);
    return numberRefusalReason(q->textFromValue(q->minimum()), q->textFromValue(q->maximum()), q->decimals());
}

QString LxDoubleSpinBoxPrivate::bodyOf(const QString& text) const
{
    Q_Q(const LxDoubleSpinBox);
    QString body = text;
    // Prefix and suffix come off before trimming, since they may hold blanks themselves: with the
    // suffix " mm", "12.5 mm" gives "12.5".
    if (!q->prefix().isEmpty() && body.startsWith(q->prefix()))
        body.remove(0, q->prefix().size());
    if (!q->suffix().isEmpty() && body.endsWith(q->suffix()))
        body.chop(q->suffix().size());
    return body.trimmed();
}

QChar LxDoubleSpinBoxPrivate::decimalPoint() const
{
    Q_Q(const LxDoubleSpinBox);
    return q->locale().decimalPoint();
}

void LxDoubleSpinBoxPrivate::preparePopup()
{
    Q_Q(LxDoubleSpinBox);
    const int newScale = scaleFor(q->decimals());
    int minimum = 0, maximum = 0, value = 0, step = 0;
    // A range the slider's int cannot hold gets no slider; a step too large for it is cut to the int range.
    if (newScale == 0 || !toSliderUnits(q->minimum(), newScale, &minimum) ||
        !toSliderUnits(q->maximum(), newScale, &maximum) || !toSliderUnits(q->value(), newScale, &value)) {
        // A popup still open would go on showing the earlier range, so it is hidden.
        if (sliderPopup.isShown())
            sliderPopup.popup->hide();
        return;
    }
    if (!toSliderUnits(q->singleStep(), newScale, &step))
        step = std::numeric_limits<int>::max();
    ensureSliderPopup();
    // Stored once the range is known to fit, because the value handlers must convert with the same
    // scale the slider's range was built with.
    scale = newScale;
    {
        // Setting the range can move the slider's value as well; blocked, neither that nor
        // setValue is announced as if the user had moved the slider.
        const QSignalBlocker blocker(sliderPopup.slider);
        sliderPopup.minimumLabel->setText(QString::number(q->minimum(), 'f', q->decimals()));
        sliderPopup.maximumLabel->setText(QString::number(q->maximum(), 'f', q->decimals()));
        // A box from 0 to 10 with 2 decimals, step 0.5 and value 2.5 gives a slider from 0 to
        // 1000, step 50, at 250.
        sliderPopup.slider->setRange(minimum, maximum);
        sliderPopup.slider->setSingleStep(step);
        sliderPopup.slider->setPageStep(step);
        sliderPopup.slider->setValue(value);
    }
    sliderPopup.show(q);
}

void LxDoubleSpinBoxPrivate::onDSpinBoxValueChanged(double value)
{
    int units = 0;
    // A hidden slider needs no update, as preparePopup sets it afresh before showing it.
    if (updatingFromSlider || !sliderPopup.isShown() || !toSliderUnits(value, scale, &units))
        return;
    const QSignalBlocker blocker(sliderPopup.slider);
    sliderPopup.slider->setValue(units);
}

void LxDoubleSpinBoxPrivate::onSliderValueChanged(int value)
{
    Q_Q(LxDoubleSpinBox);
    if (!takesSliderValue(value, sliderPopup.slider->singleStep()))
        return;
    // setValue emits valueChanged before it returns, so onDSpinBoxValueChanged runs inside this
    // call; the flag keeps it from moving the slider in turn.
    updatingFromSlider = true;
    // The cast forces a real division: 250 at scale 100 gives 2.5, where ints would give 2.
    q->setValue(value / static_cast<double>(scale));
    updatingFromSlider = false;
}

LxDoubleSpinBox::LxDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent), d_ptr(new LxDoubleSpinBoxPrivate(this))
{
    Q_D(LxDoubleSpinBox);
    d->q_ptr = this;
    lineEdit()->setStyleSheet(QStringLiteral("background-color:transparent"));
    d->spinBoxStyle = new LxSpinBoxStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->spinBoxStyle);
    installEventFilter(d);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), d,
            &LxDoubleSpinBoxPrivate::onDSpinBoxValueChanged);
    // The line edit's signal, not the box's: a value set with the box's signals blocked replaces a refused text too.
    connect(lineEdit(), &QLineEdit::textChanged, d, &SpinBoxPrivateBase::refreshRefusal);
}

LxDoubleSpinBox::~LxDoubleSpinBox()
{
    // The popup is created on demand, so there may be none to delete.
    if (LxPopupWidget* popup = d_func()->sliderPopup.popup)
        popup->deleteLater();
}

void LxDoubleSpinBox::setSliderVisible(bool visible)
{
    d_func()->sliderVisible = visible;
}

bool LxDoubleSpinBox::sliderVisible() const
{
    return d_func()->sliderVisible;
}

// Left empty so that the stock context menu does not open.
void LxDoubleSpinBox::contextMenuEvent(QContextMenuEvent*)
{
}

QValidator::State LxDoubleSpinBox::validate(QString& text, int& pos) const
{
    return d_func()->lenientState(text, QDoubleSpinBox::validate(text, pos));
}

void LxDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    Q_D(LxDoubleSpinBox);
    if (d->refusedAtEnter(event->key())) {
        // An accepted key press does not travel on to the parent, so Enter on a refused text does
        // not press a dialog's default button.
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void LxDoubleSpinBox::focusOutEvent(QFocusEvent* event)
{
    Q_D(LxDoubleSpinBox);
    // QDoubleSpinBox would interpret the text on losing focus and could replace it; calling
    // QWidget's handler directly leaves it as typed.
    if (d->keptAtFocusOut(event, lineEdit()))
        QWidget::focusOutEvent(event);
    else
        QDoubleSpinBox::focusOutEvent(event);
}

void LxDoubleSpinBox::hideEvent(QHideEvent* event)
{
    Q_D(LxDoubleSpinBox);
    // Hiding makes the stock box interpret a pending text too, so that step is skipped for a kept
    // one.
    if (d->keptAtVisibilityChange())
        QWidget::hideEvent(event);
    else
        QDoubleSpinBox::hideEvent(event);
}

void LxDoubleSpinBox::showEvent(QShowEvent* event)
{
    Q_D(LxDoubleSpinBox);
    // On showing, the stock box rewrites its text from the value, which would wipe out a kept
    // text.
    if (d->keptAtVisibilityChange())
        QWidget::showEvent(event);
    else
        QDoubleSpinBox::showEvent(event);
}

} // namespace LxViewer
