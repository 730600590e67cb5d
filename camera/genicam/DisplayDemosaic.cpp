// 8-bit Bayer to BGR8 for display: bilinear inside, cell colours on the border of the even-sized area and on an
// odd last row or column.
#include "internal/ImgTool.h"

#include <algorithm>

namespace VYKGENICAM::imgtool {

namespace {

// What a pixel of the interior is: red, blue, green in a row with red, green in a row with blue.
enum Kind { Red, Blue, GreenOfRedRow, GreenOfBlueRow };

template <int K>
inline void interiorPixel(const uint8_t* __restrict up, const uint8_t* __restrict mid, const uint8_t* __restrict down,
                          uint64_t x, uint8_t* __restrict out)
{
    const unsigned self = mid[x];
    if constexpr (K == Red || K == Blue) {
        const uint8_t cross = static_cast<uint8_t>((up[x] + down[x] + mid[x - 1] + mid[x + 1]) >> 2);
        const uint8_t diagonal = static_cast<uint8_t>((up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1]) >> 2);
        out[0] = K == Blue ? static_cast<uint8_t>(self) : diagonal;
        out[1] = cross;
        out[2] = K == Red ? static_cast<uint8_t>(self) : diagonal;
    } else {
        const uint8_t across = static_cast<uint8_t>((mid[x - 1] + mid[x + 1]) >> 1);
        const uint8_t vertical = static_cast<uint8_t>((up[x] + down[x]) >> 1);
        out[0] = K == GreenOfBlueRow ? across : vertical;
        out[1] = static_cast<uint8_t>(self);
        out[2] = K == GreenOfRedRow ? across : vertical;
    }
}

// Columns 1 .. last of one interior row; OddK is the kind at odd columns, EvenK at even ones.
template <int OddK, int EvenK>
void interiorRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, uint64_t last)
{
    uint64_t x = 1;
    for (; x + 1 <= last; x += 2) {
        interiorPixel<OddK>(up, mid, down, x, out + 3 * x);
        interiorPixel<EvenK>(up, mid, down, x + 1, out + 3 * (x + 1));
    }
    if (x <= last)
        interiorPixel<OddK>(up, mid, down, x, out + 3 * x);
}

using RowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, uint64_t);

RowFn rowFunction(Kind odd, Kind even)
{
    if (odd == Red && even == GreenOfRedRow)
        return interiorRow<Red, GreenOfRedRow>;
    if (odd == GreenOfRedRow && even == Red)
        return interiorRow<GreenOfRedRow, Red>;
    if (odd == Blue && even == GreenOfBlueRow)
        return interiorRow<Blue, GreenOfBlueRow>;
    return interiorRow<GreenOfBlueRow, Blue>;
}

} // namespace

bool Demosaic(const uint8_t* src, uint8_t* bgr, uint64_t width, uint64_t height, BayerPattern pattern)
{
    if (!src || !bgr || width < 2 || height < 2)
        return false;
    // Where red and blue sit in the 2 x 2 cell, and the green of each cell row.
    int rx = 0, ry = 0, bx = 0, by = 0;
    switch (pattern) {
    case BayerGR:
        rx = 1;
        ry = 0;
        bx = 0;
        by = 1;
        break;
    case BayerRG:
        rx = 0;
        ry = 0;
        bx = 1;
        by = 1;
        break;
    case BayerGB:
        rx = 0;
        ry = 1;
        bx = 1;
        by = 0;
        break;
    case BayerBG:
        rx = 1;
        ry = 1;
        bx = 0;
        by = 0;
        break;
    }
    const uint64_t g0x = ry == 0 ? 1 - rx : 1 - bx; // green of the upper cell row
    const uint64_t g1x = ry == 1 ? 1 - rx : 1 - bx; // green of the lower cell row
    const uint64_t W = width & ~uint64_t(1), H = height & ~uint64_t(1);

    auto at = [&](uint64_t x, uint64_t y) { return src[y * width + x]; };
    // Cell colours for the pixel (x, y) from the cell at (cx, cy); lowerGreen picks the lower row's green.
    auto fromCell = [&](uint64_t x, uint64_t y, uint64_t cx, uint64_t cy, bool lowerGreen) {
        uint8_t* out = bgr + 3 * (y * width + x);
        out[0] = at(cx + bx, cy + by);
        out[1] = lowerGreen ? at(cx + g1x, cy + 1) : at(cx + g0x, cy);
        out[2] = at(cx + rx, cy + ry);
    };

    // An odd last row, then an odd last column, from the neighbouring cells.
    if (height & 1)
        for (uint64_t x = 0; x < W; ++x)
            fromCell(x, height - 1, x & ~uint64_t(1), H - 2, true);
    if (width & 1)
        for (uint64_t y = 0; y < height; ++y)
            fromCell(width - 1, y, W - 2, std::min(y & ~uint64_t(1), H - 2), false);

    // Interior of the even area.
    for (uint64_t y = 1; y + 1 < H; ++y) {
        const bool redRow = static_cast<int>(y & 1) == ry;
        auto kindAt = [&](int px) -> Kind {
            const int py = static_cast<int>(y & 1);
            if (px == rx && py == ry)
                return Red;
            if (px == bx && py == by)
                return Blue;
            return redRow ? GreenOfRedRow : GreenOfBlueRow;
        };
        const uint8_t* mid = src + y * width;
        rowFunction(kindAt(1), kindAt(0))(mid - width, mid, mid + width, bgr + 3 * y * width, W - 2);
    }

    // Border rows of the even area take the green of their own row; border columns, written last and so also
    // the corners, the green of the cell's upper row.
    for (uint64_t x = 0; x < W; ++x) {
        fromCell(x, 0, x & ~uint64_t(1), 0, false);
        fromCell(x, H - 1, x & ~uint64_t(1), H - 2, true);
    }
    for (uint64_t y = 0; y < H; ++y) {
        fromCell(0, y, 0, y & ~uint64_t(1), false);
        fromCell(W - 1, y, W - 2, y & ~uint64_t(1), false);
    }
    return true;
}

} // namespace VYKGENICAM::imgtool
