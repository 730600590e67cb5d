// The check of a typed password against a stored value: no stored text makes it fail other than by refusing,
// and only a plain value or a well-formed hash can ever match.
#include "frame/PasswordHash.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t typedLength = data[1] % 17;
    if (size < 2 + typedLength)
        return 0;
    const QString typed = QString::fromLatin1(reinterpret_cast<const char*>(data + 2), static_cast<int>(typedLength));
    QByteArray stored(reinterpret_cast<const char*>(data + 2 + typedLength), static_cast<int>(size - 2 - typedLength));
    // Now and then a text of the hash's shape, which the check has to hash (slow by design).
    if (data[0] % 64 == 0) {
        QByteArray shaped = "$y$j9T$";
        for (char c : stored.left(22))
            shaped += "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"[static_cast<uint8_t>(c) % 64];
        shaped += "$" + QByteArray(43, 'A');
        stored = shaped;
    }
    const QString storedText = QString::fromUtf8(stored);
    const bool matched = storedPasswordMatches(typed, storedText);
    if (matched && typed.isEmpty())
        std::abort();
    if (matched && !isPlainStoredPassword(storedText) && !isWellFormedPasswordHash(storedText.toUtf8()))
        std::abort();
    return 0;
}
