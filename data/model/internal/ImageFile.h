#pragma once

#include <string>

namespace cv {
class Mat;
}

// Image files go through byte buffers (cv::imdecode / cv::imencode), so any UTF-8 path works.
namespace qeldata {

// Reads and decodes the file; an empty matrix when it cannot be read or decoded. Exceptions pass.
void readImageFile(const std::string& path, cv::Mat& out);

// Encodes by the path's last four characters and writes the file. False for an image without columns, a
// path too short or of an unknown extension, or a failed write. Encoder exceptions pass to the caller.
bool saveImageFile(const std::string& path, const cv::Mat& image, int level);

} // namespace qeldata
