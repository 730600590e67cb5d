/*
 * Checks a text's byte length first and its pattern second; the derived classes supply only the
 * pattern.
 */
#include "projects/ProjectValidators.h"

PatternByteValidator::PatternByteValidator(int limit, const QString& pattern, QObject* parent)
    : QValidator(parent), m_limit(limit), m_pattern(pattern)
{
}

QValidator::State PatternByteValidator::validate(QString& input, int& /*pos*/) const
{
    // Counts bytes, not characters: "é" takes two.
    if (input.toUtf8().size() > m_limit)
        return Invalid;
    // Both patterns below also accept an empty text.
    return m_pattern.match(input).hasMatch() ? Acceptable : Invalid;
}

CommunicationValidator::CommunicationValidator(int limit, QObject* parent)
    : PatternByteValidator(limit, QStringLiteral("^[A-Za-z0-9]*$"), parent)
{
}

ProjectNameValidator::ProjectNameValidator(int limit, QObject* parent)
    : PatternByteValidator(limit, QStringLiteral("^[^\\\\/:*?\"<>|]{0,240}$"), parent)
{
}
