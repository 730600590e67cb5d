#pragma once

#include <lxviewercore/IDevice.h>

// The OCR block of the decoding page. Only its announcement of the reader's OCR settings exists so far.
class OcrCfgWidget {
public:
    // Reads the reader's OCR settings and posts "OcrParamUpdate" with them ({"IDevice", "OCR",
    // "OCRROIRecognitionMode"}).
    static void postOcrParamUpdate(Device* device);
};
