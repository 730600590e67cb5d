/*
 * Implements a tagged value that is empty, an int, a double, a narrow text or a wide text. m_type
 * says which member of the union m_val is live, and for the two text types the value owns its
 * buffer. Copying duplicates that buffer through CopyCtrlVal, moving hands it over through
 * TakeFrom, and ClearCtrlVal releases it. Arithmetic yields a new value and reports an unsupported
 * pairing as an empty one, not as an error.
 */
#include "qeldata/QelVar.h"

#include "internal/TextCodec.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

static_assert(std::is_standard_layout<QelVar>::value, "QelVar layout is binding");

namespace {

// Texts are allocated with the global operator new[] so that a value built in one library can be freed in
// another.
char* duplicate(const char* text)
{
    if (!text)
        text = "";
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

wchar_t* duplicate(const wchar_t* text)
{
    if (!text)
        text = L"";
    const size_t n = std::wcslen(text);
    wchar_t* copy = new wchar_t[n + 1];
    std::wmemcpy(copy, text, n + 1);
    return copy;
}

// Keeps the low 32 bits, which gives two's complement wrap-around without signed overflow:
// 2147483647 + 1 computed in 64 bits is 2147483648 and comes back as -2147483648.
int32_t wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Casting a NaN or an out-of-range double to int is undefined, so those cases are settled before
// the cast: NaN gives 0 and large values stop at the int limits. Anything else is cut towards
// zero, so -3.9 gives -3.
int32_t truncateToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(d);
}

bool isNumber(int32_t type)
{
    return type == QelVar_Int || type == QelVar_Double;
}

} // namespace

QelVar::QelVar() : m_type(QelVar_Empty), m_reserved(0)
{
    // Writing the wider double first zeroes the bytes of the union that the int leaves untouched.
    m_val.d = 0;
    m_val.i = 0;
}

QelVar::QelVar(int value) : m_type(QelVar_Int), m_reserved(0)
{
    m_val.d = 0;
    m_val.i = value;
}

QelVar::QelVar(long value) : m_type(QelVar_Int), m_reserved(0)
{
    m_val.d = 0;
    m_val.i = wrap(value);
}

QelVar::QelVar(float value) : m_type(QelVar_Double), m_reserved(0)
{
    m_val.d = value;
}

QelVar::QelVar(double value) : m_type(QelVar_Double), m_reserved(0)
{
    m_val.d = value;
}

QelVar::QelVar(const char* text) : m_type(QelVar_String), m_reserved(0)
{
    m_val.s = duplicate(text);
}

QelVar::QelVar(const wchar_t* text) : m_type(QelVar_WString), m_reserved(0)
{
    m_val.ws = duplicate(text);
}

// The value must start as Empty, because CopyCtrlVal first clears what is here and would otherwise
// free an uninitialized pointer.
QelVar::QelVar(const QelVar& other) : m_type(QelVar_Empty), m_reserved(0)
{
    m_val.d = 0;
    CopyCtrlVal(other);
}

QelVar::QelVar(QelVar&& other) noexcept : m_type(QelVar_Empty), m_reserved(0)
{
    m_val.d = 0;
    TakeFrom(other);
}

QelVar::~QelVar()
{
    ClearCtrlVal();
}

QelVar& QelVar::operator=(const QelVar& other)
{
    if (this != &other)
        CopyCtrlVal(other);
    return *this;
}

QelVar& QelVar::operator=(QelVar&& other) noexcept
{
    if (this != &other) {
        // TakeFrom overwrites the payload without freeing it, so the old text has to be released
        // first.
        ClearCtrlVal();
        TakeFrom(other);
    }
    return *this;
}

void QelVar::CopyCtrlVal(const QelVar& other)
{
    // Duplicate first: when the copy throws, this value stays as it was.
    Payload copy{};
    if (other.m_type == QelVar_String)
        copy.s = duplicate(other.m_val.s);
    else if (other.m_type == QelVar_WString)
        copy.ws = duplicate(other.m_val.ws);
    else
        copy = other.m_val;
    // The old text is released while m_type still describes it; only then may the tag and payload
    // be replaced.
    ClearCtrlVal();
    m_type = other.m_type;
    m_val = copy;
}

