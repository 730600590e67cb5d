/*
 * Builds the trigger rows from the tables of TriggerFeatures.h and reacts to changes in three
 * kinds of them: mode, source and command format. A mode or source change picks the section title
 * to show, and each of the three posts a notice on the event bus for the other parts of the page.
 * Values are read back from the reader, not taken from the row that changed. Validators are handed
 * out after each re-read while the page is visible, because the right one depends on the reader's
 * current format.
 */
#include "TriggerConfigWdgImpl.h"

#include "BusEvents.h"
#include "TriggerFeatures.h"

#include <paramrows/ParamPageWidgetItem.h>
#include <paramrows/RowRules.h>

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDeviceManager.h>

#include <QEvent>

using namespace triggerpage;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Sections with a title count from 1, so section 1 has index 0 and section 6 has index 5, the last
// in m_titles. Section::None must be kept out before the call, as sectionTitle does.
int titleIndex(Section section)
{
    return int(section) - 1;
}

} // namespace

TriggerConfigWdgImpl::TriggerConfigWdgImpl(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), device(device), byteLengthValidator(kCommandBytes, nullptr),
      hexValidator(kCommandBytes, nullptr), ipValidator(kAddressBytes, nullptr)
{
    // The validators are members and children at once. That works because members are destroyed
    // before the QObject base deletes its children, and each leaves its parent's list as it goes.
    byteLengthValidator.setParent(this);
    hexValidator.setParent(this);
    ipValidator.setParent(this);

    // Creates a row and records it for lookup by feature name, but does not place it; addItem does
    // that below, in display order.
    const auto makeRow = [&](const RowDef& def) {
        auto* row = new ParamPageWidgetItem(device, QString::fromUtf8(def.label), QString::fromUtf8(def.feature), this);
        m_rows.append(row);
        return row;
    };
    QList<ParamPageWidgetItem*> general;
    for (const RowDef& def : kGeneralRows)
        general.append(makeRow(def));
    QList<ParamPageWidgetItem*> sectionRows;
    for (const RowDef& def : kSectionRows)
        sectionRows.append(makeRow(def));
    // The lookup searches m_rows, so it has to come after all rows are made.
    m_addressRow = row(QLatin1String(kTriggerAddressRow));

    for (ParamPageWidgetItem* item : general)
        addItem(item);
    for (const SectionDef& section : kSections) {
        auto* title = new LxViewer::LxMultiCheckTitleWidget(this);
        title->setCheckBoxVisible(false);
        title->setDeleteButtonVisible(false);
        m_titles[titleIndex(section.section)] = title;
        addItem(title);
        // A section owns a run of consecutive rows in kSectionRows: firstRow 4 with rowCount 3
        // would place rows 4, 5 and 6 under its title. Reordering that table means adjusting these
        // numbers.
        for (int i = 0; i < section.rowCount; ++i)
            addItem(sectionRows.at(section.firstRow + i));
    }
    retitle();
    for (LxViewer::LxMultiCheckTitleWidget* title : m_titles)
        title->hide();

    deviceParamChangedEvent = registerBusEvent(QStringLiteral("DeviceParamChanged"));
    triggerSourceEvent = registerBusEvent(QStringLiteral("triggerSource"));
    // Wired by position: the first two entries of kGeneralRows must stay the mode and the source,
    // in this order.
    connect(general.at(0), &ParamPageWidgetItem::valueChanged, this, &TriggerConfigWdgImpl::onTriggerModeChange);
    connect(general.at(1), &ParamPageWidgetItem::valueChanged, this, &TriggerConfigWdgImpl::onTriggerSourceChange);

    for (const SectionDef& section : kSections) {
        if (!section.commands)
            continue;
        CommandSource source;
        source.channel = section.channel;
        source.formatRow = row(QLatin1String(section.formatFeature));
        // Null entries in a section's command list are skipped.
        for (const char* command : section.commandFeatures)
            if (command)
                source.commandRows.append(row(QLatin1String(command)));
        source.formatEvent = registerBusEvent(formatEventName(section.channel));
        m_commandSources.append(source);
    }
    // Connected only after the list is complete, and by index: appending to the list can move its
    // elements, so a reference taken in the loop above could dangle.
    for (int i = 0; i < m_commandSources.size(); ++i)
        connect(m_commandSources.at(i).formatRow, &ParamPageWidgetItem::valueChanged, this,
                [this, i] { onFormatChange(m_commandSources.at(i)); });
}

