// The five validators of the communication page over any text, UTF-8 or raw UTF-16 (unpaired surrogates
// included), at any cursor: validate never changes the text or the cursor, a text over the byte limit is always
// Invalid, and each Acceptable verdict keeps its rule (hex digits only, a whole address with a canonical form,
// a station name, URL characters).
#include "StationNameValidator.h"
#include "UrlValidator.h"
#include "paramrows/ByteLengthValidator.h"
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"

#include <QString>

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

    const ByteLengthValidator byteLength(limit, nullptr);
    const HexValidator hex(limit, nullptr);
    const IpValidator ip(limit, nullptr);
    const StationNameValidator station(limit, nullptr);
    const UrlValidator url(limit, nullptr);
    const QValidator* all[] = {&byteLength, &hex, &ip, &station, &url};
    for (const QValidator* validator : all) {
        const QValidator::State state = run(*validator, text, pos);
        require(!overLimit || state == QValidator::Invalid);
    }
    if (run(hex, text, pos) == QValidator::Acceptable)
        require(HexValidator::isHexDigits(text));
    if (run(ip, text, pos) == QValidator::Acceptable) {
        const QString canonical = IpValidator::canonical(text);
        require(!canonical.isEmpty() && IpValidator::addressState(canonical) == QValidator::Acceptable);
        require(canonical.size() <= text.size() && IpValidator::canonical(canonical) == canonical);
    }
    if (run(url, text, pos) == QValidator::Acceptable)
        for (const QChar c : text)
            require(UrlValidator::isUrlCharacter(c));
    if (run(station, text, pos) == QValidator::Acceptable)
        require(!text.isEmpty() && text.at(0) >= QLatin1Char('a') && text.at(0) <= QLatin1Char('z'));
    return 0;
}
