/*
 * An integer spin box that keeps a number it cannot take in the field, marked as refused, and
 * offers a slider in a popup. Validation softens the stock verdict so such a text can be typed,
 * while the refusal checks ask the stock verdict itself. On Enter, focus loss, hiding and showing,
 * a refused text bypasses the stock handler, which would replace it. Box and slider copy their
 * values to each other, with a flag and signal blockers preventing echoes. The shared base reaches
 * the concrete box through virtual methods.
 */
#include "LxCommonGUI/LxSpinBox.h"
#include "LxSpinBox_p.h"

#include "LxCommonGUI/LxInputRefusal.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSlider.h"
#include "LxSpinBoxStyle.h"
#include "StyleSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace LxViewer {

// --- SpinBoxPrivateBase

bool SpinBoxPrivateBase::takesSliderValue(int value, int step)
{
    // With step 5, 10 is passed on and 12 is dropped. The lower bound of 1 avoids a division by
    // zero.
    return value % qMax(step, 1) == 0;
}

bool SpinBoxPrivateBase::writtenAsNumber(const QString& body, QChar decimalPoint)
{
    // Longer than any number a box holds: such a text is not kept.
    constexpr int kLongest = 24;
    if (body.isEmpty() || body.size() > kLongest)
        return false;
    int digits = 0;
    bool point = false;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // QChar::isDigit also accepts digits of other scripts, so the second test limits them to
        // ASCII.
        if (c.isDigit() && c.unicode() < 0x80)
            ++digits;
        else if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))
            continue;
        else if (!decimalPoint.isNull() && c == decimalPoint && !point)
            point = true;
        else
            return false;
    }
    // A sign alone begins a number: kept, so that the digits after it are not taken as a number of the other sign.
    return digits > 0 || body.size() == 1;
}

QValidator::State SpinBoxPrivateBase::lenientState(const QString& text, QValidator::State stock) const
{
    if (stock != QValidator::Invalid)
        return stock;
    // In a box from 0 to 100, "500" is Invalid to the stock box but becomes Intermediate here and
    // can be typed; "5x" stays Invalid.
    return writtenAsNumber(bodyOf(text), decimalPoint()) ? QValidator::Intermediate : QValidator::Invalid;
}

void SpinBoxPrivateBase::markRefused(bool tell)
{
    QAbstractSpinBox* box = spinBox();
    refusedText = box->text();
    if (tell)
        tellInputRefused(box, refusalReason());
    else
        setInputRefused(box, refusalReason());
}

void SpinBoxPrivateBase::refreshRefusal()
{
    QAbstractSpinBox* box = spinBox();
    // Only Invalid marks the field during typing. In a box from 10 to 100, "5" is Intermediate, as
    // it may become "50", and stays unmarked until refuseUnfinished judges it.
    if (stockState(box->text()) == QValidator::Invalid)
        markRefused(false);
    else
        setInputRefused(box, QString());
}

bool SpinBoxPrivateBase::refuseUnfinished(bool tell)
{
    QAbstractSpinBox* box = spinBox();
    // Stricter than refreshRefusal: an Intermediate text, such as a lone "5" below a minimum of
    // 10, is refused here as well.
    if (stockState(box->text()) == QValidator::Acceptable)
        return false;
    markRefused(tell);
    return true;
}

bool SpinBoxPrivateBase::refusedAtEnter(int key)
{
    // Runs for every key, before the Enter test, so the slider closes even when the Enter is then
    // refused.
    sliderOnKey(key);
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && refuseUnfinished(true);
}

bool SpinBoxPrivateBase::keptAtFocusOut(QFocusEvent* event, QLineEdit* edit)
{
    // The stock box would put its last value back in the field without a word.
    const bool userLeft = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (!refuseUnfinished(userLeft))
        return false;
    // The stock handler, bypassed in this case, would have passed the event to the line edit, so
    // it is sent on here.
    QCoreApplication::sendEvent(edit, event);
    return true;
}

bool SpinBoxPrivateBase::keptAtVisibilityChange()
{
    QAbstractSpinBox* box = spinBox();
    if (stockState(box->text()) == QValidator::Acceptable)
        return false;
    markRefused(false);
    return true;
}

void SpinBoxPrivateBase::sliderOnKey(int key)
{
    QAbstractSpinBox* box = spinBox();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (sliderPopup.isShown())
            sliderPopup.popup->hide();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        break;
    default:
        // The key has not reached the box yet, so the popup opens with the old value;
        // onSpinBoxValueChanged then moves the slider along.
        if (sliderVisible && box->hasFocus() && sliderPopup.isBuilt() && !sliderPopup.isShown())
            preparePopup();
        break;
    }
}

bool SpinBoxPrivateBase::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractSpinBox* box = spinBox();
    if (watched != box)
        return QObject::eventFilter(watched, event);
    // The filter runs before the box paints, so an outdated mark is gone before the outline is
    // drawn.
    if (event->type() == QEvent::Paint && isInputRefused(box) && box->text() != refusedText)
        setInputRefused(box, QString());
    bool focusIn = false;
    if (sliderPopup.filterOwnerEvent(box, event, sliderVisible, &focusIn))
        return true;
    if (focusIn)
        preparePopup();
    return QObject::eventFilter(watched, event);
}

void SpinBoxPrivateBase::ensureSliderPopup()
{
    if (sliderPopup.isBuilt())
        return;
    QAbstractSpinBox* box = spinBox();
    // Built directly, not by the factory: the popup closes with the focus, not on presses elsewhere.
    sliderPopup.build(box, new LxPopupWidget(box));
    sliderPopup.slider->setFocusPolicy(sliderFocusPolicy());
    connect(sliderPopup.slider, &LxSlider::sliderValueChanged, this, &SpinBoxPrivateBase::onSliderValueChanged);
    // Keyboard steps reach the slot through this signal. A click can arrive through both, but
    // setting the box to the value it already has changes nothing.
    connect(sliderPopup.slider, &QAbstractSlider::valueChanged, this, &SpinBoxPrivateBase::onSliderValueChanged);
}

