// The one index rule of the array family, checked on every array class, and what QelVarArray adds.
#include "ArrayTraits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Typed fixture for the index rules: GoogleTest builds every TYPED_TEST below once per type in
// FamilyTypes. The tests use no element type directly. They create elements with ArrayTraits::Make
// and compare arrays as lists of int keys.
template <class Array> class ArrayFamily : public ::testing::Test {
protected:
    using Traits = ArrayTraits<Array>;
    using Element = typename Traits::Element;

    // Reads through the const operator[], so comparing keys cannot change the array. Order and
    // length are both part of the result.
    static std::vector<int> keys(const Array& a)
    {
        std::vector<int> out;
        for (int i = 0; i < a.Length(); ++i)
            out.push_back(Traits::Key(a[i]));
        return out;
    }
    static void append(Array& a, int k)
    {
        Element e = Traits::Make(k);
        a.Append(e);
    }
};

using FamilyTypes =
    ::testing::Types<QelVarArray, Qel2DVarArray, QelPointArray, Qel3DPointArray, QelContourArray, QelImageArray,
                     QelRunArray, QelRegionArray, QelROIArray, QelMatrixArray, Qel1DCodeArray, QelDMCodeArray,
                     QelQRCodeArray, QelPDF417CodeArray, QelVCodeArray, QelFeaturePointArray>;
// A new array class needs an entry in this list and an ArrayTraits specialisation; without the
// latter its tests do not compile.
TYPED_TEST_SUITE(ArrayFamily, FamilyTypes);

TYPED_TEST(ArrayFamily, InvalidIndicesChangeNothing)
{
    using T = typename TestFixture::Traits;
    TypeParam a;
    auto e9 = T::Make(9);
    // Insert takes positions 0 to Length() - 1. On an empty array even 0 equals Length() and is
    // refused, so Append is the way to add the first element.
    a.Insert(0, e9);
    EXPECT_EQ(a.Length(), 0) << "Insert(0) on an empty array does not append";

    this->append(a, 0);
    this->append(a, 1);
    // Each call here has one index just outside the range, either -1 or Length(), which is 2. Swap
    // must check both arguments, so each is tried as the bad one.
    a.Insert(a.Length(), e9);
    a.Insert(-1, e9);
    a.Remove(-1);
    a.Remove(a.Length());
    a.Replace(a.Length(), e9);
    a.Replace(-1, e9);
    a.Swap(0, a.Length());
    a.Swap(-1, 0);
    EXPECT_EQ(this->keys(a), (std::vector<int>{0, 1}));

    // Key 5 is stored nowhere in the array, so an overwrite by Select would show, whether it wrote
    // an element or a default.
    auto out = T::Make(5);
    a.Select(5, &out);
    a.Select(-1, &out);
    EXPECT_EQ(T::Key(out), 5) << "Select out of range keeps the output";
    // The index is valid but the output pointer is null. Nothing is expected afterwards; the call
    // only has to return without writing.
    a.Select(0, nullptr);

    // The const reference selects the const operator[], which answers index 2, one past the end,
    // and -1 with a default element instead of failing.
    const TypeParam& constA = a;
    EXPECT_EQ(T::Key(constA[2]), T::Key(typename TestFixture::Element()));
    EXPECT_EQ(T::Key(constA[-1]), T::Key(typename TestFixture::Element()));
}

TYPED_TEST(ArrayFamily, ValidIndicesEditInPlace)
{
    using T = typename TestFixture::Traits;
    TypeParam a;
    for (int k : {0, 1, 2})
        this->append(a, k);
    auto e7 = T::Make(7);
    a.Insert(1, e7);
    EXPECT_EQ(this->keys(a), (std::vector<int>{0, 7, 1, 2}));
    a.Remove(0);
    EXPECT_EQ(this->keys(a), (std::vector<int>{7, 1, 2}));
    // From {7, 1, 2}, Replace(2) gives {7, 1, 8} and Swap(0, 2) then gives {8, 1, 7}.
    auto e8 = T::Make(8);
    a.Replace(2, e8);
    a.Swap(0, 2);
    EXPECT_EQ(this->keys(a), (std::vector<int>{8, 1, 7}));
    // Swapping an element with itself must keep it; the Select below still finds key 1 there.
    a.Swap(1, 1);
    auto out = T::Make(5);
    a.Select(1, &out);
    EXPECT_EQ(T::Key(out), 1);
    // The stored element is a copy: changing the source afterwards does not reach it.
    e8 = T::Make(3);
    EXPECT_EQ(T::Key(a[0]), 8);
}

