/*
 * Keeps a private copy of a byte block behind a heap-allocated chunk structure. Constructors,
 * assignment and setData go through assignBytes, which replaces pointer and length together, so a
 * null pointer goes with length zero. Element access is checked against that length.
 */
#include "qeldata/QelChunkData.h"

#include <cstring>

namespace {

void assignBytes(QelCameraBaseDataTemplate2<unsigned char>& chunk, const unsigned char* data, unsigned long long length)
{
    // The copy is made before the old buffer is deleted, so data may point into the chunk itself,
    // and a failed allocation leaves the chunk as it was.
    unsigned char* copy = nullptr;
    if (data && length != 0) {
        copy = new unsigned char[length];
        std::memcpy(copy, data, length);
    } else {
        length = 0;
    }
    delete[] chunk.data;
    chunk.data = copy;
    chunk.length = length;
}

} // namespace

QelChunkData::QelChunkData() : m_chunk(new QelCameraBaseDataTemplate2<unsigned char>())
{
}

// Delegation creates m_chunk before assignBytes dereferences it.
QelChunkData::QelChunkData(const unsigned char* data, unsigned long long length) : QelChunkData()
{
    assignBytes(*m_chunk, data, length);
}

QelChunkData::QelChunkData(const QelChunkData& other) : QelChunkData()
{
    assignBytes(*m_chunk, other.m_chunk->data, other.m_chunk->length);
}

QelChunkData::~QelChunkData()
{
    delete m_chunk;
}

QelChunkData& QelChunkData::operator=(const QelChunkData& other)
{
    if (this != &other)
        assignBytes(*m_chunk, other.m_chunk->data, other.m_chunk->length);
    return *this;
}

bool QelChunkData::operator==(const QelChunkData& other) const
{
    if (m_chunk->length != other.m_chunk->length)
        return false;
    // Two empty chunks are equal without handing their null pointers to memcmp.
    return m_chunk->length == 0 || std::memcmp(m_chunk->data, other.m_chunk->data, m_chunk->length) == 0;
}

bool QelChunkData::operator!=(const QelChunkData& other) const
{
    return !(*this == other);
}

unsigned char& QelChunkData::operator[](int index)
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_chunk->length) {
        // An index out of range yields a per-thread dummy byte, reset to 0 on each such access, so
        // a write through it does not reach the data.
        static thread_local unsigned char scratch;
        scratch = 0;
        return scratch;
    }
    return m_chunk->data[index];
}

unsigned char QelChunkData::operator[](int index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_chunk->length)
        return 0;
    return m_chunk->data[index];
}

// Exposes the live buffer; the pointer dangles once the chunk is given new bytes.
unsigned char* QelChunkData::getData() const
{
    return m_chunk->data;
}

unsigned long long QelChunkData::getLength() const
{
    return m_chunk->length;
}

// Null or zero-length input keeps the present content, whereas the constructor given the same
// arguments produces an empty chunk.
void QelChunkData::setData(unsigned long long length, const unsigned char* data)
{
    if (data && length != 0)
        assignBytes(*m_chunk, data, length);
}
