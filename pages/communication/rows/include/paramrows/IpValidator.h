#pragma once

#include <QValidator>

// A dotted IPv4 address typed character by character: four octets of one to three digits (0 to 255, leading
// zeros allowed) are Acceptable; any other text of digits and dots (empty included) is Intermediate, so that it
// stays in the field as typed, is never written and is shown refused, also past the UTF-8 byte limit; other
// characters are Invalid.
class IpValidator : public QValidator {
public:
    IpValidator(int maxBytes, QObject* parent);
    ~IpValidator() override;

    State validate(QString& input, int& pos) const override;
    int maxBytes() const { return m_maxBytes; }

    // The state of a text by the address rules alone, without the byte limit.
    static State addressState(const QString& text);
    // Whether more typing can still make the text an address: it is a beginning of one (empty included).
    static bool canBecomeAddress(const QString& text);
    // Why a field refuses the text, translated; empty when it does not. While typing (`finished` false) only a text
    // that can no longer become an address is refused; at Enter or focus out every text that is not one.
    static QString refusalReason(const QString& text, bool finished);
    // The address in its canonical form ("010.001.0.7" -> "10.1.0.7"): some parsers read a leading zero as
    // octal, so a row writes this form. Empty for a text that is not a whole address.
    static QString canonical(const QString& text);

private:
    int m_maxBytes;
};
