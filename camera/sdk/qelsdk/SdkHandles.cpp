// The shape of the QELSDK camera, attribute and node handles (one pointer they do not own) and of the handle
// arrays (one owned body).

#include <QelSDK.h>

#include <utility>
#include <vector>

namespace QELSDK {

// A new handle names no camera. The defaulted copy operations below copy just the pointer, so
// every copy names the same camera and destroying one releases nothing.
QelCamera::QelCamera() : m_camera(nullptr)
{
}
QelCamera::QelCamera(const QelCamera& other) = default;
QelCamera& QelCamera::operator=(const QelCamera& other) = default;
QelCamera::~QelCamera() = default;

Qel3DCamera::Qel3DCamera() : m_camera(nullptr)
{
}
Qel3DCamera::Qel3DCamera(const Qel3DCamera& other) = default;
Qel3DCamera& Qel3DCamera::operator=(const Qel3DCamera& other) = default;
Qel3DCamera::~Qel3DCamera() = default;

QelCameraAttribute::QelCameraAttribute() : m_attribute(nullptr)
{
}
QelCameraAttribute::QelCameraAttribute(const QelCameraAttribute& other) = default;
QelCameraAttribute& QelCameraAttribute::operator=(const QelCameraAttribute& other) = default;
QelCameraAttribute::~QelCameraAttribute() = default;

QelCameraPrivate::QelCameraPrivate() : m_reserved(nullptr)
{
}
QelCameraPrivate::QelCameraPrivate(const QelCameraPrivate& other) = default;
QelCameraPrivate& QelCameraPrivate::operator=(const QelCameraPrivate& other) = default;
QelCameraPrivate::~QelCameraPrivate() = default;

QelNode::QelNode() : m_node(nullptr)
{
}
QelNode::QelNode(const QelNode& other) = default;
QelNode& QelNode::operator=(const QelNode& other) = default;
QelNode::~QelNode() = default;

namespace {

// The body of a handle array: its elements, and the spare handle that an index outside the array gives.
template <class T> class HandleArrayBody : public QelCameraBaseDataTemplate1<T> {
public:
    T spare;
};

// Resets and returns the body's spare element, so a write through a bad index lands there and
// never in a real element.
template <class T> T& Spare(QelCameraBaseDataTemplate1<T>* body)
{
    // The downcast holds because each array constructor here ends in the default one, which
    // allocates a HandleArrayBody. A body allocated as the plain base type would make it
    // undefined.
    T& spare = static_cast<HandleArrayBody<T>*>(body)->spare;
    spare = T(); // whatever a caller wrote into it last time
    return spare;
}

} // namespace

// The body exists from here until the destructor, so the other methods use m_body without a null
// test.
template <class T> QelCameraBaseArray<T>::QelCameraBaseArray() : m_body(new HandleArrayBody<T>())
{
}

// Delegating first means the array counts as constructed before push_back runs. If that throws,
// the destructor still frees the body.
template <class T> QelCameraBaseArray<T>::QelCameraBaseArray(const T& item) : QelCameraBaseArray()
{
    m_body->items.push_back(item);
}

template <class T> QelCameraBaseArray<T>::QelCameraBaseArray(const QelCameraBaseArray& other) : QelCameraBaseArray()
{
    // Copies the elements, not the body pointer. Sharing the pointer would make both destructors
    // delete the same body.
    m_body->items = other.m_body->items;
}

template <class T> QelCameraBaseArray<T>& QelCameraBaseArray<T>::operator=(const QelCameraBaseArray& other)
{
    if (this != &other)
        m_body->items = other.m_body->items;
    return *this;
}

template <class T> QelCameraBaseArray<T>::~QelCameraBaseArray()
{
    delete m_body;
}

template <class T> bool QelCameraBaseArray<T>::operator==(const QelCameraBaseArray& other) const
{
    // Compares the addresses of the two arrays, not their elements, so an array and its copy are
    // unequal.
    return this == &other;
}

template <class T> bool QelCameraBaseArray<T>::operator!=(const QelCameraBaseArray& other) const
{
    return this != &other;
}

template <class T> T& QelCameraBaseArray<T>::operator[](int index)
{
    // With three elements, 0 to 2 reach the vector, while -1 and 3 give the spare handle. A
    // reference to a real element lasts only until the vector reallocates or shifts it.
    if (index < 0 || static_cast<size_t>(index) >= m_body->items.size())
        return Spare(m_body);
    return m_body->items[static_cast<size_t>(index)];
}

template <class T> T QelCameraBaseArray<T>::operator[](int index) const
{
    // Returns by value, so a miss yields a fresh empty handle and leaves the spare one alone.
    if (index < 0 || static_cast<size_t>(index) >= m_body->items.size())
        return T();
    return m_body->items[static_cast<size_t>(index)];
}

template <class T> void QelCameraBaseArray<T>::push_back(const T& item)
{
    const T copy(item); // the item may be an element of this array
    m_body->items.push_back(copy);
}

template <class T> void QelCameraBaseArray<T>::push_back(const QelCameraBaseArray& other)
{
    // The other array may be this one, and a vector must not insert a range of its own elements.
    // Through the copy, [A, B] pushed onto itself becomes [A, B, A, B].
    const std::vector<T> copy = other.m_body->items;
    m_body->items.insert(m_body->items.end(), copy.begin(), copy.end());
}

template <class T> bool QelCameraBaseArray<T>::insert(unsigned int index, const T& item)
{
    std::vector<T>& items = m_body->items;
    // An index equal to the size is refused too, so insert cannot append, and on an empty array it
    // always fails. Use push_back there.
    if (index >= items.size())
        return false;
    const T copy(item);
    items.insert(items.begin() + index, copy);
    return true;
}

template <class T> bool QelCameraBaseArray<T>::removeAt(unsigned int index)
{
    std::vector<T>& items = m_body->items;
    if (index >= items.size())
        return false;
    // Later elements move down by one, so a loop that removes while counting up has to stay on the
    // same index.
    items.erase(items.begin() + index);
    return true;
}

template <class T> bool QelCameraBaseArray<T>::replace(unsigned int index, const T& item)
{
    std::vector<T>& items = m_body->items;
    if (index >= items.size())
        return false;
    items[index] = item;
    return true;
}

template <class T> bool QelCameraBaseArray<T>::select(unsigned int index, T* out) const
{
    const std::vector<T>& items = m_body->items;
    // On a bad index or a null out nothing is written, so the caller's handle keeps its value.
    if (index >= items.size() || !out)
        return false;
    *out = items[index];
    return true;
}

template <class T> bool QelCameraBaseArray<T>::swap(unsigned int i, unsigned int j)
{
    std::vector<T>& items = m_body->items;
    // Both indexes are checked before anything moves. Equal indexes pass and leave the array as it
    // was.
    if (i >= items.size() || j >= items.size())
        return false;
    std::swap(items[i], items[j]);
    return true;
}

template <class T> void QelCameraBaseArray<T>::setSize(unsigned int size)
{
    // Growing appends handles that name nothing; shrinking drops elements from the end.
    m_body->items.resize(size);
}

template <class T> void QelCameraBaseArray<T>::clear()
{
    m_body->items.clear();
}

template <class T> int QelCameraBaseArray<T>::length() const
{
    return static_cast<int>(m_body->items.size());
}

// Explicit instantiation emits the members for these element types, so code that sees only their
// declarations can link. A further element type needs its own line here.
template class QelCameraBaseArray<QelCamera>;
template class QelCameraBaseArray<Qel3DCamera>;
template class QelCameraBaseArray<QelNode>;

QelCameraArray QelCameraArray::operator+=(const QelCameraArray& other) const
{
    // The elements live in the body, which a const array still owns.
    const std::vector<QelCamera> copy = other.m_body->items;
    // This array itself grows, while the returned value is a separate copy of it, so changes to
    // the result do not come back here.
    m_body->items.insert(m_body->items.end(), copy.begin(), copy.end());
    return *this;
}

Qel3DCameraArray Qel3DCameraArray::operator+(const Qel3DCameraArray& other) const
{
    // The sum starts as a copy with its own body, so neither operand changes.
    Qel3DCameraArray sum(*this);
    sum.push_back(other);
    return sum;
}

QelNodeArray QelNodeArray::operator+(const QelNodeArray& other) const
{
    QelNodeArray sum(*this);
    sum.push_back(other);
    return sum;
}

} // namespace QELSDK
