// What a row makes of the reader's answers, without widgets: editor by node type, row by access mode, and ranges
// that stay usable whatever the reader reports.
#include "paramrows/RowRules.h"

#include <lxviewercore/IDeviceManager.h>

#include <QValidator>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

using namespace paramrows;

// The tables mix known numbers with out-of-range ones such as 99, -1 and 42, because the number
// comes from the reader: an unknown type has to give an inert editor and an unknown mode a hidden
// row.
TEST(RowRules, EditorByNodeTypeAndRowByAccessMode)
{
    const std::pair<int, EditorKind> editors[] = {
        {QelCam_NodeType_Unknown, EditorKind::Inert},
        {QelCam_NodeType_Bool, EditorKind::Toggle},
        {QelCam_NodeType_Int, EditorKind::SpinBox},
        {QelCam_NodeType_Float, EditorKind::DoubleSpinBox},
        {QelCam_NodeType_Enum, EditorKind::ComboBox},
        {QelCam_NodeType_Cmd, EditorKind::Button},
        {QelCam_NodeType_String, EditorKind::LineEdit},
        {7, EditorKind::Inert},
        {8, EditorKind::Inert},
        {99, EditorKind::Inert},
        {-1, EditorKind::Inert},
    };
    for (const auto& [type, kind] : editors)
        EXPECT_EQ(editorKindFor(type), kind) << type;

    // Mode 3 is the one that separates the two flags: the row is shown but cannot be edited. The
    // hidden rows are expected to be disabled as well.
    const struct {
        int mode;
        bool shown, enabled;
    } rows[] = {{0, false, false}, {1, false, false}, {2, true, true},   {3, true, false},
                {4, true, true},   {5, false, false}, {6, false, false}, {42, false, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(rowStateFor(r.mode).shown, r.shown) << r.mode;
        EXPECT_EQ(rowStateFor(r.mode).enabled, r.enabled) << r.mode;
    }
}

TEST(RowRules, IntRangesFromAnyAnswer)
{
    // A maximum of -1 is a marker and not a bound, so -3 in -10 to -1 gets INT_MAX as its upper
    // end. With 100 to 10 both ends collapse onto the current value 7, and a step below 1 becomes
    // 1.
    const struct {
        int value, minimum, maximum, increment;
        IntRange range;
    } cases[] = {
        {40, 10, 90, 5, {10, 90, 5}}, {-3, -10, -1, 1, {-10, INT_MAX, 1}}, // -1: no upper limit
        {7, 100, 10, 1, {7, 7, 1}},                                        // an inverted range leaves the value alone
        {5, 0, 10, 0, {0, 10, 1}},                                         // a step of zero
        {5, 0, 10, -4, {0, 10, 1}},
    };
    for (const auto& c : cases) {
        const IntRange r = intRangeFor(c.value, c.minimum, c.maximum, c.increment);
        EXPECT_EQ(r.minimum, c.range.minimum);
        EXPECT_EQ(r.maximum, c.range.maximum);
        EXPECT_EQ(r.step, c.range.step);
    }
}

TEST(RowRules, FloatRangesAndDecimalsFromAnyAnswer)
{
    // The expected count is the fewest decimals that show the step, held between 2 and 6: 0.125
    // needs 3, 1e-9 stops at 6, and 5 still gets 2. Zero, negative and non-finite steps fall back
    // to 2.
    const struct {
        double increment;
        int decimals;
    } decimals[] = {{0.5, 2},     {0.01, 2}, {0.001, 3}, {0.125, 3},  {0.0001, 4}, {1e-6, 6},    {1e-9, 6},
                    {1.0 / 3, 6}, {5, 2},    {0, 2},     {-0.001, 2}, {NAN, 2},    {INFINITY, 2}};
    // Narrowing to float matters: 0.001 arrives as a nearby binary value, yet must still count as
    // 3 decimals, so an exact comparison in the rule would fail here.
    for (const auto& d : decimals)
        EXPECT_EQ(decimalsForIncrement(float(d.increment)), d.decimals) << d.increment;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    FloatRange r = floatRangeFor(0.125f, 0, 24, 0.001f);
    EXPECT_EQ(r.decimals, 3);
    EXPECT_TRUE(r.hasValue);
    EXPECT_FLOAT_EQ(r.value, 0.125);
    // Non-finite limits become the finite ends of float, and a NaN step becomes 1.0 with 2
    // decimals.
    r = floatRangeFor(nan, nan, inf, nan);
    EXPECT_FALSE(r.hasValue) << "NaN keeps what the editor shows";
    EXPECT_EQ(r.minimum, -double(FLT_MAX));
    EXPECT_EQ(r.maximum, double(FLT_MAX));
    EXPECT_EQ(r.step, 1.0);
    EXPECT_EQ(r.decimals, 2);
    r = floatRangeFor(3, 10, -10, -1);
    EXPECT_EQ(r.minimum, 3);
    EXPECT_EQ(r.maximum, 3);
    EXPECT_EQ(r.step, 1.0);
    // Unlike NaN, an infinite value is brought to the nearest finite limit.
    r = floatRangeFor(-inf, -inf, 0, 0.5f);
    EXPECT_EQ(r.value, -double(FLT_MAX));
}

TEST(RowRules, CommandValidatorFromTheFormat)
{
    // These made-up addresses only need to differ. The rule may return one of them but must not
    // call into it, or the test would crash.
    QValidator* hex = reinterpret_cast<QValidator*>(0x10);
    QValidator* text = reinterpret_cast<QValidator*>(0x20);
    for (const char* format : {"String", "hex", "HEX", "", "Hex "})
        EXPECT_EQ(commandValidatorFor(format, hex, text), text) << format;
    EXPECT_EQ(commandValidatorFor("Hex", hex, text), hex);
}
