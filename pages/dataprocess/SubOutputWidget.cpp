/*
 * Carries the output settings both ways between the reader and the controls. setIDevice reads the
 * features and fills the rows; each slot sends one user change back at once. The completion mode
 * has its own refresh, shared by setIDevice, the bus events and a language change, because its
 * list comes from the reader. Controls filled here have their signals blocked, since their slots
 * would otherwise write the loaded value back. Only the two one-by-one slots check whether the
 * reader took the value and return to the held one when it did not.
 */
#include "SubOutputWidget.h"
#include "ui_SubOutputWidget.h"

#include "BlockControls.h"
#include "BlockRules.h"
#include "FeatureIo.h"
#include "LxLabel.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

#include <QSignalBlocker>

#include <algorithm>

namespace {

const QString kSortRule = QStringLiteral("EditSortRule");
// The integer serves the check for a mode no longer allowed; the list and the user's choice go
// through the enum feature kCompletionMode.
const QString kCompletionIntMode = QStringLiteral("EditUnreadCompletionIntMode");
// This block only reads these two decode-count switches, to judge whether the completion mode may
// stay.
const QString kDecodeCountStop = QStringLiteral("EnableDecodeCountStopConfig");
const QString kFixedDecodeCount = QStringLiteral("EnableFixedDecodeCount");
const QString kCompletionMode = QStringLiteral("EditUnreadCompletionMode");
const QString kCompletionContent = QStringLiteral("EditUnreadCompletionContent");
const QString kInstantOutput = QStringLiteral("EditInstantOutputEnable");
const QString kOneByOne = QStringLiteral("EditOnebyoneSendEnable");
const QString kPeriod = QStringLiteral("EditOnebyoneSendPeriod");
// Dynamic property of the completion box that holds the reader's untranslated entries, in the
// order of the shown ones.
const char* const kValueList = "valueList";
constexpr int kCaptionWidth = 160;
constexpr int kElideGap = 6; // LxLabel elides 5 pixels short of its width; one more for rounding

// The reader's own entry names of the completion mode that the language files know.
const char* const kCompletionEntries[] = {
    QT_TRANSLATE_NOOP("SubOutputWidget", "Unread completion"),
    QT_TRANSLATE_NOOP("SubOutputWidget", "ROI unread completion"),
    QT_TRANSLATE_NOOP("SubOutputWidget", "DecodeCount completion"),
    QT_TRANSLATE_NOOP("SubOutputWidget", "DecodeCount NG completion"),
};

} // namespace

// Nothing is read from the reader here; the controls get their values with the first setIDevice.
// The connections come after setupUi, so values the form sets do not reach the slots while
// m_device is still null.
SubOutputWidget::SubOutputWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SubOutputWidget>())
{
    // The array only lets the translation tools find the texts; the lookup itself runs through
    // tr() in refreshCompletionMode.
    Q_UNUSED(kCompletionEntries)
    ui->setupUi(this);
    ui->periodSpinBox->setSliderVisible(false);
    setCaptions();
    connect(ui->sortRuleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SubOutputWidget::SortRuleIndexChangedSlot);
    connect(ui->completionModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SubOutputWidget::CompletedModeIndexChangedSlot);
    // textEdited fires for the user's typing only, not for setText, so loading the text causes no
    // write.
    connect(ui->completionContentLineEdit, &QLineEdit::textEdited, this,
            &SubOutputWidget::UnreadCompletionTextChangedSlot);
    connect(ui->instantOutputSwitch, &LxViewer::LxToggleSwitch::toggled, this,
            &SubOutputWidget::InstantOutputEnableSlot);
    connect(ui->oneByOneSwitch, &LxViewer::LxToggleSwitch::toggled, this, &SubOutputWidget::OneByOneOutputEnableSlot);
    connect(ui->periodSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SubOutputWidget::OneByOneOutputPeriodSlot);

    LxViewer::CoreEventBus* bus = LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
    // One event object per name, all leading to freshSlot. The widget owns them and keeps them in
    // m_events for the destructor.
    for (const char* name : {"TriggerStopConditionEvent", "TriggerStopDecodeCountEnable", "DeviceParamChanged"}) {
        auto* event = new LxViewer::CoreEvent(QLatin1String(name), nullptr);
        bus->registerEvent(event);
        connect(event, &LxViewer::CoreEvent::triggered, this, &SubOutputWidget::freshSlot);
        m_events << event;
    }
}

