/*
 * Loads the repeat and orientation filters from the reader into the controls and writes each
 * change back through FeatureIo to the reader last given to setIDevice. Most controls stand for
 * one feature each and need no further logic. The orientation filter is the exception: a combo box
 * plays the part of a switch and also decides whether the value rows are visible, both on loading
 * and on a user's choice. The results of writes are not used, so a control keeps what the user
 * chose until the next setIDevice.
 */
#include "SubRepeatWidget.h"
#include "ui_SubRepeatWidget.h"

#include "BlockControls.h"
#include "FeatureIo.h"

#include <lxviewercore/IDeviceManager.h>

#include <QSignalBlocker>

namespace {

const QString kInnerFrame = QStringLiteral("FilterRepeatedInnerFrameEnable");
const QString kByFrame = QStringLiteral("FilterRepeatedByFrameEnable");
const QString kHistoryEnable = QStringLiteral("FilterHistoryEnable");
const QString kHistoryCount = QStringLiteral("FilterHistoryCount");
const QString kTimeEnable = QStringLiteral("FilterRepeatedByTimeEnable");
const QString kTimeValue = QStringLiteral("FilterRepeatedByTimeValue");
// A switch in the reader but a combo box here: index 0 stands for off, 1 for on.
const QString kOrientationEnable = QStringLiteral("FilterOrientationEnable");
const QString kOrientationInit = QStringLiteral("FilterOrientationInitValue");
const QString kOrientationOffset = QStringLiteral("FilterOrientationAllowOffset");

} // namespace

SubRepeatWidget::SubRepeatWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SubRepeatWidget>())
{
    ui->setupUi(this);
    setCaptions();
    for (LxViewer::LxSpinBox* box :
         {ui->historyCountSpinBox, ui->timeValueSpinBox, ui->initOrientationSpinBox, ui->orientationOffsetSpinBox})
        box->setSliderVisible(false);
    // Connected after setupUi, so start values from the form cause no writes while m_device is
    // still null.
    connect(ui->singleFrameCheckBox, &QCheckBox::stateChanged, this, &SubRepeatWidget::repeatedSingleFrameSlot);
    connect(ui->multFrameCheckBox, &QCheckBox::stateChanged, this, &SubRepeatWidget::repeatedMultFrameSlot);
    connect(ui->historyEnableSwitch, &LxViewer::LxToggleSwitch::toggled, this,
            &SubRepeatWidget::repeatedHistoryTriggerEnableSlot);
    connect(ui->historyCountSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SubRepeatWidget::repeatedHistoryTriggerValueChangedSlot);
    connect(ui->timeEnableSwitch, &LxViewer::LxToggleSwitch::toggled, this, &SubRepeatWidget::repeatedTimeEnableSlot);
    connect(ui->timeValueSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SubRepeatWidget::repeatedTimeValueChangedSlot);
    connect(ui->orientationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SubRepeatWidget::orientationFilterEnableSlot);
    connect(ui->initOrientationSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SubRepeatWidget::orientationFilterInitValue);
    connect(ui->orientationOffsetSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SubRepeatWidget::orientationFilterOffsetValue);
}

// Defined here because unique_ptr can delete the form class only where its full definition is
// known; the header merely declares it.
SubRepeatWidget::~SubRepeatWidget() = default;

void SubRepeatWidget::setCaptions()
{
    ui->repeatedLabel->setFullText(tr("Remove repeated code"));
    ui->historyLabel->setFullText(tr("History frame filter"));
    ui->timeLabel->setFullText(tr("Prevent repeated reading time(ms)"));
    ui->orientationLabel->setFullText(tr("Orientation filter"));
    ui->initOrientationLabel->setFullText(tr("Init orientation(Degree)"));
    ui->orientationOffsetLabel->setFullText(tr("Allow orientation offset(Degree)"));
}

