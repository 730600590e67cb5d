#pragma once

#include <QValidator>

// Group and device-name editors: any text whose UTF-8 form stays within the byte limit is Acceptable, a longer
// one Invalid.
class ByteLengthValidator : public QValidator {
    Q_OBJECT
public:
    ByteLengthValidator(int limit, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    int m_limit;
};
