/*
 * Holds the byte limit for the validators derived from it and leaves the measuring to
 * paramrows::fitsUtf8Limit.
 */
#include "paramrows/ByteLimitedValidator.h"

#include "paramrows/TextLimit.h"

ByteLimitedValidator::ByteLimitedValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes)
{
}

ByteLimitedValidator::~ByteLimitedValidator() = default;

bool ByteLimitedValidator::fits(const QString& input) const
{
    return paramrows::fitsUtf8Limit(input, m_maxBytes);
}
