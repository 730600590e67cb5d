// The device page's parameter groups (the combo boxes of three pages kept on one group, the change and its wait,
// the polling dialog), the trigger-mode buttons, the OCR compare inputs and the project save.
#include "devicepage/DeviceWidget.h"

#include "devicepage/DeviceWidgetSupport.h"
#include "devicepage/GroupNames.h"

#include "algorithm/AlgorithmCfgWidget.h"
#include "algorithm/OcrCfgWidget.h"
#include "config/AcquisitionCfgWidget.h"
#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devices/RunTaskWithTip.h"
#include "imageview/Image2DWnd.h"
#include "outside/LxParamPollingInterface.h"
#include "projects/ProjectManagerWidget.h"
#include "ui_DeviceWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QPointer>

#include <chrono>
#include <thread>

using devicepage::isForDevice;
using devicepage::manager;
using LxViewer::IDeviceManager;
using LxViewer::Singleton;

// One limit for all device pages. waitForGroupChange() copies it at its start, so a new value
// counts from the next wait on.
std::chrono::milliseconds DeviceWidget::groupChangeTimeout{30000};

// Brings the combo boxes in line with the reader's current group. They are rebuilt, and the
// parameter pages reread, only if the list or the current group differs from what is shown and no
// change is under way.
void DeviceWidget::refreshGroupComboBoxes()
{
    if (groupComboBoxes.isEmpty())
        return;
    QString current;
    QList<QString> entries;
    if (manager()->getParamEnum(device, QStringLiteral("CurrentParamGroup"), current, entries) != 0)
        return;
    // The first box can speak for the rest because all of them are filled together in the loop
    // below.
    QComboBox* first = groupComboBoxes.first();
    const int oldIndex = first->currentIndex();
    // A current group that is not among the entries gives -1, which leaves the boxes with nothing
    // selected.
    const int newIndex = entries.indexOf(current);
    const QStringList oldList = first->property("valueList").toStringList();
    if (oldList == QStringList(entries) && newIndex == oldIndex)
        return;
    int status = 0, minimum = 0, maximum = 0, step = 0;
    // Starts at 0, so a read that leaves it untouched counts as no change under way.
    status = 0;
    manager()->getParamInt(device, QStringLiteral("ParamGroupChangeStatus"), status, minimum, maximum, step);
    // The boxes are left untouched during a change, so the difference is still there at the next
    // call, which then catches up.
    if (status != 0)
        return;
    for (QComboBox* combo : groupComboBoxes) {
        // The items show display names, while valueList keeps the reader's own names.
        // onGroupIndexChanged() looks the name up by index, so both must stay in the same order.
        combo->setProperty("valueList", QStringList(entries));
        // Without the blocker, clearing and refilling would emit index changes, as if the user had
        // chosen another group.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const QString& entry : entries)
            combo->addItem(groupDisplayName(entry));
        combo->setCurrentIndex(newIndex);
    }
    refreshConfigPages();
}

void DeviceWidget::refreshConfigPages()
{
    if (acquisitionPage)
        acquisitionPage->updateWidget();
    if (algorithmPage)
        algorithmPage->updateWidget();
}

// Polls the reader on a worker until ParamGroupChangeStatus is 0. A failed read also ends the wait
// and returns 0, so a lost reader does not use up the whole limit. Returns -1 after a timeout,
// which has by then been logged and shown.
int DeviceWidget::waitForGroupChange()
{
    Device* reader = device;
    const auto limit = groupChangeTimeout;
    const int result = runTaskWithTip(
        window(),
        [reader, limit] {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            for (;;) {
                int status = 0, minimum = 0, maximum = 0, step = 0;
                if (manager()->getParamInt(reader, QStringLiteral("ParamGroupChangeStatus"), status, minimum, maximum,
                                           step) != 0 ||
                    status == 0)
                    return 0;
                // Checked after the read, so the status is asked at least once even with a limit
                // of 0. With 30000 ms and a pause of 100 ms there are at most about 300 reads.
                if (std::chrono::steady_clock::now() >= deadline)
                    return -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        },
        tr("Loading..."));
    if (result != 0) {
        // A reader that never finishes its change must not hold the window forever.
        Singleton<LxViewer::ILogger>::getInstance()->error(
            device, tr("The parameter group change did not finish within %1 s").arg(limit.count() / 1000), true);
        showTip(QStringLiteral(":/resources/icons/status/error.png"), tr("Parameter group change timed out!"));
    }
    return result;
}

void DeviceWidget::onGroupIndexChanged(int index)
{
    // The changed box is known only through sender(), so a direct call does nothing. This return
    // comes before the timer is stopped, which would otherwise stay off.
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    // Keeps the timer from firing in the middle of the write and the wait.
    statusTimer.stop();
    const QStringList values = combo->property("valueList").toStringList();
    const int current = combo->currentIndex();
    // Covers an empty selection, index -1, as well as a box whose valueList was never set.
    if (current >= 0 && current < values.size())
        manager()->setParamEnum(device, QStringLiteral("CurrentParamGroup"), values[current]);
    waitForGroupChange();
    // The pages are read again only after the wait, when the reader has had time to switch to the
    // new group's values.
    refreshConfigPages();
    for (QComboBox* other : groupComboBoxes) {
        // The other boxes follow silently; with their signals on, each would start a group change
        // of its own.
        const QSignalBlocker blocker(other);
        other->setCurrentIndex(index);
    }
    // A page that was hidden or parked during the wait must not start the timer again.
    if (isVisible() && !m_parked)
        statusTimer.start();
}

void DeviceWidget::onPollingButtonClicked()
{
    auto* dialog = new LxParamPollingInterface(this);
    dialog->setIDevice(device);
    dialog->exec();
    dialog->deleteLater();
    QString current;
    QList<QString> entries;
    // The group the reader reports after the dialog is written back unchanged, followed by the
    // same wait and page refresh as a change by combo box.
    if (manager()->getParamEnum(device, QStringLiteral("CurrentParamGroup"), current, entries) == 0)
        manager()->setParamEnum(device, QStringLiteral("CurrentParamGroup"), current);
    waitForGroupChange();
    refreshConfigPages();
}

void DeviceWidget::onTriggerModeButtonClicked()
{
    // The visible button shows the present state, so a click on btnTriggerOff asks for "On" and a
    // click on btnTriggerOn for "Off".
    const QString mode = sender() == ui->imageWnd->btnTriggerOff ? QStringLiteral("On") : QStringLiteral("Off");
    if (manager()->setParamEnum(device, QStringLiteral("TriggerMode"), mode) != 0)
        return;
    // The buttons are not switched here. The event does that through onParamChangedEventTrigger(),
    // and after a refused write none is posted, so the old state stays visible.
    Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("DeviceParamChanged"),
        {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}, {QStringLiteral("TriggerMode"), mode}});
}

