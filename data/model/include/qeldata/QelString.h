#pragma once

#include <qel/Export.h>

#include <string>

// A narrow text value that keeps its storage inside the library. Texts given to it are taken as
// zero-terminated.
class QEL_EXPORT QelString {
public:
    QelString();
    // Copies text up to its terminator (a null text gives an empty string); length is not used.
    QelString(const char* text, unsigned int length);
    QelString(const QelString& other);
    ~QelString();
    QelString& operator=(const QelString& other);
    QelString& operator=(QelString&& other);
    QelString& operator=(const char* text);
    QelString& operator=(char c);

    bool operator==(const QelString& other) const;
    bool operator!=(const QelString& other) const;
    QelString operator+(const QelString& other) const;
    QelString& operator+=(const QelString& other);

    void clear();
    // Valid until the string is next changed.
    const char* getStr() const;
    int length() const;
    // A null text gives an empty string.
    void setStr(const char* text);

private:
    std::string* m_text;
};
