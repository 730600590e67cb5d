#include "Scene.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <tuple>

namespace vykreadersim {

namespace {

constexpr uint8_t kDark = 24;
constexpr uint8_t kWornDark = 120; // a faded print: still readable, with less contrast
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
           const std::string& text, uint32_t roi, bool worn = false)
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
                scene.pixels[size_t(y + j) * scene.width + (x + i)] = worn ? kWornDark : kDark;
        }
    }
    DecodeResult d;
    d.codeType = codeType;
    d.text = text;
    d.ppm = r.ppm;
    d.roi = roi;
    d.worn = worn;
    const float fx0 = static_cast<float>(x), fy0 = static_cast<float>(y);
    const float fx1 = static_cast<float>(x + w), fy1 = static_cast<float>(y + h);
    d.corners = {{{fx1, fy1}, {fx0, fy1}, {fx0, fy0}, {fx1, fy0}}};
    scene.results.push_back(d);
    return true;
}

// A 5 x 7 dot font for the reader's OCR texts: one byte per row, bit 4 the leftmost dot.
const uint8_t* glyph(char c)
{
    static const struct {
        char c;
        uint8_t rows[7];
    } kFont[] = {
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},
        {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}},
        {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'O', {14, 17, 17, 17, 17, 17, 14}}, {'T', {31, 4, 4, 4, 4, 4, 4}},       {' ', {0, 0, 0, 0, 0, 0, 0}}};
    for (const auto& g : kFont) {
        if (g.c == c)
            return g.rows;
    }
    return kFont[sizeof kFont / sizeof kFont[0] - 1].rows;
}

// Prints a line of text (dots of `dot` pixels) on a quiet patch; its result is an OCR read.
bool printText(Scene& scene, const std::string& text, uint32_t x, uint32_t y, uint32_t dot)
{
    const uint32_t w = static_cast<uint32_t>(text.size()) * 6 * dot, h = 7 * dot, margin = 2 * dot;
    if (x < margin || y < margin || x + w + margin > scene.width || y + h + margin > scene.height)
        return false;
    for (uint32_t j = y - margin; j < y + h + margin; ++j)
        std::fill_n(scene.pixels.begin() + size_t(j) * scene.width + (x - margin), w + 2 * margin, kQuiet);
    for (size_t k = 0; k < text.size(); ++k) {
        const uint8_t* rows = glyph(text[k]);
        for (uint32_t row = 0; row < 7; ++row) {
            for (uint32_t col = 0; col < 5; ++col) {
                if (!(rows[row] & (0x10 >> col)))
                    continue;
                for (uint32_t dy = 0; dy < dot; ++dy)
                    std::fill_n(scene.pixels.begin() + size_t(y + row * dot + dy) * scene.width +
                                    (x + (static_cast<uint32_t>(k) * 6 + col) * dot),
                                dot, kDark);
            }
        }
    }
    DecodeResult d;
    d.codeType = 35;
    d.text = text;
    d.roi = 0;
    const float fx0 = static_cast<float>(x), fy0 = static_cast<float>(y);
    const float fx1 = static_cast<float>(x + w - dot), fy1 = static_cast<float>(y + h);
    d.corners = {{{fx1, fy1}, {fx0, fy1}, {fx0, fy0}, {fx1, fy0}}};
    scene.results.push_back(d);
    return true;
}

std::shared_ptr<const Scene> renderScene(uint32_t width, uint32_t height, int variant);

} // namespace

std::shared_ptr<const Scene> makeScene(uint32_t width, uint32_t height, int variant)
{
    // Scenes depend only on size and variant: readers of one size share them.
    static std::mutex mutex;
    static std::map<std::tuple<uint32_t, uint32_t, int>, std::shared_ptr<const Scene>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[{width, height, variant}];
    if (!slot)
        slot = renderScene(width, height, variant);
    if (cache.size() > 64)
        cache.clear(); // a test sweeping sizes: start over rather than grow
    return slot ? slot : renderScene(width, height, variant);
}

namespace {

std::shared_ptr<const Scene> renderScene(uint32_t width, uint32_t height, int variant)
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

    // The Data Matrix of variant 2 is a worn print.
    std::snprintf(text, sizeof text, "DM%06d", 1000 + variant);
    if (render(BARCODE_DATAMATRIX, text, scale, r))
        place(*scene, r, width / 2 + quiet2d, height / 8 + quiet2d, quiet2d, 26, text, roi++, variant == 2);

    const int barModule = std::max(1, scale / 2);
    const uint32_t barQuiet = static_cast<uint32_t>(10 * barModule);
    uint32_t bandEnd = 0; // right end of the 1D band's last code with its quiet zone
    std::snprintf(text, sizeof text, "C128-%05d", 42 + variant);
    if (variant != 1 && render(BARCODE_CODE128, text, barModule, r)) {
        const uint32_t x = width / 10 + barQuiet + static_cast<uint32_t>(variant) * width / 20;
        if (place(*scene, r, x, height * 5 / 8, barQuiet, 1, text, roi++))
            bandEnd = static_cast<uint32_t>(scene->results.back().corners[0][0]) + barQuiet;
    }

    // A Code 39 beside it (a symbology the reader reads only when it is switched on), clear of its quiet zone.
    std::snprintf(text, sizeof text, "C39-%04d", 7 + variant);
    if (variant != 1 && render(BARCODE_CODE39, text, barModule, r))
        place(*scene, r, std::max(width / 2, bandEnd) + barQuiet, height * 5 / 8, barQuiet, 0, text, roi++);

    // A lot number in print, for OCR, in the large pictures' free middle band.
    if (variant != 2 && height >= 480) {
        std::snprintf(text, sizeof text, "LOT A%04d", 1200 + variant);
        printText(*scene, text, width / 2 + quiet2d, height * 3 / 8 + quiet2d, std::max(2u, height / 256));
    }
    return scene;
}

} // namespace

} // namespace vykreadersim
