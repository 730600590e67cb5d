// Matrices with clamped element access, matrix arrays, and morphology structuring elements.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

namespace {

TEST(MatrixTest, ConstructionAndSharing)
{
    QelMatrix m(2, 3, QelData_8U);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_EQ(m.Type(), QelData_8U);
    // New matrices start with all elements at zero.
    EXPECT_EQ(cv::countNonZero(*m.m_pMat), 0);
    EXPECT_EQ(QelMatrix(0, 3, QelData_8U).Rows(), 0);
    // An unaccepted element type leaves the matrix without data instead of throwing. A zero size
    // and a null source give an empty matrix in the same way.
    EXPECT_EQ(QelMatrix(2, 3, static_cast<QelDataType>(7)).MatrixData(), nullptr);
    EXPECT_EQ(QelMatrix(nullptr, 2, 2, QelData_8U).Rows(), 0);

    int raw[4] = {1, 2, 3, 4};
    // The constructor copies the caller's values, so changing raw afterwards has no effect on
    // element (0, 0).
    QelMatrix copy(raw, 2, 2, QelData_32S);
    raw[0] = 100;
    QelVar out;
    copy.Select(0, 0, &out);
    EXPECT_EQ(out.I(), 1);

    // The copy constructor shares the elements, while DeepCopy gives them a buffer of their own.
    // Writing 50 through copy therefore shows in shared, but deep still reads the original 4.
    QelMatrix shared(copy);
    QelMatrix deep = copy.DeepCopy();
    QelVar v(50);
    copy.Replace(1, 1, v);
    shared.Select(1, 1, &out);
    EXPECT_EQ(out.I(), 50);
    deep.Select(1, 1, &out);
    EXPECT_EQ(out.I(), 4);

    // SetMatrix with the same size and type zeroes in place, so sharing matrices see it.
    shared.SetMatrix(2, 2, QelData_32S);
    copy.Select(1, 1, &out);
    EXPECT_EQ(out.I(), 0);
    // A size with no rows is refused and leaves the matrix as it was, so it still has 2 rows.
    // Clear is the call that drops the data.
    shared.SetMatrix(0, 2, QelData_32S);
    EXPECT_EQ(shared.Rows(), 2);
    shared.Clear();
    EXPECT_EQ(shared.MatrixData(), nullptr);
    EXPECT_EQ(shared.Type(), 0);
}

// One write through Replace and the read back through Select. Integer element types are expected
// to come back as an Int and the two floating types as a Double; expected is a double so that one
// field serves both.
struct ClampCase {
    QelDataType type;
    QelVar in;
    QelVarType outType;
    double expected;
};

TEST(MatrixTest, ReplaceClampsAndSelectReadsBack)
{
    // Out-of-range values go to the nearest limit instead of wrapping: 300 becomes 255 in 8U,
    // where keeping only the low byte would give 44. A fraction written to 32S is cut off, so 2.9
    // reads back as 2.
    const ClampCase cases[] = {
        {QelData_8U, QelVar(300), QelVar_Int, 255},     {QelData_8U, QelVar(-5), QelVar_Int, 0},
        {QelData_8S, QelVar(-200), QelVar_Int, -128},   {QelData_16U, QelVar(70000), QelVar_Int, 65535},
        {QelData_16S, QelVar(-2), QelVar_Int, -2},      {QelData_16S, QelVar(40000), QelVar_Int, 32767},
        {QelData_32S, QelVar(2.9), QelVar_Int, 2},      {QelData_32F, QelVar(1.5), QelVar_Double, 1.5},
        {QelData_64F, QelVar(0.1), QelVar_Double, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QelMatrix m(2, 2, c.type);
        QelVar in = c.in;
        m.Replace(1, 0, in);
        QelVar out;
        m.Select(1, 0, &out);
        EXPECT_EQ(out.ValType(), c.outType);
        EXPECT_DOUBLE_EQ(out.D(), c.expected);
    }
    QelMatrix m(2, 2, QelData_8U);
    QelVar nine(9);
    // Index 2 is the first one past a 2 x 2 matrix and -1 lies before it. Replace ignores both,
    // and Select outside the matrix leaves the output variable untouched, so 77 stays.
    m.Replace(2, 0, nine);
    m.Replace(0, -1, nine);
    EXPECT_EQ(cv::countNonZero(*m.m_pMat), 0);
    QelVar keep(77);
    m.Select(0, 2, &keep);
    EXPECT_EQ(keep.I(), 77);
}

// Filling treats a fraction differently by type: 2.7 becomes 2 in 8U but 3 in 32S. That also
// differs from Replace, which cuts 2.9 down to 2 in 32S. Negative values are still clamped to 0 in
// 8U.
TEST(MatrixTest, SetToTruncatesOrRounds)
{
    QelMatrix u8(1, 2, QelData_8U), s32(1, 2, QelData_32S), f64(1, 1, QelData_64F);
    u8.SetTo(QelVar(2.7));
    s32.SetTo(QelVar(2.7));
    f64.SetTo(QelVar(2.7));
    QelVar out;
    u8.Select(0, 1, &out);
    EXPECT_EQ(out.I(), 2);
    s32.Select(0, 1, &out);
    EXPECT_EQ(out.I(), 3);
    f64.Select(0, 0, &out);
    EXPECT_DOUBLE_EQ(out.D(), 2.7);
    u8.SetTo(QelVar(-3));
    u8.Select(0, 0, &out);
    EXPECT_EQ(out.I(), 0);
}

TEST(MatrixTest, ArrayStoresDeepCopiesAndIndexShares)
{
    QelMatrix m(1, 1, QelData_8U);
    QelMatrixArray array;
    array.Append(m);
    QelVar v(5);
    m.Replace(0, 0, v);
    QelVar out;
    array[0].Select(0, 0, &out);
    EXPECT_EQ(out.I(), 0) << "the stored element is a deep copy";
    // The element taken by value still shares its buffer with the array, so writing through it
    // changes the stored matrix. To get an independent matrix, use Select.
    QelMatrix element = array[0];
    element.Replace(0, 0, v);
    array[0].Select(0, 0, &out);
    EXPECT_EQ(out.I(), 5) << "operator[] shares";
    QelMatrix selected;
    array.Select(0, &selected);
    QelVar six(6);
    selected.Replace(0, 0, six);
    array[0].Select(0, 0, &out);
    EXPECT_EQ(out.I(), 5) << "Select deep-copies";
}

TEST(MorphStructureTest, CreateElementCodes)
{
    QelMorphStructure s;
    int rows = -1, cols = -1, ac = -9, ar = -9;
    QelMorphStructureType type = QelMorph_Custom;
    // A non-null marker that must not be dereferenced. It shows that QueryInfo really writes a
    // null pointer when there are no custom values, rather than leaving the output alone.
    int* values = reinterpret_cast<int*>(1);
    s.QueryInfo(&rows, &cols, &ac, &ar, &type, &values);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(type, QelMorph_Default);
    EXPECT_EQ(values, nullptr);

    // For 3 rows and 5 columns, anchor column 4 and row 2 are the last valid ones. One more row
    // gives 11401002 and one more column 11401003, while a zero size or an anchor of -2 gives
    // 11401001.
    EXPECT_EQ(s.CreateElement(3, 5, 4, 2, static_cast<QelMorphStructureType>(0), nullptr), 0);
    EXPECT_EQ(s.CreateElement(3, 5, 4, 3, static_cast<QelMorphStructureType>(0), nullptr), 11401002);
    EXPECT_EQ(s.CreateElement(3, 5, 5, 2, static_cast<QelMorphStructureType>(0), nullptr), 11401003);
    EXPECT_EQ(s.CreateElement(0, 5, 0, 0, static_cast<QelMorphStructureType>(0), nullptr), 11401001);
    EXPECT_EQ(s.CreateElement(3, 5, -2, 0, static_cast<QelMorphStructureType>(0), nullptr), 11401001);
    s.QueryInfo(&rows, &cols, &ac, &ar, &type, &values);
    EXPECT_EQ(rows, 3) << "refused calls change nothing";
    EXPECT_EQ(ac, 4);

    // A custom element without values is refused, but unlike the refusals above this call does
    // change the object: the type reads Custom afterwards and the values are null.
    EXPECT_EQ(s.CreateElement(2, 2, -1, -1, QelMorph_Custom, nullptr), 11401001);
    s.QueryInfo(&rows, &cols, &ac, &ar, &type, &values);
    EXPECT_EQ(type, QelMorph_Custom);
    EXPECT_EQ(values, nullptr);

    // A custom element takes rows * columns values, here 2 * 3 = 6. The copy still reads 6 in the
    // last place after the caller's array is changed.
    int custom[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(s.CreateElement(2, 3, 0, 0, QelMorph_Custom, custom), 0);
    QelMorphStructure copy(s);
    custom[5] = 0;
    copy.QueryInfo(&rows, &cols, &ac, &ar, &type, &values);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[5], 6);
    int* own = nullptr;
    // Null output pointers are skipped, so a caller can ask for a single field.
    s.QueryInfo(nullptr, nullptr, nullptr, nullptr, nullptr, &own);
    EXPECT_NE(own, values) << "the copy has its own values";
    QelMorphStructure assigned;
    assigned = copy;
    assigned.QueryInfo(nullptr, nullptr, nullptr, nullptr, nullptr, &own);
    EXPECT_EQ(own[0], 1);
}

} // namespace
