#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// What the auto-tune result dialogs show and write, apart from their widgets.
namespace autotune {

// The reader tells how many result rows and parameter groups there are; a bogus count must not build thousands of
// combo boxes on the GUI thread.
constexpr int kMaxResultRows = 64;
constexpr int kMaxGroups = 64;

// The count bounded to 0..limit.
int boundedCount(int count, int limit);

// A value of one result row, or nothing when its read failed.
QString valueText(const std::optional<int>& value);
// Six significant digits, exponent form below 1e-4 and from 1e6 on: 1.5 -> "1.5", 0.0000125 -> "1.25e-05".
QString gammaText(const std::optional<double>& gamma);

// A light channel of the reader as the OCR tune left it.
struct LightChannel {
    bool enabled = false;
    QString color; // its colour entry
};
// "BarLight:<colour>" and "CoaxialLight:<colour>" (labels as given, translated by the caller), one line each, only
// for enabled channels; empty when neither is.
QString lightText(const LightChannel& bar, const LightChannel& coaxial, const QString& barLabel,
                  const QString& coaxialLabel);

// Lenses without a motor have no focus to tune.
bool lensHidesFocus(const QString& lensType);

// The save targets: one choice per result row, 0 to discard it, n to save it into group n. A group takes at most one
// row. The groups row `row` may offer: those no other row holds, and its own.
QList<int> offeredGroups(const QList<int>& choices, int row, int groupCount);
// The writes that store the choices, in row order: ("ParamGroupResult1", choice of row 0), ...
QList<QPair<QString, int>> saveWrites(const QList<int>& choices);

} // namespace autotune
