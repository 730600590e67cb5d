#pragma once

#include "qeldata/QelDataTemplates.h"

#include <qel/Export.h>

// A byte buffer with its length. Copies are deep and bounded by the lengths they are given.
class QEL_EXPORT QelChunkData {
public:
    QelChunkData();
    // A copy of length bytes from data; a null pointer or a zero length gives an empty chunk.
    QelChunkData(const unsigned char* data, unsigned long long length);
    QelChunkData(const QelChunkData& other);
    ~QelChunkData();
    QelChunkData& operator=(const QelChunkData& other);

    // Equal when the lengths are equal and all bytes agree (two empty chunks are equal).
    bool operator==(const QelChunkData& other) const;
    bool operator!=(const QelChunkData& other) const;
    // Out of range, the reference form yields a scratch byte that belongs to no chunk, the copy form 0.
    unsigned char& operator[](int index);
    unsigned char operator[](int index) const;

    unsigned char* getData() const;
    unsigned long long getLength() const;
    // Keeps a copy of length bytes from data; a null pointer or a zero length changes nothing.
    void setData(unsigned long long length, const unsigned char* data);

private:
    QelCameraBaseDataTemplate2<unsigned char>* m_chunk;
};
