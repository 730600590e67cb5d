// The SDK's value classes and their bodies: colour arrays, images, range images, 3D integer arrays, texts, text
// lists, chunk bytes and the handle arrays, with the edge cases of their tables.

#include "ColorArray.h"
#include "HandleBinding.h"
#include "Img.h"
#include "RangeImage.h"

#include <QelSDK.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace QELSDK;
using qelsdk::HandleBinding;

// Copies n bytes into a vector so that whole buffers compare by content. Null gives an empty
// vector whatever n is, so a missing buffer never matches an expected one that has bytes.
std::vector<uint8_t> Bytes(const unsigned char* data, size_t n)
{
    return data ? std::vector<uint8_t>(data, data + n) : std::vector<uint8_t>();
}

TEST(ColorArrays, ConstructionAndShapes)
{
    // The arrays live in an inner scope so that their destructors have printed before the captured
    // text is read. A refused construction still prints both its lines, which is why two arrays
    // without data give four lines.
    testing::internal::CaptureStdout();
    {
        uint8_t two[4] = {1, 2, 3, 4};
        QelColorArray refused(two, 2, 2); // two channels are not allowed
        EXPECT_EQ(refused.Width(), 0);
        EXPECT_EQ(refused.Height(), 0);
        EXPECT_EQ(refused.Channel(), 1);
        QelColorArray nullData(nullptr, 3, 3);
        EXPECT_EQ(nullData.Length(), 0);
        EXPECT_EQ(nullData.Data(), nullptr);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ColorArray(void* data, int size, int channel)\nColorArray(void* data, int size, int channel)\n"
                   "~ColorArray()\n~ColorArray()\n");

    // One Create call with the shape and bytes it must leave. New memory holds a repeating
    // four-byte pattern that may be cut anywhere: 5 x 3 = 15 bytes are three full repeats and
    // three bytes more, 2 x 3 = 6 bytes are one and a half. Zero elements still make a height of
    // 1, while a refusal leaves 0 by 0.
    struct Case {
        int size, channels;
        int width, height;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {5, 3, 5, 1, {0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0, 0xAD}},
        {2, 3, 2, 1, {0x0D, 0xF0, 0xAD, 0xBA, 0x0D, 0xF0}},
        {0, 1, 0, 1, {}},
        {2, 2, 0, 0, {}},  // refused: nothing made
        {-1, 1, 0, 0, {}}, // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + "x" + std::to_string(c.channels));
        QelColorArray array;
        array.Create(c.size, c.channels);
        EXPECT_EQ(array.Width(), c.width);
        EXPECT_EQ(array.Height(), c.height);
        // Compares just as many bytes as the row lists, so for the rows with no bytes the width
        // and height alone tell an empty array from a refused one.
        EXPECT_EQ(Bytes(array.Data(), c.bytes.size()), c.bytes);
    }
}

TEST(ColorArrays, ColoursInTheirPixelLayout)
{
    uint8_t grey = 200;
    QelColorArray one(&grey, 1, 1);
    const QelColor at = one[0];
    // A single channel is read in two ways: the index operator puts the grey value into red and
    // leaves green and blue 0, whereas Select below spreads it over all three. Both give alpha
    // 255.
    EXPECT_EQ(std::vector<int>({at.red, at.green, at.blue, at.alpha}), std::vector<int>({200, 0, 0, 255}));
    QelColor selected;
    one.Select(0, &selected);
    EXPECT_EQ(std::vector<int>({selected.red, selected.green, selected.blue, selected.alpha}),
              std::vector<int>({200, 200, 200, 255}));

    uint8_t bgr[3] = {10, 20, 30};
    QelColorArray three(bgr, 1, 3);
    const QelColor c = three[0];
    // Three-channel bytes lie in the order blue, green, red, so 10, 20, 30 reads back as red 30,
    // green 20, blue 10.
    EXPECT_EQ(std::vector<int>({c.red, c.green, c.blue, c.alpha}), std::vector<int>({30, 20, 10, 255}));
    QelColor wild(300, -5, 128, 255);
    three.Replace(0, wild);
    // Replace limits each part to 0..255 and writes blue first: blue 128 stays, green -5 becomes
    // 0, red 300 becomes 255. Three channels have no place for alpha, so its value is not stored.
    EXPECT_EQ(Bytes(three.Data(), 3), std::vector<uint8_t>({128, 0, 255}));
    QelColor other(300, -5, 7, 0);
    three.Replace(0, other);
    EXPECT_EQ(Bytes(three.Data(), 3), std::vector<uint8_t>({7, 0, 255}));
    // Out of range: nothing read, nothing written.
    three.Replace(1, wild);
    three.Select(-1, &selected);
    // Reading past the end gives black with alpha 255 rather than whatever lies behind the buffer.
    EXPECT_EQ(three[1].red, 0);
    EXPECT_EQ(three[1].alpha, 255);

    uint8_t bgra[4] = {1, 2, 3, 4};
    QelColorArray four(bgra, 1, 4);
    EXPECT_EQ(four[0].alpha, 4);
    // SetColor limits 999 to 255 and fills every byte of the pixel, the alpha byte included.
    four.SetColor(999);
    EXPECT_EQ(Bytes(four.Data(), 4), std::vector<uint8_t>(4, 255));
}

