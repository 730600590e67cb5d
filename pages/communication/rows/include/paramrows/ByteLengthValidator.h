#pragma once

#include "paramrows/ByteLimitedValidator.h"

// Free text whose UTF-8 form fits a byte limit: Acceptable (also when empty), else Invalid (or Intermediate where
// the field keeps long text). Serves command strings of the pages and the program's name editors alike.
class ByteLengthValidator : public ByteLimitedValidator {
public:
    ByteLengthValidator(int maxBytes, QObject* parent);
    ~ByteLengthValidator() override;

    State validate(QString& input, int& pos) const override;
};
