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

bool LxSpinBoxPrivate::takesSliderValue(int value, int step)
{
    return value % qMax(step, 1) == 0;
}

bool LxSpinBoxPrivate::eventFilter(QObject* watched, QEvent* event)
{
    Q_Q(LxSpinBox);
    if (watched != q)
        return QObject::eventFilter(watched, event);
    bool focusIn = false;
    if (sliderPopup.filterOwnerEvent(q, event, sliderVisible, &focusIn))
        return true;
    if (focusIn)
        preparePopup();
    return QObject::eventFilter(watched, event);
}

void LxSpinBoxPrivate::preparePopup()
{
    Q_Q(LxSpinBox);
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
    if (updatingFromSlider || !sliderPopup.slider->isVisible())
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
    // Built directly, not by the factory: the popup closes with the focus, not on presses elsewhere.
    d->sliderPopup.build(this, new LxPopupWidget(this));
    d->sliderPopup.slider->setFocusPolicy(Qt::StrongFocus);
    lineEdit()->setStyleSheet(QStringLiteral("QLineEdit{ background-color:transparent; }"));
    d->spinBoxStyle = new LxSpinBoxStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->spinBoxStyle);
    installEventFilter(d);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), d, &LxSpinBoxPrivate::onSpinBoxValueChanged);
    connect(d->sliderPopup.slider, &LxSlider::sliderValueChanged, d, &LxSpinBoxPrivate::onSliderValueChanged);
    connect(d->sliderPopup.slider, &QAbstractSlider::valueChanged, d, &LxSpinBoxPrivate::onSliderValueChanged);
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