TEST(ColorArrays, AppendAndRows)
{
    uint8_t row3[6] = {1, 2, 3, 4, 5, 6};
    uint8_t row4[4] = {9, 9, 9, 9};
    QelColorArray empty;
    QelColorArray three(row3, 2, 3);
    QelColorArray four(row4, 1, 4);
    four.Append(three); // channels differ: nothing
    EXPECT_EQ(four.Width(), 1);
    empty.Append(three); // an empty array takes a copy
    EXPECT_EQ(empty.Width(), 2);
    EXPECT_EQ(Bytes(empty.Data(), 6), Bytes(row3, 6));
    EXPECT_NE(empty.Data(), three.Data());
    // Source and destination are the same array here, so the old pixels must survive until both
    // halves are written. Two pixels of three channels take 6 bytes, hence the second half starts
    // at offset 6.
    empty.Append(empty); // with itself: joined end to end
    EXPECT_EQ(empty.Width(), 4);
    EXPECT_EQ(Bytes(empty.Data() + 6, 6), Bytes(row3, 6));

    uint8_t grid[12] = {};
    QelColorArray twoRows(grid, 2, 2, 3);
    three.Append(twoRows); // two rows to one row: nothing
    EXPECT_EQ(three.Width(), 2);

    uint8_t values[6] = {7, 7, 7, 8, 8, 8};
    QelColorArray canvas;
    // One pixel wide, two rows, three channels: 6 bytes. The last two arguments of SetValue are
    // the first and last row, both included, so 0 to 1 fills the canvas, 0 to 2 runs past it and 1
    // to 0 is reversed.
    canvas.SetSize(1, 2, 3);
    EXPECT_FALSE(canvas.SetValue(values, 3, 0, 2)) << "the last row equal to the height";
    EXPECT_FALSE(canvas.SetValue(values, 4, 0, 1)) << "other channels";
    EXPECT_FALSE(canvas.SetValue(values, 3, 1, 0));
    EXPECT_TRUE(canvas.SetValue(values, 3, 0, 1));
    EXPECT_EQ(Bytes(canvas.Data(), 6), Bytes(values, 6));
    canvas.Clear();
    // A cleared array reports one channel, as a refused one does, not zero.
    EXPECT_EQ(canvas.Channel(), 1);
    EXPECT_EQ(canvas.Data(), nullptr);
}

