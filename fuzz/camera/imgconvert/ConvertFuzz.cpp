// Conversions of every accepted source to every target (and a few codes that are not accepted) with small,
// arbitrary sizes, into buffers of exactly the size the layouts need: any read or write beyond them is a
// sanitizer report. A refused conversion must leave the destination untouched; an accepted one must not write
// past the pixels it converts.
#include "ImgConvTestSupport.h"

#include "imgconvert/QelCamImgConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const auto& sources = imgconv_test::acceptedSources();
    const auto& targets = imgconv_test::targets();
    // One in eight picks a raw code, to cover rejected and neighbouring formats.
    uint32_t src = sources[data[0] % sources.size()];
    if ((data[0] & 0xE0) == 0xE0)
        src = 0x01000000u | (uint32_t(data[1]) << 16) | data[2];
    const uint32_t dst = targets[data[1] % targets.size()];
    const uint64_t width = data[3] % 48;
    const uint64_t height = data[4] % 24;
    const uint8_t msb = data[5] & 1;
    const int32_t mode = static_cast<int8_t>(data[5]) >> 1;
    data += 6;
    size -= 6;

    size_t srcBytes = imgconv_test::sourceBytes(src, width, height);
    if (srcBytes == 0)
        srcBytes = size; // an unknown code: the library must refuse it without reading
    const size_t dstBytes = imgconv_test::targetBytes(dst, width, height);
    // Exact-size heap blocks, so the sanitizer sees the first byte past either end.
    std::vector<uint8_t> in(srcBytes);
    if (!in.empty())
        std::memcpy(in.data(), data, std::min(size, srcBytes));
    std::vector<uint8_t> out(dstBytes, 0xA5);
    const void* s = in.empty() ? nullptr : in.data();
    void* d = out.empty() ? nullptr : out.data();
    const uint8_t ok = QelCam_Img_ConvertEx(src, s, width, height, dst, d, msb, mode);
    if (!ok) {
        for (uint8_t b : out) {
            if (b != 0xA5)
                std::abort(); // a refusal wrote to the destination
        }
    }
    return 0;
}
