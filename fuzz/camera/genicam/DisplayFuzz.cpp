// The display conversion of any format, size and data length, with the check an image makes first: the pixels
// the layout needs must be among the bytes received.
#include "internal/ImgTool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t formats[] = {
        0x01080001, 0x02180015, 0x01100003, 0x01100005, 0x01100025, 0x01100007, 0x010A0046, 0x010C0047,
        0x010E0104, 0x010C0004, 0x010C0006, 0x01080008, 0x01080009, 0x0108000A, 0x0108000B, 0x0110000D,
        0x01100012, 0x0110010C, 0x01100031, 0x010A0052, 0x010C0059, 0x010E0106, 0x010C0027, 0x010C002D,
        0x0104010D, 0x02180014, 0x02100035, 0x02100036, 0x02180020, 0x02100032, 0x0210001F, 0x020C001E,
        0x0210003B, 0x02100041, 0x02180040, 0x021E005C, 0x02300018, 0x0230001A, 0x12345678};
    if (size < 4)
        return 0;
    const uint32_t format = formats[data[0] % (sizeof formats / sizeof formats[0])];
    const uint64_t width = data[1] % 64, height = data[2] % 64;
    const bool littleEndian = data[3] & 1;
    data += 4;
    size -= 4;
    const VYKGENICAM::CImgTool::Layout layout = VYKGENICAM::CImgTool::GetImageLayout(format, width, height);
    if (layout.size == 0 || layout.size > size)
        return 0;
    // A copy of exactly the bytes received, so that a read beyond them is caught.
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(layout.size));
    std::memcpy(raw, data, layout.size);
    VYKGENICAM::CImgTool shared(0), perCall(1);
    shared.ConvertForDisplay(raw, width, height, format, true, littleEndian);
    void* own = perCall.ConvertForDisplay(raw, width, height, format, true, littleEndian);
    if (own && own != raw)
        std::free(own);
    std::free(raw);
    return 0;
}