TEST(Images, BodiesAndCopies)
{
    uint8_t pixels[20];
    for (int i = 0; i < 20; ++i)
        pixels[i] = static_cast<uint8_t>(i);
    // Each row breaks exactly one argument: null pixels, step 0, type 7, height 0, width 0,
    // channels 0. A failure therefore points at the check that is missing.
    struct Refused {
        unsigned char* data;
        int step, height, width, channels, type;
    } refused[] = {{nullptr, 5, 4, 5, 1, 0}, {pixels, 0, 10, 10, 1, 0}, {pixels, 5, 4, 5, 1, 7},
                   {pixels, 5, 0, 5, 1, 0},  {pixels, 5, 4, 0, 1, 0},   {pixels, 5, 4, 5, 0, 0}};
    for (const Refused& r : refused) {
        QelImage made(r.data, r.step, r.height, r.width, r.channels, static_cast<QelImageType>(r.type));
        EXPECT_EQ(made.ImageData(), nullptr);
        EXPECT_EQ(made.Width(), 0);
        EXPECT_EQ(made.DeepCopy().ImageData(), nullptr);
        // Made anew in each round, so a refusal is always tried on an image that holds valid
        // pixels.
        QelImage kept(pixels, 5, 4, 5, 1, QelImageType_UChar);
        EXPECT_FALSE(
            kept.CreateImage(r.data, r.step, r.height, r.width, r.channels, static_cast<QelImageType>(r.type)));
        EXPECT_EQ(kept.Width(), 5) << "a refused CreateImage leaves the image";
    }

    QelImage a(pixels, 5, 4, 5, 1, QelImageType_UChar);
    QelImage b = a;
    EXPECT_EQ(a.ImageData(), b.ImageData());
    // Copying a QelImage copies the handle and adds one to the count of the shared body.
    EXPECT_EQ(HandleBinding::Body(a)->RefCount(), 2);
    // Created from its own pixels: the new body is made before the old one goes.
    ASSERT_TRUE(a.CreateImage(a.ImageData() + 5, 5, 2, 5, 1, QelImageType_UShort));
    EXPECT_EQ(a.Height(), 2);
    EXPECT_EQ(a.BitDepth(), QelImageType_UShort);
    // The new image starts at offset 5 of the old pixels, where each byte equals its index, so its
    // first byte is 5.
    EXPECT_EQ(a.ImageData()[0], 5);
    EXPECT_EQ(b.Height(), 4) << "the other holder keeps the old pixels";
    EXPECT_EQ(HandleBinding::Body(b)->RefCount(), 1);
    const QelImage deep = b.DeepCopy();
    EXPECT_NE(deep.ShallowCopy().Width(), 0);
    EXPECT_EQ(Bytes(const_cast<QelImage&>(deep).ImageData(), 20), Bytes(pixels, 20));
    EXPECT_FALSE(a.SaveImage("/tmp/x.bmp", 0));
    EXPECT_FALSE(a.SaveImage(L"/tmp/x.bmp", 0));
    QelImage& itself = b;
    // At this point b is the only holder of its body. An assignment that let go of the old body
    // before taking the new one would free the very pixels it is about to keep.
    b = itself; // to itself: unchanged
    EXPECT_EQ(b.Height(), 4);
}

