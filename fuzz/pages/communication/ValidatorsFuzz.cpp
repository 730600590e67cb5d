// The five validators of the communication page over any text, UTF-8 or raw UTF-16 (unpaired surrogates
// included), at any cursor: validate never changes the text or the cursor; within the byte limit each says what
// its rule alone says; past it, a field that keeps long text (the address field always, the other four where a
// parameter row sets them to) leaves the text as typed and never Acceptable, and any other field drops the
// keystroke (Invalid); each Acceptable verdict keeps its rule (hex digits only, a whole address with a canonical
// form, a station name, URL characters).
#include "StationNameValidator.h"
#include "UrlValidator.h"
#include "paramrows/ByteLengthValidator.h"
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"

#include <QString>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

QValidator::State run(const QValidator& validator, const QString& text, int pos)
{
    QString copy = text;
    int cursor = pos;
    const QValidator::State state = validator.validate(copy, cursor);
    require(copy == text && cursor == pos);
    return state;
}

// The verdict of a field that keeps a text past its limit: its rule's, but never Acceptable.
QValidator::State keptPastLimit(QValidator::State byRule)
{
    return byRule == QValidator::Acceptable ? QValidator::Intermediate : byRule;
}

// One limited validator three times: with the fuzzed limit as a plain field has it, with that limit in a field that
// keeps long text, and with no limit to speak of, whose verdict is the rule's alone.
template <typename Validator> struct Limited {
    explicit Limited(int limit) : plain(limit, nullptr), keeping(limit, nullptr), unlimited(INT_MAX, nullptr)
    {
        keeping.setKeepsLongText(true);
    }

    // The verdicts of the two limited fields, held to the rule's; returns the rule's.
    QValidator::State check(const QString& text, int pos, bool overLimit) const
    {
        const QValidator::State byRule = run(unlimited, text, pos);
        const QValidator::State plainState = run(plain, text, pos);
        const QValidator::State keptState = run(keeping, text, pos);
        require(plainState == (overLimit ? QValidator::Invalid : byRule));
        require(keptState == (overLimit ? keptPastLimit(byRule) : byRule));
        return byRule;
    }

    Validator plain;
    Validator keeping;
    Validator unlimited;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int limit = data[0] % 40;
    const bool utf16 = data[1] & 1;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const int length = int(size - 2);
    const QString text =
        utf16 ? QString(reinterpret_cast<const QChar*>(bytes), length / 2) : QString::fromUtf8(bytes, length);
    const int pos = text.isEmpty() ? 0 : int(data[1] >> 1) % (text.size() + 1);
    const bool overLimit = text.toUtf8().size() > limit;

    const Limited<ByteLengthValidator> byteLength(limit);
    const Limited<HexValidator> hex(limit);
    const Limited<StationNameValidator> station(limit);
    const Limited<UrlValidator> url(limit);
    byteLength.check(text, pos, overLimit);
    const bool hexAcceptable = hex.check(text, pos, overLimit) == QValidator::Acceptable;
    const bool stationAcceptable = station.check(text, pos, overLimit) == QValidator::Acceptable;
    const bool urlAcceptable = url.check(text, pos, overLimit) == QValidator::Acceptable;

    // The address field always keeps what is typed of digits and dots; its rule alone is addressState.
    const IpValidator ip(limit, nullptr);
    const QValidator::State byAddressRule = IpValidator::addressState(text);
    require(run(ip, text, pos) == (overLimit ? keptPastLimit(byAddressRule) : byAddressRule));

    // Every text the rules accept, whatever the limit, keeps them.
    if (hexAcceptable)
        require(HexValidator::isHexDigits(text));
    if (byAddressRule == QValidator::Acceptable) {
        const QString canonical = IpValidator::canonical(text);
        require(!canonical.isEmpty() && IpValidator::addressState(canonical) == QValidator::Acceptable);
        require(canonical.size() <= text.size() && IpValidator::canonical(canonical) == canonical);
    }
    if (urlAcceptable)
        for (const QChar c : text)
            require(UrlValidator::isUrlCharacter(c));
    if (stationAcceptable)
        require(!text.isEmpty() && text.at(0) >= QLatin1Char('a') && text.at(0) <= QLatin1Char('z'));
    return 0;
}
