#include "frame/PasswordHash.h"

#include <crypt.h>

#include <memory>

namespace {

// yescrypt with the library's default cost: the only form the program writes and, with the cost fixed, the only
// one it checks (a stored text cannot make a check arbitrarily expensive).
const char hashPrefix[] = "$y$";
const char hashParameters[] = "$y$j9T$";

// Equal length and bytes, looking at every byte of the longer text whatever differs first.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    const int length = qMax(a.size(), b.size());
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (int i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= x ^ y;
    }
    return difference == 0;
}

bool isCryptBase64(char c)
{
    return c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A run of crypt's base-64 characters of a length within [min, max] from `from`; the index after it, or -1.
int base64Run(const QByteArray& text, int from, int min, int max)
{
    int i = from;
    while (i < text.size() && isCryptBase64(text[i]))
        ++i;
    const int length = i - from;
    return length >= min && length <= max ? i : -1;
}

} // namespace

bool isWellFormedPasswordHash(const QByteArray& stored)
{
    if (!stored.startsWith(hashParameters))
        return false;
    const int saltEnd = base64Run(stored, int(sizeof hashParameters) - 1, 1, 86);
    if (saltEnd < 0 || saltEnd >= stored.size() || stored[saltEnd] != '$')
        return false;
    return base64Run(stored, saltEnd + 1, 43, 43) == stored.size();
}

namespace {

// crypt_rn with the given setting (a salt or a whole hash); an empty result on any failure.
QByteArray cryptWith(const QByteArray& phrase, const QByteArray& setting)
{
    auto data = std::make_unique<crypt_data>();
    const char* result = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    if (!result || result[0] == '*')
        return QByteArray();
    return QByteArray(result);
}

} // namespace

QString hashPassword(const QString& password)
{
    if (password.isEmpty() || password.contains(QChar(0)))
        return QString();
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: the library takes them from the system.
    if (!crypt_gensalt_rn(hashPrefix, 0, nullptr, 0, setting, sizeof setting))
        return QString();
    const QByteArray hash = cryptWith(password.toUtf8(), QByteArray(setting));
    return isWellFormedPasswordHash(hash) ? QString::fromLatin1(hash) : QString();
}

bool isPlainStoredPassword(const QString& stored)
{
    return !stored.isEmpty() && stored.size() <= 8;
}

bool storedPasswordMatches(const QString& typed, const QString& stored)
{
    if (typed.isEmpty() || stored.isEmpty())
        return false;
    if (isPlainStoredPassword(stored))
        return constantTimeEqual(typed.toUtf8(), stored.toUtf8());
    const QByteArray hash = stored.toUtf8();
    // The hash sees the text up to a NUL only, which would let a shorter text pass for the typed one.
    if (!isWellFormedPasswordHash(hash) || typed.contains(QChar(0)))
        return false;
    const QByteArray computed = cryptWith(typed.toUtf8(), hash);
    return !computed.isEmpty() && constantTimeEqual(computed, hash);
}
