// Match models: kind groups on copy and move, the byte record with its fixed examples, round trips of
// every kind, and the bounded reader's refusals.
#include "qeldata/QelMatchModel.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The buffer takes its size from GetLenth and starts zeroed. Where GetLenth is larger than what
// GetData writes, the tail therefore stays zero, and whole records can be compared with == without
// picking up stray bytes.
Bytes recordOf(const QelMatchModel& m)
{
    Bytes out(static_cast<size_t>(m.GetLenth()));
    m.GetData(out.data());
    return out;
}

// The bytes GetData actually writes (GetLenth adds 20 per matrix record).
Bytes writtenOf(const QelMatchModel& m, size_t matrices)
{
    // The matrices argument must count the empty matrices too, since an empty matrix still writes
    // its five header words. A default kind 3 model has two of them, so its 128 bytes shrink to
    // 88. A count that is too high would wrap the unsigned size.
    Bytes out = recordOf(m);
    out.resize(out.size() - 20 * matrices);
    return out;
}

// Adds the value in the machine's own byte order, four bytes at a time. The fixed kind 7 example
// expects 7, 0, 0, 0 for the value 7, so these tests assume a little-endian machine.
void appendInt(Bytes& b, int32_t v)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    b.insert(b.end(), p, p + 4);
}

// Pixels come from OpenCV's running random generator, so two calls of filled() with the same kind
// give different matrices. A test that compares pixels has to keep the source model and compare
// against that.
cv::Mat pattern(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    cv::randu(m, cv::Scalar::all(-100), cv::Scalar::all(100));
    return m;
}

// A model of the given kind with every member of its group filled, matrices of several shapes included.
QelMatchModel filled(int kind)
{
    QelMatchModel model;
    IQelModelPara& p = model.ModelPara();
    p.kind = kind;
    // Parent for the views used below. A view keeps the parent's step of 8 * 2 = 16 bytes,
    // whatever its own width, so it checks that rows are not copied as one solid block.
    const cv::Mat big = pattern(6, 8, CV_16SC1);
    switch (kind) {
    case 1:
        p.k1.A = {{1.5f, -2.5f}, {3, 4}};
        p.k1.B = {{1, 2}, {-3, 4}};
        // Four shapes in one list: a plain matrix, a view of 2 rows by 3 columns with 6-byte rows
        // lying 16 bytes apart, a matrix with no size at all, and one with 0 rows that still has 5
        // columns and a type.
        p.k1.C = {pattern(2, 3, CV_8UC1), big(cv::Rect(1, 1, 3, 2)), cv::Mat(), cv::Mat(0, 5, CV_32FC3)};
        p.k1.D = {pattern(1, 1, CV_64FC2)};
        p.k1.E = {{1.0, 2.0}, {}};
        // NaN is not equal to itself, so a round trip of this value can only be checked by
        // comparing record bytes.
        p.k1.F = {{std::numeric_limits<double>::quiet_NaN()}};
        p.k1.G = {{1, 2, 3}};
        p.k1.H = 77;
        break;
    case 2:
        p.k2.A = {pattern(3, 2, CV_32FC3), big.row(5)};
        // Empty lists sit at two nesting levels here. Each must come back as a count of zero at
        // its own level, or the lists after it would shift.
        p.k2.B = {{{QelPoint(1, 2)}, {}}, {}};
        p.k2.C = {{{1.0f}}};
        p.k2.D = {{{2.0f, 3.0f}}};
        p.k2.E = {{QelPoint(5, 6), QelPoint(7, 8)}};
        p.k2.F = {{0.5f}};
        p.k2.G = {{}, {0.25f}};
        {
            QelContour c;
            c.Points() = {{1, 1}, {2, 3}};
            p.k2.H.Append(c);
            p.k2.H.Append(QelContour());
        }
        p.k2.I0 = 0;
        // 0.1 has no exact binary form, so a detour through another number type or through text
        // could change its bits. The round trip test compares this member bit by bit.
        p.k2.I5 = 0.1f;
        p.k2.I9 = 9;
        break;
    case 3:
        p.k3.A = pattern(4, 2, CV_8UC3);
        p.k3.B = pattern(2, 2, CV_16UC4);
        // Only one of the five entries is set. The others keep their default of -1, so a record
        // that dropped or shifted the entry would show.
        p.k3.C[2] = 12;
        p.k3.D = {{1, 2}};
        p.k3.E = {{3, 4}, {5, 6}};
        p.k3.F = {1.0f};
        p.k3.G = {};
        p.k3.H = {2.0f, 3.0f};
        p.k3.I = {-1, 0, 1};
        break;
    case 4:
        // Gives -3, 8, 19 and so on up to 96. The ten values all differ, so a swapped or skipped
        // entry is noticed.
        for (int i = 0; i < 10; ++i)
            p.k4.A[i] = i * 11 - 3;
        p.k4.B = {1.0f};
        p.k4.C = {2.0f, 3.0f};
        p.k4.D = {{{1, 1}}};
        p.k4.E = {{}, {{2, 2}}};
        p.k4.F = {};
        p.k4.G = {{{{3, 3}}, {}}};
        p.k4.H = {{{1, 2}}};
        p.k4.I = {{{3}, {4}}};
        p.k4.J = {{{255, 0, 7}}};
        break;
    case 5:
        p.k5.A = {{{{QelPoint(1, 1)}, {}}, {}}, {}};
        p.k5.B = {{1.0f}};
        p.k5.C = {{}};
        p.k5.D = {{-1, 2}};
        p.k5.E = {{32767}};
        p.k5.F = {{{1.0f, 2.0f}}};
        break;
    case 6:
        p.k6.A = 5;
        p.k6.B = pattern(3, 3, CV_32SC1);
        p.k6.C[0] = 1.25f;
        p.k6.D = {1.0};
        p.k6.E = {2.0f};
        p.k6.F = {};
        p.k6.G = {3.0, 4.0};
        p.k6.H = {5.0f};
        p.k6.I = 1;
        p.k6.J = 2;
        p.k6.K = 3;
        p.k6.L = 0.1;
        p.k6.M = 4;
        break;
    case 7:
        p.k7.A = {{1, 2}};
        p.k7.B = {pattern(2, 2, CV_64FC1), pattern(1, 5, CV_8SC1)};
        p.k7.C = 5;
        p.k7.D = 6;
        break;
    }
    return model;
}

