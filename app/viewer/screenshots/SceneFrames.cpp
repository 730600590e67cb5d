/*
 * Turns the simulated scene into what a window gets from a running reader: an image, one record
 * per code and a general record. Both functions work without shared state, so a caller may ask for
 * any frame in any order, and the codes are appended to the caller's list, which should start
 * empty.
 */
#include "SceneFrames.h"

#include "devicepage/DisplayRecordTexts.h"

#include "Scene.h"

#include <cstring>

QelImage sceneFrame(int variant, QList<DecodeDisplayInfo>& codes)
{
    const auto scene = vykreadersim::makeScene(1280, 1024, variant);
    for (const vykreadersim::DecodeResult& result : scene->results) {
        DecodeDisplayInfo code;
        code.codeType = result.codeType;
        std::strncpy(code.text, result.text.c_str(), sizeof code.text - 1);
        // The length is that of the whole text in bytes, even if the copy above had to cut it.
        // shownRecordProblems compares it with the UTF-8 size of the text shown.
        code.codeLength = std::uint32_t(result.text.size());
        code.ppm = result.ppm;
        code.roiNumber = result.roi;
        code.score = result.worn ? 62 : 96;
        for (int i = 0; i < 4; ++i)
            code.corners[i] = {result.corners[i][0], result.corners[i][1]};
        // Marks the grades first; the Data Matrix grades are written over the mark afterwards, and
        // the other way round they would be lost.
        markUngraded(code);
        if (result.codeType == 26)
            std::memcpy(code.dmIso15415, "BABAABAAB", 9);
        codes.append(code);
    }
    return QelImage(const_cast<unsigned char*>(scene->pixels.data()), int(scene->width), int(scene->height),
                    int(scene->width), 1, QelImage_8U);
}

GeneralDisplayInfo sceneGeneral(std::uint32_t frame, std::int64_t recognitionTime)
{
    GeneralDisplayInfo general;
    general.resultFlag = 1;
    general.okCount = frame;
    general.decodeCount = frame;
    general.triggerNumber = frame;
    general.imageNumber = frame;
    general.recognitionTime = recognitionTime;
    // Makes the time differ from frame to frame: frame 1 gets 18, frame 3 gets 20.
    general.algorithmElapsed = 17 + frame;
    return general;
}