SubOutputWidget::~SubOutputWidget()
{
    LxViewer::CoreEventBus* bus = LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event : m_events) {
        // Each event leaves the bus before it is deleted, so that the bus is not left with a
        // pointer to a dead object.
        event->disconnect(this);
        bus->unRegisterEvent(event);
        delete event;
    }
}

void SubOutputWidget::setCaptions()
{
    ui->sortRuleLabel->setFullText(tr("Sort rule"));
    ui->completionModeLabel->setFullText(tr("Unread completion mode"));
    ui->completionContentLabel->setFullText(tr("Unread completion content"));
    // The content row's caption is at least as wide as the others and as wide as its text needs: its line edit
    // stretches and gives up the room (the label elides 5 pixels short of its width).
    LxLabel* content = ui->completionContentLabel;
    // The style's font must be in place before the text is measured, or the width would be that of
    // another font.
    content->ensurePolished();
    // A text of 150 pixels needs 156 and gets the usual 160; one of 200 gets 206.
    content->setFixedWidth(
        std::max(kCaptionWidth, content->fontMetrics().horizontalAdvance(content->fullText()) + kElideGap));
    ui->instantOutputLabel->setFullText(tr("Instant output enable"));
    ui->oneByOneLabel->setFullText(tr("One by one enable"));
    ui->periodLabel->setFullText(tr("One by one Period"));
}

void SubOutputWidget::setIDevice(Device* device)
{
    if (device != m_device)
        m_device = device;
    using namespace BlockControls;
    LxViewer::IDeviceManager* manager = FeatureIo::manager();

    int rule = 0, min = 0, max = 0, inc = 0;
    // The box index is the reader's number for the rule. After a failed read, or a number with no
    // entry (3 in a list of three), the box keeps what it showed.
    if (manager->getParamInt(m_device, kSortRule, rule, min, max, inc) == 0 && rule >= 0 &&
        rule < ui->sortRuleComboBox->count()) {
        const QSignalBlocker blocker(ui->sortRuleComboBox);
        ui->sortRuleComboBox->setCurrentIndex(rule);
    }
    applyAccess(m_device, kSortRule, ui->sortRuleRow, ui->sortRuleComboBox);

    refreshCompletionMode();

    loadLineEdit(m_device, kCompletionContent, ui->completionContentLineEdit);
    applyAccess(m_device, kCompletionContent, ui->completionContentRow, ui->completionContentLineEdit);

    loadSwitch(m_device, kInstantOutput, ui->instantOutputSwitch);
    applyAccess(m_device, kInstantOutput, ui->instantOutputRow, ui->instantOutputSwitch);

    const bool oneByOne = loadSwitch(m_device, kOneByOne, ui->oneByOneSwitch);
    setShown(ui->periodRow, oneByOne);
    applyAccess(m_device, kOneByOne, ui->oneByOneRow, ui->oneByOneSwitch);

    // The period takes the reader's range only when the reader reports one.
    int period = 100, lowest = 0, highest = 0;
    const long result = manager->getParamInt(m_device, kPeriod, period, lowest, highest, inc);
    {
        // setRange can change the value as well as setValue, and both would send it to the reader
        // through the slot.
        const QSignalBlocker blocker(ui->periodSpinBox);
        if (result == 0 && highest > 0 && lowest <= highest)
            ui->periodSpinBox->setRange(lowest, highest);
        // The range goes first because a spin box clamps its value: with an old upper end of 1000,
        // a period of 3000 would turn into 1000. After a failed read the box shows 100.
        ui->periodSpinBox->setValue(result == 0 ? period : 100);
    }
    // Skipped while the switch is off, so the period row stays as hidden above.
    if (oneByOne)
        applyAccess(m_device, kPeriod, ui->periodRow, ui->periodSpinBox);
}

