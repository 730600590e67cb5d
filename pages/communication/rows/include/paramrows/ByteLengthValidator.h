#pragma once

#include <QValidator>

// Free text whose UTF-8 form fits a byte limit: Acceptable (also when empty), else Invalid. Serves command
// strings of the pages and the program's name editors alike.
class ByteLengthValidator : public QValidator {
public:
    ByteLengthValidator(int maxBytes, QObject* parent);
    ~ByteLengthValidator() override;

    State validate(QString& input, int& pos) const override;
    int maxBytes() const { return m_maxBytes; }

private:
    int m_maxBytes;
};
