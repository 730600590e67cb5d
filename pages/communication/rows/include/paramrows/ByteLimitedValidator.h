#pragma once

#include <QValidator>

// A validator of reader text with a UTF-8 byte limit (the reader keeps strings in byte buffers). A text past the
// limit is Invalid, so its keystroke is not typed, unless the field shows it refused with the limit (a parameter
// row does): then it stays as typed, Intermediate, and is never accepted.
class ByteLimitedValidator : public QValidator {
public:
    ByteLimitedValidator(int maxBytes, QObject* parent);
    ~ByteLimitedValidator() override;

    int maxBytes() const { return m_maxBytes; }
    void setKeepsLongText(bool keep) { m_keepsLongText = keep; }
    bool keepsLongText() const { return m_keepsLongText; }

protected:
    bool fits(const QString& input) const;
    // What a text past the limit is: Invalid, or Intermediate where the field keeps it.
    State pastLimit() const { return m_keepsLongText ? Intermediate : Invalid; }

private:
    int m_maxBytes;
    bool m_keepsLongText = false;
};
