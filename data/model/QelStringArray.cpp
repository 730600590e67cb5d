/*
 * Keeps an ordered list of QelString in a heap object that each array owns and copies deeply. Two
 * index styles exist side by side: operator[] takes a signed index and answers a bad one with a
 * substitute string, while the named methods take an unsigned index and return false without
 * changing anything.
 */
#include "qeldata/QelStringArray.h"

#include "internal/ArrayRules.h"

#include <algorithm>
#include <utility>

namespace {

// A negative number passed by a caller turns into a huge unsigned one and fails this test, so no
// lower bound is needed.
bool inRange(const std::vector<QelString>& v, unsigned int i)
{
    return i < v.size();
}

} // namespace

QelStringArray::QelStringArray() : m_list(new QelCameraBaseDataTemplate1<QelString>())
{
}

// The delegated constructor has finished by the time text is added, so the destructor still frees
// m_list if push_back throws.
QelStringArray::QelStringArray(const QelString& text) : QelStringArray()
{
    m_list->items.push_back(text);
}

QelStringArray::QelStringArray(const QelStringArray& other)
    : m_list(new QelCameraBaseDataTemplate1<QelString>(*other.m_list))
{
}

QelStringArray::~QelStringArray()
{
    delete m_list;
}

QelStringArray& QelStringArray::operator=(const QelStringArray& other)
{
    if (this != &other)
        m_list->items = other.m_list->items;
    return *this;
}

bool QelStringArray::operator==(const QelStringArray& other) const
{
    return m_list->items.size() == other.m_list->items.size() &&
           std::equal(m_list->items.begin(), m_list->items.end(), other.m_list->items.begin());
}

bool QelStringArray::operator!=(const QelStringArray& other) const
{
    return !(*this == other);
}

// A bad index yields a scratch string, so a write to it doesn't reach the list. The const overload
// returns a copy instead, empty for a bad index.
QelString& QelStringArray::operator[](int index)
{
    if (!qeldata::validIndex(m_list->items, index))
        return qeldata::scratchSlot<QelString>();
    return m_list->items[static_cast<size_t>(index)];
}

QelString QelStringArray::operator[](int index) const
{
    if (!qeldata::validIndex(m_list->items, index))
        return QelString();
    return m_list->items[static_cast<size_t>(index)];
}

QelStringArray& QelStringArray::operator+=(const QelStringArray& other)
{
    push_back(other);
    return *this;
}

void QelStringArray::push_back(const QelString& text)
{
    m_list->items.push_back(text);
}

void QelStringArray::push_back(const QelStringArray& other)
{
    qeldata::appendAllFrom(m_list->items, other.m_list->items, [](const QelString& s) { return s; });
}

// The index must name an existing item: with 3 items, 3 is refused, and an empty array refuses
// every index. Use push_back to add at the end.
bool QelStringArray::insert(unsigned int index, const QelString& text)
{
    if (!inRange(m_list->items, index))
        return false;
    // Inserting a separate copy lets text refer to an item of this same array, whose storage may
    // move.
    m_list->items.insert(m_list->items.begin() + index, QelString(text));
    return true;
}

bool QelStringArray::removeAt(unsigned int index)
{
    if (!inRange(m_list->items, index))
        return false;
    m_list->items.erase(m_list->items.begin() + index);
    return true;
}

bool QelStringArray::replace(unsigned int index, const QelString& text)
{
    if (!inRange(m_list->items, index))
        return false;
    m_list->items[index] = text;
    return true;
}

bool QelStringArray::select(unsigned int index, QelString* out) const
{
    if (!out || !inRange(m_list->items, index))
        return false;
    *out = m_list->items[index];
    return true;
}

bool QelStringArray::swap(unsigned int first, unsigned int second)
{
    if (!inRange(m_list->items, first) || !inRange(m_list->items, second))
        return false;
    // Equal indexes count as success without making the three copies.
    if (first != second) {
        QelString a = m_list->items[first];
        m_list->items[first] = m_list->items[second];
        m_list->items[second] = a;
    }
    return true;
}

// Growing adds empty strings at the end; shrinking drops the last ones.
void QelStringArray::setSize(unsigned int n)
{
    m_list->items.resize(n);
}

void QelStringArray::clear()
{
    m_list->items.clear();
}

int QelStringArray::length() const
{
    return static_cast<int>(m_list->items.size());
}
