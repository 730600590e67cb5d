#include "RegularExpressWidget.h"
#include "ui_RegularExpressWidget.h"

#include "DataProcessStyle.h"
#include "FeatureIo.h"
#include "MessageBoxes.h"
#include "RegexCheck.h"

#include <lxviewercore/IDeviceManager.h>

#include <QSignalBlocker>

namespace {

const QString kFeature = QStringLiteral("FilterStringRegularExpressContent");

} // namespace

RegularExpressWidget::RegularExpressWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RegularExpressWidget>()), m_check(new RegexCheck(this))
{
    ui->setupUi(this);
    DataProcessStyle::applyActionButtons(this);
    connect(m_check, &RegexCheck::finished, this, &RegularExpressWidget::checkFinished);
}

RegularExpressWidget::~RegularExpressWidget() = default;

void RegularExpressWidget::setIDevice(Device* device)
{
    m_device = device;
    // A bind mostly finds the expression unchanged, and the dialog closed: laying the text out again costs more than
    // the read.
    const QString value = storedExpression();
    if (ui->plainTextEdit->toPlainText() != value)
        ui->plainTextEdit->setPlainText(value);
}

void RegularExpressWidget::loadParam()
{
    // The dialog opens on the stored text afresh, the cursor at its start and no undo left from before.
    ui->plainTextEdit->setPlainText(storedExpression());
}

QString RegularExpressWidget::storedExpression() const
{
    QString value;
    FeatureIo::manager()->getParamString(m_device, kFeature, value);
    return value;
}

void RegularExpressWidget::clearText()
{
    m_check->cancel();
    setLocked(false);
    const QSignalBlocker blocker(ui->plainTextEdit);
    ui->plainTextEdit->setPlainText(QString());
}

bool RegularExpressWidget::isChecking() const
{
    return m_check->isRunning();
}

void RegularExpressWidget::on_pushButtonB_clicked()
{
    startCheck(Purpose::Check);
}

void RegularExpressWidget::on_pushButtonB_2_clicked()
{
    startCheck(Purpose::Save);
}

void RegularExpressWidget::languageChangeSlot()
{
    ui->retranslateUi(this);
}

void RegularExpressWidget::startCheck(Purpose purpose)
{
    m_purpose = purpose;
    setLocked(true);
    m_check->start(ui->plainTextEdit->toPlainText());
}

void RegularExpressWidget::setLocked(bool locked)
{
    ui->plainTextEdit->setReadOnly(locked);
    ui->pushButtonB->setEnabled(!locked);
    ui->pushButtonB_2->setEnabled(!locked);
}

void RegularExpressWidget::showBox(const QString& text, bool success)
{
    MessageBoxes::run(tr("Info"), text, success ? LxViewer::LxMessageBox::Success : LxViewer::LxMessageBox::Error,
                      tr("Confirm"));
}

void RegularExpressWidget::checkFinished(RegexCheck::Verdict verdict)
{
    setLocked(false);
    if (verdict == RegexCheck::Verdict::TooCostly) {
        // Not a syntax error: the check gave up, and the reader would meet the same cost on every code it reads.
        showBox(tr("The regular expression is too costly to check: the check gave up at its time or memory limit. "
                   "Please simplify the expression."),
                false);
        return;
    }
    if (verdict != RegexCheck::Verdict::Valid) {
        showBox(tr("Regex syntax errors ! please enter the correct regular expression."), false);
        return;
    }
    if (m_purpose == Purpose::Check) {
        showBox(tr("Regex express check ok."), true);
        return;
    }
    // A refusal keeps the dialog open with the text, instead of closing as if it had been saved.
    if (FeatureIo::writeString(m_device, kFeature, ui->plainTextEdit->toPlainText()) != 0) {
        showBox(tr("Writing to the reader failed."), false);
        return;
    }
    emit subCloseSignal();
}
