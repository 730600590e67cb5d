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

private:
    int m_maxBytes;
};
