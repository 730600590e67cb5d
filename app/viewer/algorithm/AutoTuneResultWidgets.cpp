/*
 * Provides plain confirm-or-cancel dialogs for a finished tune and two placeholder settings pages.
 * The base class builds the whole dialog and ties each button to a command; the two derived
 * dialogs only choose the command pair. The settings pages share one helper that puts a wrapped
 * note on a white page, and they do not use the device they are given.
 */
#include "algorithm/AutoTuneResultWidgets.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The device pointer is kept and used only when a button is pressed, so the device must outlive
// the dialog.
AutoTuneResultBase::AutoTuneResultBase(Device* device, const QString& confirmCommand, const QString& cancelCommand,
                                       QWidget* parent)
    : LxViewer::LxBaseWidget(tr("Automatic tune"), parent), m_device(device)
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    // The stretch of 1 gives the label all spare height and keeps the button row at the bottom.
    layout->addWidget(new QLabel(tr("Automatic tuning has finished. Keep the tuned parameters?"), content), 1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* confirm = new QPushButton(tr("Confirm"), content);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    auto* cancel = new QPushButton(tr("Cancel"), content);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(confirm);
    row->addWidget(cancel);
    layout->addLayout(row);
    setContentsWidget(content);
    // The commands are captured by value, because the references passed in may point to
    // temporaries that are gone once construction ends.
    connect(confirm, &QPushButton::clicked, this, [this, confirmCommand] { run(confirmCommand); });
    connect(cancel, &QPushButton::clicked, this, [this, cancelCommand] { run(cancelCommand); });
}

void AutoTuneResultBase::run(const QString& command)
{
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->executeCMD(m_device, command);
    close();
}

AutoTuneResultExWidget::AutoTuneResultExWidget(Device* device, QWidget* parent)
    : AutoTuneResultBase(device, QStringLiteral("AutotuneConfirm"), QStringLiteral("AutotuneCancel"), parent)
{
}

AutoTuneResultWidget::AutoTuneResultWidget(Device* device, QWidget* parent)
    : AutoTuneResultBase(device, QStringLiteral("OCRAutotuneConfirm"), QStringLiteral("OCRAutotuneCancel"), parent)
{
}

namespace {

// The layout installs itself on the page, so the page must not have one yet.
void settingsNote(QWidget* page, const QString& text)
{
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    page->setStyleSheet(QStringLiteral("background: white;"));
}

} // namespace

TuneSettingStandardWidget::TuneSettingStandardWidget(Device*, QWidget* parent) : QWidget(parent)
{
    settingsNote(this, tr("Auto-tune settings of the barcode reader"));
}

TuneSettingWidget::TuneSettingWidget(Device*, QWidget* parent) : QWidget(parent)
{
    settingsNote(this, tr("Auto-tune settings of the OCR reader"));
}
