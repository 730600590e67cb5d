/*
 * Lets the user edit a reader's address, mask and gateway or choose DHCP, and writes the choice to
 * the device. The constructor builds the widgets, takes a snapshot of the device record into
 * m_info and fills the fields from it. After that a text change runs onIpLineEditChanged, which
 * passes the texts to ipaddr::checkIpFields and spreads the verdict over the icons, the confirm
 * button and m_reachable. Probing for a free address and writing the setting run on workers
 * through runTaskWithTip while the slot waits in the tip's modal loop.
 */
#include "devices/IpConfigWidget.h"

#include "devices/IpAddressRules.h"
#include "devices/RunTaskWithTip.h"
#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxIpLineEdit.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxRadioButton.h>
#include <lxviewercore/ICommonUtils.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <qelplatform/Adapters.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

using LxViewer::ICommonUtils;
using LxViewer::LxMessageBox;

// No picture is set here; it appears with the first setState, which the dialog's initial check
// calls for its three labels.
CStateLabel::CStateLabel(QWidget* parent) : QLabel(parent) {}

// A number other than 1 or 2 is stored as given but shows the "none" picture.
void CStateLabel::setState(int state)
{
    m_state = state;
    switch (state) {
    case 1:
        setStyleSheet(QStringLiteral("image: url(:resources/icons/ipState/warning.png);"));
        break;
    case 2:
        setStyleSheet(QStringLiteral("image: url(:resources/icons/ipState/error.png);"));
        break;
    default:
        setStyleSheet(QStringLiteral("image: url(:resources/icons/ipState/none.png);"));
        break;
    }
}

namespace {

// Has a disabled look, unlike cancelStyle, because the field check can switch the confirm button
// off.
const char* const confirmStyle =
    "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: 30px; "
    "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
    "#cccccc; color: #666666; }";
const char* const cancelStyle =
    "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; height: 30px; "
    "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }";

// The fixed width lines up what follows the captions in one column.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(120);
    return label;
}

// The cast relies on FieldState and CStateLabel using the same numbers. The tip arrives
// untranslated from the rules, so it is looked up here under the context it was marked with.
void mark(CStateLabel* label, const ipaddr::FieldMark& m)
{
    label->setState(static_cast<int>(m.state));
    if (m.tip)
        label->setToolTip(QCoreApplication::translate("IpConfigWidget", m.tip));
}

} // namespace

