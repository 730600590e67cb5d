/*
 * Turns the raw numbers and text a reader reports into settings a row's editor can take. The
 * functions share no state and make no reader calls, so they can run in any order. The range
 * functions replace unusable limits first and test for an inverted range afterwards; floatRangeFor
 * also draws its decimals from decimalsForIncrement.
 */
#include "paramrows/RowRules.h"

#include "paramrows/TextLimit.h"

#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace paramrows {

namespace {

// `upper` decides only the NaN case. An infinity follows its own sign, so an upper limit of minus
// infinity becomes -FLT_MAX.
double boundedLimit(float limit, bool upper)
{
    if (std::isnan(limit))
        return upper ? double(FLT_MAX) : -double(FLT_MAX);
    if (std::isinf(limit))
        return limit > 0 ? double(FLT_MAX) : -double(FLT_MAX);
    return double(limit);
}

} // namespace

EditorKind editorKindFor(int nodeType)
{
    switch (nodeType) {
    case QelCam_NodeType_Bool:
        return EditorKind::Toggle;
    case QelCam_NodeType_Int:
        return EditorKind::SpinBox;
    case QelCam_NodeType_Float:
        return EditorKind::DoubleSpinBox;
    case QelCam_NodeType_Enum:
        return EditorKind::ComboBox;
    case QelCam_NodeType_Cmd:
        return EditorKind::Button;
    case QelCam_NodeType_String:
        return EditorKind::LineEdit;
    default:
        return EditorKind::Inert;
    }
}

RowState rowStateFor(int accessMode)
{
    switch (accessMode) {
    case QelCam_NodeAccessMode_WO:
    case QelCam_NodeAccessMode_RW:
        return {true, true};
    case QelCam_NodeAccessMode_RO:
        return {true, false};
    default:
        return {false, false};
    }
}

IntRange intRangeFor(int value, int minimum, int maximum, int increment)
{
    IntRange range;
    range.minimum = minimum;
    // Replaced before the inversion test: 0 to -1 would otherwise count as inverted and collapse
    // to the value.
    range.maximum = maximum == -1 ? INT_MAX : maximum;
    range.step = increment >= 1 ? increment : 1;
    if (range.minimum > range.maximum)
        range.minimum = range.maximum = value;
    return range;
}

int decimalsForIncrement(double increment)
{
    // The negated comparison also catches NaN, for which `increment > 0` is false.
    if (!(increment > 0) || std::isinf(increment))
        return 2;
    // For 0.125, two decimals give 12.5, which is not whole; three give 125, so the result is 3.
    for (int decimals = 2; decimals <= 6; ++decimals) {
        const double scaled = increment * std::pow(10.0, decimals);
        const double whole = std::round(scaled);
        // The increment arrives as a float: allow its rounding error.
        if (whole >= 1 && std::abs(scaled - whole) <= 1e-5 * scaled)
            return decimals;
    }
    return 6;
}

FloatRange floatRangeFor(float value, float minimum, float maximum, float increment)
{
    FloatRange range;
    range.minimum = boundedLimit(minimum, false);
    range.maximum = boundedLimit(maximum, true);
    range.hasValue = !std::isnan(value);
    // NaN is already excluded here, so only infinities are changed. The value is not clamped to
    // the limits; `hasValue` tells a real 0 from the placeholder.
    range.value = range.hasValue ? boundedLimit(value, value > 0) : 0;
    const bool usableStep = increment > 0 && !std::isinf(increment);
    range.step = usableStep ? double(increment) : 1.0;
    // An unusable increment is passed as 0 and gets the two-decimal fallback, beside a step of 1.
    range.decimals = decimalsForIncrement(usableStep ? double(increment) : 0.0);
    if (range.minimum > range.maximum) {
        // Nothing to choose but the value; without a value, no limit that would move what the editor shows.
        range.minimum = range.hasValue ? range.value : -double(FLT_MAX);
        range.maximum = range.hasValue ? range.value : double(FLT_MAX);
    }
    return range;
}

bool isHexCommandFormat(const QString& format)
{
    return format == QLatin1String("Hex");
}

QValidator* commandValidatorFor(const QString& format, QValidator* hex, QValidator* text)
{
    return isHexCommandFormat(format) ? hex : text;
}

// The limit counts encoded bytes, not characters: "é" as a single code point takes two.
QString byteLimitReason(const QString& text, int maxBytes)
{
    if (fitsUtf8Limit(text, maxBytes))
        return QString();
    return QCoreApplication::translate("ParamPageWidgetItem", "Too long: at most %1 bytes, this text has %2.")
        .arg(maxBytes)
        .arg(text.toUtf8().size());
}

} // namespace paramrows
