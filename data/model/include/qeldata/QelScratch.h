#pragma once

#include "qeldata/QelVar.h"

#include <qel/Export.h>

#include <cstdint>
#include <vector>

// One scratch result: 24 bytes of the caller's data with a sort key at byte 16.
struct QEL_EXPORT QelScratchFeature {
    uint8_t head[16];
    int32_t sortKey;
    uint8_t tail[4];
};

static_assert(sizeof(QelScratchFeature) == 24, "QelScratchFeature layout is binding");

// The parameter record of a scratch layer: six 32-bit words, by default 0, 9.0f, 0, 255, 0, 0.
struct QEL_EXPORT QelScratchPrecessing {
    QelScratchPrecessing();

    int32_t w0;
    float w1;
    int32_t w2;
    int32_t w3;
    int32_t w4;
    int32_t w5;
};

static_assert(sizeof(QelScratchPrecessing) == 24, "QelScratchPrecessing layout is binding");

// A value and a sortable list of scratch features. Index operations out of range change nothing; out of
// range, operator[] yields a scratch feature that belongs to no group.
class QEL_EXPORT QelScratchGroup {
public:
    QelScratchGroup();
    QelScratchGroup(QelVar& value);
    QelScratchGroup(const QelScratchGroup& other);
    ~QelScratchGroup();
    QelScratchGroup& operator=(QelScratchGroup other);

    QelScratchFeature& operator[](int index);
    QelScratchFeature& operator[](int index) const;
    void Append(QelScratchFeature feature);
    // Index 0..count (count appends).
    void Insert(int index, QelScratchFeature feature);
    void Remove(int index);
    void Clear();
    int GetFeatureNum() const;
    // Ascending by sort key; features with equal keys may end in any order.
    void Sort();

    QelVar value;

private:
    std::vector<QelScratchFeature>* m_features;
};

// A parameter record and a list of groups.
class QEL_EXPORT QelScratchLayer {
public:
    QelScratchLayer();
    QelScratchLayer(QelScratchPrecessing param);
    QelScratchLayer(const QelScratchLayer& other);
    ~QelScratchLayer();
    QelScratchLayer& operator=(const QelScratchLayer& other);

    // The group at the index clamped into 0..count-1 (a scratch group when there is none).
    QelScratchGroup& operator[](int index);
    // The group at the index; a scratch group out of range.
    QelScratchGroup& operator[](int index) const;
    void Append(QelScratchGroup group);
    void Insert(int index, QelScratchGroup group);
    void Remove(int index);
    void Clear();
    int GetGroupNum() const;

    QelScratchPrecessing param;

private:
    std::vector<QelScratchGroup>* m_groups;
};

// A list of scratch layers.
class QEL_EXPORT QelScratchLayerArray {
public:
    QelScratchLayerArray();
    QelScratchLayerArray(const QelScratchLayerArray& other);
    ~QelScratchLayerArray();
    QelScratchLayerArray& operator=(const QelScratchLayerArray& other);

    QelScratchLayer& operator[](int index);
    QelScratchLayer& operator[](int index) const;
    void Append(QelScratchLayer& layer);
    void Insert(int index, QelScratchLayer& layer);
    void Remove(int index);
    void Clear();
    int GetLayerNum() const;

private:
    std::vector<QelScratchLayer>* m_layers;
};
