#pragma once

#include <QString>

class QValidator;

// What a parameter row makes of the reader's answers, as plain functions: which editor a node type gets, how an
// access mode shows the row, and the ranges an editor takes from whatever the reader reports (bounded, finite,
// never inverted), so that a hostile or broken answer neither crashes the page nor makes it write.
namespace paramrows {

enum class EditorKind { Toggle, SpinBox, DoubleSpinBox, ComboBox, Button, LineEdit, Inert };

// By QelCamNodeType: Bool, Int, Float, Enum, Command, String; any other type (Unknown, Category, Register, values
// the core does not know) an inert spin box.
EditorKind editorKindFor(int nodeType);

struct RowState {
    bool shown = false;
    bool enabled = false;
};
// By QelCamNodeAccessMode: WO and RW shown and enabled, RO shown and disabled, anything else hidden.
RowState rowStateFor(int accessMode);

struct IntRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
};
// A maximum of -1 (an unbounded 64-bit maximum cut to 32 bits) is the largest int; a step below 1 is 1; a
// minimum above the maximum leaves only the value itself.
IntRange intRangeFor(int value, int minimum, int maximum, int increment);

struct FloatRange {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    int decimals = 2;
    bool hasValue = false; // false for NaN: the editor keeps what it shows
    double value = 0;
};
// Limits that are NaN or beyond float become the largest float of their sign; an inverted range leaves only the
// value (no limits without a value); the step is the increment when it is positive and finite, else 1; decimals
// come from the increment.
FloatRange floatRangeFor(float value, float minimum, float maximum, float increment);
// The fewest decimals, from 2 to 6, that show a multiple of the increment exactly (6 when none does; 2 for an
// increment that is not positive and finite).
int decimalsForIncrement(double increment);

// Enumerations longer than this are cut: a combo box of thousands of entries is no use and costs the GUI thread.
constexpr int kMaxEntries = 256;

// Whether a command format entry selects hexadecimal commands (the exact, case-sensitive entry "Hex").
bool isHexCommandFormat(const QString& format);
// The validator of a command row under the command format: `hex` for "Hex", otherwise `text`.
QValidator* commandValidatorFor(const QString& format, QValidator* hex, QValidator* text);

// Why a row refuses a text longer than `maxBytes` bytes in UTF-8, translated; empty when it fits.
QString byteLimitReason(const QString& text, int maxBytes);

} // namespace paramrows
