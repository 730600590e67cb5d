/*
 * Turns picture files into scenes that can be played as frames. loadLocalImages picks files by
 * extension, decodes each to grey with OpenCV, copies those of the requested size into a Scene and
 * hands the pixels to decodeImage. That runs zxing-cpp and rewrites its valid finds as
 * DecodeResult entries, with codeTypeOf translating the format. A file that fails a check is
 * skipped without an error, so the returned list can be shorter than the input, or empty.
 */
#include "LocalImages.h"

// The decoder's texts as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>

#include <algorithm>
#include <cctype>
#include <map>

namespace fs = std::filesystem;

namespace vykreadersim {

namespace {

// The reader's code-type ids of the decoder's formats.
uint64_t codeTypeOf(ZXing::BarcodeFormat f)
{
    using F = ZXing::BarcodeFormat;
    static const std::map<F, uint64_t> kTypes = {
        {F::Code39, 0},   {F::Code128, 1},     {F::EAN8, 2},    {F::EAN13, 3},    {F::UPCA, 4},
        {F::UPCE, 5},     {F::Code93, 6},      {F::ITF, 7},     {F::DataBar, 15}, {F::DataBarExpanded, 10},
        {F::Codabar, 19}, {F::DataMatrix, 26}, {F::QRCode, 27}, {F::PDF417, 28},  {F::MicroQRCode, 29},
        {F::Aztec, 30},
    };
    const auto it = kTypes.find(f);
    return it == kTypes.end() ? 0 : it->second;
}

bool isImage(const std::string& name)
{
    // Judged by extension alone, in either letter case: "A.PNG" passes, while a file called just
    // ".png" has no extension for std::filesystem and is left out.
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

} // namespace

std::vector<DecodeResult> decodeImage(const uint8_t* pixels, uint32_t width, uint32_t height)
{
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    std::vector<DecodeResult> out;
    // The view borrows the pixels and takes one byte per pixel with no padding between rows, so
    // the buffer must hold width * height bytes.
    const auto results = ZXing::ReadBarcodes(
        ZXing::ImageView(pixels, static_cast<int>(width), static_cast<int>(height), ZXing::ImageFormat::Lum), hints);
    for (const ZXing::Result& r : results) {
        if (!r.isValid())
            continue;
        DecodeResult d;
        d.codeType = codeTypeOf(r.format());
        d.text = r.text();
        const auto& p = r.position();
        const auto corner = [](const ZXing::PointI& q) {
            return std::array<float, 2>{static_cast<float>(q.x), static_cast<float>(q.y)};
        };
        // Corners 0 and 2 must stay diagonally opposite: centreX and centreY in
        // sim/OutputFormat.cpp average just those two.
        d.corners = {corner(p.bottomRight()), corner(p.bottomLeft()), corner(p.topLeft()), corner(p.topRight())};
        d.roi = 0;
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<LocalImage> loadLocalImages(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                        uint32_t width, uint32_t height)
{
    std::vector<LocalImage> images;
    for (const auto& [name, bytes] : files) {
        if (!isImage(name) || bytes.empty())
            continue;
        const cv::Mat grey =
            cv::imdecode(cv::Mat(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<uint8_t*>(bytes.data())),
                         cv::IMREAD_GRAYSCALE);
        if (grey.empty() || grey.cols != static_cast<int>(width) || grey.rows != static_cast<int>(height))
            continue; // not a picture of the reader's size
        auto scene = std::make_shared<Scene>();
        scene->width = width;
        scene->height = height;
        scene->pixels.resize(size_t(width) * height);
        // Copied row by row because a cv::Mat may pad its rows, while the scene keeps them packed:
        // at width 640, row 2 starts at 1280.
        for (uint32_t y = 0; y < height; ++y)
            std::copy_n(grey.ptr<uint8_t>(static_cast<int>(y)), width, scene->pixels.begin() + size_t(y) * width);
        scene->results = decodeImage(scene->pixels.data(), width, height);
        images.push_back({name, std::move(scene)});
    }
    return images;
}

} // namespace vykreadersim
