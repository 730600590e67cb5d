// Decode result records: the binding layouts with their default texts, and deep copies.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The value at a byte offset of a record, read the way libraries that copy the record inline read it.
template <class Record> const QelVar& varAt(const Record& r, size_t offset)
{
    // This is meaningful only where a QelVar really lives at that offset, so the offsets in the
    // tests are part of the checked layout. A moved field makes this read unrelated bytes.
    return *reinterpret_cast<const QelVar*>(reinterpret_cast<const unsigned char*>(&r) + offset);
}

template <class Record> int32_t int32At(const Record& r, size_t offset)
{
    // Copying the bytes avoids reading the record through an unrelated pointer type and needs no
    // alignment.
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&r) + offset, 4);
    return v;
}

struct DefaultText {
    size_t offset;
    const wchar_t* text; // null: an empty value
};

// Record cannot be deduced from the argument, so callers name it. For each offset the raw type
// code is compared first, 3 for wide text and 4 for empty, and the text is read only where one is
// expected.
template <class Record> void expectDefaults(const std::vector<DefaultText>& texts)
{
    Record r;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.offset);
        const QelVar& v = varAt(r, t.offset);
        EXPECT_EQ(int32At(r, t.offset), t.text ? 3 : 4) << "the type code at the value's first bytes";
        if (t.text) {
            EXPECT_STREQ(v.WS(), t.text);
        }
    }
}

TEST(DecodeRecordTest, DefaultTextsSitAtTheirOffsets)
{
    expectDefaults<Qel1DCode>({{8, nullptr}});
    expectDefaults<QelDMCode>({{8, nullptr}, {24, L"ECC-200 "}, {40, L"BlackOnWhite"}, {56, nullptr}, {72, nullptr}});
    expectDefaults<QelQRCode>({{8, nullptr}, {24, L"QR Mode 2"}, {40, L"BlackOnWhite"}, {56, nullptr}, {72, nullptr}});
    expectDefaults<QelPDF417Code>({{8, nullptr}, {24, L"BlackOnWhite"}, {40, nullptr}});
    expectDefaults<QelVCode>({{24, nullptr}, {40, nullptr}, {56, nullptr}, {72, nullptr}});
    // The trailing space belongs to the default: seven characters plus the space make 8.
    EXPECT_EQ(std::wcslen(QelDMCode().variant.WS()), 8u);
    EXPECT_EQ(QelDMCode().points4.Length(), 0);
    EXPECT_EQ(QelDMCode().block0[95], 0) << "plain fields start at zero";
}

TEST(DecodeRecordTest, CopiesAreDeep)
{
    QelQRCode source;
    for (int i = 0; i < 3; ++i) {
        QelPoint p(i, i);
        source.points0.Append(p);
    }
    source.var0 = QelVar("text");
    source.block1[10] = 0xAB;
    source.l1 = -5;
    // The copy is changed after copying, in an array and in a text. The source must keep its three
    // points and its own text.
    QelQRCode copy(source);
    copy.points0.Clear();
    copy.var0 = QelVar("other");
    EXPECT_EQ(source.points0.Length(), 3);
    EXPECT_STREQ(source.var0.S(), "text");
    QelQRCode assigned;
    assigned = source;
    EXPECT_EQ(assigned.block1[10], 0xAB);
    EXPECT_EQ(assigned.l1, -5);
    EXPECT_EQ(assigned.points0.Length(), 3);
    // Self-assignment must not release the points or texts before they are read.
    const QelQRCode& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.points0.Length(), 3);
    EXPECT_STREQ(assigned.variant.WS(), L"QR Mode 2");

    Qel1DCodeArray array;
    Qel1DCode a, b;
    // Only the second record gets 7, so returning record 0 for index 1 would be noticed.
    b.i1 = 7;
    array.Append(a);
    array.Append(b);
    const Qel1DCodeArray& constArray = array;
    EXPECT_EQ(constArray[1].i1, 7) << "the copy form returns record 1 for index 1";
}

} // namespace
