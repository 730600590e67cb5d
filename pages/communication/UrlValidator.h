#pragma once

#include "paramrows/ByteLimitedValidator.h"

// The target URL of the HTTP output: within the UTF-8 byte limit, a text made only of the characters a URL may
// hold (unreserved, reserved and "%") is Acceptable, the empty text Intermediate (never written), anything else
// Invalid (such a text past the limit is Intermediate where the field keeps long text). The structure of the URL
// is the reader's to judge.
class UrlValidator : public ByteLimitedValidator {
public:
    UrlValidator(int maxBytes, QObject* parent);
    ~UrlValidator() override;

    State validate(QString& input, int& pos) const override;

    static bool isUrlCharacter(QChar c);
};
