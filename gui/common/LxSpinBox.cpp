#include "LxCommonGUI/LxSpinBox.h"
#include "LxSpinBox_p.h"

#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSlider.h"
#include "LxSpinBoxStyle.h"
#include "StyleSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace LxViewer {

// --- SpinBoxPrivateBase

bool SpinBoxPrivateBase::takesSliderValue(int value, int step)
{
    return value % qMax(step, 1) == 0;
}

bool SpinBoxPrivateBase::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractSpinBox* box = spinBox();
    if (watched != box)
        return QObject::eventFilter(watched, event);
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
    connect(sliderPopup.slider, &QAbstractSlider::valueChanged, this, &SpinBoxPrivateBase::onSliderValueChanged);
}

// --- LxSpinBoxPrivate

QAbstractSpinBox* LxSpinBoxPrivate::spinBox() const
{
    return q_ptr;
}

void LxSpinBoxPrivate::preparePopup()
{
    Q_Q(LxSpinBox);
    ensureSliderPopup();
    {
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
    updatingFromSlider = true;
    q->setValue(value);
    updatingFromSlider = false;
}

LxSpinBox::LxSpinBox(QWidget* parent) : QSpinBox(parent), d_ptr(new LxSpinBoxPrivate(this))
{
    Q_D(LxSpinBox);
    d->q_ptr = this;
    lineEdit()->setStyleSheet(QStringLiteral("QLineEdit{ background-color:transparent; }"));
    d->spinBoxStyle = new LxSpinBoxStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->spinBoxStyle);
    installEventFilter(d);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), d, &LxSpinBoxPrivate::onSpinBoxValueChanged);
}

LxSpinBox::~LxSpinBox() = default;

void LxSpinBox::setSliderVisible(bool visible)
{
    d_func()->sliderVisible = visible;
}

bool LxSpinBox::sliderVisible() const
{
    return d_func()->sliderVisible;
}

void LxSpinBox::contextMenuEvent(QContextMenuEvent*)
{
}

} // namespace LxViewer