// --- LxSpinBoxPrivate

QAbstractSpinBox* LxSpinBoxPrivate::spinBox() const
{
    return q_ptr;
}

QValidator::State LxSpinBoxPrivate::stockState(QString text) const
{
    int pos = 0;
    // The qualified call bypasses the lenient override, which would report an out-of-range number
    // as Intermediate. The text comes by value because validate takes a modifiable reference.
    return q_ptr->QSpinBox::validate(text, pos);
}

QString LxSpinBoxPrivate::refusalReason() const
{
    Q_Q(const LxSpinBox);
    return numberRefusalReason(QString::number(q->minimum()), QString::number(q->maximum()), -1);
}

QString LxSpinBoxPrivate::bodyOf(const QString& text) const
{
    Q_Q(const LxSpinBox);
    QString body = text;
    if (!q->prefix().isEmpty() && body.startsWith(q->prefix()))
        body.remove(0, q->prefix().size());
    if (!q->suffix().isEmpty() && body.endsWith(q->suffix()))
        body.chop(q->suffix().size());
    return body.trimmed();
}

QChar LxSpinBoxPrivate::decimalPoint() const
{
    // A null character makes writtenAsNumber reject every point, so "1.5" does not count as a
    // number here.
    return QChar();
}

void LxSpinBoxPrivate::preparePopup()
{
    Q_Q(LxSpinBox);
    ensureSliderPopup();
    {
        // Without the blocker, setRange could clamp the slider's old value and write it into the
        // box: a slider at 0 given the range 10 to 100 would turn a box value of 40 into 10.
        const QSignalBlocker blocker(sliderPopup.slider);
        sliderPopup.minimumLabel->setText(QString::number(q->minimum()));
        sliderPopup.maximumLabel->setText(QString::number(q->maximum()));
        sliderPopup.slider->setRange(q->minimum(), q->maximum());
        sliderPopup.slider->setSingleStep(q->singleStep());
        sliderPopup.slider->setPageStep(q->singleStep());
        sliderPopup.slider->setValue(q->value());
    }
    sliderPopup.show(q);
}

void LxSpinBoxPrivate::onSpinBoxValueChanged(int value)
{
    // A hidden slider needs no update, since preparePopup loads the value afresh before each
    // showing.
    if (updatingFromSlider || !sliderPopup.isShown())
        return;
    const QSignalBlocker blocker(sliderPopup.slider);
    sliderPopup.slider->setValue(value);
}

void LxSpinBoxPrivate::onSliderValueChanged(int value)
{
    Q_Q(LxSpinBox);
    if (!takesSliderValue(value, q->singleStep()))
        return;
    // valueChanged is emitted inside setValue, so the flag covers just that call and keeps the box
    // from writing back to the slider.
    updatingFromSlider = true;
    q->setValue(value);
    updatingFromSlider = false;
}

LxSpinBox::LxSpinBox(QWidget* parent) : QSpinBox(parent), d_ptr(new LxSpinBoxPrivate(this))
{
    Q_D(LxSpinBox);
    d->q_ptr = this;
    // A transparent editor lets the card painted by the box's style show through.
    lineEdit()->setStyleSheet(QStringLiteral("QLineEdit{ background-color:transparent; }"));
    d->spinBoxStyle = new LxSpinBoxStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->spinBoxStyle);
    installEventFilter(d);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), d, &LxSpinBoxPrivate::onSpinBoxValueChanged);
    // The line edit's signal, not the box's: a value set with the box's signals blocked replaces a refused text too.
    connect(lineEdit(), &QLineEdit::textChanged, d, &SpinBoxPrivateBase::refreshRefusal);
}

LxSpinBox::~LxSpinBox() = default;

void LxSpinBox::setSliderVisible(bool visible)
{
    // Changes the flag only; the event filter and sliderOnKey read it at their next event.
    d_func()->sliderVisible = visible;
}

bool LxSpinBox::sliderVisible() const
{
    return d_func()->sliderVisible;
}

// The empty body suppresses the stock menu and leaves the event accepted, so it does not travel on
// to the parent.
void LxSpinBox::contextMenuEvent(QContextMenuEvent*)
{
}

QValidator::State LxSpinBox::validate(QString& text, int& pos) const
{
    return d_func()->lenientState(text, QSpinBox::validate(text, pos));
}

void LxSpinBox::keyPressEvent(QKeyEvent* event)
{
    Q_D(LxSpinBox);
    if (d->refusedAtEnter(event->key())) {
        // An accepted Enter does not reach the parent, so a refused entry does not also trigger a
        // dialog's default button.
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void LxSpinBox::focusOutEvent(QFocusEvent* event)
{
    Q_D(LxSpinBox);
    if (d->keptAtFocusOut(event, lineEdit()))
        QWidget::focusOutEvent(event);
    else
        QSpinBox::focusOutEvent(event);
}

void LxSpinBox::hideEvent(QHideEvent* event)
{
    Q_D(LxSpinBox);
    if (d->keptAtVisibilityChange())
        QWidget::hideEvent(event);
    else
        QSpinBox::hideEvent(event);
}

void LxSpinBox::showEvent(QShowEvent* event)
{
    Q_D(LxSpinBox);
    if (d->keptAtVisibilityChange())
        QWidget::showEvent(event);
    else
        QSpinBox::showEvent(event);
}

} // namespace LxViewer
