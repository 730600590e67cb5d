/*
 * Fills a one-row table with the outcome of an OCR tune and lets the user keep or drop it. The
 * constructor reads the light channels and the exposure once, before the buttons are connected,
 * and nothing refreshes them later. Both slots differ only in the command they pass to finish,
 * which sends it and closes the dialog.
 */
#include "algorithm/AutoTuneResultWidget.h"

#include "algorithm/AutoTuneRules.h"
#include "ui_AutoTuneResultWidget.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QHeaderView>

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// A failed read leaves the channel off (the core keeps the caller's presets).
autotune::LightChannel readChannel(Device* device, const QString& enable, const QString& color)
{
    autotune::LightChannel channel;
    manager()->getParamBool(device, enable, channel.enabled);
    // The colour is asked for only when the channel is on; otherwise it stays empty, and lightText
    // leaves the channel out.
    if (channel.enabled) {
        QList<QString> entries;
        manager()->getParamEnum(device, color, channel.color, entries);
    }
    return channel;
}

} // namespace

AutoTuneResultWidget::AutoTuneResultWidget(Device* device, QWidget* parent)
    : LxViewer::LxBaseWidget(tr("AutoTuneResult"), parent), device(device), formHost(new QWidget(this)),
      ui(std::make_unique<Ui::AutoTuneResultWidgetClass>())
{
    ui->setupUi(formHost);
    fillTable();
    connect(ui->saveButton, &QPushButton::clicked, this, &AutoTuneResultWidget::onConfirmButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &AutoTuneResultWidget::onCancelButtonClicked);
    // Closing from the title bar takes the cancel path, so the reader gets its cancel command then
    // too.
    connect(this, &LxViewer::LxBaseWidget::closeButtonClicked, this, &AutoTuneResultWidget::onCancelButtonClicked);
    setContentsWidget(formHost);
}

AutoTuneResultWidget::~AutoTuneResultWidget() = default;

// No table items are created here: row 0 and its first three cells must already exist from
// setupUi, because item() gives null for an empty cell.
void AutoTuneResultWidget::fillTable()
{
    QTableWidget* table = ui->tableWidget;
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setFixedHeight(36);
    table->setRowHeight(0, 50);

    // The dialog exists only after a successful tune.
    table->item(0, 0)->setText(QStringLiteral("OK"));
    table->item(0, 0)->setForeground(QBrush(QColor(75, 210, 149)));

    const autotune::LightChannel bar =
        readChannel(device, QStringLiteral("Channel0Enable"), QStringLiteral("Channel0Color"));
    const autotune::LightChannel coaxial =
        readChannel(device, QStringLiteral("Channel1Enable"), QStringLiteral("Channel1Color"));
    table->item(0, 1)->setText(autotune::lightText(bar, coaxial, tr("BarLight:"), tr("CoaxialLight:")));

    // The preset of -1 is what the cell shows when the exposure cannot be read, which keeps a
    // failed read apart from a real time.
    int exposure = -1, minimum = 0, maximum = 0, step = 0;
    manager()->getParamInt(device, QStringLiteral("ExposureTime"), exposure, minimum, maximum, step);
    table->item(0, 2)->setText(QString::number(exposure));
}

void AutoTuneResultWidget::onConfirmButtonClicked()
{
    finish(QStringLiteral("OCRAutotuneConfirm"));
}

void AutoTuneResultWidget::onCancelButtonClicked()
{
    finish(QStringLiteral("OCRAutotuneCancel"));
}

// The single way out for save, cancel and the title bar's close, so the command is always sent
// before the dialog closes.
void AutoTuneResultWidget::finish(const QString& command)
{
    // The result code is not looked at: the dialog closes either way.
    manager()->executeCMD(device, command);
    close();
}
