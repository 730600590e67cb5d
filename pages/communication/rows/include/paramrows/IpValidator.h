#pragma once

#include <QValidator>

// A dotted IPv4 address typed character by character: four octets of one to three digits (0 to 255, leading
// zeros allowed) are Acceptable, any beginning of such an address (empty included) Intermediate, the rest
// Invalid; a text over the UTF-8 byte limit is Invalid.
class IpValidator : public QValidator {
public:
    IpValidator(int maxBytes, QObject* parent);
    ~IpValidator() override;

    State validate(QString& input, int& pos) const override;
    int maxBytes() const { return m_maxBytes; }

    // The state of a text by the address rules alone, without the byte limit.
    static State addressState(const QString& text);
    // The address in its canonical form ("010.001.0.7" -> "10.1.0.7"): some parsers read a leading zero as
    // octal, so a row writes this form. Empty for a text that is not a whole address.
    static QString canonical(const QString& text);

private:
    int m_maxBytes;
};
