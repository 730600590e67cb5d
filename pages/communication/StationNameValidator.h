#pragma once

#include "paramrows/ByteLimitedValidator.h"

// A PROFINET station name: within the UTF-8 byte limit, a lower-case letter followed by lower-case letters and
// digits is Acceptable, the empty text Intermediate (so it is never written), anything else Invalid (a name of
// such characters past the limit is Intermediate where the field keeps long text).
class StationNameValidator : public ByteLimitedValidator {
public:
    StationNameValidator(int maxBytes, QObject* parent);
    ~StationNameValidator() override;

    State validate(QString& input, int& pos) const override;
};
