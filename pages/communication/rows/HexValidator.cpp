#include "paramrows/HexValidator.h"

HexValidator::HexValidator(int maxBytes, QObject* parent) : ByteLimitedValidator(maxBytes, parent)
{
}

HexValidator::~HexValidator() = default;

// A loop rather than a pattern: "$" of a regular expression also matches before a final line break, which
// would let "0A\n" through.
bool HexValidator::isHexDigits(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

QValidator::State HexValidator::validate(QString& input, int& /*pos*/) const
{
    if (!isHexDigits(input))
        return Invalid;
    return fits(input) ? Acceptable : pastLimit();
}
