/*
 * Manages a fixed set of preprocessing slots whose rows are all built up front and then shown or
 * hidden by each slot's enable feature. Adding and removing write that feature and then go through
 * updateWidget(), which reads every slot again, renumbers the titles and counts the groups in use.
 * Retranslation works from the states cached by the last read or accepted write and does not ask
 * the reader for them.
 */
#include "config/PreProcessWidget.h"

#include "config/ConfigRules.h"

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <paramrows/ParamPageWidgetItem.h>

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The algorithms the reader offers, as the rows translate them.
[[maybe_unused]] const char* const kAlgorithms[] = {
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Dilate"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Erode"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Open"),   QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Close"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Median"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Sharpen"),
};

} // namespace

PreProcessGroup::PreProcessGroup(LxViewer::LxMultiCheckTitleWidget* title, ParamPageWidgetItem* typeItem,
                                 ParamPageWidgetItem* param1Item, ParamPageWidgetItem* param2Item, Device* device,
                                 const QString& enableFeature)
    : m_title(title), m_typeItem(typeItem), m_param1Item(param1Item), m_param2Item(param2Item),
      m_enableFeature(enableFeature), m_device(device)
{
}

void PreProcessGroup::setShown(bool shown)
{
    m_title->setVisible(shown);
    for (ParamPageWidgetItem* item : items())
        item->setVisible(shown);
}

void PreProcessGroup::refresh()
{
    bool on = false;
    devices()->getParamBool(m_device, m_enableFeature, on);
    setShown(on);
    m_enabled = on;
}

void PreProcessGroup::setEnabled(bool on)
{
    if (devices()->setParamBool(m_device, m_enableFeature, on) != 0)
        return;
    setShown(on);
    // PreProcessWidget::retranslate() passes over disabled slots, so the language may have changed
    // while these rows were hidden; their texts are set again as they come into view.
    if (on)
        for (ParamPageWidgetItem* item : items())
            item->retranslate();
    m_enabled = on;
}

void PreProcessGroup::setTitle(const QString& text)
{
    m_title->setText(text);
}

PreProcessWidget::PreProcessWidget(Device* device, QWidget* parent) : ParamPageWidget(device, parent)
{
    // Slots are numbered from 1 to 5, and the number goes with each pattern to form the slot's
    // feature names.
    for (int slot = 1; slot <= m_maximum; ++slot) {
        auto* title = new LxViewer::LxMultiCheckTitleWidget(this);
        title->setCheckBoxVisible(false);
        title->setDeleteButtonVisible(true);
        auto row = [&](const char* label, const char* pattern) {
            return new ParamPageWidgetItem(device, QLatin1String(label), ConfigRules::preProcessFeature(pattern, slot),
                                           this);
        };
        ParamPageWidgetItem* typeItem =
            row(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Algorithm"), "PreProcess_0%1_Type");
        ParamPageWidgetItem* param1Item =
            row(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Kernel Size"), "PreProcess_0%1_Param1");
        ParamPageWidgetItem* param2Item =
            row(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Iteration Count"), "PreProcess_0%1_Param2");
        addItem(title);
        addItem(typeItem);
        addItem(param1Item);
        addItem(param2Item);
        auto* group = new PreProcessGroup(title, typeItem, param1Item, param2Item, device,
                                          ConfigRules::preProcessFeature("PreProcess_0%1_Enable", slot));
        m_groups.append(group);
        // The captured pointer stays valid while the block lives, because groups are deleted only
        // in the destructor.
        connect(title, &LxViewer::LxMultiCheckTitleWidget::deleteButtonClicked, this,
                [this, group] { removeGroup(group); });
    }
    // The rows of all slots exist by now; this first read hides those of the slots that are off.
    updateWidget();
}

PreProcessWidget::~PreProcessWidget()
{
    // The groups are not QObjects, so no parent deletes them. Their titles and rows were created
    // with this block as parent and are not deleted by the group.
    qDeleteAll(m_groups);
}

bool PreProcessWidget::isFull() const
{
    return m_shownCount >= m_maximum;
}

QString PreProcessWidget::titleText(int number) const
{
    return tr("PreProcess") + QString::number(number);
}

void PreProcessWidget::updateWidget()
{
    QVector<bool> enabled;
    for (PreProcessGroup* group : m_groups) {
        group->refresh();
        enabled.append(group->isEnabled());
    }
    // Gives each enabled slot its position among the enabled ones and 0 to the others. With slots
    // 2 and 4 on, the numbers are 0, 1, 0, 2, 0, so slot 4 is titled "PreProcess2" and
    // m_shownCount becomes 2.
    const QVector<int> numbers = ConfigRules::preProcessNumbers(enabled);
    int shown = 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        if (numbers[i] == 0)
            continue;
        // Numbers rise from slot to slot, so the last one that is not 0 is also the count of shown
        // groups.
        shown = numbers[i];
        m_groups[i]->setTitle(titleText(numbers[i]));
        for (ParamPageWidgetItem* item : m_groups[i]->items())
            item->updateItem();
    }
    m_shownCount = shown;
}

void PreProcessWidget::retranslate()
{
    QVector<bool> enabled;
    // Uses the cached states on purpose of numbering only: the titles keep the numbers they got
    // from the last update.
    for (PreProcessGroup* group : m_groups)
        enabled.append(group->isEnabled());
    const QVector<int> numbers = ConfigRules::preProcessNumbers(enabled);
    for (int i = 0; i < m_groups.size(); ++i) {
        if (numbers[i] == 0)
            continue;
        m_groups[i]->setTitle(titleText(numbers[i]));
        for (ParamPageWidgetItem* item : m_groups[i]->items())
            item->retranslate();
    }
}

void PreProcessWidget::addPreProcessGroup()
{
    for (PreProcessGroup* group : m_groups) {
        // Each slot is read again before it is judged free, so one that was enabled elsewhere in
        // the meantime is not taken.
        group->refresh();
        if (group->isEnabled())
            continue;
        group->setEnabled(true);
        // One call tries one slot: the search ends here even when the reader refused the write. If
        // every slot is in use, nothing is written and only the update below runs.
        break;
    }
    updateWidget();
}

void PreProcessWidget::removeGroup(PreProcessGroup* group)
{
    group->setEnabled(false);
    // The update comes before the signal so that a listener asking isFull() gets the new count.
    updateWidget();
    emit onDeleteButtonClicked();
}