void SubOutputWidget::refreshCompletionMode()
{
    LxViewer::IDeviceManager* manager = FeatureIo::manager();
    int mode = 0, min = 0, max = 0, inc = 0;
    // Modes 0 and 1 need no check. From 2 on, both switches must be read successfully before the
    // mode may be reset; a failed read leaves it alone.
    if (manager->getParamInt(m_device, kCompletionIntMode, mode, min, max, inc) == 0 && mode >= 2) {
        bool stop = false, fixed = false;
        const bool read = manager->getParamBool(m_device, kDecodeCountStop, stop) == 0 &&
                          manager->getParamBool(m_device, kFixedDecodeCount, fixed) == 0;
        if (read && BlockRules::completionModeNeedsReset(mode, stop, fixed))
            FeatureIo::writeInt(m_device, kCompletionIntMode, 0);
    }

    QString current;
    QList<QString> entries;
    // Read after a possible reset, so the entry shown is the one the reader holds now. A failed
    // read empties the list.
    if (manager->getParamEnum(m_device, kCompletionMode, current, entries) != 0)
        entries.clear();
    ui->completionModeComboBox->setProperty(kValueList, QStringList(entries));
    QStringList shown;
    // tr() returns its argument when the language has no translation, so an entry unknown to the
    // language files appears under the reader's name.
    for (const QString& entry : entries)
        shown << tr(entry.toUtf8().constData());
    {
        const QSignalBlocker blocker(ui->completionModeComboBox);
        // The list is mostly the one shown already (every grab start and stop reloads it): refilled only when not.
        BlockControls::fillComboBox(ui->completionModeComboBox, shown);
        // An entry the list lacks shows the first, as a list filled afresh does.
        const int index = ui->completionModeComboBox->findText(tr(current.toUtf8().constData()));
        // With four entries and a current one not among them, index 0 is selected; with no
        // entries, -1. The reader is not told of either.
        ui->completionModeComboBox->setCurrentIndex(index >= 0 ? index : (shown.isEmpty() ? -1 : 0));
    }
    BlockControls::applyAccess(m_device, kCompletionMode, ui->completionModeRow, ui->completionModeComboBox);
}

void SubOutputWidget::SortRuleIndexChangedSlot(int iValue)
{
    FeatureIo::writeInt(m_device, kSortRule, iValue);
}

void SubOutputWidget::CompletedModeIndexChangedSlot(int iValue)
{
    // The reader's untranslated name at that place; nothing before the reader's list is known.
    const QStringList names = ui->completionModeComboBox->property(kValueList).toStringList();
    // The index is -1 when nothing is selected. With four names, 0 to 3 are written and anything
    // else is dropped.
    if (iValue >= 0 && iValue < names.size())
        FeatureIo::writeEnum(m_device, kCompletionMode, names.at(iValue));
}

void SubOutputWidget::UnreadCompletionTextChangedSlot(const QString& otherText)
{
    FeatureIo::writeString(m_device, kCompletionContent, otherText);
}

void SubOutputWidget::InstantOutputEnableSlot(bool bValue)
{
    FeatureIo::writeBool(m_device, kInstantOutput, bValue);
}

void SubOutputWidget::OneByOneOutputEnableSlot(bool bValue)
{
    // The period row follows only once the reader has accepted the switch.
    if (FeatureIo::writeBool(m_device, kOneByOne, bValue) == 0) {
        ui->periodRow->setVisible(bValue);
        return;
    }
    // Refused: the switch shows what the reader holds; the period row stays as it was.
    bool held = false;
    FeatureIo::manager()->getParamBool(m_device, kOneByOne, held);
    // Without the blocker, setting the switch back would call this slot again and write once more.
    const QSignalBlocker blocker(ui->oneByOneSwitch);
    ui->oneByOneSwitch->setIsToggled(held);
}

void SubOutputWidget::OneByOneOutputPeriodSlot(int iValue)
{
    if (FeatureIo::writeInt(m_device, kPeriod, iValue) == 0)
        return;
    int held = 0, min = 0, max = 0, inc = 0;
    // If the held period cannot be read either, the box keeps the user's number. Otherwise a
    // refused 5000 gives way to, say, the held 100.
    if (FeatureIo::manager()->getParamInt(m_device, kPeriod, held, min, max, inc) != 0)
        return;
    const QSignalBlocker blocker(ui->periodSpinBox);
    ui->periodSpinBox->setValue(held);
}

void SubOutputWidget::languageChangeSlot()
{
    // Retranslating may disturb the selection, so the index is saved and put back with signals
    // blocked.
    const int rule = ui->sortRuleComboBox->currentIndex();
    {
        const QSignalBlocker sortBlocker(ui->sortRuleComboBox);
        const QSignalBlocker modeBlocker(ui->completionModeComboBox);
        ui->retranslateUi(this);
        ui->sortRuleComboBox->setCurrentIndex(rule);
    }
    // Captions are set in code and follow retranslateUi, which also fits the content caption's
    // width to the new text. The completion entries are translated afresh from the reader's list.
    setCaptions();
    refreshCompletionMode();
}

void SubOutputWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    Q_UNUSED(status)
    setIDevice(device);
}

void SubOutputWidget::freshSlot(QMap<QString, QVariant> data)
{
    // Events of other readers are ignored. Only the completion row is refreshed, so text being
    // typed in the content row is not overwritten.
    if (data.value(QStringLiteral("IDevice")).value<IDevice>() == m_device)
        refreshCompletionMode();
}
