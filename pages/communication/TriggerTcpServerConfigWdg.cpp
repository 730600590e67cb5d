/*
 * Edits the reader's TCP trigger settings and writes each one through the device manager when its
 * editing ends. setLxDevice must come first, since the slots write to m_device; it fills the
 * widgets with their signals blocked, so that loading is not taken for an edit. One format box
 * serves both commands: choosing a format by hand empties both fields, while writeCommand stores
 * the text of a single field.
 */
#include "TriggerTcpServerConfigWdg.h"

#include "PageRules.h"

#include "ui_TriggerTcpServerConfigWdg.h"

#include <LxCommonGUI/LxComboWheelBlocker.h>
#include <lxviewercore/IDeviceManager.h>

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Position of "Hex" in the format box, so it must follow the order of the addItem calls;
// loadCommand also uses the result of formatFromStoredLength as such a position.
constexpr int kHexIndex = 1;

} // namespace

TriggerTcpServerConfigWdg::TriggerTcpServerConfigWdg(QWidget* parent)
    : QWidget(parent), ui(new Ui::TriggerTcpServerConfigWdg)
{
    ui->setupUi(this);
    ui->TcpPort_spinBox->setRange(1, 65535);
    ui->TcpPort_spinBox->setValue(1024);
    {
        const QSignalBlocker blocker(ui->CmdFormat_comboBox);
        ui->CmdFormat_comboBox->addItem(tr("String"));
        ui->CmdFormat_comboBox->addItem(tr("Hex"));
    }
    LxViewer::LxComboWheelBlocker::install(ui->CmdFormat_comboBox);
    const QRegularExpression hexDigits(QStringLiteral("[0-9A-Fa-f]*"));
    // Each validator is a child of its line edit and is deleted with it; setValidator(nullptr) in
    // formatChosen only detaches it, so it can be set again.
    m_startHex = new QRegularExpressionValidator(hexDigits, ui->StartTriggerCmd_lineEdit);
    m_storageHex = new QRegularExpressionValidator(hexDigits, ui->FtpStorageCmd_lineEdit);
    // Connected after the starting values are set, so that building the form writes nothing while
    // m_device is still null.
    connect(ui->TcpPort_spinBox, &QSpinBox::editingFinished, this, &TriggerTcpServerConfigWdg::portEdited);
    connect(ui->CmdFormat_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TriggerTcpServerConfigWdg::formatChosen);
    connect(ui->StartTriggerCmd_lineEdit, &QLineEdit::editingFinished, this, [this] { writeCommand(true); });
    connect(ui->FtpStorageCmd_lineEdit, &QLineEdit::editingFinished, this, [this] { writeCommand(false); });
    connect(ui->gridWidget, &LxViewer::LxToggleSwitch::toggled, this,
            [this](bool en) { devices()->setParamBool(m_device, QStringLiteral("TriggerCMDFuzzyMatching"), en); });
}

TriggerTcpServerConfigWdg::~TriggerTcpServerConfigWdg()
{
    // Closing the form takes the focus from its editors: their end of editing must not reach a half-gone form.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // Frees only the struct of pointers; the widgets are children of the form and go later, in
    // QWidget's destructor.
    delete ui;
}

void TriggerTcpServerConfigWdg::setLxDevice(Device* device)
{
    // Set before the loads below, as loadCommand reads through m_device.
    m_device = device;
    int port = 0, minimum = 0, maximum = 0, increment = 0;
    devices()->getParamInt(device, QStringLiteral("TriggerTcpServerPort"), port, minimum, maximum, increment);
    {
        const QSignalBlocker blocker(ui->TcpPort_spinBox);
        ui->TcpPort_spinBox->setValue(port);
    }
    loadCommand("TriggerTcpServerStartCMDLen", "TriggerTcpServerStartCMD", ui->StartTriggerCmd_lineEdit);
    loadCommand("TriggerTcpServerFtpStorageImageCMDLen", "TriggerTcpServerFtpStorageImageCMD",
                ui->FtpStorageCmd_lineEdit);
    bool fuzzy = false;
    devices()->getParamBool(device, QStringLiteral("TriggerCMDFuzzyMatching"), fuzzy);
    const QSignalBlocker blocker(ui->gridWidget);
    ui->gridWidget->setIsToggled(fuzzy);
}

void TriggerTcpServerConfigWdg::loadCommand(const char* lengthFeature, const char* commandFeature, QWidget* editor)
{
    auto* edit = static_cast<QLineEdit*>(editor);
    int length = 0, minimum = 0, maximum = 0, increment = 0;
    devices()->getParamInt(m_device, QString::fromUtf8(lengthFeature), length, minimum, maximum, increment);
    QString command;
    devices()->getParamString(m_device, QString::fromUtf8(commandFeature), command);
    // Without this, setCurrentIndex could run formatChosen, which clears both fields and writes
    // length 0 for both commands to the reader.
    const QSignalBlocker blocker(ui->CmdFormat_comboBox);
    const QSignalBlocker editBlocker(edit);
    const int format = commpage::formatFromStoredLength(length, command);
    // On a negative format the field is emptied and the format box stays as it was.
    if (format < 0) {
        edit->clear();
        return;
    }
    ui->CmdFormat_comboBox->setCurrentIndex(format);
    edit->setText(command);
}

void TriggerTcpServerConfigWdg::portEdited()
{
    devices()->setParamInt(m_device, QStringLiteral("TriggerTcpServerPort"), ui->TcpPort_spinBox->text().toInt());
}

void TriggerTcpServerConfigWdg::formatChosen(int index)
{
    const bool hex = index == kHexIndex;
    ui->StartTriggerCmd_lineEdit->clear();
    ui->FtpStorageCmd_lineEdit->clear();
    ui->StartTriggerCmd_lineEdit->setValidator(hex ? m_startHex : nullptr);
    ui->FtpStorageCmd_lineEdit->setValidator(hex ? m_storageHex : nullptr);
    // clear() does not emit editingFinished, so writeCommand does not run: the lengths are set to
    // 0 here, and the command strings are not written.
    devices()->setParamInt(m_device, QStringLiteral("TriggerTcpServerStartCMDLen"), 0);
    devices()->setParamInt(m_device, QStringLiteral("TriggerTcpServerFtpStorageImageCMDLen"), 0);
}

void TriggerTcpServerConfigWdg::writeCommand(bool start)
{
    const QLineEdit* edit = start ? ui->StartTriggerCmd_lineEdit : ui->FtpStorageCmd_lineEdit;
    // Value and length come from one conversion of the same text, so that they belong together.
    const commpage::StoredCommand command =
        commpage::storedCommand(edit->text(), ui->CmdFormat_comboBox->currentIndex() == kHexIndex);
    devices()->setParamString(m_device,
                              start ? QStringLiteral("TriggerTcpServerStartCMD")
                                    : QStringLiteral("TriggerTcpServerFtpStorageImageCMD"),
                              command.value);
    devices()->setParamInt(m_device,
                           start ? QStringLiteral("TriggerTcpServerStartCMDLen")
                                 : QStringLiteral("TriggerTcpServerFtpStorageImageCMDLen"),
                           command.length);
}