TEST(Images, CountsHoldAcrossThreads)
{
    uint8_t pixels[4] = {1, 2, 3, 4};
    QelImage shared(pixels, 2, 2, 2, 1, QelImageType_UChar);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each round takes the shared body twice, by copy construction and by assignment, and
            // drops it twice. A count that was not updated atomically could lose a step among the
            // four threads and end at something other than 1.
            for (int i = 0; i < 10000; ++i) {
                QelImage copy = shared;
                QelImage other;
                other = copy;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(HandleBinding::Body(shared)->RefCount(), 1);
}

TEST(RangeImages, CreateAndRead)
{
    const uint16_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The valid row is two rows of four 16-bit values, 8 bytes a row. The others are refused for a
    // step of 6, shorter than a row, for a minimum above the maximum, for a minimum below zero,
    // for types 7 and -1, and for having neither width nor height.
    struct Case {
        int width, height, step, type;
        double min, max;
        bool made;
    } cases[] = {
        {4, 2, 8, 2, 0.0, 10.0, true},  {4, 2, 6, 2, 0.0, 10.0, false}, {4, 2, 8, 2, 5.0, 1.0, false},
        {4, 2, 8, 2, -1.0, 1.0, false}, {4, 2, 8, 7, 0.0, 1.0, false},  {4, 2, 8, -1, 0.0, 1.0, false},
        {0, 0, 8, 2, 0.0, 1.0, false},
    };
    for (const Case& c : cases) {
        QelRangeImage range;
        EXPECT_EQ(range.CreateRangeImage(const_cast<uint16_t*>(values), c.width, c.height, c.step, c.type, c.min, c.max,
                                         1, 2, 3, 4, 5, 6),
                  c.made);
        EXPECT_EQ(range.Width(), c.made ? 4 : 0);
    }
    QelRangeImage range(const_cast<uint16_t*>(values), 4, 2, 8, QelDataType_UShort, 5.0, 9.0, 1, 0, 1, 0, 1, 0);
    // GetValue takes the row first: row 1, column 3 is element 1 * 4 + 3 = 7, the value 8. Column
    // 4 of row 0 must give 0 and not run on into the next row, whose first value is 5.
    EXPECT_EQ(range.GetValue(1, 3), 8.0);
    EXPECT_EQ(range.GetValue(0, 4), 0.0);
    EXPECT_EQ(range.GetValue(-1, 0), 0.0);
    EXPECT_EQ(range.GetValue(2, 0), 0.0);
    const QelImage asImage = range.DeepCopyValues();
    EXPECT_EQ(std::vector<int>({asImage.Step(), asImage.Height(), asImage.Width(), asImage.Channels(),
                                static_cast<int>(asImage.BitDepth())}),
              std::vector<int>({8, 2, 4, 1, 2}));

    // Only one of width and height: the range and scales change, the values stay.
    EXPECT_TRUE(
        range.CreateRangeImage(const_cast<uint16_t*>(values), 3, 0, 8, QelDataType_UShort, 6.0, 7.0, 9, 9, 9, 9, 9, 9));
    EXPECT_EQ(range.Width(), 4);
    EXPECT_EQ(range.MinValue(), 6.0);
    EXPECT_EQ(range.ResolutionX(), 9.0);

    // One element as it lies in memory, lowest byte first, with its type and the number it must
    // read as. FE FF is 0xFFFE, which is -2 as a signed 16-bit value. Types 0 and 1 read the same
    // byte FF as 255 and as -1.
    struct Element {
        int type;
        uint8_t bytes[8];
        double value;
    } elements[] = {{1, {0xFF}, -1.0},
                    {0, {0xFF}, 255.0},
                    {3, {0xFE, 0xFF}, -2.0},
                    {4, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0},
                    {5, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
                    {6, {0, 0, 0, 0, 0, 0, 0x04, 0x40}, 2.5}};
    for (const Element& e : elements) {
        // Minimum and maximum are both 0, which is accepted, and the values read lie outside them:
        // the limits describe the data and do not clip it.
        QelRangeImage one(const_cast<uint8_t*>(e.bytes), 1, 1, 8, e.type, 0, 0, 1, 0, 1, 0, 1, 0);
        EXPECT_EQ(one.GetValue(0, 0), e.value) << e.type;
    }
}

TEST(RangeImages, RangeScalesAndSharing)
{
    QelRangeImage range;
    range.SetSize(2, 2, QelDataType_Int);
    // The arguments are pairs of resolution and offset in the order Z, X, Y, not X, Y, Z.
    range.SetInfo(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(std::vector<double>({range.ResolutionZ(), range.OffsetZ(), range.ResolutionX(), range.OffsetX(),
                                   range.ResolutionY(), range.OffsetY()}),
              std::vector<double>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Bytes(range.Data(), 5), std::vector<uint8_t>({0x0D, 0xF0, 0xAD, 0xBA, 0x0D}));
    int32_t rows[4] = {1, 2, 3, 4};
    EXPECT_FALSE(range.SetValue(rows, QelDataType_Float, 0, 0, 0, 1)) << "another type";
    // The last row is included in the range, so row 2 does not exist in an image of height 2.
    EXPECT_FALSE(range.SetValue(rows, QelDataType_Int, 0, 0, 0, 2));
    ASSERT_TRUE(range.SetValue(rows, QelDataType_Int, 0, 10, 0, 1));
    EXPECT_EQ(range.GetValue(1, 1), 4.0);
    ASSERT_TRUE(range.SetValue(rows, QelDataType_Int, 0, 5, 1, 1)); // widening only
    EXPECT_EQ(range.MaxValue(), 10.0);

    QelRangeImage b = range;
    range.SetInfo(7, 0, 0, 0, 0, 0);
    EXPECT_EQ(b.ResolutionZ(), 7.0) << "copies share the body";
    QelRangeImage c = range.DeepCopy();
    range.SetInfo(8, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.ResolutionZ(), 7.0);

    QelRangeImage minimum(rows, 1, 1, 4, QelDataType_Int, 5.0, 9.0, 1, 0, 1, 0, 1, 0);
    // The limits start at 5 and 9. A minimum of 2 widens them, but the later -3 does not, since a
    // negative limit is not taken.
    minimum.SetValue(rows, QelDataType_Int, 2.0, -1.0, 0, 0);
    EXPECT_EQ(minimum.MinValue(), 2.0);
    minimum.SetValue(rows, QelDataType_Int, -3.0, -1.0, 0, 0);
    EXPECT_EQ(minimum.MinValue(), 2.0);

    // A copy has its own colour plane.
    uint8_t colours[3] = {1, 2, 3};
    // The colour plane has its own size, here a single pixel beside 2 by 2 values. Column 1 lies
    // outside it and reads as the default colour with alpha 255.
    range.SetColorSize(1, 1, 3);
    ASSERT_TRUE(range.SetColorValue(colours, 0, 3, 0, 0));
    EXPECT_TRUE(range.IsValidColor());
    EXPECT_EQ(range.GetColor(0, 0).red, 3);
    EXPECT_EQ(range.GetColor(0, 1).alpha, 255);
    QelRangeImage copy = range.DeepCopy();
    uint8_t others[3] = {9, 9, 9};
    copy.SetColorValue(others, 0, 3, 0, 0);
    EXPECT_EQ(range.GetColor(0, 0).red, 3);
    EXPECT_EQ(copy.GetColor(0, 0).red, 9);
    EXPECT_EQ(range.DeepCopyColors().Width(), 1);

    range.Clear();
    EXPECT_EQ(range.DataType(), 0);
    // Clearing resets the scales to 1, while a handle that was never filled reports 0, as the
    // check on the empty one below shows.
    EXPECT_EQ(range.ResolutionZ(), 1.0);
    EXPECT_FALSE(range.IsValidColor());
    EXPECT_EQ(range.DeepCopyValues().ImageData(), nullptr);
    EXPECT_FALSE(range.Save("/tmp/r", 0));

    QelRangeImage empty;
    EXPECT_FALSE(empty.SetColorValue(colours, 0, 3, 0, 0));
    EXPECT_EQ(empty.ResolutionZ(), 0.0);
    EXPECT_EQ(empty.DeepCopy().Width(), 0);
}

TEST(IntArrays, SharingAndIndexRules)
{
    Qel3DIntArray a;
    EXPECT_EQ(a.Data(), nullptr);
    a.Append(1);
    Qel3DIntArray b(a);
    b.Append(2);
    EXPECT_EQ(a.Length(), 2) << "copies share the storage";
    Qel3DIntArray deep = a.DeepCopy();
    deep.Append(3);
    EXPECT_EQ(a.Length(), 2);
    // The source grows while it is read: 1, 2 must become 1, 2, 1, 2, so the length to copy has to
    // be fixed beforehand.
    a.Append(a); // doubles
    EXPECT_EQ(a.Length(), 4);
    EXPECT_EQ(a[3], 2);
    a[7] = 99; // the scratch element belongs to no array
    EXPECT_EQ(a.Length(), 4);
    // The 99 written to the scratch element must not show up in a later read outside the array.
    EXPECT_EQ(static_cast<const Qel3DIntArray&>(a)[7], 0);
    int out = -1;
    a.Select(9, &out);
    EXPECT_EQ(out, -1);
    a.Select(1, nullptr);
    // Insert needs the position of an existing element, so it can neither add at the end nor put
    // the first element into an empty array; Append does that.
    a.Insert(a.Length(), 5);
    EXPECT_EQ(a.Length(), 4);
    a.Insert(0, 5);
    EXPECT_EQ(a[0], 5);
    a.Swap(0, 4);
    EXPECT_EQ(a[0], 2);
    a.Remove(9);
    a.Remove(0);
    EXPECT_EQ(a.Length(), 4);
    a.SetSize(6);
    EXPECT_EQ(a[5], 0);
    EXPECT_THROW(a.SetSize(-1), std::length_error);
    // The length is checked even without data: null with -1 throws, while null with 3 further down
    // just gives an empty array.
    EXPECT_THROW(Qel3DIntArray(nullptr, -1), std::length_error);
    Qel3DIntArray empty;
    empty.Insert(0, 1);
    EXPECT_EQ(empty.Length(), 0);
    int seed[3] = {4, 5, 6};
    Qel3DIntArray seeded(seed, 3);
    EXPECT_EQ(seeded[2], 6);
    EXPECT_EQ(Qel3DIntArray(nullptr, 3).Length(), 0);
    a.Clear();
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(b.Length(), 0) << "cleared through a sharer";

    // Every thread writes through invalid indexes at once: each has its own scratch element.
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            Qel3DIntArray own;
            for (int i = 0; i < 1000; ++i) {
                // The reference is held across a write and a read. If the threads shared one
                // scratch element, another thread's number could appear in between.
                int& scratch = own[-1];
                scratch = t;
                if (scratch != t)
                    ++wrong;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Texts, StringsListsAndChunks)
{
    QelString fromNull(nullptr, 5);
    EXPECT_STREQ(fromNull.getStr(), "");
    QelString whole("abcdef", 2);
    // The length given with a text does not cut it: all six characters are kept.
    EXPECT_EQ(whole.length(), 6);
    QelString x;
    x = 'x';
    EXPECT_STREQ(x.getStr(), "x");
    const QelString sum = whole + x;
    EXPECT_STREQ(sum.getStr(), "abcdefx");
    EXPECT_STREQ(whole.getStr(), "abcdef");
    EXPECT_TRUE(QelString("a") != QelString("b"));

    QelStringArray list;
    EXPECT_FALSE(list.insert(0, x));
    EXPECT_FALSE(list.removeAt(0));
    list.setSize(3);
    EXPECT_EQ(list.length(), 3);
    EXPECT_STREQ(list[2].getStr(), "");
    EXPECT_TRUE(list.replace(0, QelString("first")));
    EXPECT_FALSE(list.select(0, nullptr));
    QelString out;
    EXPECT_TRUE(list.select(0, &out));
    EXPECT_STREQ(out.getStr(), "first");
    EXPECT_FALSE(list.insert(3, x));
    EXPECT_TRUE(list.swap(0, 2));
    EXPECT_STREQ(list[2].getStr(), "first");
    list[9] = "lost"; // outside: a scratch text of no list
    EXPECT_EQ(list.length(), 3);
    QelStringArray copy = list;
    EXPECT_TRUE(copy == list);
    copy.push_back(copy);
    // The copy has its own elements: it doubles to six texts and no longer equals the list it came
    // from.
    EXPECT_EQ(copy.length(), 6);
    EXPECT_TRUE(copy != list);

    const unsigned char four[4] = {1, 2, 3, 4};
    QelChunkData chunk(four, 4);
    QelChunkData copied = chunk;
    EXPECT_EQ(copied.getLength(), 4u);
    EXPECT_EQ(Bytes(copied.getData(), 4), Bytes(four, 4));
    EXPECT_EQ(QelChunkData(nullptr, 4).getData(), nullptr);
    EXPECT_EQ(QelChunkData(four, 0).getLength(), 0u);
    const unsigned char b1[3] = {0x41, 0x00, 0x42}, b2[3] = {0x41, 0x00, 0x43};
    // The chunks differ only behind a zero byte and still count as equal, whereas a different
    // length makes them unequal.
    EXPECT_TRUE(QelChunkData(b1, 3) == QelChunkData(b2, 3));
    EXPECT_FALSE(QelChunkData(b1, 3) == QelChunkData(b1, 2));
    // Neither a zero length nor null data empties a chunk; assigning an empty chunk does.
    chunk.setData(0, b1);
    chunk.setData(3, nullptr);
    EXPECT_EQ(chunk.getLength(), 4u);
    chunk = QelChunkData();
    EXPECT_EQ(chunk.getData(), nullptr);
    EXPECT_EQ(chunk[2], 0);
}

TEST(HandleArrays, OwnTheirHandlesOnly)
{
    QelCameraArray cameras;
    QelCamera empty;
    // An empty handle is an element like any other and counts towards the length.
    cameras.push_back(empty);
    cameras.push_back(cameras);
    EXPECT_EQ(cameras.length(), 2);
    QelCameraArray copy = cameras;
    cameras.clear();
    EXPECT_EQ(cameras.length(), 0);
    EXPECT_EQ(copy.length(), 2);
    QelCameraArray& itself = copy;
    copy = itself;
    EXPECT_EQ(copy.length(), 2);
    // Braces keep the line a variable; with parentheses, C++ would read it as a function
    // declaration.
    QelNodeArray nodes{QelNode()};
    EXPECT_EQ(nodes.length(), 1);
    Qel3DCameraArray threeD;
    EXPECT_EQ(threeD.length(), 0);
}

} // namespace