IpConfigWidget::IpConfigWidget(Device* device, const QString& title, QWidget* parent)
    : LxViewer::LxBaseWidget(title, parent), m_device(device)
{
    auto* contents = new QWidget(this);
    contents->setStyleSheet(QStringLiteral("background-color: rgb(240,240,240);"));
    auto* modeRow = new QWidget(contents);
    // The address rows and the "Auto" button share this parent so that choosing DHCP can hide them
    // with a single call.
    m_addressBlock = new QWidget(contents);
    m_addressBlock->setObjectName(QStringLiteral("addressBlock"));
    auto* buttonBar = new QWidget(contents);
    buttonBar->setFixedHeight(45);
    buttonBar->setStyleSheet(QStringLiteral("background-color: white;"));

    m_staticButton = new LxViewer::LxRadioButton(tr("Static"), modeRow);
    m_staticButton->setObjectName(QStringLiteral("staticButton"));
    m_dhcpButton = new LxViewer::LxRadioButton(tr("DHCP"), modeRow);
    m_dhcpButton->setObjectName(QStringLiteral("dhcpButton"));
    for (auto* choice : {m_staticButton, m_dhcpButton})
        choice->setStyleSheet(QStringLiteral("QRadioButton::indicator{width: 25px; height: 25px;}"));
    m_staticButton->setChecked(true);
    auto* modeLayout = new QHBoxLayout(modeRow);
    modeLayout->addWidget(fieldLabel(tr("Model"), modeRow));
    auto* choices = new QHBoxLayout;
    choices->setContentsMargins(0, 0, 0, 0);
    choices->addWidget(m_staticButton);
    choices->addWidget(m_dhcpButton);
    modeLayout->addLayout(choices);

    m_autoButton = new QPushButton(tr("Auto"), m_addressBlock);
    m_autoButton->setObjectName(QStringLiteral("autoButton"));
    m_autoButton->setFixedSize(80, 30);
    m_autoButton->setStyleSheet(QStringLiteral(
        "QPushButton{ color: rgba(75, 210, 149, 0.6); text-decoration: underline; border: none; }"
        "QPushButton:hover{ color: rgb(75, 210, 149); text-decoration: underline; border: none; }"));
    auto* blockLayout = new QVBoxLayout(m_addressBlock);
    blockLayout->setContentsMargins(9, 0, 9, 9);
    auto* autoRow = new QHBoxLayout;
    autoRow->addStretch();
    autoRow->addWidget(m_autoButton);
    blockLayout->addLayout(autoRow);
    blockLayout->addSpacing(5);
    // The edit and state pointers are taken by reference, so one call creates a row and sets the
    // two members. The icon's object name is the edit's with "State" added: "ipEdit" gives
    // "ipEditState".
    auto addRow = [this, blockLayout](const QString& text, const char* name, LxViewer::LxIpLineEdit*& edit,
                                      CStateLabel*& state) {
        auto* row = new QHBoxLayout;
        edit = new LxViewer::LxIpLineEdit(m_addressBlock);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedHeight(30);
        state = new CStateLabel(m_addressBlock);
        state->setObjectName(QLatin1String(name) + QStringLiteral("State"));
        state->setFixedSize(16, 16);
        row->addWidget(fieldLabel(text, m_addressBlock));
        row->addWidget(edit);
        row->addWidget(state);
        blockLayout->addLayout(row);
    };
    addRow(tr("IP"), "ipEdit", m_ipEdit, m_ipState);
    addRow(tr("Subnet Mask"), "maskEdit", m_maskEdit, m_maskState);
    addRow(tr("Gateway"), "gatewayEdit", m_gatewayEdit, m_gatewayState);

    m_confirmButton = new QPushButton(tr("Confirm"), buttonBar);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setStyleSheet(QLatin1String(confirmStyle));
    m_cancelButton = new QPushButton(tr("Cancel"), buttonBar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setStyleSheet(QLatin1String(cancelStyle));
    auto* barLayout = new QHBoxLayout(buttonBar);
    barLayout->setContentsMargins(0, 0, 10, 0);
    barLayout->setSpacing(15);
    barLayout->addStretch();
    barLayout->addWidget(m_confirmButton);
    barLayout->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(modeRow);
    layout->addWidget(m_addressBlock);
    layout->addStretch();
    layout->addWidget(buttonBar);

    // Has to come after the rows and the confirm button exist, since the check it ends with uses
    // all of them. It also comes before the textChanged connections below, so filling the fields
    // one by one does not run the check on a half-filled set.
    loadDeviceAddresses();
    setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    setAdjustDialogSizeEnable(false);
    setContentsWidget(contents);

    // Connected to clicked rather than toggled, so a setChecked from code does not run the slot.
    connect(m_staticButton, &QAbstractButton::clicked, this, &IpConfigWidget::onRadioButtonClicked);
    connect(m_dhcpButton, &QAbstractButton::clicked, this, &IpConfigWidget::onRadioButtonClicked);
    connect(m_autoButton, &QPushButton::clicked, this, &IpConfigWidget::onAutoIpButtonClicked);
    connect(m_confirmButton, &QPushButton::clicked, this, &IpConfigWidget::onConfirmButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &IpConfigWidget::onCancelButtonClicked);
    for (auto* edit : {m_ipEdit, m_maskEdit, m_gatewayEdit})
        connect(edit, &QLineEdit::textChanged, this, &IpConfigWidget::onIpLineEditChanged);
}

void IpConfigWidget::loadDeviceAddresses()
{
    // The record is read once, and later checks and the "Auto" search use this copy of the
    // adapter's address and mask. The gige part is used without looking at the transport type, so
    // the dialog must be opened for a GigE reader.
    m_info = deviceManager->getDeviceInfo(m_device);
    const _QEL_GIGE_DEVICE_INFO_& gige = m_info.transport.gige;
    m_ipEdit->setIpString(ipaddr::dottedFromNetworkWord(gige.currentIp));
    m_maskEdit->setIpString(ipaddr::dottedFromNetworkWord(gige.currentSubnetMask));
    m_gatewayEdit->setIpString(ipaddr::dottedFromNetworkWord(gige.defaultGateway));
    onIpLineEditChanged();
}

void IpConfigWidget::onIpLineEditChanged()
{
    const _QEL_GIGE_DEVICE_INFO_& gige = m_info.transport.gige;
    const ipaddr::IpFieldCheck check = ipaddr::checkIpFields(
        m_ipEdit->getText(), m_maskEdit->getText(), m_gatewayEdit->getText(),
        ipaddr::dottedFromNetworkWord(gige.adapterIp), ipaddr::dottedFromNetworkWord(gige.adapterMask));
    mark(m_ipState, check.ip);
    mark(m_maskState, check.mask);
    mark(m_gatewayState, check.gateway);
    // Whenever the check allows confirming, it also knows the reachability, so a static setting is
    // never confirmed on a value left over from earlier texts.
    if (check.reachableKnown)
        m_reachable = check.reachable;
    m_confirmButton->setEnabled(check.confirmEnabled);
}

void IpConfigWidget::onRadioButtonClicked()
{
    if (sender() == m_staticButton) {
        resize(440, 300);
        m_addressBlock->show();
        // DHCP had switched the confirm button on regardless of the fields; running the check
        // again gives the button back to their verdict.
        onIpLineEditChanged();
    } else {
        resize(440, 150);
        m_addressBlock->hide();
        // The hidden fields do not count for DHCP, so even bad texts in them must not block
        // confirming.
        m_confirmButton->setEnabled(true);
    }
}

QString IpConfigWidget::getAdapterGateway(const QString& adapterName)
{
    // The word is turned into text by the same library that delivers it, so its byte order need
    // not match that of the record's words.
    const uint32_t gateway = qelplatform::defaultGateway(adapterName.toStdString());
    return QString::fromStdString(qelplatform::ipToString(gateway));
}

void IpConfigWidget::onAutoIpButtonClicked()
{
    const _QEL_GIGE_DEVICE_INFO_& gige = m_info.transport.gige;
    const QString adapterMask = ipaddr::dottedFromNetworkWord(gige.adapterMask);
    // strnlen stops after 260 bytes, so a name without a terminating zero does not send the read
    // further.
    const QString adapterName = QString::fromUtf8(gige.adapterName, int(strnlen(gige.adapterName, 260)));
    // Mask and gateway are taken from the adapter before the search and stay that way if no free
    // address turns up; the address field then keeps its text.
    m_maskEdit->setIpString(adapterMask);
    m_gatewayEdit->setIpString(getAdapterGateway(adapterName));

    // Host order for the candidate list: the record's first octet is the word's lowest byte.
    auto hostOrder = [](uint32_t w) {
        return ((w & 0xFF) << 24) | ((w & 0xFF00) << 8) | ((w >> 8) & 0xFF00) | (w >> 24);
    };
    // With the default limit of 254 candidates and 16 probes at a time, a subnet without a free
    // address costs 16 rounds of waiting.
    const QStringList candidates = ipaddr::autoIpCandidates(hostOrder(gige.adapterIp), hostOrder(gige.adapterMask));
    QString found;
    // The worker may use the two locals by reference because runTaskWithTip joins it before
    // returning; the join also makes its write to `found` visible here. The returned number is
    // ignored: an empty `found` covers a search that failed as well as one without a hit.
    runTaskWithTip(
        this,
        [&candidates, &found] {
            found = ipaddr::firstFreeAddress(candidates, [](const QString& ip) { return ICommonUtils::isIpConflict(ip); });
            return 0;
        },
        tr("Finding the valid IP..."));
    if (!found.isEmpty()) {
        m_ipEdit->setIpString(found);
        m_maskEdit->setIpString(adapterMask);
    }
    // Judges the three fields once more in their final state, whether or not the search found an
    // address.
    onIpLineEditChanged();
}

bool IpConfigWidget::askUnreachable()
{
    LxMessageBox box(tr("Info"), tr("This IP is unreachable. Confirm to continue?"), LxMessageBox::Question,
                     this);
    box.setButtonText(LxMessageBox::ConfirmButton, tr("Confirm"));
    box.setButtonText(LxMessageBox::CancelButton, tr("Cancel"));
    // Starts as false so that closing the box without a button press counts as a refusal. The
    // lambda's references to locals hold because exec() does not return before the box is closed.
    bool confirmed = false;
    connect(&box, &LxMessageBox::buttonPress, &box, [&box, &confirmed](LxMessageBox::ButtonType type) {
        confirmed = type == LxMessageBox::ConfirmButton;
        box.close();
    });
    box.exec();
    return confirmed;
}

void IpConfigWidget::onConfirmButtonClicked()
{
    const bool dhcp = m_dhcpButton->isChecked();
    // DHCP gives the reader an address of the network's choosing: the static check's verdict does not apply.
    if (!dhcp && !m_reachable && !askUnreachable())
        return;
    // DHCP is passed to modifyIp as three zero addresses.
    const QString zero = QStringLiteral("0.0.0.0");
    // The texts are copied here, on the GUI thread, because the worker must not read widgets.
    const QString ip = dhcp ? zero : m_ipEdit->getText();
    const QString mask = dhcp ? zero : m_maskEdit->getText();
    const QString gateway = dhcp ? zero : m_gatewayEdit->getText();
    Device* device = m_device;
    const int result = runTaskWithTip(
        this,
        [dhcp, ip, mask, gateway, device]() -> int {
            // Checked again right before the write: a typed address was never probed, and one
            // found by "Auto" may have been taken since. The message below reads -11 as a
            // conflict; other non-zero results, including the -1 of a task that threw, show the
            // general failure.
            if (!dhcp && ICommonUtils::isIpConflict(ip))
                return -11;
            return static_cast<int>(deviceManager->modifyIp(device, ip, mask, gateway));
        },
        tr("Modifying IP..."));
    if (result != 0) {
        // After an error the dialog stays open with its entries, so the user can correct them and
        // confirm again.
        LxMessageBox box(tr("Error"), result == -11 ? tr("IP conflict.") : tr("Modify device IP failed."),
                         LxMessageBox::Error, this);
        box.setButtonTypes(LxMessageBox::CancelButton);
        // The box's one button is of the cancel type but labelled "Confirm"; pressing it just
        // closes the box.
        box.setButtonText(LxMessageBox::CancelButton, tr("Confirm"));
        connect(&box, &LxMessageBox::buttonPress, &box, &QWidget::close);
        box.exec();
    } else {
        emit addressChanged(m_device);
        accept();
    }
    // Logs failures as well as successes, and uses the local result alone, so it needs nothing of
    // the dialog after accept().
    LxViewer::Singleton<LxViewer::ILogger>::getInstance()->info(QStringLiteral("Modify ip ret = %1").arg(result), true);
}

void IpConfigWidget::onCancelButtonClicked()
{
    // Cancelling ends in accept() too, so a caller has to go by addressChanged, not by the
    // dialog's result, to learn that a setting was written.
    accept();
}
