/*
 * Shows a focus position row and an auto-focus row whose checkable button starts and stops the
 * run. A click writes the status through the parameter manager, and the manager's update signal
 * brings the resulting status back to set the button and the position row. A refresh timer, driven
 * by the show and hide events, re-reads the position while the block is visible.
 */
#include "config/FocusCfgWidget.h"

#include "config/ConfigRules.h"
#include "config/ConfigStyles.h"

#include <lxviewercore/IParameterManager.h>
#include <paramrows/ParamPageWidgetItem.h>

#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString kFocusStatus = QStringLiteral("FocusStatus");

LxViewer::IParameterManager* parameters()
{
    return LxViewer::Singleton<LxViewer::IParameterManager>::getInstance();
}

} // namespace

FocusCfgWidget::FocusCfgWidget(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), executeButton(new QPushButton(tr("Execute"), this)), focusItem(nullptr),
      refreshTimer(device, [this] { refreshStep(); })
{
    executeButton->setCheckable(true);
    executeButton->setFixedHeight(30);
    executeButton->setStyleSheet(configStyleSheet("FocusExecuteButton"));

    // Takes the starting state from the reader, since the update signal is connected only further
    // down. Any status other than these two leaves the button enabled with "Execute".
    const QString status = parameters()->getParameterValue(device, kFocusStatus).toString();
    if (status == QLatin1String("Run")) {
        executeButton->setText(tr("Stop"));
        executeButton->setChecked(true);
    } else if (status == QLatin1String("Disable")) {
        executeButton->setEnabled(false);
    }

    // The caption is handed over as source text, marked for translation in the row class's
    // context.
    focusItem =
        new ParamPageWidgetItem(device, QStringLiteral(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Focus Position")),
                                QStringLiteral("Focus"), this);
    auto* autoFocusRow = new ParamPageWidgetItem(QStringLiteral(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Auto Focus")),
                                                 executeButton, this);
    addItem(focusItem);
    addItem(autoFocusRow);

    connect(parameters(), &LxViewer::IParameterManager::parameterUpdate, this, &FocusCfgWidget::onParameterUpdate);
    // Uses clicked, which setChecked() does not emit, so showing a status in onParameterUpdate()
    // never writes it back to the reader.
    connect(executeButton, &QPushButton::clicked, this, &FocusCfgWidget::onExecuteClicked);
}

FocusCfgWidget::~FocusCfgWidget() = default;

void FocusCfgWidget::onExecuteClicked()
{
    // Qt has toggled the button already; the manager answers synchronously, through the device page and through
    // this block's own onParameterUpdate.
    const bool run = executeButton->isChecked();
    // The requested state is saved before this call because the update it triggers may already
    // change the button.
    parameters()->setParamterValue(device(), kFocusStatus, run ? QStringLiteral("Run") : QStringLiteral("Stop"), true);
    // Asks the button again and does not reuse the saved state: if the answer to "Run" was another
    // status, the button is unchecked by now and the position row must stay usable.
    focusItem->setEnabled(!executeButton->isChecked());
}

// The manager is shared, so updates for other readers and other parameters are dropped first.
// "Run" then gives a checked "Stop" button and a disabled position row; "Disable" gives a disabled
// "Execute" button and an enabled row.
void FocusCfgWidget::onParameterUpdate(IDevice device, QString name, QVariant value)
{
    if (device != this->device() || name != kFocusStatus)
        return;
    const ConfigRules::FocusButtonState state = ConfigRules::focusButtonState(value.toString());
    executeButton->setChecked(state.running);
    // Zero means the status says nothing about availability, so the button keeps the enabled state
    // it had.
    if (state.enabledChange != 0)
        executeButton->setEnabled(state.enabledChange > 0);
    setButtonText();
    focusItem->setEnabled(!executeButton->isChecked());
}

void FocusCfgWidget::retranslate()
{
    // The base class handles the rows; the button's caption belongs to this class and is set
    // separately.
    ParamPageWidget::retranslate();
    setButtonText();
}

// Derives the text from the checked state, so that state must be up to date before the call.
void FocusCfgWidget::setButtonText()
{
    executeButton->setText(executeButton->isChecked() ? tr("Stop") : tr("Execute"));
}

void FocusCfgWidget::refreshStep()
{
    // Reads only while the block is really on screen, and leaves a row that is not idle alone.
    if (isVisible())
        focusItem->updateItemIfIdle();
}

void FocusCfgWidget::showEvent(QShowEvent* event)
{
    // The timer starts only from here, so no refresh step can run before the constructor has
    // created the position row.
    refreshTimer.blockShown();
    ParamPageWidget::showEvent(event);
}

void FocusCfgWidget::hideEvent(QHideEvent* event)
{
    refreshTimer.blockHidden();
    ParamPageWidget::hideEvent(event);
}
