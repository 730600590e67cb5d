/*
 * Sets up font descriptions with a layout checked at build time; the two constructors start from
 * different defaults.
 */
#include "qeldata/QelFont.h"

#include <cstddef>
#include <type_traits>

// offsetof is only guaranteed to work for standard-layout types, so this condition supports the
// checks below.
static_assert(std::is_standard_layout<QelFont>::value, "QelFont layout is binding");
static_assert(offsetof(QelFont, size) == 16 && offsetof(QelFont, weight) == 20 && offsetof(QelFont, reserved) == 24 &&
                  offsetof(QelFont, italic) == 25 && offsetof(QelFont, underline) == 26 &&
                  offsetof(QelFont, strikeOut) == 27,
              "QelFont layout is binding");

QelFont::QelFont() : name("Times"), size(9), weight(1), reserved(0), italic(true), underline(false), strikeOut(false)
{
}

// Unlike the default constructor, this one starts upright and with weight 500 instead of 1.
// fontSize is narrowed to 32 bits.
QelFont::QelFont(const QelVar& fontName, long fontSize)
    : name(fontName), size(static_cast<int32_t>(fontSize)), weight(500), reserved(0), italic(false), underline(false),
      strikeOut(false)
{
}
