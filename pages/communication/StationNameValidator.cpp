/*
 * Tests the characters first and the byte length last, so a forbidden character is Invalid however
 * long the text is.
 */
#include "StationNameValidator.h"

StationNameValidator::StationNameValidator(int maxBytes, QObject* parent) : ByteLimitedValidator(maxBytes, parent)
{
}

StationNameValidator::~StationNameValidator() = default;

QValidator::State StationNameValidator::validate(QString& input, int& /*pos*/) const
{
    if (input.isEmpty())
        return Intermediate;
    const auto lower = [](ushort u) { return u >= 'a' && u <= 'z'; };
    if (!lower(input.at(0).unicode()))
        return Invalid;
    // Digits count only from the second character on: "a1" passes, "1a" has already been refused
    // above.
    for (const QChar c : input)
        if (!lower(c.unicode()) && !(c.unicode() >= '0' && c.unicode() <= '9'))
            return Invalid;
    return fits(input) ? Acceptable : pastLimit();
}
