/*
 * Loads images from disk into a cv::Mat and saves them in a format picked from the end of the file
 * name. Files are read and written as whole byte buffers, and OpenCV only decodes and encodes in
 * memory. Loading reports failure through an empty matrix, saving through its return value.
 */
#include "internal/ImageFile.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace qeldata {

namespace {

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    bool ok = false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes must leave the stream before its state is read, or a late write error
        // would be missed.
        out.flush();
        ok = static_cast<bool>(out);
    }
    // The inner scope has closed the stream by now; some platforms refuse to delete an open file.
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

} // namespace

void readImageFile(const std::string& path, cv::Mat& out)
{
    out.release();
    std::vector<unsigned char> bytes;
    if (!readBytes(path, bytes) || bytes.empty())
        return;
    cv::Mat image = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    // An image with an alpha channel is decoded again without it, keeping its bit depth.
    if (image.channels() > 3)
        image = cv::imdecode(bytes, cv::IMREAD_ANYDEPTH | cv::IMREAD_ANYCOLOR);
    out = image;
}

bool saveImageFile(const std::string& path, const cv::Mat& image, int level)
{
    if (image.cols < 1)
        return false;
    level = std::clamp(level, 0, 10);
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

    std::string extension;
    std::vector<int> params;
    if (tail == ".JPG" || tail == "JPEG") {
        extension = ".jpg";
        // Level 0 gives quality 100, level 3 gives 70 and level 10 gives 0.
        params = {cv::IMWRITE_JPEG_QUALITY, 100 - 10 * level};
    } else if (tail == ".PNG") {
        extension = ".png";
        params = {cv::IMWRITE_PNG_STRATEGY, cv::IMWRITE_PNG_STRATEGY_FILTERED, cv::IMWRITE_PNG_COMPRESSION, level};
    } else if (tail == ".BMP") {
        extension = ".bmp";
    } else if (tail == ".TIF" || tail == "TIFF") {
        extension = ".tif";
    } else {
        return false;
    }

    std::vector<unsigned char> bytes;
    // Encoding comes before the file is opened, so a failure here leaves an existing file
    // untouched.
    if (!cv::imencode(extension, image, bytes, params))
        return false;
    return writeBytes(path, bytes);
}

} // namespace qeldata
