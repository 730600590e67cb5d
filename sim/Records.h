#pragma once

#include "RoiStore.h"
#include "vykreadersim/VirtualReader.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace vykreadersim {

// Code-type id of a text read by OCR.
constexpr uint64_t kCodeTypeOcr = 35;

// Grading standards switched on, by block of the decode display record.
struct GradingSwitches {
    bool iso15416 = false;
    bool qr15415 = false, qr29158 = false, mqr15415 = false, mqr29158 = false;
    bool dm15415 = false, dm29158 = false, dmAs9132 = false, dm16022 = false, dmSemiT10 = false;
};

// What the frames of the moment report, as the reader's settings decide it.
struct RecordSettings {
    std::set<uint64_t> codeTypes;                           // code-type ids whose symbology is switched on
    std::vector<std::pair<uint32_t, RoiGeometry>> codeRois; // slot number, geometry
    std::vector<std::pair<uint32_t, RoiGeometry>> ocrRois;
    bool ocr = false;
    GradingSwitches grading;
    uint32_t groupNumber = 1;
    int64_t clockOffsetMs = 0; // the reader's clock minus the host's
};

// The reads of one frame: the scene's codes of a switched-on type whose centre lies in a code ROI (numbered by the
// first such ROI; with no code ROI the whole image is searched and the number is 0), and, while OCR is on, the
// scene's texts whose centre lies in an OCR ROI.
std::vector<DecodeResult> readScene(const std::vector<DecodeResult>& scene, const RecordSettings& settings);

} // namespace vykreadersim
