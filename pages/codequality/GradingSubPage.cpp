/*
 * Drives a form of grading settings: a combo picks the standard, and the panel of that standard
 * holds its parameter boxes, a select-all box and a restore button. bindForm has to run once the
 * form's widgets exist and before setIDevice, which loads them from the reader. User changes are
 * written at once, while loading and derived states are set behind signal blockers so that they do
 * not come back as writes. The restore button follows the thresholds the reader holds, not a state
 * kept here.
 */
#include "GradingSubPage.h"

#include "GradingReader.h"
#include "GradingRules.h"
#include "PageStyle.h"
#include "ScoreWidget.h"

#include <LxCommonGUI/LxMessageBox.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace codequality {

namespace {

// Looks the child up by both type and object name, at any depth below the page. qFatal ends the
// program, so callers use the result without a null check.
template <class T> T* formChild(QWidget* page, const QByteArray& name)
{
    T* child = page->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("%s: the form has no %s", page->metaObject()->className(), name.constData());
    return child;
}

// The form's combo width, or wider where the longest standard's name would be cut in it (the combo keeps its frame and
// arrow at the right and elides what does not fit in its text field).
void fitComboToItems(QComboBox* combo)
{
    constexpr int kFormWidth = 140;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(0, 0, kFormWidth, combo->height());
    // The text field less the margins the combo's painting leaves in it.
    const int field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 12;
    const QFontMetrics metrics(QApplication::font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // The part of the combo that is not text, kFormWidth - field, is added to the longest text.
    // With a field of 100 and a text of 130 the width becomes 40 + 130 + 1 = 171; a text of 90
    // gives 131, so the form's 140 stays.
    combo->setFixedWidth(std::max(kFormWidth, kFormWidth - field + widest + 1));
}

} // namespace

GradingSubPage::GradingSubPage(const GradingPageDef& def, QWidget* parent) : QWidget(parent), m_def(def)
{
}

GradingSubPage::~GradingSubPage() = default;

// Meant to run once: a second call would append the panels again and connect the widgets twice.
void GradingSubPage::bindForm()
{
    shareCheckBoxStyle(this);
    m_combo = formChild<QComboBox>(this, m_def.comboBox);
    fitComboToItems(m_combo);
    m_panels.reserve(m_def.panels.size());
    for (const GradingPanelDef& def : m_def.panels) {
        // The panel keeps a pointer to its definition, so the definitions in m_def must stay in
        // place as long as the page lives.
        Panel panel{&def,
                    formChild<QWidget>(this, def.panel),
                    formChild<QCheckBox>(this, def.selectAllBox),
                    formChild<QPushButton>(this, def.restoreButton),
                    {}};
        for (const GradingParameter& entry : kGradingCatalogue) {
            // Head entries get no box and no level button, so the form needs none for them.
            if (entry.standard != def.standard || entry.head)
                continue;
            // The catalogue id ties an entry to its widgets: id 7 needs checkBox_7 and
            // pushButton_7 in the form.
            const QByteArray number = QByteArray::number(entry.id);
            panel.parameters.push_back({&entry, formChild<QCheckBox>(this, "checkBox_" + number),
                                        formChild<QPushButton>(this, "pushButton_" + number)});
        }
        // Hidden until showPanelOf picks the panel of the current standard.
        panel.widget->hide();
        m_panels.push_back(std::move(panel));
    }

    // The panels stay where they are from here on, so the connections may hold them.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GradingSubPage::chooseStandard);
    // Connected only after the loop above has finished, since growing m_panels could move the
    // panels and leave p dangling.
    for (Panel& panel : m_panels) {
        Panel* p = &panel;
        connect(panel.selectAll, &QCheckBox::stateChanged, this, [this, p] { selectAll(*p); });
        connect(panel.restoreButton, &QPushButton::clicked, this, [this, p] { restoreAll(*p); });
        for (const Parameter& parameter : panel.parameters) {
            connect(parameter.box, &QCheckBox::stateChanged, this,
                    [this, p, parameter](int state) { switchParameter(*p, parameter, state); });
            QPushButton* button = parameter.levelButton;
            const int id = parameter.entry->id;
            connect(button, &QPushButton::clicked, this, [this, button, id] { openPopup(button, id); });
        }
    }
}

void GradingSubPage::setScoreWidget(ScoreWidget* popup)
{
    m_popup = popup;
}

// Loads the whole page from the reader, and is also the way to refresh it. The device is stored
// first because showPanelOf reads the thresholds through m_device.
void GradingSubPage::setIDevice(Device* device)
{
    m_device = device;
    const QString mode = QLatin1String(m_def.modeFeature);
    const int index = readInt(device, mode, 0);
    // An index outside the combo leaves the selection and the shown panel as they were.
    if (index >= 0 && index < m_combo->count()) {
        {
            // Unblocked, the new index would reach chooseStandard and write the mode and its
            // switches back to the reader. The panel therefore has to be shown by hand below.
            const QSignalBlocker blocker(m_combo);
            m_combo->setCurrentIndex(index);
        }
        showPanelOf(index);
    }
    // The mode feature's access decides for the whole page: where it takes no writes, the combo
    // and all panels are disabled together.
    const bool writable = isWritable(device, mode);
    m_combo->setEnabled(writable);
    for (Panel& panel : m_panels)
        panel.widget->setEnabled(writable);
    for (Panel& panel : m_panels) {
        for (const Parameter& parameter : panel.parameters) {
            const bool on = readBool(device, enableFeature(*parameter.entry), true);
            // Without the blocker, loading a box would write its enable back through
            // switchParameter. The select-all box is then worked out once per panel, after all its
            // boxes are set.
            const QSignalBlocker blocker(parameter.box);
            parameter.box->setChecked(on);
        }
        updateSelectAllState(panel);
    }
}

// Loads everything again, because what the reader lets be written may have changed along with its
// status.
void GradingSubPage::deviceGrabStatusUpdate(IDevice device, int)
{
    setIDevice(device);
}

// Releases the level button of the parameter and checks its standard against the defaults again,
// as a threshold may have been edited. An id that is not on this page changes nothing.
void GradingSubPage::scoreHideRefresh(int id)
{
    for (Panel& panel : m_panels) {
        for (const Parameter& parameter : panel.parameters) {
            if (parameter.entry->id == id) {
                parameter.levelButton->setChecked(false);
                updateRestoreButton(panel);
                return;
            }
        }
    }
}

void GradingSubPage::languageChangeSlot()
{
    {
        const QSignalBlocker blocker(m_combo);
        // Taken before the texts are replaced and put back after, all behind the blocker, so a
        // change of language never writes a standard to the reader.
        const int index = m_combo->currentIndex();
        retranslateForm();
        m_combo->setCurrentIndex(index);
    }
    fitComboToItems(m_combo);
    // The form's text suits an enabled button only.
    for (Panel& panel : m_panels) {
        // isEnabledTo looks at the button's own state and ignores a disabled panel. Plain
        // isEnabled would be false on a page that cannot be written and would claim defaults that
        // are not set.
        panel.restoreButton->setText(
            text(panel.restoreButton->isEnabledTo(panel.widget) ? "Restore all to default" : "Already set default"));
        fitRestoreButton(panel);
    }
}

void GradingSubPage::chooseStandard(int index)
{
    // The button tells what the reader holds for the standard now shown, as on a page loaded on it.
    showPanelOf(index);
    writeInt(m_device, QLatin1String(m_def.modeFeature), index);
    if (index < 0 || index >= static_cast<int>(m_def.switchesOn.size()))
        return;
    // Bit i belongs to switchFeatures[i]: a mask of 5 over three switches writes true, false,
    // true. The mode is written before them.
    const unsigned on = m_def.switchesOn[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < m_def.switchFeatures.size(); ++i)
        writeBool(m_device, QLatin1String(m_def.switchFeatures[i]), (on >> i) & 1u);
}

void GradingSubPage::showPanelOf(int index)
{
    if (index < 0 || index >= static_cast<int>(m_def.panelOfIndex.size()))
        return;
    // Several combo entries may map to the same standard and so share a panel. Only the shown
    // panel's restore button is refreshed; the others catch up when they are shown.
    const GradingStandard shown = m_def.panelOfIndex[static_cast<std::size_t>(index)];
    for (Panel& panel : m_panels)
        panel.widget->setVisible(panel.def->standard == shown);
    Panel* panel = panelOf(shown);
    if (panel)
        updateRestoreButton(*panel);
}

void GradingSubPage::switchParameter(Panel& panel, const Parameter& parameter, int state)
{
    // Runs for a click on the box and for each box that selectAll changes, but not while the page
    // loads.
    writeBool(m_device, enableFeature(*parameter.entry), state != Qt::Unchecked);
    updateSelectAllState(panel);
}

void GradingSubPage::selectAll(Panel& panel)
{
    // The wish is read once, before the loop: each box that changes runs updateSelectAllState,
    // which may set the select-all box to partly checked halfway through.
    bool on = false;
    {
        const QSignalBlocker blocker(panel.selectAll);
        // A click moves an unchecked tri-state box to partly checked: that asks for all.
        if (panel.selectAll->checkState() == Qt::PartiallyChecked)
            panel.selectAll->setCheckState(Qt::Checked);
        on = panel.selectAll->checkState() == Qt::Checked;
    }
    // Live boxes: each one that changes writes its own enable.
    for (const Parameter& parameter : panel.parameters)
        parameter.box->setChecked(on);
    // Needed even when no box changed and so none updated the state, as in a panel without
    // parameters, where the box has to fall back to unchecked.
    updateSelectAllState(panel);
}

void GradingSubPage::updateSelectAllState(Panel& panel)
{
    int checked = 0;
    for (const Parameter& parameter : panel.parameters)
        checked += parameter.box->isChecked() ? 1 : 0;
    // Setting the state here must not run selectAll, which would turn a partly checked box into
    // all checked. With 2 of 5 boxes on, the state is partly checked and the parameters stay as
    // they are.
    const QSignalBlocker blocker(panel.selectAll);
    panel.selectAll->setCheckState(selectAllState(checked, static_cast<int>(panel.parameters.size())));
}

// Asks the reader each time, up to the first threshold that is off its default.
void GradingSubPage::updateRestoreButton(Panel& panel)
{
    setRestoreButton(panel, standardAtDefault(m_device, panel.def->standard));
}

void GradingSubPage::setRestoreButton(Panel& panel, bool atDefault)
{
    panel.restoreButton->setText(text(atDefault ? "Already set default" : "Restore all to default"));
    panel.restoreButton->setEnabled(!atDefault);
    // Comes after setText, because the width follows the new text.
    fitRestoreButton(panel);
}

void GradingSubPage::fitRestoreButton(Panel& panel)
{
    // The form gives the button a fixed width; a text wider than it (a larger system font, another language) widens
    // the button instead of being cut at both ends.
    QPushButton* button = panel.restoreButton;
    constexpr int kFormWidth = 140;
    // A hint of 165 gives 165, one of 120 gives 140, so the button also shrinks back when its text
    // gets shorter.
    button->setFixedWidth(std::max(kFormWidth, button->sizeHint().width()));
}

void GradingSubPage::restoreAll(Panel& panel)
{
    using LxViewer::LxMessageBox;
    // The box lives on the stack and has no parent: a page destroyed during exec would otherwise
    // delete it as its child.
    LxMessageBox box(text("Info"), text("All sub-item level settings will be restored. Do you want to continue?"),
                     LxMessageBox::Information, nullptr);
    box.setButtonText(LxMessageBox::ConfirmButton, text("Confirm"));
    box.setButtonText(LxMessageBox::CancelButton, text("Cancel"));
    connect(&box, &LxMessageBox::buttonPress, &box, [&box](LxMessageBox::ButtonType type) {
        if (type == LxMessageBox::CancelButton)
            box.reject();
        else
            box.accept();
    });
    // The nested loop may see the page go (its reader lost, its tab closed).
    const QPointer<GradingSubPage> self(this);
    // Copied before exec, since the panel reference dies with the page. Afterwards the panel is
    // looked up again by its standard.
    const GradingStandard standard = panel.def->standard;
    if (box.exec() != QDialog::Accepted || !self)
        return;
    writeStandardDefaults(m_device, standard);
    // What the reader holds, whatever the writes answered.
    if (Panel* shown = panelOf(standard))
        updateRestoreButton(*shown);
}

// A click leaves the button checked while the popup is open, and scoreHideRefresh releases it.
// With no popup to open it is released right here.
void GradingSubPage::openPopup(QPushButton* button, int id)
{
    if (!m_popup) {
        button->setChecked(false);
        return;
    }
    m_popup->move(popupPositionAtCursor(m_popup->size()));
    // The popup is told its parameter before it is shown.
    m_popup->setScoreIndex(id);
    m_popup->popUp(this);
}

// Null when the page has no panel for the standard, which callers have to check.
GradingSubPage::Panel* GradingSubPage::panelOf(GradingStandard standard)
{
    for (Panel& panel : m_panels)
        if (panel.def->standard == standard)
            return &panel;
    return nullptr;
}

QString GradingSubPage::text(const char* source) const
{
    // In the context of the page class, as its form's texts.
    return QCoreApplication::translate(metaObject()->className(), source);
}

} // namespace codequality
