// QELSDK::Qel3DIntArray: the int sequence of the 3D grabs. Copies share one storage; DeepCopy makes a new one.

#include <QelSDK.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace QELSDK {

// Keeps a growable int sequence that several array objects can share. Each array owns one Holder,
// and the Holders of copies point at the same vector, so a write, append or resize through one
// array shows in all its copies until DeepCopy separates them. Element access checks the index
// first and ignores or diverts a bad one, while a negative size throws. Nothing here locks, so
// threads that share a storage must coordinate themselves.
struct Qel3DIntArray::Holder {
    explicit Holder(std::shared_ptr<std::vector<int>> s) : storage(std::move(s)), data(storage.get()) {}
    // Must stay declared before data: members are initialised in declaration order, and data is
    // taken from storage.
    std::shared_ptr<std::vector<int>> storage;
    // Always the vector that storage owns, so whoever replaces storage must refresh this too, as
    // operator= does.
    std::vector<int>* data;
};

namespace {

// The element an invalid index refers to: the calling thread's own, so writes through it race with nothing.
int& Scratch()
{
    thread_local int scratch = 0;
    // Clears what an earlier bad write left behind, so a bad read gives 0. References from earlier
    // calls on this thread name the same int and are reset as well.
    scratch = 0;
    return scratch;
}

void RequireSize(int size)
{
    // Without this, the later cast to size_t would turn -1 into the largest size_t value.
    if (size < 0)
        throw std::length_error("Qel3DIntArray: negative size");
}

} // namespace

Qel3DIntArray::Qel3DIntArray() : m_holder(new Holder(std::make_shared<std::vector<int>>()))
{
}

Qel3DIntArray::Qel3DIntArray(int* data, int count)
{
    RequireSize(count);
    auto storage = std::make_shared<std::vector<int>>();
    // Null data gives an empty array whatever the count, for example (nullptr, 5) has length 0.
    if (data)
        storage->assign(data, data + count);
    m_holder = new Holder(std::move(storage));
}

Qel3DIntArray::Qel3DIntArray(const Qel3DIntArray& other) : m_holder(new Holder(other.m_holder->storage))
{
}

Qel3DIntArray& Qel3DIntArray::operator=(const Qel3DIntArray& other)
{
    if (this != &other) {
        // Gives up this array's share of its old vector, which is freed here if no other array
        // holds it.
        m_holder->storage = other.m_holder->storage;
        m_holder->data = m_holder->storage.get();
    }
    return *this;
}

Qel3DIntArray::~Qel3DIntArray()
{
    delete m_holder;
}

Qel3DIntArray Qel3DIntArray::DeepCopy() const
{
    // Starts with a vector of its own, so the assignment below copies elements and not the share.
    Qel3DIntArray copy;
    *copy.m_holder->data = *m_holder->data;
    return copy;
}

int Qel3DIntArray::Length() const
{
    return static_cast<int>(m_holder->data->size());
}

int* Qel3DIntArray::Data() const
{
    // The pointer holds only until the vector reallocates, which an append, insert, resize or
    // clear through any sharing array can cause.
    return m_holder->data->data();
}

bool Qel3DIntArray::IsValid(int index) const
{
    return index >= 0 && index < Length();
}

int& Qel3DIntArray::operator[](int index)
{
    return IsValid(index) ? (*m_holder->data)[static_cast<size_t>(index)] : Scratch();
}

int Qel3DIntArray::operator[](int index) const
{
    return IsValid(index) ? (*m_holder->data)[static_cast<size_t>(index)] : 0;
}

void Qel3DIntArray::Append(const int& value)
{
    const int copy = value; // the value may be an element of this array
    m_holder->data->push_back(copy);
}

void Qel3DIntArray::Append(const Qel3DIntArray& other)
{
    const std::vector<int> copy = *other.m_holder->data; // appending an array to itself doubles it
    m_holder->data->insert(m_holder->data->end(), copy.begin(), copy.end());
}

void Qel3DIntArray::Insert(int position, int value)
{
    // The position must name an existing element: with {1, 2, 3}, Insert(1, 9) gives {1, 9, 2, 3},
    // but Insert(3, 9) changes nothing, and neither does inserting into an empty array.
    if (IsValid(position))
        m_holder->data->insert(m_holder->data->begin() + position, value);
}

void Qel3DIntArray::Remove(int position)
{
    if (IsValid(position))
        m_holder->data->erase(m_holder->data->begin() + position);
}

void Qel3DIntArray::Replace(int index, int value)
{
    if (IsValid(index))
        (*m_holder->data)[static_cast<size_t>(index)] = value;
}

void Qel3DIntArray::Select(int index, int* out) const
{
    // An invalid index leaves *out as it was, so the caller should preset it to recognise that
    // case.
    if (out && IsValid(index))
        *out = (*m_holder->data)[static_cast<size_t>(index)];
}

void Qel3DIntArray::Swap(int i, int j)
{
    if (IsValid(i) && IsValid(j))
        std::swap((*m_holder->data)[static_cast<size_t>(i)], (*m_holder->data)[static_cast<size_t>(j)]);
}

void Qel3DIntArray::SetSize(int size)
{
    RequireSize(size);
    m_holder->data->resize(static_cast<size_t>(size), 0);
}

void Qel3DIntArray::Clear()
{
    // Swapping with a temporary also gives back the memory, which clear() would keep. The vector
    // object itself stays, so the Holders of all sharing arrays remain correct and see it empty.
    std::vector<int>().swap(*m_holder->data);
}

} // namespace QELSDK
