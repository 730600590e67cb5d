// QELSDK::QelString, QelStringArray and QelChunkData: texts, text lists and chunk bytes that keep their storage
// inside the SDK library.

#include <QelSDK.h>

#include <cstring>
#include <string>
#include <utility>

namespace QELSDK {

namespace {

// Turns null into an empty text, because building a std::string from a null pointer is undefined.
std::string TextOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

// What an index outside a list or a chunk yields: storage of the calling thread that belongs to nothing, emptied
// on every use.
QelString& ScratchText()
{
    // One string serves every list on a thread, so two references from bad indexes are the same
    // object, and the second access empties what was written through the first.
    thread_local QelString scratch;
    scratch.clear();
    return scratch;
}

unsigned char& ScratchByte()
{
    thread_local unsigned char scratch;
    scratch = 0;
    return scratch;
}

} // namespace

// ---- QelString

QelString::QelString() : m_text(new std::string())
{
}

// The number is not used: the text runs to its terminating zero, and null gives an empty string.
QelString::QelString(const char* text, unsigned int) : m_text(new std::string(TextOf(text)))
{
}

// The copy goes through getStr, so it ends at the first zero byte and has storage of its own.
QelString::QelString(const QelString& other) : m_text(new std::string(other.getStr()))
{
}

QelString& QelString::operator=(const QelString& other)
{
    if (this != &other)
        m_text->assign(other.getStr());
    return *this;
}

QelString& QelString::operator=(QelString&& other)
{
    // Copies instead of taking the storage. The source keeps its text, and no string is left
    // without an m_text, which the other methods use unchecked.
    return *this = static_cast<const QelString&>(other);
}

QelString& QelString::operator=(const char* text)
{
    setStr(text);
    return *this;
}

QelString& QelString::operator=(char c)
{
    // Stores exactly one character whatever c is, so length() is 1 afterwards.
    m_text->assign(1, c);
    return *this;
}

QelString::~QelString()
{
    delete m_text;
}

bool QelString::operator==(const QelString& other) const
{
    return *m_text == *other.m_text;
}

bool QelString::operator!=(const QelString& other) const
{
    return !(*this == other);
}

QelString QelString::operator+(const QelString& other) const
{
    QelString sum(*this);
    sum += other;
    return sum;
}

QelString& QelString::operator+=(const QelString& other)
{
    // The temporary holds the added text before this string grows, so a string can be added to
    // itself: "ab" becomes "abab".
    m_text->append(std::string(other.getStr()));
    return *this;
}

void QelString::clear()
{
    m_text->clear();
}

const char* QelString::getStr() const
{
    // The pointer is good only until this string is next changed or destroyed.
    return m_text->c_str();
}

int QelString::length() const
{
    return static_cast<int>(m_text->size());
}

void QelString::setStr(const char* text)
{
    // TextOf makes a separate string first, so text may point into this very string.
    m_text->assign(TextOf(text));
}

// ---- QelStringArray

QelStringArray::QelStringArray() : m_body(new QelCameraBaseDataTemplate1<QelString>())
{
}

QelStringArray::QelStringArray(const QelString& text) : QelStringArray()
{
    m_body->items.push_back(text);
}

QelStringArray::QelStringArray(const QelStringArray& other) : QelStringArray()
{
    // Each element is copied with its own text, so the two lists share nothing.
    m_body->items = other.m_body->items;
}

QelStringArray& QelStringArray::operator=(const QelStringArray& other)
{
    if (this != &other)
        m_body->items = other.m_body->items;
    return *this;
}

QelStringArray::~QelStringArray()
{
    delete m_body;
}

bool QelStringArray::operator==(const QelStringArray& other) const
{
    // Compares sizes and then texts in order, unlike the handle arrays, which compare by address.
    return m_body->items == other.m_body->items;
}

bool QelStringArray::operator!=(const QelStringArray& other) const
{
    return !(*this == other);
}

QelString& QelStringArray::operator[](int index)
{
    if (index < 0 || index >= length())
        return ScratchText();
    return m_body->items[static_cast<size_t>(index)];
}

QelString QelStringArray::operator[](int index) const
{
    if (index < 0 || index >= length())
        return QelString();
    return m_body->items[static_cast<size_t>(index)];
}

QelStringArray QelStringArray::operator+=(const QelStringArray& other)
{
    // This list grows in place, but the return value is a copy of it, so chained calls after the
    // first would act on that copy.
    push_back(other);
    return *this;
}

void QelStringArray::push_back(const QelString& text)
{
    m_body->items.push_back(text);
}

void QelStringArray::push_back(const QelStringArray& other)
{
    const std::vector<QelString> copy = other.m_body->items; // the other may be this list
    m_body->items.insert(m_body->items.end(), copy.begin(), copy.end());
}

bool QelStringArray::insert(unsigned int index, const QelString& text)
{
    // The end position is refused, so on a list of two texts only 0 and 1 are accepted, and
    // push_back is the way to append.
    if (index >= m_body->items.size())
        return false;
    const QelString copy(text); // the text may live in this list
    m_body->items.insert(m_body->items.begin() + index, copy);
    return true;
}

bool QelStringArray::removeAt(unsigned int index)
{
    if (index >= m_body->items.size())
        return false;
    m_body->items.erase(m_body->items.begin() + index);
    return true;
}

bool QelStringArray::replace(unsigned int index, const QelString& text)
{
    if (index >= m_body->items.size())
        return false;
    m_body->items[index] = text;
    return true;
}

bool QelStringArray::select(unsigned int index, QelString* out) const
{
    // A failed call leaves the caller's string unchanged.
    if (index >= m_body->items.size() || !out)
        return false;
    *out = m_body->items[index];
    return true;
}

bool QelStringArray::swap(unsigned int i, unsigned int j)
{
    if (i >= m_body->items.size() || j >= m_body->items.size())
        return false;
    // Exchanges the texts through a copy; equal indexes end with the same text in place.
    const QelString first = m_body->items[i];
    m_body->items[i] = m_body->items[j];
    m_body->items[j] = first;
    return true;
}

void QelStringArray::setSize(unsigned int size)
{
    // New places hold empty strings; shrinking drops texts from the end.
    m_body->items.resize(size);
}

void QelStringArray::clear()
{
    m_body->items.clear();
}

int QelStringArray::length() const
{
    return static_cast<int>(m_body->items.size());
}

// ---- QelChunkData

QelChunkData::QelChunkData() : m_body(new QelCameraBaseDataTemplate2<unsigned char>())
{
}

QelChunkData::QelChunkData(const unsigned char* data, unsigned long long length) : QelChunkData()
{
    setData(length, data);
}

QelChunkData::QelChunkData(const QelChunkData& other) : QelChunkData()
{
    setData(other.m_body->length, other.m_body->data);
}

QelChunkData& QelChunkData::operator=(const QelChunkData& other)
{
    if (this == &other)
        return *this;
    // Empty sources are handled here because setData ignores them and would leave the old bytes in
    // place. Pointer and length are reset together, since every indexed access trusts the length.
    if (!other.m_body->data || other.m_body->length == 0) {
        delete[] m_body->data;
        m_body->data = nullptr;
        m_body->length = 0;
    } else {
        setData(other.m_body->length, other.m_body->data);
    }
    return *this;
}

QelChunkData::~QelChunkData()
{
    delete m_body;
}

bool QelChunkData::operator==(const QelChunkData& other) const
{
    // Beyond settling the answer early, equal lengths keep the loop below inside both buffers.
    if (m_body->length != other.m_body->length)
        return false;
    for (unsigned long long i = 0; i < m_body->length; ++i) {
        if (m_body->data[i] != other.m_body->data[i])
            return false;
        if (m_body->data[i] == 0)
            break;
    }
    return true;
}

bool QelChunkData::operator!=(const QelChunkData& other) const
{
    return !(*this == other);
}

unsigned char& QelChunkData::operator[](int index)
{
    // With four bytes, 0 to 3 are real; -1 and 4 give the thread's scratch byte, reset to zero.
    if (index < 0 || static_cast<unsigned long long>(index) >= m_body->length)
        return ScratchByte();
    return m_body->data[index];
}

unsigned char QelChunkData::operator[](int index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_body->length)
        return 0;
    return m_body->data[index];
}

unsigned char* QelChunkData::getData() const
{
    // Hands out the chunk's own buffer, which the next successful setData frees.
    return m_body->data;
}

unsigned long long QelChunkData::getLength() const
{
    return m_body->length;
}

void QelChunkData::setData(unsigned long long length, const unsigned char* data)
{
    // Null or empty input is ignored, not treated as a request to clear, so the bytes already held
    // stay.
    if (!data || length == 0)
        return;
    // The copy is complete before the old buffer is freed, so data may point into that buffer, and
    // a failed allocation leaves the chunk as it was.
    auto* copy = new unsigned char[length];
    std::memcpy(copy, data, length);
    delete[] m_body->data;
    m_body->data = copy;
    m_body->length = length;
}

} // namespace QELSDK