// Passing the same reader again is a plain reload: every value is read anew.
void SubRepeatWidget::setIDevice(Device* device)
{
    if (device != m_device)
        m_device = device;
    using namespace BlockControls;
    loadCheckBox(m_device, kInnerFrame, ui->singleFrameCheckBox);
    loadCheckBox(m_device, kByFrame, ui->multFrameCheckBox);
    loadSwitch(m_device, kHistoryEnable, ui->historyEnableSwitch);
    loadSpinBox(m_device, kHistoryCount, ui->historyCountSpinBox);
    loadSwitch(m_device, kTimeEnable, ui->timeEnableSwitch);
    loadSpinBox(m_device, kTimeValue, ui->timeValueSpinBox);

    // Starts as off, which is what the box shows if the read leaves the variable untouched.
    bool orientation = false;
    FeatureIo::manager()->getParamBool(m_device, kOrientationEnable, orientation);
    {
        // A changed index would otherwise run orientationFilterEnableSlot and write the value just
        // read.
        const QSignalBlocker blocker(ui->orientationComboBox);
        // With the slot silenced, the visibility of the value rows has to be set here as well.
        setShown(ui->orientationValues, orientation);
        ui->orientationComboBox->setCurrentIndex(orientation ? 1 : 0);
    }
    // The access mode of the switch also decides about its values: their own access modes are
    // applied only if this row is not hidden.
    const bool orientationShown = applyAccess(m_device, kOrientationEnable, ui->orientationRow,
                                              ui->orientationComboBox) != BlockRules::RowState::Hidden;
    // Loaded even while the filter is off, because orientationFilterEnableSlot merely shows the
    // rows and reads nothing.
    loadSpinBox(m_device, kOrientationInit, ui->initOrientationSpinBox);
    loadSpinBox(m_device, kOrientationOffset, ui->orientationOffsetSpinBox);
    // Without the orientation row its value rows keep what they showed.
    if (orientationShown) {
        applyAccess(m_device, kOrientationInit, ui->initOrientationRow, ui->initOrientationSpinBox);
        applyAccess(m_device, kOrientationOffset, ui->orientationOffsetRow, ui->orientationOffsetSpinBox);
    }
}

void SubRepeatWidget::repeatedSingleFrameSlot(int iValue)
{
    // stateChanged delivers a Qt::CheckState: 0 is unchecked, 1 partially checked, 2 checked.
    // Everything but 0 is written as true.
    FeatureIo::writeBool(m_device, kInnerFrame, iValue != Qt::Unchecked);
}

void SubRepeatWidget::repeatedMultFrameSlot(int iValue)
{
    FeatureIo::writeBool(m_device, kByFrame, iValue != Qt::Unchecked);
}

void SubRepeatWidget::repeatedHistoryTriggerEnableSlot(bool bValue)
{
    // Only the switch is written; the count keeps its value in the box and in the reader.
    FeatureIo::writeBool(m_device, kHistoryEnable, bValue);
}

void SubRepeatWidget::repeatedHistoryTriggerValueChangedSlot(int iValue)
{
    FeatureIo::writeInt(m_device, kHistoryCount, iValue);
}

void SubRepeatWidget::repeatedTimeEnableSlot(bool bValue)
{
    FeatureIo::writeBool(m_device, kTimeEnable, bValue);
}

void SubRepeatWidget::repeatedTimeValueChangedSlot(int iValue)
{
    // Milliseconds, as the caption says, passed on without conversion.
    FeatureIo::writeInt(m_device, kTimeValue, iValue);
}

void SubRepeatWidget::orientationFilterEnableSlot(int iValue)
{
    // Index 0 hides the value rows and writes false; index 1 shows them and writes true. The rows
    // do not wait for the reader's answer.
    ui->orientationValues->setVisible(iValue != 0);
    FeatureIo::writeBool(m_device, kOrientationEnable, iValue != 0);
}

void SubRepeatWidget::orientationFilterInitValue(int iValue)
{
    // Whole degrees, as in the caption; the spin box's range is the only limit applied before the
    // write.
    FeatureIo::writeInt(m_device, kOrientationInit, iValue);
}

void SubRepeatWidget::orientationFilterOffsetValue(int iValue)
{
    FeatureIo::writeInt(m_device, kOrientationOffset, iValue);
}

void SubRepeatWidget::languageChangeSlot()
{
    // Lives to the end of the function, so neither retranslateUi nor the restored index switches
    // the filter in the reader.
    const QSignalBlocker blocker(ui->orientationComboBox);
    const int index = ui->orientationComboBox->currentIndex();
    ui->retranslateUi(this);
    // Must follow retranslateUi, so that the captions set in code have the last word.
    setCaptions();
    ui->orientationComboBox->setCurrentIndex(index);
}

// The values are read again only through setIDevice.
void SubRepeatWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    Q_UNUSED(device)
    Q_UNUSED(status)
}