// Kind 0 means that no group is in use. The record length is then 0, the GetData without a
// capacity writes nothing, and the one with a capacity reports false even though the buffer has
// room. Unset scalars read as -1.
TEST(MatchModelTest, NewModelHasDefaults)
{
    QelMatchModel model;
    EXPECT_EQ(model.ModelType(), 0);
    EXPECT_EQ(model.GetLenth(), 0u);
    unsigned char untouched[4] = {9, 9, 9, 9};
    model.GetData(untouched);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_FALSE(model.GetData(untouched, sizeof(untouched)));
    const IQelModelPara& p = model.ModelPara();
    EXPECT_EQ(p.k1.H, -1);
    EXPECT_EQ(p.k2.I5, -1.0f);
    EXPECT_EQ(p.k3.C[4], -1);
    EXPECT_EQ(p.k4.A[9], -1);
    EXPECT_EQ(p.k6.C[5], -1.0f);
    EXPECT_EQ(p.k6.L, -1.0);
    EXPECT_EQ(p.k7.D, -1);
    EXPECT_TRUE(p.k3.A.empty());
    EXPECT_EQ(p.k2.H.Length(), 0);
}

TEST(MatchModelTest, CopiesCarryTheCurrentGroupOnly)
{
    QelMatchModel kind3 = filled(3);
    QelMatchModel copy(kind3);
    EXPECT_EQ(copy.ModelType(), 3);
    // Copying a cv::Mat copies the header and shares the pixel buffer, so a write through the
    // copied model shows up in the original. Code that needs separate pixels has to clone them
    // itself.
    copy.ModelPara().k3.A.at<cv::Vec3b>(0, 0)[0] = 42;
    EXPECT_EQ(kind3.ModelPara().k3.A.at<cv::Vec3b>(0, 0)[0], 42) << "matrices share pixels";

    QelMatchModel kind1 = filled(1);
    // Fills members of group 2 while the kind stays 1. The copy must leave them at their defaults,
    // because only the group named by kind is carried over.
    kind1.ModelPara().k2.F = {{1.0f}};
    kind1.ModelPara().k2.I3 = 3;
    QelMatchModel copy1(kind1);
    EXPECT_TRUE(copy1.ModelPara().k2.F.empty());
    EXPECT_EQ(copy1.ModelPara().k2.I3, -1);

    // The target holds a full group 2 before it is given a kind 5 model. Group 2 must go back to
    // its defaults, otherwise old matrices and scalars would stay behind the new kind.
    QelMatchModel target = filled(2);
    target = filled(5);
    EXPECT_EQ(target.ModelType(), 5);
    EXPECT_TRUE(target.ModelPara().k2.A.empty());
    EXPECT_EQ(target.ModelPara().k2.H.Length(), 0);
    EXPECT_EQ(target.ModelPara().k2.I9, -1);

    // Assigns the model to itself through a reference. An assignment that reset the target before
    // reading the source would empty group 5 here, and D would no longer hold its one list.
    const QelMatchModel& self = target;
    target = self;
    EXPECT_EQ(target.ModelType(), 5) << "self-assignment keeps the model";
    EXPECT_EQ(target.ModelPara().k5.D.size(), 1u);
}

