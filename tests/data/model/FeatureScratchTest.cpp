// Feature points and descriptors, and the three levels of scratch records.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

namespace {

TEST(FeatureTest, DescriptorCopiesDeeply)
{
    QelFeatureDescriptor empty;
    EXPECT_EQ(empty.Row(), 0);
    EXPECT_EQ(empty.Col(), 0);
    EXPECT_EQ(empty.MatData(), nullptr);
    // Copying must cope with a descriptor that has no data and leave the copy's pointer null as
    // well.
    QelFeatureDescriptor emptyCopy(empty);
    EXPECT_EQ(emptyCopy.MatData(), nullptr);

    QelFeatureDescriptor d;
    // Assigning a cv::Mat only shares its pixels by reference count. The descriptor therefore has
    // to clone in its copy constructor and its assignment; otherwise the 9 written through copy
    // would show up in d.
    d.Mat() = cv::Mat(2, 4, CV_8UC1, cv::Scalar(1));
    QelFeatureDescriptor copy(d);
    copy.MatData()[0] = 9;
    EXPECT_EQ(d.MatData()[0], 1);
    QelFeatureDescriptor assigned;
    assigned = d;
    EXPECT_EQ(assigned.Row(), 2);
    EXPECT_EQ(assigned.Col(), 4);
    EXPECT_NE(assigned.MatData(), d.MatData());
}

// T decides how the bytes are read, and offset + sizeof(T) must stay inside the point. Reading by
// offset checks the layout independently of the field names.
template <class T> T fieldAt(const QelFeaturePoint& p, size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + offset, sizeof(T));
    return v;
}

