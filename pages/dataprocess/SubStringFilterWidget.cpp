/*
 * Shows the reader's string filter and writes each change back. The rule number ties the parts
 * together: it is the index in the rule box, the value in the reader and the choice of the visible
 * panel. setIDevice first fits the rule list to the scenario, then selects the rule, then loads
 * the parameters of all panels. A range control stands for two features, so loadRange and
 * writeRange handle each pair and take care of the order. The expression dialog belongs to the
 * page and is only opened from here.
 */
#include "SubStringFilterWidget.h"
#include "ui_SubStringFilterWidget.h"

#include "BlockControls.h"
#include "DataProcessStyle.h"
#include "DialogPlacement.h"
#include "FeatureIo.h"
#include "RegularExpressInterface.h"

#include <lxviewercore/IDeviceManager.h>

#include <QSignalBlocker>

namespace {

const QString kRule = QStringLiteral("FilterRule");
const QString kFormat = QStringLiteral("FilterFormat");
const QString kOnlyNumber = QStringLiteral("FilterStringOnlyNumber");
const QString kOnlyLetter = QStringLiteral("FilterStringOnlyLetter");
// Each minimum and maximum is a feature of its own, though one control shows both.
const QString kMinLength = QStringLiteral("FilterStringMiniLenth");
const QString kMaxLength = QStringLiteral("FilterStringMaxiLenth");
const QString kMinValue = QStringLiteral("FilterStringMiniValue");
const QString kMaxValue = QStringLiteral("FilterStringMaxiValue");
const QString kCaseSensitive = QStringLiteral("FilterStringCaseSensitive");
const QString kStartWith = QStringLiteral("FilterStringStartWithContent");
const QString kEndWith = QStringLiteral("FilterStringEndWithContent");
const QString kContain = QStringLiteral("FilterStringContainWithContent");
const QString kNotContain = QStringLiteral("FilterStringNotContainWithContent");

constexpr int kSimpleRule = 2; // "Simple filter", the semiconductor scenario's rule
constexpr int kRangeLeastWidth = 150;

} // namespace

SubStringFilterWidget::SubStringFilterWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::SubStringFilterWidget>())
{
    ui->setupUi(this);
    setCaptions();
    DataProcessStyle::applyActionButtons(this);
    for (LxViewer::LxRangeSpinBox* range : {ui->lengthRangeSpinBox, ui->valueRangeSpinBox}) {
        // Equal ends allow a single value, such as a length of exactly 8.
        range->setAllowEqualValues(true);
        // A reader without a bound reports the whole int range, whose ten digits would make the pair wider than the
        // page; the boxes share the row instead and show the values a filter uses.
        range->setMinimumWidth(kRangeLeastWidth);
    }
    // The text fields use textEdited, which setText does not fire, so loading them writes nothing.
    connect(ui->filterFormatLineEdit, &QLineEdit::textEdited, this, &SubStringFilterWidget::FilterRuleTextChangedSlot);
    connect(ui->ruleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SubStringFilterWidget::IndexChangedSlot);
    connect(ui->onlyNumberCheckBox, &QCheckBox::stateChanged, this, &SubStringFilterWidget::onlyNumberSlot);
    connect(ui->onlyLetterCheckBox, &QCheckBox::stateChanged, this, &SubStringFilterWidget::onlyLetterSlot);
    // The ranges are written when editing ends, so a half-typed number, such as the 1 of 12, does
    // not reach the reader.
    connect(ui->lengthRangeSpinBox, &LxViewer::LxRangeSpinBox::editingFinished, this,
            &SubStringFilterWidget::strLengthEditingFinishedSlot);
    connect(ui->valueRangeSpinBox, &LxViewer::LxRangeSpinBox::editingFinished, this,
            &SubStringFilterWidget::strValueEditingFinishedSlot);
    connect(ui->startWithLineEdit, &QLineEdit::textEdited, this,
            &SubStringFilterWidget::FilterRuleStartTextChangedSlot);
    connect(ui->endWithLineEdit, &QLineEdit::textEdited, this, &SubStringFilterWidget::FilterRuleEndTextChangedSlot);
    connect(ui->containLineEdit, &QLineEdit::textEdited, this,
            &SubStringFilterWidget::FilterRuleContainTextChangedSlot);
    connect(ui->notContainLineEdit, &QLineEdit::textEdited, this,
            &SubStringFilterWidget::FilterRuleNotContainTextChangedSlot);
    connect(ui->caseSensitiveSwitch, &LxViewer::LxToggleSwitch::toggled, this,
            &SubStringFilterWidget::FilterRuleCaseSensitiveChangedSlot);
}

SubStringFilterWidget::~SubStringFilterWidget() = default;

void SubStringFilterWidget::setRegularExpressInterface(RegularExpressInterface* dialog)
{
    // May stay null; the button then does nothing.
    m_dialog = dialog;
}

