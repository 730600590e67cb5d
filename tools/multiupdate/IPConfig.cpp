#include "IPConfig.h"

#include "IpConfigRules.h"
#include "SerialWorker.h"
#include "SubnetTest.h"
#include "ui_IPConfig.h"

#include <QelLog.h>
#include <qelplatform/AddressProbe.h>

#include <LxCommonGUI/LxAddressEntry.h>
#include <LxCommonGUI/LxInputRefusal.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QValidator>

#include <arpa/inet.h>
#include <array>
#include <memory>

using namespace multiupdate;

namespace {
constexpr int kProbeTimeoutMs = 1000;

// The host field's keystrokes: a host number, or a dotted address being written; any other character is not typed.
class HostEntryValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return isHostEntryText(input) ? Intermediate : Invalid; }
};
} // namespace

IPConfig::IPConfig(QWidget* parent) : QWidget(parent), ui(new Ui::IPConfig), m_prober(new SerialWorker(this))
{
    ui->setupUi(this);
    m_fields = {ui->lineEdit_ip0,         ui->lineEdit_ip1,         ui->lineEdit_ip2,         ui->lineEdit_ip3,
                ui->lineEdit_SubnetMask0, ui->lineEdit_SubnetMask1, ui->lineEdit_SubnetMask2, ui->lineEdit_SubnetMask3,
                ui->lineEdit_Gateway0,    ui->lineEdit_Gateway1,    ui->lineEdit_Gateway2,    ui->lineEdit_Gateway3};
    // Each field takes one octet: a number past 255 stays as typed, marked refused with the reason (a validator
    // that dropped the keystroke turned "999" into "99").
    for (QLineEdit* field : m_fields) {
        if (field != ui->lineEdit_ip3)
            LxViewer::takeWholeNumbers(field, 0, 255);
        connect(field, &QLineEdit::textChanged, this, &IPConfig::onTextChanged);
        field->installEventFilter(this);
    }
    // The host field also takes a whole address, typed or pasted by a user who writes it out: one in the adapter's
    // network leaves its host number, any other stays as written and is refused.
    QLineEdit* host = ui->lineEdit_ip3;
    host->setValidator(new HostEntryValidator(host));
    // Judged by the field's text, not the signal's: a whole address left as its host number is reported after it.
    // The dialog's own members are gone when its base class ends the focus, so the network fields go along here.
    const std::array<QPointer<QLineEdit>, 3> networkFields{ui->lineEdit_ip0, ui->lineEdit_ip1, ui->lineEdit_ip2};
    LxViewer::watchLineEditInput(host, [host, networkFields](const QString&, bool finished) {
        QStringList network;
        for (const QPointer<QLineEdit>& field : networkFields)
            network << (field ? field->text() : QString());
        return hostEntryReason(host->text(), network, finished);
    });
    connect(host, &QLineEdit::textEdited, this, &IPConfig::onHostEdited);
    LxViewer::offerPastes(host, [this](const QString& text) { return takeHostPaste(text); });
    ui->pushButton_Configure->installEventFilter(this);
    ui->pushButton_Cancel->installEventFilter(this);
    // The suite's refused look: a red outline on a field that holds what it cannot take.
    setStyleSheet(QStringLiteral("QLineEdit[lxInputRefused=true]{ border: 1px solid rgb(220, 50, 47); }"));
    setWindowFlags(Qt::WindowCloseButtonHint);
}

IPConfig::~IPConfig()
{
    delete m_prober; // a probe under way ends first; its answer is dropped
    m_prober = nullptr;
    delete ui;
}

void IPConfig::applyIcon()
{
    m_boxIcon = QIcon(QStringLiteral(":/Lx_Viewer.png"));
    setWindowIcon(m_boxIcon);
}

void IPConfig::setDeviceAddress(const QString& deviceIp, const QString& adapterIp)
{
    m_deviceIp = deviceIp;
    m_adapterIp = adapterIp;
    m_prefillAddress = prefillAddress(adapterIp);
}

QStringList IPConfig::row(int first) const
{
    QStringList texts;
    for (int i = first; i < first + 4; ++i)
        texts << m_fields[i]->text();
    return texts;
}

void IPConfig::showEvent(QShowEvent* event)
{
    const QStringList parts = m_prefillAddress.split(QLatin1Char('.'));
    if (parts.size() == 4) {
        for (int i = 0; i < 3; ++i) {
            m_fields[i]->setText(parts[i]);
            m_fields[8 + i]->setText(parts[i]);
        }
        ui->lineEdit_ip3->setText(QString());
        ui->lineEdit_Gateway3->setText(QStringLiteral("1"));
    }
    const QStringList mask = QStringLiteral("255.255.255.0").split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        m_fields[4 + i]->setText(mask[i]);
    ui->lineEdit_ip3->setFocus();
    setWindowModality(Qt::ApplicationModal);
    QWidget::showEvent(event);
}

void IPConfig::hideEvent(QHideEvent* event)
{
    ++m_probe;
    setWindowModality(Qt::NonModal);
    QWidget::hideEvent(event);
}

