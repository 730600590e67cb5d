// The reader's parser of ROI texts a host writes (code, OCR and image ROIs): any input in both forms. A text it
// takes must come back from the reader's own formatting as a text it takes again, naming the same region.

#include "RoiStore.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vykreadersim;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool rotated : {false, true}) {
        bool modify = false;
        RoiGeometry roi;
        if (!parseRoiText(text, rotated, modify, roi))
            continue;
        const std::string again = formatRoi(roi);
        bool modifyAgain = true;
        RoiGeometry back;
        // Two decimals may round a sliver of a rectangle away; everything else must survive the round trip.
        if (!parseRoiText(again, rotated, modifyAgain, back)) {
            const double w = rotated ? roi.field[2] : roi.field[2] - roi.field[0];
            const double h = rotated ? roi.field[3] : roi.field[3] - roi.field[1];
            if (w >= 0.02 && h >= 0.02)
                std::abort();
            continue;
        }
        if (modifyAgain)
            std::abort();
        for (size_t i = 0; i < (rotated ? 5u : 4u); ++i) {
            if (std::fabs(back.field[i] - roi.field[i]) > 0.0051)
                std::abort();
        }
    }
    return 0;
}
