/*
 * Decides from plain values what the ROI and OCR blocks may show or do, without touching a widget
 * or the reader. Only the decode test poll keeps state: start() arms it, and each poll() counts
 * until a result or the limit disarms it.
 */
#include "algorithm/RoiOcrRules.h"

namespace RoiOcrRules {

bool codeRoiNumberInUse(int drawIndex, const QString& inUse)
{
    if (drawIndex < 1)
        return true;
    if (drawIndex > inUse.size())
        return false;
    // ROI numbers start at 1 and characters at 0: for "00100", ROI 3 reads character 2 and is
    // taken.
    return inUse.at(drawIndex - 1) == QLatin1Char('1');
}

OcrRowVisibility ocrRowVisibility(bool ocr, const QString& recognitionMode)
{
    OcrRowVisibility rows;
    rows.ocrRoi = ocr;
    rows.decodeTest = ocr && recognitionMode != QLatin1String(kOcrAlone);
    return rows;
}

OcrRowVisibility ocrRowVisibility(const QVariantMap& payload)
{
    return ocrRowVisibility(payload.value(QStringLiteral("OCR"), false).toBool(),
                            payload.value(QStringLiteral("OCRROIRecognitionMode")).toString());
}

bool ocrDrawNeedsSuccessfulTest(int recognitionModeIndex, int recognitionState)
{
    return recognitionModeIndex == kFollowDecodeIndex && recognitionState != kDecodeTestOk;
}

bool ocrRoiSlotsFull(const QString& inUse)
{
    return inUse.startsWith(QLatin1String("11111"));
}

void DecodeTestPoll::start()
{
    m_running = true;
    m_polls = 0;
}

std::optional<int> DecodeTestPoll::poll(int state)
{
    if (!m_running)
        return std::nullopt;
    ++m_polls;
    // Tested before the limit, so a result arriving with the 30th poll still counts; a 30th zero
    // ends the test with -1.
    if (state != 0) {
        m_running = false;
        return state;
    }
    if (m_polls >= kMaxPolls) {
        m_running = false;
        return kNoAnswer;
    }
    return std::nullopt;
}

QPoint clampPopup(QPoint wanted, QSize size, const QRect& available)
{
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    // For example, with a right edge at 1920, a popup 300 wide wanted at 1700 moves to 1620.
    if (wanted.x() + size.width() > right)
        wanted.setX(right - size.width());
    if (wanted.y() + size.height() > bottom)
        wanted.setY(bottom - size.height());
    return wanted;
}

} // namespace RoiOcrRules
