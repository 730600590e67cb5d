#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace LxViewer {

// How the suite's entry fields refuse an input they cannot take: the text stays as the user typed it, the field
// shows a red outline and carries the reason as its tool tip, nothing is written, and at the moment of refusal the
// reason appears in a tip under the field. An entry is never quietly turned into another value the field can take.

// Marks `field` with `reason`, or clears the mark for an empty reason. A tool tip of the field's own comes back
// when the mark goes.
LXCOMMONGUI_EXPORT void setInputRefused(QWidget* field, const QString& reason);
LXCOMMONGUI_EXPORT bool isInputRefused(const QWidget* field);
// The reason of the mark; empty when the field carries none.
LXCOMMONGUI_EXPORT QString inputRefusedReason(const QWidget* field);
// Marks the field and shows the reason under it at once: the answer to an Enter or a focus change that the field
// refused.
LXCOMMONGUI_EXPORT void tellInputRefused(QWidget* field, const QString& reason);

// The reason a number entry refuses `text`: a number outside `minimum` to `maximum` (given as the field shows
// them), or too many decimals for `decimals` (-1 for a whole-number field).
LXCOMMONGUI_EXPORT QString numberRefusalReason(const QString& minimum, const QString& maximum, int decimals);

// Keeps the mark of a line edit whose validator lets a text it cannot take stay as typed: `reasonOf(text,
// finished)` says why the text is refused (empty when it is not), while typing (`finished` false) and at Enter or
// when the user leaves the field (`finished` true, and the reason is shown at once). A text set with the edit's
// signals blocked is not seen: clear the mark with setInputRefused then.
LXCOMMONGUI_EXPORT void watchLineEditInput(QLineEdit* edit, std::function<QString(const QString&, bool)> reasonOf);

// Lets `edit` take the whole numbers from `minimum` to `maximum` as the spin boxes do: a number typed outside them
// stays as typed, marked refused with the reason (shown at Enter or on leaving the field, and the edit's
// editingFinished does not come, so nothing is written), where a stock validator drops the keystroke that took it
// out of range or lets it pass. Characters that write no number are not typed. Replaces the edit's validator.
LXCOMMONGUI_EXPORT void takeWholeNumbers(QLineEdit* edit, int minimum, int maximum);

// What a dialog asks before it stores what `fields` hold, at Confirm, Save or Apply: true when one of them holds an
// entry it refuses, and the dialog then stays open and stores nothing. A spin box's value() is the last number the
// typing passed through, not a refused entry, so the entry itself is judged: a spin box of this library by its own
// range, a line edit watched by watchLineEditInput (or takeWholeNumbers) by its watcher at the end of an entry, any
// other field by the mark it carries. Each refused field is marked; the first is brought into view (the page of a
// tab widget that holds it becomes current) and its reason shown under it.
LXCOMMONGUI_EXPORT bool holdsRefusedInput(const QList<QWidget*>& fields);

} // namespace LxViewer
