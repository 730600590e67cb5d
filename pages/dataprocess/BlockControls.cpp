/*
 * Copies device features into the controls and turns their access modes into row states. The load
 * functions read through the shared manager first and touch the control afterwards. applyAccess
 * hands the mode to BlockRules and shows or hides the row through setShown.
 */
#include "BlockControls.h"

#include "FeatureIo.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/IDeviceManager.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

namespace BlockControls {

bool loadSwitch(Device* device, const QString& feature, LxViewer::LxToggleSwitch* control)
{
    bool value = false;
    FeatureIo::manager()->getParamBool(device, feature, value);
    const QSignalBlocker blocker(control);
    control->setIsToggled(value);
    return value;
}

void loadCheckBox(Device* device, const QString& feature, QAbstractButton* control)
{
    bool value = false;
    FeatureIo::manager()->getParamBool(device, feature, value);
    const QSignalBlocker blocker(control);
    control->setChecked(value);
}

void loadLineEdit(Device* device, const QString& feature, QLineEdit* control)
{
    QString value;
    FeatureIo::manager()->getParamString(device, feature, value);
    // Setting an equal text would still move the cursor to the end and clear the undo history.
    if (control->text() == value)
        return;
    const QSignalBlocker blocker(control);
    control->setText(value);
}

void loadSpinBox(Device* device, const QString& feature, QSpinBox* control)
{
    int value = 0, min = 0, max = 0, inc = 0;
    const long result = FeatureIo::manager()->getParamInt(device, feature, value, min, max, inc);
    const QSignalBlocker blocker(control);
    if (result == 0 && min <= max && (min != control->minimum() || max != control->maximum()))
        control->setRange(min, max);
    // The range is set first because setValue clamps to it: with 1 to 10, a failed read shows 1.
    control->setValue(result == 0 ? value : 0);
}

BlockRules::RowState applyAccess(Device* device, const QString& feature, QWidget* row, QWidget* editor)
{
    const BlockRules::RowState state = BlockRules::rowState(FeatureIo::manager()->getNodeAccessMode(device, feature));
    setShown(row, state != BlockRules::RowState::Hidden);
    // A hidden row leaves its editor's enabled state as it was.
    if (state != BlockRules::RowState::Hidden)
        editor->setEnabled(state == BlockRules::RowState::Enabled);
    return state;
}

void fillComboBox(QComboBox* control, const QStringList& items)
{
    // An equal list returns before clear, which would drop the current selection.
    if (LxViewer::holdsTexts(*control, items))
        return;
    control->clear();
    control->addItems(items);
}

void setShown(QWidget* widget, bool shown)
{
    // isHidden looks at the widget's own flag, whereas isVisible is also false under a hidden
    // parent.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

} // namespace BlockControls
