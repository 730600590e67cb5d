// Strings, string lists and byte buffers.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>

namespace {

// The asserts run in sequence on shared strings, so a line inserted midway changes what the later
// ones see.
TEST(QelStringTest, ConstructionAndJoining)
{
    EXPECT_EQ(QelString(nullptr, 0).length(), 0);
    // Passing 2 still yields all six characters, so a caller cannot take a prefix this way.
    EXPECT_STREQ(QelString("abcdef", 2).getStr(), "abcdef") << "the length argument is not used";
    QelString s;
    s = 'x';
    EXPECT_STREQ(s.getStr(), "x");
    QelString a("ab", 2), b("cd", 2);
    QelString joined = a + b;
    EXPECT_STREQ(joined.getStr(), "abcd");
    EXPECT_STREQ(a.getStr(), "ab");
    EXPECT_STREQ(b.getStr(), "cd");
    // The + above left both operands alone, so a is still "ab" here and += must arrive at the same
    // "abcd".
    a += b;
    EXPECT_TRUE(a == joined);
    EXPECT_TRUE(a != b);
    QelString moved;
    // std::move is only a cast; whether b keeps its text depends on the assignment operator, which
    // here leaves it intact.
    moved = std::move(b);
    EXPECT_STREQ(b.getStr(), "cd") << "move assignment copies";
    // A null pointer empties the string, the same result as clear() further down.
    moved.setStr(nullptr);
    EXPECT_EQ(moved.length(), 0);
    moved = "tail";
    EXPECT_EQ(moved.length(), 4);
    moved.clear();
    EXPECT_STREQ(moved.getStr(), "");
}

TEST(QelStringArrayTest, IndexedChangesReportSuccess)
{
    QelStringArray list;
    QelString s("s", 1);
    // An empty list has no valid index, not even 0, so the first element has to come through
    // push_back.
    EXPECT_FALSE(list.insert(0, s));
    EXPECT_FALSE(list.removeAt(0));
    list.push_back(s);
    // An insert position must name an existing element: with length 1, index 1 is refused, so
    // insert cannot append.
    EXPECT_FALSE(list.insert(static_cast<unsigned>(list.length()), s));
    EXPECT_TRUE(list.replace(0, QelString("r", 1)));
    // Index 0 is valid here, so the refusal is due to the null output pointer alone.
    EXPECT_FALSE(list.select(0, nullptr));
    QelString out;
    EXPECT_TRUE(list.select(0, &out));
    EXPECT_STREQ(out.getStr(), "r");
    EXPECT_TRUE(list.insert(0, QelString("q", 1)));
    // The list is q, r before the swap and r, q after it. With length 2, index 2 is one past the
    // end, and removing index 0 then leaves only q.
    EXPECT_TRUE(list.swap(0, 1));
    EXPECT_STREQ(list[0].getStr(), "r");
    EXPECT_FALSE(list.swap(0, 2));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.length(), 1);

    QelStringArray sized;
    sized.setSize(3);
    EXPECT_EQ(sized.length(), 3);
    EXPECT_EQ(sized[2].length(), 0);
    // Appending a list to itself must stop at the length it had at the start: 3 + 3 gives 6.
    sized += sized;
    EXPECT_EQ(sized.length(), 6);
    const QelStringArray& constSized = sized;
    // Reading past the end gives an empty string, and a write to the same index is dropped without
    // growing the list.
    EXPECT_EQ(constSized[9].length(), 0);
    sized[9] = QelString("lost", 4);
    EXPECT_EQ(sized.length(), 6);

    QelStringArray copy(list);
    EXPECT_TRUE(copy == list);
    copy[0] = QelString("z", 1);
    EXPECT_TRUE(copy != list);
}

TEST(QelChunkDataTest, CopiesAreBoundedAndDeep)
{
    const unsigned char bytes[] = {1, 2, 3, 4};
    QelChunkData chunk(bytes, 4);
    QelChunkData copy(chunk);
    EXPECT_EQ(copy.getLength(), 4u);
    // Equal contents at different addresses prove a deep copy, which the write to copy[0] confirms
    // from the other side.
    EXPECT_NE(copy.getData(), chunk.getData());
    EXPECT_TRUE(copy == chunk);
    copy[0] = 9;
    EXPECT_EQ(chunk[0], 1);

    EXPECT_EQ(QelChunkData(nullptr, 4).getData(), nullptr);
    EXPECT_EQ(QelChunkData(bytes, 0).getLength(), 0u);
    EXPECT_TRUE(QelChunkData() == QelChunkData(bytes, 0));

    // A zero length or a null pointer leaves the chunk as it was, with its four bytes, whereas the
    // constructor makes an empty chunk of them.
    chunk.setData(0, bytes);
    chunk.setData(3, nullptr);
    EXPECT_EQ(chunk.getLength(), 4u);
    // The source starts at the third byte, so the chunk becomes 3, 4 and index 2 is the first one
    // out of range.
    chunk.setData(2, bytes + 2);
    EXPECT_EQ(chunk.getLength(), 2u);
    EXPECT_EQ(chunk[1], 4);
    const QelChunkData& constChunk = chunk;
    EXPECT_EQ(constChunk[2], 0) << "out of range reads give 0";
    // A write to a negative index must not land in the buffer; the first byte stays 3.
    chunk[-1] = 7;
    EXPECT_EQ(chunk[0], 3);

    // Going through a reference makes this a real self-assignment, which fails if the old buffer
    // is released before it is copied.
    const QelChunkData& self = chunk;
    chunk = self;
    EXPECT_EQ(chunk.getLength(), 2u);
}

TEST(QelChunkDataTest, ComparisonLooksAtEveryByte)
{
    const unsigned char a[] = {0x41, 0x00, 0x42};
    const unsigned char b[] = {0x41, 0x00, 0x43};
    // The arrays differ only at index 2, behind the zero, so a comparison that stops at a zero
    // byte as C strings do would call them equal.
    EXPECT_FALSE(QelChunkData(a, 3) == QelChunkData(b, 3)) << "bytes after a zero byte count";
    EXPECT_TRUE(QelChunkData(a, 3) != QelChunkData(b, 3));
    EXPECT_FALSE(QelChunkData(a, 3) == QelChunkData(a, 2));
    EXPECT_TRUE(QelChunkData(a, 3) == QelChunkData(a, 3));
}

} // namespace
