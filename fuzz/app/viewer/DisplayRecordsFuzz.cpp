// The device page's readers of the display records that come from the reader with every frame: any bytes in the
// general and decode records give bounded texts.
#include "devicepage/DisplayRecordTexts.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

// Lays the input over the general record first and the decode record after it, then runs the
// page's text helpers on both and traps when a result breaks its bound.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GeneralDisplayInfo general;
    DecodeDisplayInfo code;
    std::memcpy(&general, data, std::min(size, sizeof general));
    if (size > sizeof general)
        std::memcpy(&code, data + sizeof general, std::min(size - sizeof general, sizeof code));
    // With a single known type, code type 26 finds a name and every other value takes the lookup's
    // fallback.
    const QMap<int, QString> names{{26, QStringLiteral("DataMatrix")}};
    const bool ok = size % 2 == 0;
    const QStringList row = resultRowTexts(general, code, ok, codeTypeName(names, code.codeType));
    // A byte that is not valid UTF-8 can turn into U+FFFD, which takes three bytes when encoded
    // again, hence 128 * 3.
    if (row.size() != ResultColumnCount || row[ResultColumnContext].toUtf8().size() > 128 * 3)
        __builtin_trap();
    const QualityItems items = qualityItems(code);
    if (items.names.size() != items.values.size() || items.names.size() > 13)
        __builtin_trap();
    if (qualityLevelText(code).size() != 1 && qualityLevelText(code) != QLatin1String("-"))
        __builtin_trap();
    const double rate = decodeRate(general.okCount, general.ngCount);
    // Written as a negated range so that NaN, for which both comparisons are false, traps too.
    if (!(rate >= 0 && rate <= 100))
        __builtin_trap();
    statisticsLine({QStringLiteral("r"), QStringLiteral("n"), QStringLiteral("g"), QStringLiteral("b")}, rate,
                   general.decodeCount, general.okCount, general.ngCount);
    return 0;
}
