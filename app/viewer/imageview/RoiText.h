#pragma once

#include <QString>

#include <array>
#include <optional>

// The text forms in which ROI geometries travel to and from the reader. Written fields are fixed-point with two
// decimals joined by "-" (a negative field keeps its sign, so "--" may appear); the modify forms lead with "M".
// Reading takes single-precision fields separated by a literal "-", a sign after a separator belonging to the next
// number, and ignores what follows the last field. No locale applies either way.
namespace RoiText {

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct RotatedRect {
    double centreX = 0, centreY = 0, width = 0, height = 0, angle = 0;
};

QString formatRect(const Rect& rect, bool modify = false);
QString formatRotatedRect(const RotatedRect& rect, bool modify = false);

// Scans `count` (at most 5) fields. Empty when a field is missing or a value is not finite in single precision,
// so that a damaged position builds no shape.
std::optional<std::array<float, 5>> parseFields(const QString& text, int count);
std::optional<Rect> parseRect(const QString& text);
std::optional<RotatedRect> parseRotatedRect(const QString& text);

} // namespace RoiText
