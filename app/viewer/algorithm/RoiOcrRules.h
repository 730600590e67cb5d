#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <optional>

// The decisions of the decode ROI and OCR blocks, apart from their widgets.
namespace RoiOcrRules {

// Whether decode ROI number `drawIndex` is taken, by the reader's in-use string (character n - 1 is '1' when ROI n
// is in use). A number below 1 names no ROI and counts as taken, so Draw refuses it; a number beyond the string
// counts as free.
bool codeRoiNumberInUse(int drawIndex, const QString& inUse);

// Which custom rows of the OCR block show: "Decode Test" only while OCR is on in a mode that follows the code
// decoding, "OCR ROI" while OCR is on.
struct OcrRowVisibility {
    bool decodeTest = false;
    bool ocrRoi = false;
    bool operator==(const OcrRowVisibility& other) const
    {
        return decodeTest == other.decodeTest && ocrRoi == other.ocrRoi;
    }
};
OcrRowVisibility ocrRowVisibility(bool ocr, const QString& recognitionMode);
// The same from an "OcrParamUpdate" payload; a payload without "OCR" counts as OCR off.
OcrRowVisibility ocrRowVisibility(const QVariantMap& payload);

// The stand-alone recognition mode, index 0 of the reader's "OCRROIRecognitionMode" entries.
inline const char* const kOcrAlone = "OCRAlone";
// The follow-decode mode's index: OCR ROIs are drawn there only after a decode test that ended OK.
constexpr int kFollowDecodeIndex = 1;
// The decode test's result that counts as OK; every other non-zero result is NG.
constexpr int kDecodeTestOk = 1;

// Whether drawing an OCR ROI must wait for a successful decode test: in follow-decode mode until the last test
// ended OK.
bool ocrDrawNeedsSuccessfulTest(int recognitionModeIndex, int recognitionState);
// Whether the reader's five OCR ROI slots are all in use ("OCRROIInUseIndexs" beginning with "11111").
bool ocrRoiSlotsFull(const QString& inUse);

// The decode test's poll: the reader's "OCRROIDecodeState" is read once a second; 0 means not finished, any other
// value is the result. A reader that gives no result within kMaxPolls polls ends the test as NG, so a lost or
// silent reader never keeps the test, and the grab it started, running for ever.
class DecodeTestPoll {
public:
    static constexpr int kMaxPolls = 30;
    // What a test without answer shows: NG.
    static constexpr int kNoAnswer = -1;

    void start();
    bool running() const { return m_running; }
    // One reading of the state: the result to show when the test ends with it, nothing while it goes on (and
    // nothing while no test runs).
    std::optional<int> poll(int state);

private:
    bool m_running = false;
    int m_polls = 0;
};

// Where a popup of `size` wanted at `wanted` goes so that it ends inside `available` on the right and at the
// bottom (the screen's available area).
QPoint clampPopup(QPoint wanted, QSize size, const QRect& available);

} // namespace RoiOcrRules
