#pragma once

#include <qel/Export.h>

#include <cstdint>

// Kind of a tagged value; stored as a 32-bit code because other libraries copy QelVar inline.
enum QelVarType : int32_t {
    QelVar_Int = 0,
    QelVar_Double = 1,
    QelVar_String = 2,
    QelVar_WString = 3,
    QelVar_Empty = 4,
};

// The data model's tagged value: a 32-bit integer, a double, an owned narrow or wide text, or nothing.
// The 16-byte layout (code, padding, payload) is shared with other libraries and must not change.
class QEL_EXPORT QelVar {
public:
    QelVar();
    QelVar(int value);
    QelVar(long value); // kept as a signed 32-bit integer
    QelVar(float value);
    QelVar(double value);
    QelVar(const char* text);    // a null text gives an empty narrow text
    QelVar(const wchar_t* text); // a null text gives an empty wide text
    QelVar(const QelVar& other);
    QelVar(QelVar&& other) noexcept;
    ~QelVar();

    QelVar& operator=(const QelVar& other);
    QelVar& operator=(QelVar&& other) noexcept;

    // An empty value, and a text set against a number, are neither equal nor unequal to anything:
    // operator!= is deliberately not the negation of operator==.
    bool operator==(const QelVar& other) const;
    bool operator!=(const QelVar& other) const;

    QelVar operator+(const QelVar& other) const;
    QelVar operator-(const QelVar& other) const;
    QelVar operator*(const QelVar& other) const;
    QelVar operator/(const QelVar& other) const;
    QelVar operator%(const QelVar& other) const;

    QelVarType ValType() const;

    // Numeric views: a real is truncated toward zero (saturating at the int range); a text or empty value
    // gives its kind code as integer and 0.0 as real.
    operator int() const;
    int I() const;
    operator long() const;
    long L() const;
    operator double() const;
    double D() const;
    float F() const;

    // Text views. A wide text read as narrow text (and the other way round) is converted between UTF-8 and
    // wchar_t without touching the process locale; the converted text stays valid until this value's text
    // is replaced or the value is destroyed. Numbers and empty values give an empty text.
    operator const char*() const;
    const char* S() const;
    operator const wchar_t*() const;
    const wchar_t* WS() const;

private:
    void CopyCtrlVal(const QelVar& other);
    void ClearCtrlVal();
    void TakeFrom(QelVar& other) noexcept;

    int32_t m_type;
    [[maybe_unused]] int32_t m_reserved; // padding of the shared layout, kept zero
    union Payload {
        int32_t i;
        double d;
        char* s;
        wchar_t* ws;
    } m_val;
};

static_assert(sizeof(QelVar) == 16, "QelVar is copied inline by other libraries");
