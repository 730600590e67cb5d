#pragma once

#include <QValidator>

// Hexadecimal digits (either case, any count, also none) within a UTF-8 byte limit: Acceptable, else Invalid.
// Commands whose format is "Hex".
class HexValidator : public QValidator {
public:
    HexValidator(int maxBytes, QObject* parent);
    ~HexValidator() override;

    State validate(QString& input, int& pos) const override;
    int maxBytes() const { return m_maxBytes; }

    static bool isHexDigits(const QString& text);

    // Lets hexadecimal digits past the limit stay in their field as typed, Intermediate (so never accepted), for a
    // field that shows them refused with the limit (a parameter row does); other characters are still not typed.
    void setKeepsLongText(bool keep) { m_keepsLongText = keep; }
    bool keepsLongText() const { return m_keepsLongText; }

private:
    int m_maxBytes;
    bool m_keepsLongText = false;
};
