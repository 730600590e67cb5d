#pragma once

#include <QValidator>

// The target URL of the HTTP output: within the UTF-8 byte limit, a text made only of the characters a URL may
// hold (unreserved, reserved and "%") is Acceptable, the empty text Intermediate (never written), anything else
// Invalid. The structure of the URL is the reader's to judge.
class UrlValidator : public QValidator {
public:
    UrlValidator(int maxBytes, QObject* parent);
    ~UrlValidator() override;

    State validate(QString& input, int& pos) const override;

    static bool isUrlCharacter(QChar c);

private:
    int m_maxBytes;
};
