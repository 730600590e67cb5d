#pragma once

#include "qeldata/QelDataTemplates.h"
#include "qeldata/QelString.h"

// A list of strings with unsigned indices; indexed changes report success as a bool.
class QEL_EXPORT QelStringArray {
public:
    QelStringArray();
    QelStringArray(const QelString& text);
    QelStringArray(const QelStringArray& other);
    ~QelStringArray();
    QelStringArray& operator=(const QelStringArray& other);

    bool operator==(const QelStringArray& other) const;
    bool operator!=(const QelStringArray& other) const;
    // Out of range, the reference form yields a scratch string that belongs to no list, the copy form an
    // empty string.
    QelString& operator[](int index);
    QelString operator[](int index) const;
    // Appends copies of the other's strings (of its own too).
    QelStringArray& operator+=(const QelStringArray& other);

    void push_back(const QelString& text);
    void push_back(const QelStringArray& other);
    // True and inserted before string i when i < length(); an index equal to the length does not append.
    bool insert(unsigned int index, const QelString& text);
    bool removeAt(unsigned int index);
    bool replace(unsigned int index, const QelString& text);
    bool select(unsigned int index, QelString* out) const;
    bool swap(unsigned int first, unsigned int second);
    void setSize(unsigned int n);
    void clear();
    int length() const;

private:
    QelCameraBaseDataTemplate1<QelString>* m_list;
};
