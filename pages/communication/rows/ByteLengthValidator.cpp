/*
 * Judges by byte length alone: no character is refused, and empty text has no case of its own.
 */
#include "paramrows/ByteLengthValidator.h"

ByteLengthValidator::ByteLengthValidator(int maxBytes, QObject* parent) : ByteLimitedValidator(maxBytes, parent)
{
}

ByteLengthValidator::~ByteLengthValidator() = default;

QValidator::State ByteLengthValidator::validate(QString& input, int& /*pos*/) const
{
    return fits(input) ? Acceptable : pastLimit();
}
