/*
 * Implements a nested container: a layer array holds layers, a layer holds parameters and groups,
 * and a group holds a value and features. Each level owns a heap vector and copies it deeply, so
 * copying a layer array copies everything below it. Element access returns references into these
 * vectors, which can dangle once an insertion, append or removal moves the elements. A rejected
 * index gives a shared scratch slot in place of an error.
 */
#include "qeldata/QelScratch.h"

#include "internal/ArrayRules.h"

#include <algorithm>
#include <cstddef>

// Moving sortKey away from byte 16 breaks the build on purpose, since the layout is fixed.
static_assert(offsetof(QelScratchFeature, sortKey) == 16, "QelScratchFeature layout is binding");

namespace {

// Insert accepts the count itself, which appends.
template <class T> void insertOrAppend(std::vector<T>& v, int index, const T& item)
{
    if (index >= 0 && static_cast<size_t>(index) <= v.size())
        v.insert(v.begin() + index, item);
}

// Lets callers bind a reference for any index. What they write after a rejected index lands in the
// scratch slot and doesn't reach the vector.
template <class T> T& at(std::vector<T>& v, int index)
{
    return qeldata::validIndex(v, index) ? v[static_cast<size_t>(index)] : qeldata::scratchSlot<T>();
}

} // namespace

QelScratchPrecessing::QelScratchPrecessing() : w0(0), w1(9.0f), w2(0), w3(255), w4(0), w5(0)
{
}

QelScratchGroup::QelScratchGroup() : m_features(new std::vector<QelScratchFeature>())
{
}

QelScratchGroup::QelScratchGroup(QelVar& v) : value(v), m_features(new std::vector<QelScratchFeature>())
{
}

QelScratchGroup::QelScratchGroup(const QelScratchGroup& other)
    : value(other.value), m_features(new std::vector<QelScratchFeature>(*other.m_features))
{
}

QelScratchGroup::~QelScratchGroup()
{
    delete m_features;
}

// The parameter is already a full copy, so swapping takes over its features and lets it free the
// old ones. Self-assignment needs no test, and a copy that throws does so before this group
// changes.
QelScratchGroup& QelScratchGroup::operator=(QelScratchGroup other)
{
    value = other.value;
    m_features->swap(*other.m_features);
    return *this;
}

QelScratchFeature& QelScratchGroup::operator[](int index)
{
    return at(*m_features, index);
}

// Constness covers the pointer and not the vector behind it, so features of a const group can
// still be modified through this reference.
QelScratchFeature& QelScratchGroup::operator[](int index) const
{
    return at(*m_features, index);
}

void QelScratchGroup::Append(QelScratchFeature feature)
{
    m_features->push_back(feature);
}

void QelScratchGroup::Insert(int index, QelScratchFeature feature)
{
    insertOrAppend(*m_features, index, feature);
}

void QelScratchGroup::Remove(int index)
{
    qeldata::removeAt(*m_features, index);
}

void QelScratchGroup::Clear()
{
    qeldata::releaseAll(*m_features);
}

int QelScratchGroup::GetFeatureNum() const
{
    return static_cast<int>(m_features->size());
}

// Orders features by ascending sortKey. std::sort isn't stable, so features with equal keys may
// change their relative order.
void QelScratchGroup::Sort()
{
    std::sort(m_features->begin(), m_features->end(),
              [](const QelScratchFeature& a, const QelScratchFeature& b) { return a.sortKey < b.sortKey; });
}

QelScratchLayer::QelScratchLayer() : m_groups(new std::vector<QelScratchGroup>())
{
}

QelScratchLayer::QelScratchLayer(QelScratchPrecessing p) : param(p), m_groups(new std::vector<QelScratchGroup>())
{
}

QelScratchLayer::QelScratchLayer(const QelScratchLayer& other)
    : param(other.param), m_groups(new std::vector<QelScratchGroup>(*other.m_groups))
{
}

QelScratchLayer::~QelScratchLayer()
{
    delete m_groups;
}

QelScratchLayer& QelScratchLayer::operator=(const QelScratchLayer& other)
{
    if (this != &other) {
        param = other.param;
        *m_groups = *other.m_groups;
    }
    return *this;
}

// Clamps the index to the nearest group, unlike the const overload, which falls back to the
// scratch slot. With 3 groups, -2 gives group 0 and 7 gives group 2. The empty case must be
// handled first, because last would be -1 and clamp needs its lower bound not to exceed the upper.
QelScratchGroup& QelScratchLayer::operator[](int index)
{
    if (m_groups->empty())
        return qeldata::scratchSlot<QelScratchGroup>();
    const int last = static_cast<int>(m_groups->size()) - 1;
    return (*m_groups)[static_cast<size_t>(std::clamp(index, 0, last))];
}

QelScratchGroup& QelScratchLayer::operator[](int index) const
{
    return at(*m_groups, index);
}

void QelScratchLayer::Append(QelScratchGroup group)
{
    m_groups->push_back(group);
}

void QelScratchLayer::Insert(int index, QelScratchGroup group)
{
    insertOrAppend(*m_groups, index, group);
}

void QelScratchLayer::Remove(int index)
{
    qeldata::removeAt(*m_groups, index);
}

void QelScratchLayer::Clear()
{
    m_groups->clear();
}

int QelScratchLayer::GetGroupNum() const
{
    return static_cast<int>(m_groups->size());
}

QelScratchLayerArray::QelScratchLayerArray() : m_layers(new std::vector<QelScratchLayer>())
{
}

QelScratchLayerArray::QelScratchLayerArray(const QelScratchLayerArray& other)
    : m_layers(new std::vector<QelScratchLayer>(*other.m_layers))
{
}

QelScratchLayerArray::~QelScratchLayerArray()
{
    delete m_layers;
}

QelScratchLayerArray& QelScratchLayerArray::operator=(const QelScratchLayerArray& other)
{
    if (this != &other)
        *m_layers = *other.m_layers;
    return *this;
}

QelScratchLayer& QelScratchLayerArray::operator[](int index)
{
    return at(*m_layers, index);
}

QelScratchLayer& QelScratchLayerArray::operator[](int index) const
{
    return at(*m_layers, index);
}

void QelScratchLayerArray::Append(QelScratchLayer& layer)
{
    m_layers->push_back(layer);
}

void QelScratchLayerArray::Insert(int index, QelScratchLayer& layer)
{
    insertOrAppend(*m_layers, index, layer);
}

void QelScratchLayerArray::Remove(int index)
{
    qeldata::removeAt(*m_layers, index);
}

// Destroys the layers, and with them their groups and features, but the vector keeps its capacity
// for reuse.
void QelScratchLayerArray::Clear()
{
    m_layers->clear();
}

int QelScratchLayerArray::GetLayerNum() const
{
    return static_cast<int>(m_layers->size());
}
