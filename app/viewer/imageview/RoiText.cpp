/*
 * Writes ROI geometries as dash-joined text and reads them back. The format functions hand their
 * fields to join(), and the parse functions name what parseFields() returns, so both sides must
 * keep the same field order. As the dash is separator and minus sign at once, the reader takes
 * exactly one dash between fields and leaves a second to the number.
 */
#include "imageview/RoiText.h"

#include <QByteArray>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace RoiText {
namespace {

// The fields 10, -5.5, 3 and 4 give "10.00--5.50-3.00-4.00". parseFields() does not accept the
// leading "M" of the modify form.
QString join(std::initializer_list<double> fields, bool modify)
{
    QStringList parts;
    for (double value : fields)
        parts << QString::number(value, 'f', 2);
    const QString text = parts.join(QLatin1Char('-'));
    return modify ? QLatin1Char('M') + text : text;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

QString formatRect(const Rect& rect, bool modify)
{
    return join({rect.left, rect.top, rect.right, rect.bottom}, modify);
}

QString formatRotatedRect(const RotatedRect& rect, bool modify)
{
    return join({rect.centreX, rect.centreY, rect.width, rect.height, rect.angle}, modify);
}

std::optional<std::array<float, 5>> parseFields(const QString& text, int count)
{
    // Keeps the index within the five-element array; entries beyond a smaller count stay 0.
    if (count < 1 || count > 5)
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    std::array<float, 5> fields{};
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (p == end || *p != '-')
                return std::nullopt;
            ++p;
        }
        // As a number conversion would: blanks before the number, and a plus sign, which from_chars refuses.
        while (p != end && isSpace(*p))
            ++p;
        // A plus is skipped only when no second sign follows, so "+5" reads as 5 while "+-5" is
        // refused.
        if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-' && *(p + 1) != '+')
            ++p;
        float value = 0;
        const auto result = std::from_chars(p, end, value, std::chars_format::general);
        // from_chars reports overflow through ec but accepts "inf" and "nan" as numbers, hence the
        // finite test.
        if (result.ec != std::errc() || !std::isfinite(value))
            return std::nullopt;
        fields[std::size_t(i)] = value;
        p = result.ptr;
    }
    return fields;
}

std::optional<Rect> parseRect(const QString& text)
{
    const auto fields = parseFields(text, 4);
    if (!fields)
        return std::nullopt;
    return Rect{(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3]};
}

std::optional<RotatedRect> parseRotatedRect(const QString& text)
{
    const auto fields = parseFields(text, 5);
    if (!fields)
        return std::nullopt;
    return RotatedRect{(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3], (*fields)[4]};
}

} // namespace RoiText