TEST(FeatureTest, ConstructorsFillTheirFields)
{
    // The same argument position goes to different offsets in each constructor. The third argument
    // lands at 24 with three arguments, at 16 with five and at 8 with seven. The last one goes to
    // 24 in all three, and the integer before it, where there is one, to 28.
    QelFeaturePoint three(1, 2, 3);
    EXPECT_EQ(fieldAt<float>(three, 0), 1.0f);
    EXPECT_EQ(fieldAt<float>(three, 4), 2.0f);
    EXPECT_EQ(fieldAt<float>(three, 24), 3.0f);
    QelFeaturePoint five(1, 2, 3, 4, 5);
    EXPECT_EQ(fieldAt<float>(five, 16), 3.0f);
    EXPECT_EQ(fieldAt<int32_t>(five, 28), 4);
    EXPECT_EQ(fieldAt<float>(five, 24), 5.0f);
    QelFeaturePoint seven(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(fieldAt<float>(seven, 8), 3.0f);
    EXPECT_EQ(fieldAt<float>(seven, 12), 4.0f);
    EXPECT_EQ(fieldAt<float>(seven, 16), 5.0f);
    EXPECT_EQ(fieldAt<int32_t>(seven, 28), 6);
    EXPECT_EQ(fieldAt<float>(seven, 24), 7.0f);
    seven.u20 = 0xDEADBEEF;
    QelFeaturePoint copy;
    copy = seven;
    EXPECT_EQ(fieldAt<uint32_t>(copy, 20), 0xDEADBEEFu) << "the unset field is carried by copies";
}

QelScratchFeature featureWithKey(int key, unsigned char tag)
{
    // The braces zero the whole record first, so bytes not set below have a known value.
    QelScratchFeature f{};
    f.sortKey = key;
    std::memset(f.head, tag, sizeof(f.head));
    f.tail[3] = tag;
    return f;
}

TEST(ScratchTest, GroupSortsByKeyAndCarriesTheRest)
{
    QelVar name("g");
    QelScratchGroup group(name);
    int tag = 1;
    // Tags number the features in append order, so key -1 carries tag 2. After sorting it comes
    // first, and tag 2 in both its head and its tail shows that whole records moved, not just
    // keys.
    for (int key : {3, -1, 2, 0})
        group.Append(featureWithKey(key, static_cast<unsigned char>(tag++)));
    group.Sort();
    std::vector<int> keys;
    for (int i = 0; i < group.GetFeatureNum(); ++i)
        keys.push_back(group[i].sortKey);
    EXPECT_EQ(keys, (std::vector<int>{-1, 0, 2, 3}));
    EXPECT_EQ(group[0].head[5], 2);
    EXPECT_EQ(group[0].tail[3], 2);

    group.Insert(group.GetFeatureNum(), featureWithKey(10, 9));
    EXPECT_EQ(group[4].sortKey, 10) << "Insert at the count appends";
    // With five features, position 9 lies beyond the count and index 7 does not exist, so both
    // calls are ignored.
    group.Insert(9, featureWithKey(11, 9));
    group.Remove(7);
    EXPECT_EQ(group.GetFeatureNum(), 5);
    group[20].sortKey = 5; // a scratch feature, reaching no group
    EXPECT_EQ(group.GetFeatureNum(), 5);
    // This drops key -1, which leaves key 0 in front and four features for the copy checks below.
    group.Remove(0);
    EXPECT_EQ(group[0].sortKey, 0);

    QelScratchGroup copy(group);
    copy.Clear();
    EXPECT_EQ(group.GetFeatureNum(), 4);
    QelScratchGroup assigned;
    assigned = group;
    EXPECT_STREQ(assigned.value.S(), "g");
    EXPECT_EQ(assigned.GetFeatureNum(), 4);
}

TEST(ScratchTest, LayerDefaultsAndClampedIndex)
{
    QelScratchLayer layer;
    EXPECT_EQ(layer.param.w0, 0);
    EXPECT_EQ(layer.param.w1, 9.0f);
    EXPECT_EQ(layer.param.w3, 255);
    EXPECT_EQ(layer.GetGroupNum(), 0);
    layer[0].value = QelVar(1); // no groups: a scratch group
    EXPECT_EQ(layer.GetGroupNum(), 0);

    for (int i = 0; i < 3; ++i) {
        QelVar v(i);
        layer.Append(QelScratchGroup(v));
    }
    // Unlike a group, a layer that has groups clamps the index: -5 gives the first and 7 the last
    // of three. Only an empty layer falls back to a scratch group.
    EXPECT_EQ(layer[-5].value.I(), 0);
    EXPECT_EQ(layer[7].value.I(), 2);
    const QelScratchLayer& constLayer = layer;
    EXPECT_EQ(constLayer[1].value.I(), 1);
    QelVar nine(9);
    // Position 3 equals the group count, so this appends.
    layer.Insert(3, QelScratchGroup(nine));
    EXPECT_EQ(layer[3].value.I(), 9);
    layer.Remove(0);
    EXPECT_EQ(layer[0].value.I(), 1);

    QelScratchPrecessing custom;
    custom.w5 = 5;
    QelScratchLayer withParam(custom);
    EXPECT_EQ(withParam.param.w5, 5);
}

TEST(ScratchTest, LayerArrayCopies)
{
    QelScratchLayerArray array;
    QelScratchLayer layer;
    QelVar v(4);
    layer.Append(QelScratchGroup(v));
    array.Append(layer);
    // Position 1 equals the count and appends; position 5 is past it and is ignored, leaving two
    // layers.
    array.Insert(1, layer);
    array.Insert(5, layer);
    EXPECT_EQ(array.GetLayerNum(), 2);
    const QelScratchLayerArray& self = array;
    array = self;
    EXPECT_EQ(array.GetLayerNum(), 2);
    EXPECT_EQ(array[1][0].value.I(), 4);
    QelScratchLayerArray copy(array);
    // Indexing reaches the layer stored in the copy, so Clear empties that one, while the source
    // layer must still have its group.
    copy[0].Clear();
    EXPECT_EQ(array[0].GetGroupNum(), 1);
    array.Remove(0);
    array.Remove(3);
    EXPECT_EQ(array.GetLayerNum(), 1);
    array.Clear();
    EXPECT_EQ(array.GetLayerNum(), 0);
}

} // namespace
