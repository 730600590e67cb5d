/*
 * Checks each character against the ASCII set of a URL, then the byte limit; no order of the
 * characters is checked.
 */
#include "UrlValidator.h"

#include <cstring>

UrlValidator::UrlValidator(int maxBytes, QObject* parent) : ByteLimitedValidator(maxBytes, parent)
{
}

UrlValidator::~UrlValidator() = default;

bool UrlValidator::isUrlCharacter(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    // Unreserved marks, general and sub-delimiters, and the percent sign of percent-encoding.
    static const char kMarks[] = "-._~:/?#[]@!$&'()*+,;=%";
    // strchr also finds the closing zero, hence u != 0; without u < 128 the cast could turn U+0126
    // into 0x26, "&".
    return u < 128 && u != 0 && std::strchr(kMarks, char(u)) != nullptr;
}

QValidator::State UrlValidator::validate(QString& input, int& /*pos*/) const
{
    if (input.isEmpty())
        return Intermediate;
    for (const QChar c : input)
        if (!isUrlCharacter(c))
            return Invalid;
    return fits(input) ? Acceptable : pastLimit();
}