// Reads the source after the move on purpose. Its vectors have been handed over and are empty, but
// kind and the plain integers are only copied, so the source still says 7 with C at 5 and D at 6.
TEST(MatchModelTest, MoveLeavesKindAndScalars)
{
    QelMatchModel source = filled(7);
    QelMatchModel target;
    target = std::move(source);
    EXPECT_EQ(target.ModelType(), 7);
    EXPECT_EQ(target.ModelPara().k7.B.size(), 2u);
    EXPECT_EQ(source.ModelType(), 7);
    EXPECT_TRUE(source.ModelPara().k7.A.empty());
    EXPECT_TRUE(source.ModelPara().k7.B.empty());
    EXPECT_EQ(source.ModelPara().k7.C, 5);
    EXPECT_EQ(source.ModelPara().k7.D, 6);
}

TEST(MatchModelTest, FixedRecordExamples)
{
    QelMatchModel kind7;
    kind7.ModelPara().kind = 7;
    kind7.ModelPara().k7.C = 5;
    kind7.ModelPara().k7.D = 6;
    // Five words of four bytes: the kind, the zero counts of A and B, then C and D. That is 5 * 4
    // = 20, and without a matrix nothing extra is added to the length.
    EXPECT_EQ(kind7.GetLenth(), 20u);
    EXPECT_EQ(recordOf(kind7), (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}));

    QelMatchModel kind3;
    kind3.ModelPara().kind = 3;
    // The written part is 4 bytes of kind, 2 * 20 for the two matrix headers, 5 * 4 for the C
    // entries and 6 * 4 for the zero counts of D to I, which makes 88. Adding 20 for each of the
    // two matrices gives the 128.
    EXPECT_EQ(kind3.GetLenth(), 128u);
    Bytes expected3;
    appendInt(expected3, 3);
    // A matrix header is five words in the order columns, rows, type, channels, step. An empty
    // matrix is written with one channel rather than zero, and no pixels follow it.
    for (int m = 0; m < 2; ++m)
        for (int32_t v : {0, 0, 0, 1, 0})
            appendInt(expected3, v);
    for (int i = 0; i < 5; ++i)
        appendInt(expected3, -1);
    for (int i = 0; i < 6; ++i)
        appendInt(expected3, 0);
    EXPECT_EQ(writtenOf(kind3, 2), expected3);

    QelMatchModel kind6;
    kind6.ModelPara().kind = 6;
    kind6.ModelPara().k6.B = cv::Mat(2, 3, CV_8UC1, cv::Scalar(7));
    EXPECT_EQ(kind6.GetLenth(), 122u);
    const Bytes written6 = writtenOf(kind6, 1);
    ASSERT_EQ(written6.size(), 102u);
    int32_t header[5];
    // The header starts at byte 8, after the kind and A. It is copied out with memcpy, so the
    // bytes need no alignment. The first pixel then sits at 8 + 20 = 28.
    std::memcpy(header, written6.data() + 8, sizeof(header));
    EXPECT_EQ(header[0], 3);
    EXPECT_EQ(header[1], 2);
    EXPECT_EQ(header[4], 3);
    EXPECT_EQ(written6[28], 7);

    QelMatchModel colour;
    colour.ModelPara().kind = 3;
    colour.ModelPara().k3.A = cv::Mat(2, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    // The count is two because the unset B still writes a header of its own.
    const Bytes writtenColour = writtenOf(colour, 2);
    std::memcpy(header, writtenColour.data() + 4, sizeof(header));
    // Type 16 is CV_8UC3, which already includes the channel count, yet the channels are stored
    // again in the next word. The step is 4 columns * 3 bytes = 12.
    EXPECT_EQ((std::vector<int32_t>(header, header + 5)), (std::vector<int32_t>{4, 2, 16, 3, 12}));
    // Pixels start at byte 24, after the kind and the header, so 24 + 23 is the last of the 2 * 12
    // pixel bytes: the third channel of the last pixel.
    EXPECT_EQ(writtenColour[24 + 23], 3) << "24 bytes of pixels follow the header";
}

