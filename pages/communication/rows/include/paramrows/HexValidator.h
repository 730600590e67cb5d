#pragma once

#include "paramrows/ByteLimitedValidator.h"

// Hexadecimal digits (either case, any count, also none) within a UTF-8 byte limit: Acceptable, else Invalid (digits
// past the limit are Intermediate where the field keeps long text; other characters are never typed). Commands whose
// format is "Hex".
class HexValidator : public ByteLimitedValidator {
public:
    HexValidator(int maxBytes, QObject* parent);
    ~HexValidator() override;

    State validate(QString& input, int& pos) const override;

    static bool isHexDigits(const QString& text);
};