void SubStringFilterWidget::setCaptions()
{
    ui->ruleLabel->setFullText(tr("Filter rule"));
    ui->quickFilterLabel->setFullText(tr("Quick filter"));
    ui->lengthLabel->setFullText(tr("Barcode length"));
    ui->valueLabel->setFullText(tr("Value range"));
    ui->startWithLabel->setFullText(tr("Start with the specified string"));
    ui->endWithLabel->setFullText(tr("End with the specified string"));
    ui->containLabel->setFullText(tr("Contains the specified string"));
    ui->notContainLabel->setFullText(tr("No contains the specified string"));
    ui->caseSensitiveLabel->setFullText(tr("Case sensitive"));
    ui->regexLabel->setFullText(tr("Format config"));
    ui->filterFormatLabel->setFullText(tr("Filter format"));
}

void SubStringFilterWidget::setIDevice(Device* device)
{
    if (device != m_device)
        m_device = device;
    using namespace BlockControls;

    // The simple rule exists in the semiconductor scenario only.
    const bool semiconductor = FeatureIo::isSemiconductor(m_device);
    {
        // Removing the selected entry moves the index, which would write another rule to the
        // reader. The counts make repeated calls harmless: three entries shrink to two, two grow
        // to three, and a list that already fits is left alone.
        const QSignalBlocker blocker(ui->ruleComboBox);
        if (!semiconductor && ui->ruleComboBox->count() == 3)
            ui->ruleComboBox->removeItem(kSimpleRule);
        else if (semiconductor && ui->ruleComboBox->count() == 2)
            ui->ruleComboBox->addItem(tr("Simple filter"));
    }
    int rule = 0, min = 0, max = 0, inc = 0;
    FeatureIo::manager()->getParamInt(m_device, kRule, rule, min, max, inc);
    // Checked against the list as just adjusted: rule 2 passes with three entries, but with two
    // the box and the panel stay as they were.
    if (rule >= 0 && rule < ui->ruleComboBox->count()) {
        const QSignalBlocker blocker(ui->ruleComboBox);
        ui->ruleComboBox->setCurrentIndex(rule);
        // The blocked signal keeps IndexChangedSlot from running, so the panel is switched
        // directly.
        showPanelFor(rule);
    }

    // Parameters of hidden panels are loaded too, because a change of rule only swaps panels and
    // reads nothing.
    loadLineEdit(m_device, kFormat, ui->filterFormatLineEdit);
    loadCheckBox(m_device, kOnlyNumber, ui->onlyNumberCheckBox);
    loadCheckBox(m_device, kOnlyLetter, ui->onlyLetterCheckBox);
    loadRange(kMinLength, kMaxLength, ui->lengthRangeSpinBox);
    loadRange(kMinValue, kMaxValue, ui->valueRangeSpinBox);
    loadSwitch(m_device, kCaseSensitive, ui->caseSensitiveSwitch);
    loadLineEdit(m_device, kStartWith, ui->startWithLineEdit);
    loadLineEdit(m_device, kEndWith, ui->endWithLineEdit);
    loadLineEdit(m_device, kContain, ui->containLineEdit);
    loadLineEdit(m_device, kNotContain, ui->notContainLineEdit);
}

void SubStringFilterWidget::loadRange(const QString& minimum, const QString& maximum, LxViewer::LxRangeSpinBox* control)
{
    LxViewer::IDeviceManager* manager = FeatureIo::manager();
    int low = 0, min = 0, max = 0, inc = 0;
    // The limits reported for the minimum serve both ends of the control; those reported for the
    // maximum are dropped.
    const bool rangeRead = manager->getParamInt(m_device, minimum, low, min, max, inc) == 0;
    int high = 0, ignoredMin = 0, ignoredMax = 0;
    manager->getParamInt(m_device, maximum, high, ignoredMin, ignoredMax, inc);
    // Covers the range and both ends, so the steps in between stay silent.
    const QSignalBlocker blocker(control);
    if (rangeRead && (min != control->min() || max != control->max()))
        control->setRange(min, max); // ignored unless min < max
    // The ends stay ordered: the one that moves away from the other goes first.
    if (low > control->rightValue()) {
        // From a shown 5 to 10 to a held 20 to 30: the right end goes to 30 first, then the left
        // to 20.
        control->setRightValue(high);
        control->setLeftValue(low);
    } else {
        // From a shown 20 to 30 to a held 5 to 10: the left end goes to 5 first, then the right to
        // 10.
        control->setLeftValue(low);
        control->setRightValue(high);
    }
}

