#pragma once

#include <QImage>

class QelImage;

// Whether the display conversion can show an image: one or three channels of 8- or 16-bit unsigned samples, with
// columns and rows. Everything else (2 or 4 and more channels, signed, 32-bit and floating samples) is refused.
bool isDisplayable(const QelImage& image);

// The picture painted for an image: Format_RGB32, ready for the paint pass without a further conversion. One
// channel gives grey (v, v, v); three channels are blue, green, red as the data model stores colour; a 16-bit
// sample v shows as trunc(v / 65535 x 255) in single precision. Rows are converted in parallel. An image that
// isDisplayable refuses, or one too large to allocate, gives a null QImage.
QImage toQImage(const QelImage& image);

// A window capture as a data-model image: Indexed8 gives one 8-bit channel (the colour table is not applied);
// RGB32 and the two ARGB32 formats give four 8-bit channels in the picture's memory order (blue, green, red,
// alpha); any other format an empty image.
void toQelImage(const QImage& picture, QelImage* out);
