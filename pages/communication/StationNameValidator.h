#pragma once

#include <QValidator>

// A PROFINET station name: within the UTF-8 byte limit, a lower-case letter followed by lower-case letters and
// digits is Acceptable, the empty text Intermediate (so it is never written), anything else Invalid.
class StationNameValidator : public QValidator {
public:
    StationNameValidator(int maxBytes, QObject* parent);
    ~StationNameValidator() override;

    State validate(QString& input, int& pos) const override;

private:
    int m_maxBytes;
};
