#include "Scene.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace vykreadersim {

namespace {

constexpr uint8_t kDark = 24;
constexpr uint8_t kQuiet = 238;

struct Rendered {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> dark; // 1 where the symbol is dark
    float ppm = 0;
};

// Renders one symbol with zint into a bitmap of whole modules (no quiet zone, no human-readable text).
bool render(int symbology, const std::string& text, int moduleScale, Rendered& out)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        return false;
    s->symbology = symbology;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    s->whitespace_height = 0;
    s->border_width = 0;
    s->input_mode = DATA_MODE;
    if (symbology == BARCODE_CODE128)
        s->height = 30.0f;
    // zint rasterises a module as 2 x scale pixels.
    s->scale = static_cast<float>(moduleScale) / 2.0f;
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()), 0) >= ZINT_ERROR)
        return false;
    out.width = static_cast<uint32_t>(s->bitmap_width);
    out.height = static_cast<uint32_t>(s->bitmap_height);
    out.dark.resize(size_t(out.width) * out.height);
    for (size_t i = 0; i < out.dark.size(); ++i) {
        const unsigned char* rgb = s->bitmap + 3 * i;
        out.dark[i] = (rgb[0] + rgb[1] + rgb[2]) < 3 * 128;
    }
    out.ppm = s->width > 0 ? static_cast<float>(out.width) / static_cast<float>(s->width) : 0.f;
    return out.width > 0 && out.height > 0;
}

// Places a rendered symbol with its top-left dark corner at (x, y) on a quiet-zone patch; returns the result or
// false when it does not fit.
bool place(Scene& scene, const Rendered& r, uint32_t x, uint32_t y, uint32_t quiet, uint64_t codeType,
           const std::string& text, uint32_t roi)
{
    // Tight box of the dark modules.
    uint32_t x0 = r.width, y0 = r.height, x1 = 0, y1 = 0;
    for (uint32_t j = 0; j < r.height; ++j) {
        for (uint32_t i = 0; i < r.width; ++i) {
            if (r.dark[size_t(j) * r.width + i]) {
                x0 = std::min(x0, i);
                y0 = std::min(y0, j);
                x1 = std::max(x1, i + 1);
                y1 = std::max(y1, j + 1);
            }
        }
    }
    if (x1 <= x0 || y1 <= y0)
        return false;
    const uint32_t w = x1 - x0, h = y1 - y0;
    if (x < quiet || y < quiet || x + w + quiet > scene.width || y + h + quiet > scene.height)
        return false;
    for (uint32_t j = y - quiet; j < y + h + quiet; ++j)
        std::fill_n(scene.pixels.begin() + size_t(j) * scene.width + (x - quiet), w + 2 * quiet, kQuiet);
    for (uint32_t j = 0; j < h; ++j) {
        for (uint32_t i = 0; i < w; ++i) {
            if (r.dark[size_t(j + y0) * r.width + (i + x0)])
                scene.pixels[size_t(y + j) * scene.width + (x + i)] = kDark;
        }
    }
    DecodeResult d;
    d.codeType = codeType;
    d.text = text;
    d.ppm = r.ppm;
    d.roi = roi;
    const float fx0 = static_cast<float>(x), fy0 = static_cast<float>(y);
    const float fx1 = static_cast<float>(x + w), fy1 = static_cast<float>(y + h);
    d.corners = {{{fx1, fy1}, {fx0, fy1}, {fx0, fy0}, {fx1, fy0}}};
    scene.results.push_back(d);
    return true;
}

} // namespace

std::shared_ptr<const Scene> makeScene(uint32_t width, uint32_t height, int variant)
{
    auto scene = std::make_shared<Scene>();
    scene->width = width;
    scene->height = height;
    scene->pixels.resize(size_t(width) * height);

    // A lit background: a soft gradient with a little fixed-pattern noise.
    std::mt19937 noise(0x5eed + static_cast<unsigned>(variant));
    for (uint32_t j = 0; j < height; ++j) {
        for (uint32_t i = 0; i < width; ++i) {
            const double g = 150.0 + 40.0 * (double(i) / std::max<uint32_t>(1, width)) +
                             20.0 * (double(j) / std::max<uint32_t>(1, height));
            scene->pixels[size_t(j) * width + i] = static_cast<uint8_t>(g + static_cast<int>(noise() % 9) - 4);
        }
    }
    if (variant == kSceneVariants - 1)
        return scene;

    // Module size grows with the picture so that codes stay readable at any size; quiet zones as the symbologies
    // ask for (4 modules for the 2D codes, 10 for Code 128).
    const int scale = std::max(2, static_cast<int>(std::min(width, height) / 160));
    const uint32_t quiet2d = static_cast<uint32_t>(4 * scale);
    char text[64];
    Rendered r;
    uint32_t roi = 1;

    std::snprintf(text, sizeof text, "VYK-QR-%04d", variant + 1);
    if (variant != 2 && render(BARCODE_QRCODE, text, scale, r))
        place(*scene, r, width / 10 + quiet2d, height / 8 + quiet2d, quiet2d, 27, text, roi++);

    std::snprintf(text, sizeof text, "DM%06d", 1000 + variant);
    if (render(BARCODE_DATAMATRIX, text, scale, r))
        place(*scene, r, width / 2 + quiet2d, height / 8 + quiet2d, quiet2d, 26, text, roi++);

    const int barModule = std::max(1, scale / 2);
    std::snprintf(text, sizeof text, "C128-%05d", 42 + variant);
    if (variant != 1 && render(BARCODE_CODE128, text, barModule, r)) {
        const uint32_t quiet = static_cast<uint32_t>(10 * barModule);
        const uint32_t x = width / 10 + quiet + static_cast<uint32_t>(variant) * width / 20;
        place(*scene, r, x, height * 5 / 8, quiet, 1, text, roi++);
    }
    return scene;
}

} // namespace vykreadersim