void DeviceWidget::onParamChangedEventTrigger(QMap<QString, QVariant> data)
{
    if (!isForDevice(data, device) || !data.contains(QStringLiteral("TriggerMode")))
        return;
    const bool on = data.value(QStringLiteral("TriggerMode")).toString() == QLatin1String("On");
    Image2DWnd* view = ui->imageWnd;
    view->btnTriggerOff->setProperty("IsVisible", !on);
    view->btnTriggerOff->setVisible(!on);
    view->btnTriggerOn->setVisible(on);
}

// Same result as the event handler above, but with the mode read from the reader, for cases where
// no event carries it. Any value other than "On" counts as off.
void DeviceWidget::updateTriggerModeButtons()
{
    QString mode;
    QList<QString> entries;
    manager()->getParamEnum(device, QStringLiteral("TriggerMode"), mode, entries);
    const bool on = mode == QLatin1String("On");
    Image2DWnd* view = ui->imageWnd;
    view->btnTriggerOff->setProperty("IsVisible", !on);
    view->btnTriggerOff->setVisible(!on);
    view->btnTriggerOn->setVisible(on);
}

// Loading a user set can change values without a separate change event, so the OCR parameters and
// the trigger mode are fetched anew.
void DeviceWidget::onUserSetLoadEventTrigger(QMap<QString, QVariant> data)
{
    if (!isForDevice(data, device))
        return;
    OcrCfgWidget::postOcrParamUpdate(device);
    updateTriggerModeButtons();
}

void DeviceWidget::onCharacterTextChanged()
{
    if (quickPage)
        manager()->setParamString(device, QStringLiteral("OCRCompareCharacters"),
                                  quickPage->ui->characterLineEdit->text());
}

void DeviceWidget::onScoreTextChanged()
{
    // Text that is not a whole number, an empty field included, converts to 0, and 0 is what gets
    // written.
    if (quickPage)
        manager()->setParamInt(device, QStringLiteral("OCRCompareScores"),
                               quickPage->ui->scoreLineEdit->text().toInt(nullptr, 10));
}

void DeviceWidget::showTip(const QString& pixmap, const QString& text, const QString& linkText, const QString& path)
{
    auto* tip = new LxViewer::LxOperationTipWidget(this);
    tip->setPixmap(QPixmap(pixmap));
    tip->setText(text);
    if (!linkText.isEmpty())
        tip->setLinkInfo(linkText, path);
    tip->show();
    // The tip may be gone before the 1500 ms are over; the guarded pointer is then null and the
    // timer does nothing. The page is the timer's context, so the callback does not run after the
    // page is destroyed.
    QPointer<LxViewer::LxOperationTipWidget> guard(tip);
    QTimer::singleShot(1500, this, [guard] {
        if (guard) {
            emit guard->closeTip();
            guard->deleteLater();
        }
    });
}

void DeviceWidget::onSaveProjectButtonClicked()
{
    if (!devicepage::askConfirmation(this, tr("Would you like to save the project to the reader immediately?"),
                                     LxViewer::LxMessageBox::Question))
        return;
    const long result = manager()->executeCMD(device, QStringLiteral("PMSave"));
    if (result == 0)
        showTip(QStringLiteral(":/resources/icons/status/right.png"), tr("Save project success!"));
    else
        showTip(QStringLiteral(":/resources/icons/status/error.png"), tr("Save project failed!"));
    // The project list is read again after a failed save too.
    if (projectPage)
        projectPage->refreshProjects();
}
