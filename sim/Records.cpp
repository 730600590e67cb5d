/*
 * Filters a scene's codes down to the reads that one frame reports, working on copies so that the
 * shared scene stays unchanged.
 */
#include "Records.h"

namespace vykreadersim {

std::vector<DecodeResult> readScene(const std::vector<DecodeResult>& scene, const RecordSettings& s)
{
    std::vector<DecodeResult> out;
    for (const DecodeResult& d : scene) {
        // Corners 0 and 2 are taken as opposite, so their midpoint is the centre: x values 10 and
        // 30 give 20.
        const double cx = (d.corners[0][0] + d.corners[2][0]) / 2.0;
        const double cy = (d.corners[0][1] + d.corners[2][1]) / 2.0;
        const bool ocr = d.codeType == kCodeTypeOcr;
        if (ocr ? !s.ocr : !s.codeTypes.count(d.codeType))
            continue;
        const auto& rois = ocr ? s.ocrRois : s.codeRois;
        DecodeResult r = d;
        // Drops the number copied from the scene; 0 means no ROI has matched yet.
        r.roi = 0;
        for (const auto& [number, roi] : rois) {
            if (roi.contains(cx, cy)) {
                r.roi = number;
                break;
            }
        }
        if (r.roi == 0 && (ocr || !rois.empty()))
            continue; // outside every ROI (OCR reads only inside its ROIs)
        out.push_back(r);
    }
    return out;
}

} // namespace vykreadersim
