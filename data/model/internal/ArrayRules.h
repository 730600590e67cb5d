#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

// The index rules of the array family, for arrays whose storage is a std::vector of any element type.
namespace qeldata {

template <class T> bool validIndex(const std::vector<T>& v, int i)
{
    return i >= 0 && static_cast<size_t>(i) < v.size();
}

// A scratch element for out-of-range reference access: writes to it reach no array.
template <class T> T& scratchSlot()
{
    static thread_local T slot;
    slot = T();
    return slot;
}

template <class T, class X> void insertAt(std::vector<T>& v, int i, X&& item)
{
    if (validIndex(v, i))
        v.insert(v.begin() + i, T(std::forward<X>(item)));
}

template <class T> void removeAt(std::vector<T>& v, int i)
{
    if (validIndex(v, i))
        v.erase(v.begin() + i);
}

template <class T> void swapAt(std::vector<T>& v, int a, int b)
{
    if (validIndex(v, a) && validIndex(v, b) && a != b)
        std::swap(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)]);
}

template <class T> void releaseAll(std::vector<T>& v)
{
    std::vector<T>().swap(v);
}

template <class T> void resizeTo(std::vector<T>& v, int n)
{
    if (n < 0)
        throw std::length_error("vector<T> too long");
    v.resize(static_cast<size_t>(n));
}

// Appends converted copies of src's elements to dst; src may be dst itself, whose count is taken first.
template <class T, class S, class Convert>
void appendAllFrom(std::vector<T>& dst, const std::vector<S>& src, Convert convert)
{
    const size_t n = src.size();
    dst.reserve(dst.size() + n);
    for (size_t i = 0; i < n; ++i)
        dst.push_back(convert(src[i]));
}

} // namespace qeldata
