/*
 * Keeps a switch and a count box in step with two threshold features of the reader. User changes
 * go out through the two change slots, one write for each signal. Binding and grab status updates
 * both end in reload, which sets the controls with their signals blocked so that showing a value
 * does not write it back.
 */
#include "SubFirstWidget.h"
#include "ui_SubFirstWidget.h"

#include "FeatureIo.h"

#include <lxviewercore/IDeviceManager.h>

#include <QSignalBlocker>

namespace {

const QString kEnable = QStringLiteral("FilterThresholdEnable");
const QString kCount = QStringLiteral("FilterThresholdCount");

} // namespace

SubFirstWidget::SubFirstWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SubFirstWidget>())
{
    ui->setupUi(this);
    ui->thresholdCountSpinBox->setSliderVisible(false);
    connect(ui->thresholdEnableSwitch, &LxViewer::LxToggleSwitch::toggled, this,
            &SubFirstWidget::FilterReadThresholdEnableSlot);
    connect(ui->thresholdCountSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SubFirstWidget::FilterReadThresholdCountChangedSlot);
}

SubFirstWidget::~SubFirstWidget() = default;

void SubFirstWidget::setIDevice(Device* device)
{
    if (device != m_device)
        m_device = device;
    reload();
}

// The status value plays no part: each update binds the device it brings and reads both features
// again.
void SubFirstWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    Q_UNUSED(status)
    setIDevice(device);
}

void SubFirstWidget::reload()
{
    LxViewer::IDeviceManager* manager = FeatureIo::manager();
    bool enabled = false;
    manager->getParamBool(m_device, kEnable, enabled);
    {
        // Without the blocker, a changed switch would emit toggled and write to the reader during
        // a load. It ends with this scope.
        const QSignalBlocker blocker(ui->thresholdEnableSwitch);
        ui->thresholdEnableSwitch->setIsToggled(enabled);
    }
    // The block keeps its own range of 1 to 200; a value outside it is shown clamped and not written back.
    int count = 0, min = 0, max = 0, inc = 0;
    manager->getParamInt(m_device, kCount, count, min, max, inc);
    // A stored 250 shows as 200; unblocked, valueChanged would then overwrite the reader's 250.
    const QSignalBlocker blocker(ui->thresholdCountSpinBox);
    ui->thresholdCountSpinBox->setValue(count);
}

void SubFirstWidget::FilterReadThresholdEnableSlot(bool bValue)
{
    FeatureIo::writeBool(m_device, kEnable, bValue);
}

void SubFirstWidget::FilterReadThresholdCountChangedSlot(int iValue)
{
    FeatureIo::writeInt(m_device, kCount, iValue);
}

void SubFirstWidget::languageChangeSlot()
{
    ui->retranslateUi(this);
}