void SubStringFilterWidget::writeRange(const QString& minimum, const QString& maximum,
                                       const LxViewer::LxRangeSpinBox* control)
{
    const int low = control->leftValue();
    const int high = control->rightValue();
    int held = 0, min = 0, max = 0, inc = 0;
    // Compared with the maximum the reader holds now, not with what the control showed before. If
    // it cannot be read, the minimum is written first.
    const bool aboveHeldMaximum =
        FeatureIo::manager()->getParamInt(m_device, maximum, held, min, max, inc) == 0 && low > held;
    if (aboveHeldMaximum) {
        // From 4 to 10 up to 12 to 20: the maximum becomes 20 before the minimum becomes 12, which
        // would otherwise lie above the held 10.
        FeatureIo::writeInt(m_device, maximum, high);
        FeatureIo::writeInt(m_device, minimum, low);
    } else {
        // From 12 to 20 down to 4 to 10: the minimum drops to 4 first, since a maximum of 10 would
        // lie below the held 12.
        FeatureIo::writeInt(m_device, minimum, low);
        FeatureIo::writeInt(m_device, maximum, high);
    }
}

void SubStringFilterWidget::showPanelFor(int rule)
{
    // An index without a panel, such as -1 for no selection, leaves the panels as they are.
    if (rule < 0 || rule > kSimpleRule)
        return;
    // Exactly one of the three is shown for a rule from 0 to 2.
    BlockControls::setShown(ui->normalPanel, rule == 0);
    BlockControls::setShown(ui->regexRow, rule == 1);
    BlockControls::setShown(ui->simplePanel, rule == kSimpleRule);
}

void SubStringFilterWidget::FilterRuleTextChangedSlot(const QString& otherText)
{
    FeatureIo::writeString(m_device, kFormat, otherText);
}

void SubStringFilterWidget::IndexChangedSlot(int iIndex)
{
    // The index is written as the rule number; the panel changes whatever the write returns.
    FeatureIo::writeInt(m_device, kRule, iIndex);
    showPanelFor(iIndex);
}

void SubStringFilterWidget::onlyNumberSlot(int iValue)
{
    // Any check state but unchecked (0) counts as on. The letter box is a separate feature and is
    // not touched.
    FeatureIo::writeBool(m_device, kOnlyNumber, iValue != Qt::Unchecked);
}

void SubStringFilterWidget::onlyLetterSlot(int iValue)
{
    FeatureIo::writeBool(m_device, kOnlyLetter, iValue != Qt::Unchecked);
}

void SubStringFilterWidget::strLengthEditingFinishedSlot()
{
    writeRange(kMinLength, kMaxLength, ui->lengthRangeSpinBox);
}

void SubStringFilterWidget::strValueEditingFinishedSlot()
{
    writeRange(kMinValue, kMaxValue, ui->valueRangeSpinBox);
}

void SubStringFilterWidget::FilterRuleStartTextChangedSlot(const QString& otherText)
{
    // Every edit sends the whole text, and clearing the field sends an empty one.
    FeatureIo::writeString(m_device, kStartWith, otherText);
}

void SubStringFilterWidget::FilterRuleEndTextChangedSlot(const QString& otherText)
{
    FeatureIo::writeString(m_device, kEndWith, otherText);
}

void SubStringFilterWidget::FilterRuleContainTextChangedSlot(const QString& otherText)
{
    FeatureIo::writeString(m_device, kContain, otherText);
}

void SubStringFilterWidget::FilterRuleNotContainTextChangedSlot(const QString& otherText)
{
    FeatureIo::writeString(m_device, kNotContain, otherText);
}

void SubStringFilterWidget::FilterRuleCaseSensitiveChangedSlot(bool bChecked)
{
    FeatureIo::writeBool(m_device, kCaseSensitive, bChecked);
}

// The constructor has no connect for this slot: setupUi links it by its name to the button's
// clicked signal. Renaming the slot or the button breaks the link without a compile error.
void SubStringFilterWidget::on_pushButton_7_clicked()
{
    if (!m_dialog)
        return;
    m_dialog->move(DialogPlacement::besideCursor(m_dialog->size()));
    // Position and content must be ready before exec, which returns only when the dialog is
    // closed.
    m_dialog->refreshWidget();
    m_dialog->exec();
}

void SubStringFilterWidget::languageChangeSlot()
{
    // Holds for the whole function, so that changes to the list do not write a rule. The reader is
    // not asked and the panel stays, since the rule is the same.
    const QSignalBlocker blocker(ui->ruleComboBox);
    const int index = ui->ruleComboBox->currentIndex();
    // Remembered to tell whether retranslating made the list longer: with 2 before and 3 after,
    // the entry at index 2 is removed.
    const int count = ui->ruleComboBox->count();
    ui->retranslateUi(this);
    setCaptions();
    // Outside the semiconductor scenario the list keeps its two rules.
    if (ui->ruleComboBox->count() > count)
        ui->ruleComboBox->removeItem(ui->ruleComboBox->count() - 1);
    ui->ruleComboBox->setCurrentIndex(index);
}

void SubStringFilterWidget::deviceGrabStatusUpdate(IDevice device, int status)
{
    Q_UNUSED(device)
    Q_UNUSED(status)
}
