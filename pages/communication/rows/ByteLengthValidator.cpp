#include "paramrows/ByteLengthValidator.h"

#include "paramrows/TextLimit.h"

ByteLengthValidator::ByteLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes)
{
}

ByteLengthValidator::~ByteLengthValidator() = default;

QValidator::State ByteLengthValidator::validate(QString& input, int& /*pos*/) const
{
    if (!paramrows::fitsUtf8Limit(input, m_maxBytes))
        return m_keepsLongText ? Intermediate : Invalid;
    return Acceptable;
}
