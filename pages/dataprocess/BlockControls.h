#pragma once

#include "BlockRules.h"

#include <lxviewercore/IDevice.h>

#include <QString>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;
namespace LxViewer {
class LxToggleSwitch;
}

// Loading the blocks' controls from the reader: each read starts from a preset (false, 0, empty text), and each
// control is set with its signals blocked, so that a load never writes back.
namespace BlockControls {

// Returns the value read (the preset false when the read fails).
bool loadSwitch(Device* device, const QString& feature, LxViewer::LxToggleSwitch* control);
void loadCheckBox(Device* device, const QString& feature, QAbstractButton* control);
void loadLineEdit(Device* device, const QString& feature, QLineEdit* control);
// The reader's range replaces the box's when the read succeeds (and is a range); a failed read keeps the box's
// range and shows 0 clamped into it.
void loadSpinBox(Device* device, const QString& feature, QSpinBox* control);

// Applies the access mode of `feature` to a row: hidden for not implemented or not available, shown and enabled
// for write-only and read-write, shown and disabled otherwise (the editor only; the row keeps its caption bright).
BlockRules::RowState applyAccess(Device* device, const QString& feature, QWidget* row, QWidget* editor);

// Shows or hides `widget` only when it is not so already. A widget never hidden shows with its parent; showing it
// again while a collapsed block, a tab not in front or a dialog not open holds it would polish it and lay it out at
// once, for a look nobody sees yet (Qt does that work when the holder itself is shown).
void setShown(QWidget* widget, bool shown);

// Gives the combo box exactly `items`, in order, unless it holds them already.
void fillComboBox(QComboBox* control, const QStringList& items);

} // namespace BlockControls
