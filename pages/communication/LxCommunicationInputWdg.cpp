/*
 * Sets up the input-trigger form, loads it from the reader, and writes each choice back as soon as
 * it is made. Combo boxes exchange their index with the reader as a plain number, so the order of
 * their entries is part of the stored meaning. setLxDevice() must run before a user edits, because
 * the handlers write through the device it keeps.
 */
#include "LxCommunicationInputWdg.h"

#include "TriggerTcpServerConfigWdg.h"

#include "ui_LxCommunicationInputWdg.h"

#include <LxCommonGUI/LxComboWheelBlocker.h>
#include <lxviewercore/IDeviceManager.h>

#include <QSignalBlocker>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

int readInt(Device* device, const char* feature)
{
    // The call also hands back a range and an increment, which this form does not use.
    int value = 0, minimum = 0, maximum = 0, increment = 0;
    devices()->getParamInt(device, QString::fromUtf8(feature), value, minimum, maximum, increment);
    return value;
}

} // namespace

LxCommunicationInputWdg::LxCommunicationInputWdg(QWidget* parent) : QWidget(parent), ui(new Ui::LxCommunicationInputWdg)
{
    ui->setupUi(this);
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    ui->TriggerConfig_pushButton->hide();
    ui->TriggerConfig_label->hide();
    {
        const QSignalBlocker mode(ui->TriggerMode_comboBox);
        // Entry 0 takes the switching-off branch of modeChosen(); entry 1 is written as
        // InputTriggerMode 1. A new entry belongs at the end, or the stored numbers change
        // meaning.
        ui->TriggerMode_comboBox->addItem(tr("Null"));
        ui->TriggerMode_comboBox->addItem(tr("Single Trigger"));
        const QSignalBlocker source(ui->TriggerSource_comboBox);
        ui->TriggerSource_comboBox->addItem(tr("Tcp Server"));
    }
    LxViewer::LxComboWheelBlocker::installOnChildren(this);
    ui->TriggerDelay_spinBox->setRange(0, 9999999);
    connect(ui->TriggerMode_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LxCommunicationInputWdg::modeChosen);
    connect(ui->TriggerSource_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { devices()->setParamInt(m_device, QStringLiteral("InputTriggerSource"), index); });
    // editingFinished comes on Enter or loss of focus, so half-typed numbers are not sent.
    connect(ui->TriggerDelay_spinBox, &QSpinBox::editingFinished, this, [this] {
        devices()->setParamInt(m_device, QStringLiteral("InputTriggerDelay"), ui->TriggerDelay_spinBox->text().toInt());
    });
    connect(ui->TriggerCache_gridWidget, &LxViewer::LxToggleSwitch::toggled, this,
            [this](bool en) { devices()->setParamBool(m_device, QStringLiteral("InputTrigeerCache"), en); });
    m_commandPanel = new TriggerTcpServerConfigWdg(this);
    ui->gridLayout->addWidget(m_commandPanel);
}

LxCommunicationInputWdg::~LxCommunicationInputWdg()
{
    // Closing the form takes the focus from its editors: their end of editing must not reach a half-gone form.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // This frees only the structure of pointers; the widgets go later, with the QWidget base.
    delete ui;
}

void LxCommunicationInputWdg::setLxDevice(Device* device)
{
    m_device = device;
    m_commandPanel->setLxDevice(device);
    // Each blocker lasts until the function returns. Without this one, loading a stored mode 1
    // over index 0 would call modeChosen(1) and switch the trigger on.
    const QSignalBlocker mode(ui->TriggerMode_comboBox);
    ui->TriggerMode_comboBox->setCurrentIndex(readInt(device, "InputTriggerMode"));
    const QSignalBlocker source(ui->TriggerSource_comboBox);
    ui->TriggerSource_comboBox->setCurrentIndex(readInt(device, "InputTriggerSource"));
    const QSignalBlocker delay(ui->TriggerDelay_spinBox);
    ui->TriggerDelay_spinBox->setValue(readInt(device, "InputTriggerDelay"));
    bool cache = false;
    // The feature name is spelled as in the toggle's handler; the two must stay alike to address
    // the same setting.
    devices()->getParamBool(device, QStringLiteral("InputTrigeerCache"), cache);
    const QSignalBlocker toggle(ui->TriggerCache_gridWidget);
    ui->TriggerCache_gridWidget->setIsToggled(cache);
}

// Turns one choice into several writes: index 1 sends InputTriggerEnable true, InputTriggerMode 1
// and TriggerMode "On", in that order.
void LxCommunicationInputWdg::modeChosen(int index)
{
    if (index == 0) {
        devices()->setParamBool(m_device, QStringLiteral("InputTriggerEnable"), false);
        devices()->setParamEnum(m_device, QStringLiteral("TriggerMode"), QStringLiteral("Off"));
        return;
    }
    devices()->setParamBool(m_device, QStringLiteral("InputTriggerEnable"), true);
    devices()->setParamInt(m_device, QStringLiteral("InputTriggerMode"), index);
    devices()->setParamEnum(m_device, QStringLiteral("TriggerMode"), QStringLiteral("On"));
}