// Frees the text but leaves m_type alone, so a caller that goes on using the value has to set a
// new tag and payload. The null pointer makes a second delete[] harmless.
void QelVar::ClearCtrlVal()
{
    if (m_type == QelVar_String) {
        qeldata::dropKept(m_val.s);
        delete[] m_val.s;
        m_val.s = nullptr;
    } else if (m_type == QelVar_WString) {
        qeldata::dropKept(m_val.ws);
        delete[] m_val.ws;
        m_val.ws = nullptr;
    }
}

// Other becomes Empty, so its destructor won't free the buffer that now belongs here.
void QelVar::TakeFrom(QelVar& other) noexcept
{
    m_type = other.m_type;
    m_val = other.m_val;
    other.m_type = QelVar_Empty;
    other.m_val.d = 0;
    other.m_val.i = 0;
}

// An empty value equals nothing, not even another empty one. Int and double compare as doubles, so
// 3 equals 3.0, while any other mix of types is unequal. Texts compare by content.
bool QelVar::operator==(const QelVar& other) const
{
    if (m_type == QelVar_Empty || other.m_type == QelVar_Empty)
        return false;
    if (m_type != other.m_type) {
        if (m_type == QelVar_Int && other.m_type == QelVar_Double)
            return static_cast<double>(m_val.i) == other.m_val.d;
        if (m_type == QelVar_Double && other.m_type == QelVar_Int)
            return m_val.d == static_cast<double>(other.m_val.i);
        return false;
    }
    switch (m_type) {
    case QelVar_Int:
        return m_val.i == other.m_val.i;
    case QelVar_Double:
        return m_val.d == other.m_val.d;
    case QelVar_String:
        return std::strcmp(m_val.s, other.m_val.s) == 0;
    case QelVar_WString:
        return std::wcscmp(m_val.ws, other.m_val.ws) == 0;
    default:
        return false;
    }
}

// Not the negation of operator==: with an empty value on either side, or with types that can't be
// compared, both operators return false. Doubles use a negated ==, so NaN differs from itself.
bool QelVar::operator!=(const QelVar& other) const
{
    if (m_type == QelVar_Empty)
        return false;
    if (m_type != other.m_type) {
        if (m_type == QelVar_Int && other.m_type == QelVar_Double)
            return !(static_cast<double>(m_val.i) == other.m_val.d);
        if (m_type == QelVar_Double && other.m_type == QelVar_Int)
            return !(m_val.d == static_cast<double>(other.m_val.i));
        return false;
    }
    switch (m_type) {
    case QelVar_Int:
        return m_val.i != other.m_val.i;
    case QelVar_Double:
        return !(m_val.d == other.m_val.d);
    case QelVar_String:
        return std::strcmp(m_val.s, other.m_val.s) != 0;
    case QelVar_WString:
        return std::wcscmp(m_val.ws, other.m_val.ws) != 0;
    default:
        return false;
    }
}

// Joins two texts of the same width and adds numbers. Two ints stay an int and wrap; an int with a
// double gives a double, so 1 + 0.5 is 1.5. Text with a number, or narrow with wide text, gives an
// empty value.
QelVar QelVar::operator+(const QelVar& other) const
{
    if (m_type == QelVar_Empty || other.m_type == QelVar_Empty)
        return QelVar();
    if (m_type == QelVar_String && other.m_type == QelVar_String) {
        std::string joined(m_val.s);
        joined += other.m_val.s;
        return QelVar(joined.c_str());
    }
    if (m_type == QelVar_WString && other.m_type == QelVar_WString) {
        std::wstring joined(m_val.ws);
        joined += other.m_val.ws;
        return QelVar(joined.c_str());
    }
    if (m_type == QelVar_Int && other.m_type == QelVar_Int)
        return QelVar(static_cast<int>(wrap(static_cast<int64_t>(m_val.i) + other.m_val.i)));
    if (isNumber(m_type) && isNumber(other.m_type))
        return QelVar(D() + other.D());
    return QelVar();
}

