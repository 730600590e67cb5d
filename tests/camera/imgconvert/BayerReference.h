#pragma once
// A slow, literal model of Bayer demosaicing for comparison with the library: per pixel, mirrored coordinates,
// no vectorisation, no phase tricks. It computes red, green and blue for the image's true phase and writes them
// in the target's order.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bayer_ref {

// Phase name spelled row by row, e.g. "RGGB" for BayerRG.
inline char colourAt(const std::string& phase, int x, int y)
{
    return phase[(y & 1) * 2 + (x & 1)];
}

// samples: width x height values already brought to the target's width. Returns 3 values per pixel, red first
// unless bgr.
inline std::vector<uint32_t> demosaic(const std::vector<uint32_t>& samples, int width, int height,
                                      const std::string& phase, int mode, bool bgr)
{
    const auto P = [&](int x, int y) {
        if (x < 0)
            x = 1;
        if (x >= width)
            x = width - 2;
        if (y < 0)
            y = 1;
        if (y >= height)
            y = height - 2;
        return samples[static_cast<size_t>(y) * width + x];
    };
    const auto ad = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
    std::vector<uint32_t> out(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t C = P(x, y), W = P(x - 1, y), E = P(x + 1, y), N = P(x, y - 1), S = P(x, y + 1);
            const uint32_t NW = P(x - 1, y - 1), NE = P(x + 1, y - 1), SW = P(x - 1, y + 1), SE = P(x + 1, y + 1);
            const bool interior = x >= 1 && x <= width - 2 && y >= 1 && y <= height - 2;
            const char own = colourAt(phase, x, y);
            uint32_t rgb[3] = {0, 0, 0}; // r, g, b
            const auto idx = [](char c) { return c == 'R' ? 0 : c == 'G' ? 1 : 2; };
            rgb[idx(own)] = C;
            if (own == 'G') {
                rgb[idx(colourAt(phase, x + 1, y))] = (W + E) >> 1;
                rgb[idx(colourAt(phase, x, y + 1))] = (N + S) >> 1;
            } else {
                uint32_t g = (W + E + N + S) >> 2;
                if (mode >= 1 && interior)
                    g = ad(W, E) < ad(N, S) ? (W + E) >> 1 : (N + S) >> 1;
                uint32_t other = (NW + NE + SW + SE) >> 2;
                if (mode == 2 && interior)
                    other = ad(NW, SE) < ad(NE, SW) ? (NW + SE) >> 1 : (NE + SW) >> 1;
                rgb[1] = g;
                rgb[own == 'R' ? 2 : 0] = other;
            }
            uint32_t* o = &out[(static_cast<size_t>(y) * width + x) * 3];
            o[0] = bgr ? rgb[2] : rgb[0];
            o[1] = rgb[1];
            o[2] = bgr ? rgb[0] : rgb[2];
        }
    }
    return out;
}

} // namespace bayer_ref
