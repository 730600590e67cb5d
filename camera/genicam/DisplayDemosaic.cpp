// 8-bit Bayer to BGR8 for display: bilinear inside, cell colours on the border of the even-sized area and on an
// odd last row or column.
#include "internal/ImgTool.h"
#include "internal/KernelDispatch.h"

#include <algorithm>
#include <vector>

namespace VYKGENICAM::imgtool {

namespace {

// What a pixel of the interior is: red, blue, green in a row with red, green in a row with blue.
enum Kind { Red, Blue, GreenOfRedRow, GreenOfBlueRow };

// The colours of one pixel from its own sample and the means around it.
#define VYKGENICAM_SELECT(K, S, H, V, C, D, B_, G_, R_)                                                                \
    B_ = K == Red ? D : K == Blue ? S : K == GreenOfRedRow ? V : H;                                                    \
    G_ = K == Red || K == Blue ? C : S;                                                                                \
    R_ = K == Red ? S : K == Blue ? D : K == GreenOfRedRow ? H : V;

// One interior row into planar colour rows, two pixels at a time (an odd column, then an even one), written so
// that the compiler vectorises it; the kinds are fixed per function.
template <int OddK, int EvenK>
VYKGENICAM_INLINE void interiorRowBody(const uint8_t* __restrict u, const uint8_t* __restrict m,
                                       const uint8_t* __restrict d, uint8_t* __restrict b, uint8_t* __restrict g,
                                       uint8_t* __restrict r, uint64_t pairs)
{
    for (uint64_t j = 0; j < pairs; ++j) {
        const uint64_t x = 1 + 2 * j;
        const unsigned ml = m[x - 1], mo = m[x], me = m[x + 1], mr = m[x + 2];
        const unsigned ul = u[x - 1], uo = u[x], ue = u[x + 1], ur = u[x + 2];
        const unsigned dl = d[x - 1], dO = d[x], de = d[x + 1], dr = d[x + 2];
        const unsigned hO = (ml + me) >> 1, vO = (uo + dO) >> 1, cO = (uo + dO + ml + me) >> 2;
        const unsigned xO = (ul + ue + dl + de) >> 2;
        const unsigned hE = (mo + mr) >> 1, vE = (ue + de) >> 1, cE = (ue + de + mo + mr) >> 2;
        const unsigned xE = (uo + ur + dO + dr) >> 2;
        unsigned bo, go, ro, be, ge, re;
        VYKGENICAM_SELECT(OddK, mo, hO, vO, cO, xO, bo, go, ro)
        VYKGENICAM_SELECT(EvenK, me, hE, vE, cE, xE, be, ge, re)
        b[x] = static_cast<uint8_t>(bo);
        b[x + 1] = static_cast<uint8_t>(be);
        g[x] = static_cast<uint8_t>(go);
        g[x + 1] = static_cast<uint8_t>(ge);
        r[x] = static_cast<uint8_t>(ro);
        r[x + 1] = static_cast<uint8_t>(re);
    }
}

#define VYKGENICAM_INTERIOR_ROW(Name, OddK, EvenK)                                                                 \
    VYKGENICAM_INLINE void Name##Body(const uint8_t* u, const uint8_t* m, const uint8_t* d, uint8_t* b,            \
                                      uint8_t* g, uint8_t* r, uint64_t pairs)                                      \
    {                                                                                                              \
        interiorRowBody<OddK, EvenK>(u, m, d, b, g, r, pairs);                                                     \
    }                                                                                                              \
    VYKGENICAM_KERNEL(Name,                                                                                        \
                      (const uint8_t* u, const uint8_t* m, const uint8_t* d, uint8_t* b, uint8_t* g, uint8_t* r,   \
                       uint64_t pairs),                                                                            \
                      (u, m, d, b, g, r, pairs))

VYKGENICAM_INTERIOR_ROW(rowRedGreen, Red, GreenOfRedRow)
VYKGENICAM_INTERIOR_ROW(rowGreenRed, GreenOfRedRow, Red)
VYKGENICAM_INTERIOR_ROW(rowBlueGreen, Blue, GreenOfBlueRow)
VYKGENICAM_INTERIOR_ROW(rowGreenBlue, GreenOfBlueRow, Blue)

#undef VYKGENICAM_INTERIOR_ROW
#undef VYKGENICAM_SELECT

using RowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint64_t);

RowFn rowFunction(Kind odd, Kind even)
{
    if (odd == Red && even == GreenOfRedRow)
        return rowRedGreen;
    if (odd == GreenOfRedRow && even == Red)
        return rowGreenRed;
    if (odd == Blue && even == GreenOfBlueRow)
        return rowBlueGreen;
    return rowGreenBlue;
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

    // Interior of the even area, row by row through planar colour rows.
    const uint64_t pairs = (W - 2) / 2;
    thread_local std::vector<uint8_t> planes;
    planes.resize(3 * width);
    uint8_t* b = planes.data();
    uint8_t* g = b + width;
    uint8_t* r = g + width;
    for (uint64_t y = 1; y + 1 < H; ++y) {
        const int py = static_cast<int>(y & 1);
        const bool redRow = py == ry;
        auto kindAt = [&](int px) -> Kind {
            if (px == rx && py == ry)
                return Red;
            if (px == bx && py == by)
                return Blue;
            return redRow ? GreenOfRedRow : GreenOfBlueRow;
        };
        const uint8_t* mid = src + y * width;
        rowFunction(kindAt(1), kindAt(0))(mid - width, mid, mid + width, b, g, r, pairs);
        Interleave3(b + 1, g + 1, r + 1, bgr + 3 * (y * width + 1), 2 * pairs);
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