TEST(MatchModelTest, EveryKindRoundTrips)
{
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        QelMatchModel source = filled(kind);
        const Bytes record = recordOf(source);
        QelMatchModel target;
        // The record passed in includes the unwritten tail of 20 bytes per matrix. The reader
        // therefore has to accept bytes left over after the last member.
        ASSERT_TRUE(target.SetData(record.data(), record.size()));
        EXPECT_EQ(target.ModelType(), kind);
        EXPECT_EQ(recordOf(target), record) << "the rebuilt model writes the same record";
        QelMatchModel trusting;
        Bytes copy = record;
        // This overload gets no length, so it can find the end of the record only from the counts
        // and headers inside it.
        trusting.SetData(copy.data());
        EXPECT_EQ(recordOf(trusting), record);
    }
    QelMatchModel kind2 = filled(2), kind6 = filled(6), kind4 = filled(4);
    QelMatchModel back2, back6, back4;
    Bytes r2 = recordOf(kind2), r6 = recordOf(kind6), r4 = recordOf(kind4);
    ASSERT_TRUE(back2.SetData(r2.data(), r2.size()));
    ASSERT_TRUE(back6.SetData(r6.data(), r6.size()));
    ASSERT_TRUE(back4.SetData(r4.data(), r4.size()));
    // Comparing raw bytes is stricter than comparing values: the float and the double must come
    // back with exactly the same bits.
    EXPECT_EQ(std::memcmp(&back2.ModelPara().k2.I5, &kind2.ModelPara().k2.I5, 4), 0);
    EXPECT_EQ(std::memcmp(&back6.ModelPara().k6.L, &kind6.ModelPara().k6.L, 8), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(back4.ModelPara().k4.A[i], i * 11 - 3);
    // The infinity norm is the largest difference between two pixels, so 0 means that every pixel
    // matches.
    EXPECT_EQ(cv::norm(back2.ModelPara().k2.A[1], kind2.ModelPara().k2.A[1], cv::NORM_INF), 0)
        << "a one-row view is written as its own pixels";
    QelMatchModel kind1 = filled(1), back1;
    Bytes r1 = recordOf(kind1);
    ASSERT_TRUE(back1.SetData(r1.data(), r1.size()));
    EXPECT_EQ(back1.ModelPara().k1.C[3].cols, 5) << "an empty matrix keeps its size and type";
    EXPECT_EQ(back1.ModelPara().k1.C[3].type(), CV_32FC3);
    // The second contour has no points. A length of 2 shows that it was kept and not dropped as
    // empty.
    ASSERT_EQ(back2.ModelPara().k2.H.Length(), 2);
    EXPECT_EQ(back2.ModelPara().k2.H[0].Points()[1].y, 3);
}

TEST(MatchModelTest, SetDataReplacesTheGroup)
{
    QelMatchModel model = filled(2);
    Bytes record = recordOf(filled(5));
    ASSERT_TRUE(model.SetData(record.data(), record.size()));
    EXPECT_EQ(model.ModelType(), 5);
    EXPECT_TRUE(model.ModelPara().k2.A.empty());
    EXPECT_EQ(model.ModelPara().k2.H.Length(), 0);
    EXPECT_EQ(model.ModelPara().k2.I0, -1);

    // The buffer is padded to 64 bytes so that the kind alone is the reason for the refusal, not a
    // short record. Both overloads must check the kind before they touch the current group; the
    // one without a length has no result to report it.
    for (int32_t kind : {0, 8, -1}) {
        Bytes bad;
        appendInt(bad, kind);
        bad.resize(64, 0);
        EXPECT_FALSE(model.SetData(bad.data(), bad.size()));
        model.SetData(bad.data());
        EXPECT_EQ(model.ModelType(), 5) << "an unknown kind leaves the model as it was";
    }
}

