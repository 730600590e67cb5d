/*
 * Ties two groups of four light check boxes and an exposure spin box to reader features. The
 * constructor names each box's feature, connects the signals and fills the controls from the
 * reader. After that a changed box writes its own feature and its title is worked out again from
 * the group, while a clicked title only sets its boxes and lets them do the writing. The boxes
 * therefore hold the state, and a title merely sums them up.
 */
#include "algorithm/TuneSettingWidget.h"

#include "algorithm/TuneSettingRules.h"
#include "ui_TuneSettingWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QSignalBlocker>

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

constexpr char kMaxExposure[] = "OCRAutoTuneMaxExposure";

// Gathers the boxes' current states for the title rule: with only red checked the title becomes
// partially checked, with all four it becomes checked.
Qt::CheckState derivedState(const QList<QCheckBox*>& boxes)
{
    QList<bool> checked;
    for (const QCheckBox* box : boxes)
        checked << box->isChecked();
    return tunesetting::titleState(checked);
}

} // namespace

TuneSettingWidget::TuneSettingWidget(Device* device, QWidget* parent)
    : QWidget(parent), device(device), ui(std::make_unique<Ui::TuneSettingWidgetClass>())
{
    ui->setupUi(this);
    ui->barLightWidget->setText(tr("Bar Light"));
    ui->coaxialLightWidget->setText(tr("Coaxial Light"));
    // The box order must match the order of the feature lists, because the loop below pairs them
    // by index: box 0 is infrared in both groups.
    barBoxes = {ui->infraredCheckBox, ui->redCheckBox, ui->greenCheckBox, ui->blueCheckBox};
    coaxialBoxes = {ui->infraredCheckBox2, ui->redCheckBox2, ui->greenCheckBox2, ui->blueCheckBox2};
    const QList<QString> barFeatures = tunesetting::barLightFeatures();
    const QList<QString> coaxialFeatures = tunesetting::coaxialLightFeatures();
    for (int i = 0; i < 4; ++i) {
        // The feature name travels with the box, so fill() and boxChanged() need no lookup table.
        // It has to be set before either of them runs.
        barBoxes[i]->setProperty("ParamName", barFeatures[i]);
        coaxialBoxes[i]->setProperty("ParamName", coaxialFeatures[i]);
    }

    connect(ui->barLightWidget, &LxViewer::LxMultiCheckTitleWidget::pCheckStateChanged, this,
            &TuneSettingWidget::onBarLightWidgetStateChanged);
    connect(ui->coaxialLightWidget, &LxViewer::LxMultiCheckTitleWidget::pCheckStateChanged, this,
            &TuneSettingWidget::onCoaxialLightWidgetStateChanged);
    for (QCheckBox* box : barBoxes)
        connect(box, &QCheckBox::stateChanged, this, &TuneSettingWidget::onBarLightCheckBoxChanged);
    for (QCheckBox* box : coaxialBoxes)
        connect(box, &QCheckBox::stateChanged, this, &TuneSettingWidget::onCoaxialLightCheckBoxChanged);
    // The box signals are already connected here, so fill() depends on its signal blockers to keep
    // the values it shows from being written back.
    fill();
    connect(ui->exposureSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TuneSettingWidget::onExposureTimeSpinBoxChanged);
}

// Defined here, where the generated form class is complete, because the unique_ptr must be able to
// delete it and the header only declares it.
TuneSettingWidget::~TuneSettingWidget() = default;

void TuneSettingWidget::fill()
{
    // Showing the reader's values writes nothing back: each box is set without signals from its own read, an
    // unreadable light shows off, and the titles follow from the boxes afterwards.
    for (QCheckBox* box : barBoxes + coaxialBoxes) {
        // Declared inside the loop so that a read which leaves it untouched gives off, not the
        // previous box's value.
        bool on = false;
        manager()->getParamBool(device, box->property("ParamName").toString(), on);
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    ui->barLightWidget->setCheckState(derivedState(barBoxes));
    ui->coaxialLightWidget->setCheckState(derivedState(coaxialBoxes));

    int value = 0, minimum = 0, maximum = 0, step = 0;
    const bool readable =
        manager()->getParamInt(device, QLatin1String(kMaxExposure), value, minimum, maximum, step) == 0;
    // Changing the range can itself move the value and emit valueChanged, so the block covers both
    // calls below and lasts until the function ends.
    const QSignalBlocker blocker(ui->exposureSpinBox);
    if (readable) {
        // The reader's range as it is; the arrows step by one.
        ui->exposureSpinBox->setRange(minimum, maximum);
        // Set after the range, since a spin box clamps a new value to the range it has at that
        // moment.
        ui->exposureSpinBox->setValue(value);
    }
    // Without a value to start from, any number typed would be a guess written to the reader.
    ui->exposureSpinBox->setEnabled(readable);
}

void TuneSettingWidget::onBarLightWidgetStateChanged()
{
    titleClicked(ui->barLightWidget, barBoxes);
}

void TuneSettingWidget::onCoaxialLightWidgetStateChanged()
{
    titleClicked(ui->coaxialLightWidget, coaxialBoxes);
}

void TuneSettingWidget::onBarLightCheckBoxChanged()
{
    // Four boxes share this slot, and sender() tells which of them changed.
    boxChanged(qobject_cast<QCheckBox*>(sender()), ui->barLightWidget, barBoxes);
}

void TuneSettingWidget::onCoaxialLightCheckBoxChanged()
{
    boxChanged(qobject_cast<QCheckBox*>(sender()), ui->coaxialLightWidget, coaxialBoxes);
}

void TuneSettingWidget::onExposureTimeSpinBoxChanged(int value)
{
    manager()->setParamInt(device, QLatin1String(kMaxExposure), value);
}

// Passes a click on the title down to its boxes. A box that already has the wanted state emits no
// stateChanged, so only real changes reach the reader.
void TuneSettingWidget::titleClicked(LxViewer::LxMultiCheckTitleWidget* title, const QList<QCheckBox*>& boxes)
{
    // Each box that changes writes its own feature (boxChanged).
    const Qt::CheckState state = title->getCheckState();
    // A partial state names no single value for the boxes, so they stay as they are. boxChanged()
    // also gives the title this state while the loop below is under way.
    if (state == Qt::PartiallyChecked)
        return;
    // Uses the state read before the loop, because each changed box resets the title: going from
    // none to all, the title is partial after the first box and checked again after the fourth.
    for (QCheckBox* box : boxes)
        box->setChecked(state == Qt::Checked);
}

void TuneSettingWidget::boxChanged(QCheckBox* box, LxViewer::LxMultiCheckTitleWidget* title,
                                   const QList<QCheckBox*>& boxes)
{
    // The cast gives null when the slot was not run by a check box's signal; then there is no
    // feature to write.
    if (!box)
        return;
    manager()->setParamBool(device, box->property("ParamName").toString(), box->isChecked());
    title->setCheckState(derivedState(boxes));
}
