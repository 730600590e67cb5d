/*
 * Implements a growable list over a heap-allocated std::vector that each array object owns through
 * m_items. Most methods hand that vector to the index rules in ArrayRules.h, under which a bad
 * index changes nothing. Assignments and Clear replace the contents while the pointer stays the
 * same until the destructor frees it.
 */
#pragma once

// Member definitions of QelFamilyArray; included only by the source files that instantiate it.
#include "qeldata/QelFamilyArray.h"

#include "internal/ArrayRules.h"

template <class T> QelFamilyArray<T>::QelFamilyArray() : m_items(new std::vector<T>())
{
}

template <class T>
QelFamilyArray<T>::QelFamilyArray(const QelFamilyArray& other) : m_items(new std::vector<T>(*other.m_items))
{
}

template <class T> QelFamilyArray<T>::~QelFamilyArray()
{
    delete m_items;
}

template <class T> QelFamilyArray<T>& QelFamilyArray<T>::operator=(const QelFamilyArray& other)
{
    if (this != &other)
        *m_items = *other.m_items;
    return *this;
}

template <class T> QelFamilyArray<T>& QelFamilyArray<T>::operator=(QelFamilyArray&& other)
{
    if (this != &other) {
        // The items pass through a local, so other ends up empty but still owning a usable vector,
        // and this array's former items are destroyed on return instead of landing in other.
        std::vector<T> taken;
        taken.swap(*other.m_items);
        m_items->swap(taken);
    }
    return *this;
}

template <class T> T& QelFamilyArray<T>::operator[](int index)
{
    // The scratch element is shared per thread and type and reset on each such access, so a value
    // written to it is lost at the next one.
    if (!qeldata::validIndex(*m_items, index))
        return qeldata::scratchSlot<T>();
    return (*m_items)[static_cast<size_t>(index)];
}

template <class T> T QelFamilyArray<T>::operator[](int index) const
{
    if (!qeldata::validIndex(*m_items, index))
        return T();
    return (*m_items)[static_cast<size_t>(index)];
}

template <class T> int QelFamilyArray<T>::Length() const
{
    return static_cast<int>(m_items->size());
}

template <class T> void QelFamilyArray<T>::Append(const T& item)
{
    m_items->push_back(item);
}

template <class T> void QelFamilyArray<T>::Insert(int index, const T& item)
{
    // An index equal to the length is invalid too: with three elements, index 3 inserts nothing.
    qeldata::insertAt(*m_items, index, item);
}

template <class T> void QelFamilyArray<T>::Remove(int index)
{
    qeldata::removeAt(*m_items, index);
}

template <class T> void QelFamilyArray<T>::Replace(int index, const T& item)
{
    if (qeldata::validIndex(*m_items, index))
        (*m_items)[static_cast<size_t>(index)] = item;
}

template <class T> void QelFamilyArray<T>::Select(int index, T* out) const
{
    if (out && qeldata::validIndex(*m_items, index))
        *out = (*m_items)[static_cast<size_t>(index)];
}

template <class T> void QelFamilyArray<T>::Swap(int first, int second)
{
    qeldata::swapAt(*m_items, first, second);
}

template <class T> void QelFamilyArray<T>::Clear()
{
    // Swapping with a fresh vector gives the capacity back, which vector::clear would not do.
    qeldata::releaseAll(*m_items);
}

template <class T> std::vector<T>& QelFamilyArray<T>::Items()
{
    return *m_items;
}

template <class T> const std::vector<T>& QelFamilyArray<T>::Items() const
{
    return *m_items;
}

template <class T> void QelFamilyArray<T>::AppendAll(const QelFamilyArray& other)
{
    // Self-append works because the count is read first: two elements become four.
    qeldata::appendAllFrom(*m_items, *other.m_items, [](const T& item) { return item; });
}

template <class T> void QelFamilyArray<T>::Resize(int n)
{
    qeldata::resizeTo(*m_items, n);
}