TEST(MatchModelTest, BoundedReaderRefusesShortAndMalformedRecords)
{
    QelMatchModel source = filled(1);
    // Kind 1 holds five matrices, four in C and one in D. Cutting off the 100 unwritten bytes
    // matters: with them, a record cut inside that tail would still be complete and the loop below
    // would fail.
    const Bytes record = writtenOf(source, 5);
    // Tries each possible cut, from no bytes at all to one byte short. The target starts as a full
    // kind 7 model, so a reader that filled the model while still parsing would be caught.
    for (size_t n = 0; n < record.size(); ++n) {
        QelMatchModel target = filled(7);
        ASSERT_FALSE(target.SetData(record.data(), n)) << "cut after " << n << " bytes";
        ASSERT_EQ(target.ModelType(), 7) << "a refused record changes nothing";
        ASSERT_EQ(target.ModelPara().k7.B.size(), 2u);
    }
    QelMatchModel target;
    EXPECT_TRUE(target.SetData(record.data(), record.size()));
    EXPECT_FALSE(target.SetData(nullptr, 100));

    struct Malformed {
        const char* name;
        std::vector<int32_t> words;
    };
    // Most rows are kind 7 records: kind, count of A, count of B, then for a matrix its columns,
    // rows, type, channels and step, its pixels, and finally C and D. For example, "step below the
    // row" has 4 one-byte columns but a step of 2, and "pixels beyond the data" claims 100 rows
    // with 12 bytes left. OpenCV allows at most 512 channels, so 513 is the first count over the
    // limit.
    const Malformed cases[] = {
        {"negative count", {7, -1, 0, 5, 6}},
        {"count beyond the data", {7, 1000000, 0, 5, 6}},
        {"huge count", {7, 0x7FFFFFFF, 0, 5, 6}},
        {"matrix count beyond the data", {7, 0, 3, 0, 0, 0, 1, 0, 5, 6}},
        {"negative rows", {7, 0, 1, 2, -2, 0, 1, 2, 5, 6}},
        {"no channels", {7, 0, 1, 1, 1, 0, 0, 1, 0, 5, 6}},
        {"too many channels", {7, 0, 1, 1, 1, 0, 513, 513, 0, 5, 6}},
        {"step below the row", {7, 0, 1, 4, 1, 0, 1, 2, 0, 0, 5, 6}},
        {"pixels beyond the data", {7, 0, 1, 1, 100, 0, 1, 1, 0, 5, 6}},
        {"nested count beyond the data", {5, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        for (int32_t w : c.words)
            appendInt(bytes, w);
        QelMatchModel model = filled(3);
        EXPECT_FALSE(model.SetData(bytes.data(), bytes.size()));
        EXPECT_EQ(model.ModelType(), 3);
    }

    // A larger step than the row is accepted; only the row's pixels are taken.
    Bytes padded;
    // A matrix of 2 columns and 2 rows with a step of 4, so two padding bytes end each row.
    // Reading the pixels as one solid block would put 0xEE at (1, 1) instead of 4.
    for (int32_t w : {7, 0, 1, 2, 2, 0, 1, 4})
        appendInt(padded, w);
    for (unsigned char px : {1, 2, 0xEE, 0xEE, 3, 4, 0xEE, 0xEE})
        padded.push_back(px);
    appendInt(padded, 5);
    appendInt(padded, 6);
    QelMatchModel model;
    ASSERT_TRUE(model.SetData(padded.data(), padded.size()));
    const cv::Mat& m = model.ModelPara().k7.B.at(0);
    EXPECT_EQ(m.at<uchar>(1, 1), 4);
    // D is read correctly only if the reader moved on by the full 2 * 4 bytes, padding included.
    EXPECT_EQ(model.ModelPara().k7.D, 6);
}

TEST(MatchModelTest, GetDataRespectsTheCapacity)
{
    QelMatchModel model = filled(6);
    const Bytes full = recordOf(model);
    // One byte less than the written size, as kind 6 has one matrix and so 20 bytes that are never
    // written. The first byte keeps its 0xCD, so the capacity is checked before anything is
    // stored.
    Bytes small(full.size() - 21, 0xCD);
    EXPECT_FALSE(model.GetData(small.data(), small.size()));
    EXPECT_EQ(small[0], 0xCD);
    // The capacity is measured against the bytes really written, not against GetLenth, so a buffer
    // 20 bytes below GetLenth is enough here.
    Bytes exact(full.size() - 20);
    EXPECT_TRUE(model.GetData(exact.data(), exact.size()));
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), full.begin()));
}

} // namespace