TYPED_TEST(ArrayFamily, CopyMoveAppendAndClear)
{
    TypeParam a;
    for (int k : {0, 1, 2})
        this->append(a, k);
    TypeParam copy(a);
    copy.Remove(0);
    EXPECT_EQ(a.Length(), 3);

    // The condition depends on the type parameter, so the branch not taken is never instantiated
    // and each array type needs only the join it uses. Source and target are the same array, so
    // exactly the three original elements must be added while it grows.
    if constexpr (std::is_same_v<TypeParam, QelVarArray>)
        a = a + a; // QelVarArray joins through operator+
    else
        a.Append(a);
    EXPECT_EQ(this->keys(a), (std::vector<int>{0, 1, 2, 0, 1, 2})) << "appending itself doubles the array";

    const TypeParam& self = a;
    a = self;
    EXPECT_EQ(a.Length(), 6) << "assigning an array to itself keeps it";

    TypeParam b;
    // The source must report length 0 after the move, and a later Append starts from there, giving
    // just {4}.
    b = std::move(a);
    EXPECT_EQ(b.Length(), 6);
    EXPECT_EQ(a.Length(), 0);
    this->append(a, 4);
    EXPECT_EQ(this->keys(a), (std::vector<int>{4})) << "a moved-from array stays usable";

    b.Clear();
    EXPECT_EQ(b.Length(), 0);
    this->append(b, 1);
    EXPECT_EQ(b.Length(), 1);
}

TEST(ArrayFamilyReference, OutOfRangeReferenceReachesNoElement)
{
    QelPointArray a;
    QelPoint p(1, 1);
    a.Append(p);
    // The non-const operator[] has to return a reference for any index. Writes to 5 and -1 land in
    // a scratch element, so the length stays 1 and a[0] keeps its x.
    a[5].x = 42;
    a[-1] = QelPoint(9, 9);
    EXPECT_EQ(a.Length(), 1);
    EXPECT_EQ(a[0].x, 1);
    EXPECT_EQ(a[7].x, 0) << "the scratch element is reset on every access";
}

TEST(QelVarArrayTest, SetSizeIndexOfInvertAndJoin)
{
    QelVarArray a;
    a.SetSize(3);
    ASSERT_EQ(a.Length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a[i].ValType(), QelVar_Empty);
    // Shrinking from 3 to 1 keeps the leading element, and a negative size throws instead of being
    // ignored.
    a.Replace(0, QelVar(1));
    a.SetSize(1);
    EXPECT_EQ(a.Length(), 1);
    EXPECT_EQ(a[0].I(), 1);
    EXPECT_THROW(a.SetSize(-1), std::length_error);

    QelVarArray b;
    b.Append(QelVar(1));
    b.Append(QelVar(2));
    // The second argument is the start index. The real 2.0 matches the integer 2 at index 1,
    // starting at 1 skips the match at 0, starting at Length() finds nothing, and a negative start
    // searches from the beginning.
    EXPECT_EQ(b.IndexOf(QelVar(2.0), 0), 1);
    EXPECT_EQ(b.IndexOf(QelVar(1), 1), -1);
    EXPECT_EQ(b.IndexOf(QelVar(1), b.Length()), -1);
    EXPECT_EQ(b.IndexOf(QelVar(1), -3), 0);

    QelVarArray mixed;
    mixed.Append(QelVar(1));
    mixed.Append(QelVar("a"));
    mixed.Append(QelVar(2.5));
    mixed.Invert();
    EXPECT_DOUBLE_EQ(mixed[0].D(), 2.5);
    EXPECT_STREQ(mixed[1].S(), "a");
    EXPECT_EQ(mixed[2].I(), 1);

    // An int argument is the value of a single element, not a size, so two(2) has length 1.
    QelVarArray one(1), two(2);
    QelVarArray joined = one + two;
    ASSERT_EQ(joined.Length(), 2);
    EXPECT_EQ(joined[0].I(), 1);
    EXPECT_EQ(joined[1].I(), 2);
    EXPECT_EQ(one.Length(), 1);
    EXPECT_EQ(two.Length(), 1);
}

TEST(QelVarArrayTest, ScalarConstructorsMakeOneElement)
{
    // Long is stored as the int type and float as the double type, so callers see fewer type codes
    // than there are constructors.
    EXPECT_EQ(QelVarArray(5)[0].ValType(), QelVar_Int);
    EXPECT_EQ(QelVarArray(5L)[0].ValType(), QelVar_Int);
    EXPECT_EQ(QelVarArray(1.5f)[0].ValType(), QelVar_Double);
    EXPECT_EQ(QelVarArray(1.5)[0].ValType(), QelVar_Double);
    EXPECT_STREQ(QelVarArray("x")[0].S(), "x");
    EXPECT_STREQ(QelVarArray(L"x")[0].WS(), L"x");
    EXPECT_EQ(QelVarArray(QelVar())[0].ValType(), QelVar_Empty);
}

TEST(QelVarArrayTest, ComparisonUsesUnequalPairs)
{
    QelVarArray ints;
    ints.Append(QelVar(3));
    ints.Append(QelVar(4));
    QelVarArray reals;
    reals.Append(QelVar(3.0));
    reals.Append(QelVar(4.0));
    EXPECT_TRUE(ints == reals);
    QelVarArray empties;
    empties.SetSize(2);
    EXPECT_TRUE(empties == ints) << "empty values are never unequal";
    // Its one element equals the first of ints, so only the length makes the two arrays differ.
    QelVarArray shorter(3);
    EXPECT_TRUE(shorter != ints);
    reals.Replace(1, QelVar(4.5));
    EXPECT_TRUE(ints != reals);
}

} // namespace
