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

    // Lets a text past the limit stay in its field as typed, Intermediate (so never accepted), for a field that
    // shows it refused with the limit (a parameter row does) rather than dropping the keystroke unseen.
    void setKeepsLongText(bool keep) { m_keepsLongText = keep; }
    bool keepsLongText() const { return m_keepsLongText; }

private:
    int m_maxBytes;
    bool m_keepsLongText = false;
};
