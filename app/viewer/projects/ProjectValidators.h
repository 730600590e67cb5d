#pragma once

#include "paramrows/HexValidator.h"

#include <QRegularExpression>
#include <QValidator>

// Validators of the project page's editors: a text is Acceptable when its UTF-8 form stays within the byte limit
// and it matches the validator's pattern, else Invalid (never Intermediate, so the editor refuses the keystroke).
// Texts in hexadecimal form take the parameter rows' HexValidator, whose rule is the same.
class PatternByteValidator : public QValidator {
    Q_OBJECT
public:
    PatternByteValidator(int limit, const QString& pattern, QObject* parent);

    State validate(QString& input, int& pos) const override;
    int limit() const { return m_limit; }

private:
    int m_limit;
    QRegularExpression m_pattern;
};

// Command and reply texts in text form: letters and digits.
class CommunicationValidator : public PatternByteValidator {
    Q_OBJECT
public:
    CommunicationValidator(int limit, QObject* parent);
};

// Project and device names: at most 240 characters, none of \ / : * ? " < > | (they name files on the PC).
class ProjectNameValidator : public PatternByteValidator {
    Q_OBJECT
public:
    ProjectNameValidator(int limit, QObject* parent);
};
