#pragma once

#include <qel/Export.h>

#include <vector>

// The operations that every array class of the data model shares, with one rule for indices: an index is
// valid when 0 <= i < Length(); an operation given an invalid index does nothing (Insert does not append at
// Length(), Append does). The object is one owning pointer to a contiguous sequence, 8 bytes in all.
// Instantiated inside QelData for each element type; the array classes derive from it.
template <class T> class QEL_EXPORT QelFamilyArray {
public:
    QelFamilyArray();
    QelFamilyArray(const QelFamilyArray& other);
    ~QelFamilyArray();
    QelFamilyArray& operator=(const QelFamilyArray& other);
    // Takes over the other's elements; the other is left empty and usable.
    QelFamilyArray& operator=(QelFamilyArray&& other);

    // Out of range, the reference form yields a scratch element (reset on every such access) that belongs
    // to no array, and the copy form a default element.
    T& operator[](int index);
    T operator[](int index) const;

    int Length() const;
    void Append(const T& item);
    void Insert(int index, const T& item);
    void Remove(int index);
    void Replace(int index, const T& item);
    void Select(int index, T* out) const;
    void Swap(int first, int second);
    // Removes every element and releases the storage.
    void Clear();

    // The whole sequence, for libraries that convert lists in bulk.
    std::vector<T>& Items();
    const std::vector<T>& Items() const;

protected:
    // Appends copies of all the other's elements, counted once first (appending an array to itself doubles it).
    void AppendAll(const QelFamilyArray& other);
    // Resizes to n default elements at the end; a negative n throws std::length_error.
    void Resize(int n);

private:
    std::vector<T>* m_items;
};
