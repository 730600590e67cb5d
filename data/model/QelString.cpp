/*
 * Wraps an owned std::string behind a zero-terminated text interface. Copying, assigning and
 * appending go through asText, so they stop at the first zero byte, while comparison and length
 * use the whole stored string.
 */
#include "qeldata/QelString.h"

#include <cstring>

namespace {

// Texts cross the interface zero-terminated: an embedded zero byte ends them.
const char* asText(const std::string& s)
{
    return s.c_str();
}

} // namespace

QelString::QelString() : m_text(new std::string())
{
}

// The unnamed number is ignored: text is read up to its terminating zero, and null gives an empty
// string.
QelString::QelString(const char* text, unsigned int) : m_text(new std::string(text ? text : ""))
{
}

QelString::QelString(const QelString& other) : m_text(new std::string(asText(*other.m_text)))
{
}

QelString::~QelString()
{
    delete m_text;
}

QelString& QelString::operator=(const QelString& other)
{
    if (this != &other)
        m_text->assign(asText(*other.m_text));
    return *this;
}

QelString& QelString::operator=(QelString&& other)
{
    // Copies: the other keeps its text.
    return *this = static_cast<const QelString&>(other);
}

QelString& QelString::operator=(const char* text)
{
    setStr(text);
    return *this;
}

// A zero character is stored as one byte, so length() is 1, yet a copy of that string has length
// 0.
QelString& QelString::operator=(char c)
{
    m_text->assign(1, c);
    return *this;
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
    QelString joined(*this);
    joined += other;
    return joined;
}

QelString& QelString::operator+=(const QelString& other)
{
    m_text->append(asText(*other.m_text));
    return *this;
}

void QelString::clear()
{
    m_text->clear();
}

// The pointer refers to the string's own buffer and is good only until the text changes or the
// object is destroyed.
const char* QelString::getStr() const
{
    return m_text->c_str();
}

int QelString::length() const
{
    return static_cast<int>(m_text->size());
}

void QelString::setStr(const char* text)
{
    m_text->assign(text ? text : "");
}
