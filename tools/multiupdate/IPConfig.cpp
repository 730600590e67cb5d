#include "IPConfig.h"

#include "IpConfigRules.h"
#include "SerialWorker.h"
#include "SubnetTest.h"
#include "ui_IPConfig.h"

#include <QelLog.h>
#include <qelplatform/AddressProbe.h>

#include <LxCommonGUI/LxInputRefusal.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <arpa/inet.h>
#include <memory>

using namespace multiupdate;

namespace {
constexpr int kProbeTimeoutMs = 1000;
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
        LxViewer::takeWholeNumbers(field, 0, 255);
        connect(field, &QLineEdit::textChanged, this, &IPConfig::onTextChanged);
    }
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
    // A whole octet moves on; a number past 255 stays where the user can mend it.
    if (text.size() >= 3 && text.toInt() <= 255)
        focusNextChild();
    if (text.isEmpty())
        focusPreviousChild();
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