// The events have no parent, so each one registered in the constructor is released here. The loop
// goes by reference so that the stored pointers are set to null, not copies of them.
TriggerConfigWdgImpl::~TriggerConfigWdgImpl()
{
    releaseBusEvent(deviceParamChangedEvent);
    releaseBusEvent(triggerSourceEvent);
    for (CommandSource& source : m_commandSources)
        releaseBusEvent(source.formatEvent);
}

LxViewer::LxMultiCheckTitleWidget* TriggerConfigWdgImpl::sectionTitle(Section section) const
{
    return section == Section::None ? nullptr : m_titles[titleIndex(section)];
}

// Null when no row has this feature name.
ParamPageWidgetItem* TriggerConfigWdgImpl::row(const QString& feature) const
{
    for (ParamPageWidgetItem* item : m_rows)
        if (item->featureName() == feature)
            return item;
    return nullptr;
}

QString TriggerConfigWdgImpl::readEnum(const QString& feature) const
{
    QString value;
    QList<QString> entries;
    devices()->getParamEnum(device, feature, value, entries);
    return value;
}

void TriggerConfigWdgImpl::refreshSections()
{
    // A title shown at once would lay out all that holds the page before the stop conditions follow the change.
    changeRows([this] {
        // All titles are hidden first, so at most one shows afterwards.
        for (LxViewer::LxMultiCheckTitleWidget* title : m_titles)
            title->hide();
        const QString mode = readEnum(QStringLiteral("InputTriggerMode"));
        if (mode == QLatin1String("None"))
            return; // no section whatever the source: it is not even asked
        // A mode and source without a section give Section::None, whose title is null, and then
        // nothing is shown.
        if (LxViewer::LxMultiCheckTitleWidget* title =
                sectionTitle(sectionFor(mode, readEnum(QStringLiteral("InputTriggerSource")))))
            title->show();
    });
}

void TriggerConfigWdgImpl::applyCommandValidator(const CommandSource& source)
{
    // The rows share the two member validators; only the choice between them depends on the
    // format.
    QValidator* validator = paramrows::commandValidatorFor(readEnum(triggerFormatFeature(source.channel)),
                                                           &hexValidator, &byteLengthValidator);
    for (ParamPageWidgetItem* command : source.commandRows)
        command->setValidator(validator);
}

void TriggerConfigWdgImpl::applyValidators()
{
    // A source's format is read only while its start command shows: the reader offers the rows of one source.
    for (const CommandSource& source : m_commandSources)
        if (source.commandRows.first()->isVisible())
            applyCommandValidator(source);
    m_addressRow->setValidator(&ipValidator);
}

void TriggerConfigWdgImpl::updateWidget()
{
    ParamPageWidget::updateWidget();
    // Each re-read may bring a source's command rows (a mode, a source or a format written): they take their
    // validators at once, not at the next show.
    if (isVisible())
        applyValidators();
}

// The signal goes out first, so the stop block has followed the mode before other listeners hear
// the notice and before the section titles change.
void TriggerConfigWdgImpl::onTriggerModeChange()
{
    const QString mode = readEnum(QStringLiteral("InputTriggerMode"));
    emit triggerModeHoldRefresh(isHoldMode(mode));
    post(deviceParamChangedEvent->getEventName(), modeChangePayload(device, mode));
    refreshSections();
}

void TriggerConfigWdgImpl::onTriggerSourceChange()
{
    refreshSections();
    post(triggerSourceEvent->getEventName(), devicePayload(device));
}

// The format row's write has re-read the page, which gave the commands their validators; the stop conditions follow
// the format from the notice.
void TriggerConfigWdgImpl::onFormatChange(const CommandSource& source)
{
    // This widget's own format event stays silent during the post, while other events of that name
    // receive it.
    postPastOwn(source.formatEvent, devicePayload(device));
}

void TriggerConfigWdgImpl::retitle()
{
    for (const SectionDef& section : kSections)
        m_titles[titleIndex(section.section)]->setText(tr(section.title));
}

// The sections are chosen on each show, as mode or source may have changed while the page was
// hidden.
void TriggerConfigWdgImpl::showEvent(QShowEvent* event)
{
    ParamPageWidget::showEvent(event);
    refreshSections();
}

void TriggerConfigWdgImpl::changeEvent(QEvent* event)
{
    // Titles are set here and rows translate their own labels, so a language change needs both
    // calls.
    if (event->type() == QEvent::LanguageChange) {
        retitle();
        retranslate();
    }
    ParamPageWidget::changeEvent(event);
}
