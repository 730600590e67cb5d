/*
 * Mirrors the reader's protocol enables in check boxes and writes the user's clicks back. Showing
 * the panel runs refresh(), which reads the boxes one after another and then emits refreshed(); a
 * click runs switched(), which makes the writes that switchWrites lists and then emits EnableComm.
 * The protocol id is the key that box(), the feature lookup and the signals share. setLxDevice
 * belongs before the first show, because refresh() hands the stored device to the device manager.
 */
#include "CommunicationMethodSwitchWdgImpl.h"

#include "PageRules.h"

#include "ui_CommunicationMethodSwitchWdgImpl.h"

#include <lxviewercore/IDeviceManager.h>

#include <QDebug>
#include <QEvent>
#include <QSignalBlocker>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// These two ids are named because they exclude each other and need handling of their own in
// refresh() and switched().
constexpr int kRs232 = 10;
constexpr int kModbusRtu = 11;

} // namespace

CommunicationMethodSwitchWdgImpl::CommunicationMethodSwitchWdgImpl(QWidget* parent)
    : QWidget(parent), ui(new Ui::CommunicationMethodSwitchWdgImpl)
{
    ui->setupUi(this);
    // box() must know each id in this range, since its result is used here without a null check; a
    // further protocol needs a case there and a place in refresh().
    for (int id = 1; id <= 12; ++id) {
        QCheckBox* checkBox = box(id);
        // Connected to clicked and not to toggled, so setting a box from code does not write to
        // the reader.
        connect(checkBox, &QCheckBox::clicked, this, [this, id] { switched(id); });
    }
    connect(ui->Expand_pushButton, &QPushButton::clicked, this, &CommunicationMethodSwitchWdgImpl::expandClicked);
    showExpandState();
}

CommunicationMethodSwitchWdgImpl::~CommunicationMethodSwitchWdgImpl()
{
    delete ui;
}

void CommunicationMethodSwitchWdgImpl::setLxDevice(Device* device)
{
    m_device = device;
}

QCheckBox* CommunicationMethodSwitchWdgImpl::box(int id) const
{
    switch (id) {
    case 1:
        return ui->TCPServer_checkBox;
    case 2:
        return ui->TCPClient_checkBox;
    case 3:
        return ui->UDP_checkBox;
    case 4:
        return ui->FTP_checkBox;
    case 5:
        return ui->ModbusTCP_checkBox;
    case 6:
        return ui->Fins_checkBox;
    case 7:
        return ui->MC_checkBox;
    case 8:
        return ui->Profinet_checkBox;
    case 9:
        return ui->Http_checkBox;
    case kRs232:
        return ui->RS232_checkBox;
    case kModbusRtu:
        return ui->ModbusRTU_checkBox;
    case 12:
        return ui->EthernetIP_checkBox;
    default:
        return nullptr;
    }
}

bool CommunicationMethodSwitchWdgImpl::protocolOn(int id) const
{
    const QCheckBox* checkBox = box(id);
    // An id without a box counts as off.
    return checkBox && checkBox->isChecked();
}

QAbstractButton* CommunicationMethodSwitchWdgImpl::expandButton() const
{
    return ui->Expand_pushButton;
}

void CommunicationMethodSwitchWdgImpl::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void CommunicationMethodSwitchWdgImpl::refresh()
{
    // Ids 10 and 11 are left out: their access mode has to be looked at before their value, which
    // refreshSerialBox does.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        bool on = false; // a failed read shows the box unchecked
        devices()->getParamBool(m_device, commpage::switchFeature(id), on);
        QCheckBox* checkBox = box(id);
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(on);
    }
    refreshSerialBox(kRs232);
    refreshSerialBox(kModbusRtu);
    // Sent only after the serial boxes too are set, so a listener that calls protocolOn() gets the
    // fresh state of each protocol.
    emit refreshed();
}

// The serial pair shares one line: the reader reports the one it cannot take now as not available.
void CommunicationMethodSwitchWdgImpl::refreshSerialBox(int id)
{
    const QString feature = commpage::switchFeature(id);
    QCheckBox* checkBox = box(id);
    const QSignalBlocker blocker(checkBox);
    const QelCamNodeAccessMode mode = devices()->getNodeAccessMode(m_device, feature);
    // Not implemented or not available: the value is not read, and clearing the check makes
    // protocolOn() report the protocol as off.
    if (mode == QelCam_NodeAccessMode_NI || mode == QelCam_NodeAccessMode_NA) {
        checkBox->setEnabled(false);
        checkBox->setChecked(false);
        return;
    }
    bool on = false;
    devices()->getParamBool(m_device, feature, on);
    // The box may still be disabled from an earlier refresh, or from a click on the other serial
    // box, so it is enabled again here.
    checkBox->setEnabled(true);
    checkBox->setChecked(on);
}

void CommunicationMethodSwitchWdgImpl::switched(int id)
{
    // Qt has changed the check state before it emits clicked, so this is the state the user just
    // chose.
    const bool on = box(id)->isChecked();
    for (const commpage::BoolWrite& write : commpage::switchWrites(id, on))
        devices()->setParamBool(m_device, write.feature, write.value);
    // Emitted after the writes, so whoever shows or hides the section in answer finds them already
    // sent to the reader.
    emit EnableComm(id, on);
    // Refresh runs only when the panel is shown, so the other box is updated here at once: ticking
    // 10 disables 11, and unticking 10 enables it again.
    if (id == kRs232 || id == kModbusRtu) {
        // One serial protocol at a time: the other box waits until this one is off again.
        box(id == kRs232 ? kModbusRtu : kRs232)->setEnabled(!on);
        qDebug().noquote() << "mode1:" << int(devices()->getNodeAccessMode(m_device, commpage::switchFeature(kRs232)))
                           << "mode2:"
                           << int(devices()->getNodeAccessMode(m_device, commpage::switchFeature(kModbusRtu)));
    }
}

void CommunicationMethodSwitchWdgImpl::showExpandState()
{
    const bool expanded = ui->Expand_pushButton->isChecked();
    ui->Expand_pushButton->setText(expanded ? tr("Collapse All") : tr("Expand All"));
    ui->Expand_pushButton->setIcon(QIcon(expanded ? QStringLiteral(":/pic/up.png") : QStringLiteral(":/pic/down.png")));
    // Puts the icon to the right of the text.
    ui->Expand_pushButton->setLayoutDirection(Qt::RightToLeft);
    ui->Expand_pushButton->setIconSize(QSize(20, 20));
    ui->Expand_pushButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: rgba(75, 210, 149, 1);}"));
}

void CommunicationMethodSwitchWdgImpl::expandClicked()
{
    showExpandState();
    emit ExPandAll(ui->Expand_pushButton->isChecked());
}

void CommunicationMethodSwitchWdgImpl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Must follow retranslateUi, which can put the form's own text back on the button; this
        // sets the one that fits the current state.
        showExpandState();
    }
    QWidget::changeEvent(event);
}
