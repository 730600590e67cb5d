// The shape of the QELSDK camera, attribute and node handles (one pointer they do not own) and of the handle
// arrays (one owned body).

#include <QelSDK.h>

namespace QELSDK {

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

template <class T> QelCameraBaseArray<T>::QelCameraBaseArray() : m_body(new QelCameraBaseDataTemplate1<T>())
{
}

template <class T> QelCameraBaseArray<T>::QelCameraBaseArray(const T& item) : QelCameraBaseArray()
{
    m_body->items.push_back(item);
}

template <class T> QelCameraBaseArray<T>::QelCameraBaseArray(const QelCameraBaseArray& other) : QelCameraBaseArray()
{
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

template <class T> void QelCameraBaseArray<T>::push_back(const T& item)
{
    const T copy(item); // the item may be an element of this array
    m_body->items.push_back(copy);
}

template <class T> void QelCameraBaseArray<T>::push_back(const QelCameraBaseArray& other)
{
    const std::vector<T> copy = other.m_body->items;
    m_body->items.insert(m_body->items.end(), copy.begin(), copy.end());
}

template <class T> void QelCameraBaseArray<T>::clear()
{
    m_body->items.clear();
}

template <class T> int QelCameraBaseArray<T>::length() const
{
    return static_cast<int>(m_body->items.size());
}

template class QelCameraBaseArray<QelCamera>;
template class QelCameraBaseArray<Qel3DCamera>;
template class QelCameraBaseArray<QelNode>;

} // namespace QELSDK