void IPConfig::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

void IPConfig::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void IPConfig::onTextChanged(QString text)
{
    // A whole octet moves on; a number past 255 stays where the user can mend it, and an address being written
    // stays where it is written.
    const bool number = !text.contains(QLatin1Char('.'));
    if (number && text.size() >= 3 && text.toInt() <= 255) {
        const bool fromHost = sender() == ui->lineEdit_ip3 && QApplication::focusWidget() == ui->lineEdit_ip3;
        focusNextChild();
        m_advancedTo = fromHost ? QApplication::focusWidget() : nullptr;
    }
    if (text.isEmpty())
        focusPreviousChild();
}

QStringList IPConfig::network() const
{
    return row(0).mid(0, 3);
}

void IPConfig::onHostEdited(const QString& text)
{
    const QString host = hostOfAddress(text, network());
    if (!host.isNull())
        ui->lineEdit_ip3->setText(host);
}

bool IPConfig::takeHostPaste(const QString& text)
{
    if (LxViewer::dottedAddressOctets(text).isEmpty())
        return false;
    m_hostTyped.clear();
    ui->lineEdit_ip3->setText(text.trimmed());
    onHostEdited(ui->lineEdit_ip3->text());
    return true;
}

bool IPConfig::hostDot()
{
    QLineEdit* host = ui->lineEdit_ip3;
    QString text = host->text();
    const int start = host->hasSelectedText() ? host->selectionStart() : host->cursorPosition();
    const int length = host->hasSelectedText() ? host->selectedText().size() : 0;
    text.replace(start, length, QStringLiteral("."));
    if (isHostEntryText(text)) {
        m_hostTyped += QLatin1Char('.');
        return false;
    }
    // The old text and the new digits make no address: the digits typed since entering the field begin one.
    const QString begun = m_hostTyped + QLatin1Char('.');
    if (m_hostTyped.isEmpty() || !isHostEntryText(begun))
        return false;
    m_hostTyped = begun;
    host->setText(begun);
    return true;
}

bool IPConfig::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* host = ui->lineEdit_ip3;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || (type == QEvent::FocusIn && watched == host && !m_returning)) {
        m_hostTyped.clear();
        m_advancedTo = nullptr;
    }
    if (type != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool dot = key->key() == Qt::Key_Period;
    if (watched != host) {
        // The host number moved the focus on: a dot that follows it goes on writing an address there.
        const bool back = dot && watched == m_advancedTo;
        m_advancedTo = nullptr;
        if (!back)
            return QWidget::eventFilter(watched, event);
        m_returning = true;
        host->setFocus();
        m_returning = false;
        host->end(false);
        if (!hostDot())
            host->insert(QStringLiteral("."));
        return true;
    }
    m_advancedTo = nullptr;
    if (dot)
        return hostDot();
    if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)
        m_hostTyped += QLatin1Char(char('0' + (key->key() - Qt::Key_0)));
    else if (key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control && key->key() != Qt::Key_Alt &&
             key->key() != Qt::Key_Meta && key->key() != Qt::Key_AltGr)
        m_hostTyped.clear();
    return QWidget::eventFilter(watched, event);
}

void IPConfig::on_pushButton_Configure_clicked()
{
    NewAddress address;
    if (!buildNewAddress(row(0), row(4), row(8), address)) {
        showWarning(tr("Invalid IP address!"));
        return;
    }
    const int probe = ++m_probe;
    ++m_probesPending;
    ui->pushButton_Configure->setEnabled(false);
    auto inUse = std::make_shared<bool>(true);
    m_prober->post([ip = address.ip, inUse] { *inUse = isAddressInUse(ip); },
                   [this, probe, address, inUse] {
                       if (--m_probesPending == 0)
                           ui->pushButton_Configure->setEnabled(true);
                       if (probe != m_probe)
                           return; // hidden meanwhile
                       if (*inUse) {
                           showWarning(tr("IP conflict detected."));
                           return;
                       }
                       emit setDeviceIP(address.ip, address.mask, address.gateway);
                       hide();
                   });
}

void IPConfig::on_pushButton_Cancel_clicked()
{
    hide();
}

void IPConfig::showWarning(const QString& text)
{
    QMessageBox box;
    box.setWindowIcon(m_boxIcon);
    box.setWindowTitle(tr("Lx MultiUpdate Tool"));
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Save);
    box.setButtonText(QMessageBox::Save, tr("Yes"));
    box.exec();
}

bool IPConfig::isAddressInUse(const QString& ip)
{
    uint32_t address = 0;
    if (!parseIpv4(ip, address))
        return true;
    const qelplatform::AddressUse use = qelplatform::probeAddressUse(htonl(address), kProbeTimeoutMs);
    const QByteArray text = ip.toUtf8();
    QelLog::GetInstance()->debug("[IPConfig]:isAddressInUse %s : %d", text.constData(), static_cast<int>(use));
    return use == qelplatform::AddressUse::InUse;
}