QelVar QelVar::operator-(const QelVar& other) const
{
    if (m_type == QelVar_Int && other.m_type == QelVar_Int)
        return QelVar(static_cast<int>(wrap(static_cast<int64_t>(m_val.i) - other.m_val.i)));
    if (isNumber(m_type) && isNumber(other.m_type))
        return QelVar(D() - other.D());
    return QelVar();
}

QelVar QelVar::operator*(const QelVar& other) const
{
    // The product is formed in 64 bits, where two 32-bit factors can't overflow, and then wrapped:
    // 65536 * 65536 gives 0.
    if (m_type == QelVar_Int && other.m_type == QelVar_Int)
        return QelVar(static_cast<int>(wrap(static_cast<int64_t>(m_val.i) * other.m_val.i)));
    if (isNumber(m_type) && isNumber(other.m_type))
        return QelVar(D() * other.D());
    return QelVar();
}

// Two ints divide as ints, so 7 / 2 is 3, while 7 / 2.0 is 3.5. An int divisor of 0 gives an empty
// value; with a double involved, the result follows floating-point division.
QelVar QelVar::operator/(const QelVar& other) const
{
    if (m_type == QelVar_Int && other.m_type == QelVar_Int) {
        if (other.m_val.i == 0)
            return QelVar();
        // INT_MIN / -1 wraps like the other integer operations.
        return QelVar(static_cast<int>(wrap(static_cast<int64_t>(m_val.i) / other.m_val.i)));
    }
    if (isNumber(m_type) && isNumber(other.m_type))
        return QelVar(D() / other.D());
    return QelVar();
}

QelVar QelVar::operator%(const QelVar& other) const
{
    if (m_type == QelVar_Int && other.m_type == QelVar_Int) {
        if (other.m_val.i == 0)
            return QelVar();
        // Working in 64 bits avoids the overflow of INT_MIN % -1, which gives 0 here. The sign
        // follows the left operand: -7 % 3 is -1.
        return QelVar(static_cast<int>(static_cast<int64_t>(m_val.i) % other.m_val.i));
    }
    return QelVar();
}

QelVarType QelVar::ValType() const
{
    return static_cast<QelVarType>(m_type);
}

// A value that is neither int nor double returns its type tag, so check ValType() before trusting
// the number.
int QelVar::I() const
{
    if (m_type == QelVar_Int)
        return m_val.i;
    if (m_type == QelVar_Double)
        return truncateToInt(m_val.d);
    return m_type;
}

QelVar::operator int() const
{
    return I();
}

// Goes through I(), so a double is limited to the int range even where long is wider.
long QelVar::L() const
{
    return I();
}

QelVar::operator long() const
{
    return L();
}

double QelVar::D() const
{
    if (m_type == QelVar_Int)
        return m_val.i;
    if (m_type == QelVar_Double)
        return m_val.d;
    return 0.0;
}

QelVar::operator double() const
{
    return D();
}

float QelVar::F() const
{
    return static_cast<float>(D());
}

// For a narrow text this is the value's own buffer, valid until the value is changed or destroyed.
// Wide text is converted by narrowOf, and other types, numbers included, give an empty string.
const char* QelVar::S() const
{
    if (m_type == QelVar_String)
        return m_val.s;
    if (m_type == QelVar_WString)
        return qeldata::narrowOf(m_val.ws);
    return "";
}

QelVar::operator const char*() const
{
    return S();
}

const wchar_t* QelVar::WS() const
{
    if (m_type == QelVar_WString)
        return m_val.ws;
    if (m_type == QelVar_String)
        return qeldata::wideOf(m_val.s);
    return L"";
}

QelVar::operator const wchar_t*() const
{
    return WS();
}
