// ROI geometry texts as the reader hands them back: any bytes read without a crash and give finite fields or
// nothing; and a written geometry reads back as its values rounded to two decimals, in single precision.
#include "imageview/RoiText.h"

#include <QByteArray>
#include <QString>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void checkFinite(const std::optional<std::array<float, 5>>& fields)
{
    if (!fields)
        return;
    for (float value : *fields)
        if (!std::isfinite(value))
            std::abort();
}

// parse(format(v)) == v rounded to two decimals, within single precision. Ties are left out: whether the binary
// value lies just below or above the half decides them.
void checkRoundTrip(double v)
{
    if (!std::isfinite(v) || std::abs(v) > 1e7)
        return;
    const double scaled = v * 100;
    if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-6)
        return;
    const auto back = RoiText::parseRect(RoiText::formatRect({v, -v, v, v}, false));
    if (!back)
        std::abort();
    const double rounded = std::round(scaled) / 100;
    const float expected = std::abs(float(rounded));
    const double ulp = double(std::nextafter(expected, INFINITY)) - double(expected);
    if (std::abs(back->left - rounded) > ulp || std::abs(back->top + rounded) > ulp)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As the program does: the user's locale is in force (a replay under de_DE.UTF-8 shows it does not matter).
    static const bool localeTaken = std::setlocale(LC_ALL, "") != nullptr;
    (void)localeTaken;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), int(size));
    for (int count = 1; count <= 5; ++count)
        checkFinite(RoiText::parseFields(text, count));
    checkFinite(RoiText::parseFields(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)), 4));
    if (size >= sizeof(double)) {
        double v;
        std::memcpy(&v, data, sizeof v);
        checkRoundTrip(v);
    }
    if (size >= sizeof(int32_t)) {
        int32_t hundredths;
        std::memcpy(&hundredths, data, sizeof hundredths);
        checkRoundTrip(hundredths / 100.0);
        checkRoundTrip(hundredths / 1000.0);
    }
    return 0;
}
