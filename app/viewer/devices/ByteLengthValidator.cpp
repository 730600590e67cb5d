/*
 * Measures text in UTF-8 bytes, not characters: at a limit of 16, five three-byte characters fit
 * and six do not.
 */
#include "devices/ByteLengthValidator.h"

ByteLengthValidator::ByteLengthValidator(int limit, QObject* parent) : QValidator(parent), m_limit(limit)
{
}

QValidator::State ByteLengthValidator::validate(QString& input, int& /*pos*/) const
{
    return input.toUtf8().size() > m_limit ? Invalid : Acceptable;
}
