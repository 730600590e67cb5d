#pragma once

#include <lxviewercore/DisplayInfo.h>
#include <qeldata/QelImage.h>

#include <QList>

#include <cstdint>

// Frames of the virtual reader's scene with the records the reader sends for them, for the pictures of the windows
// that show a running reader: a window pictured with a record the reader never sends (no length, no module size,
// grade bytes of zero, a time of 1970) shows what no user sees.

// The scene's frame (variant 0..2 hold codes) and its codes as the reader reports them: the text's length, a module
// size, the ROI, a score, the grading standards not applied, the Data Matrix graded by ISO/IEC 15415. The image
// borrows the scene's pixels, which live as long as the process.
QelImage sceneFrame(int variant, QList<DecodeDisplayInfo>& codes);

// The general record of the n-th frame (from 1) of a run in which every frame had a code, read at the given time
// (ms since 1970).
GeneralDisplayInfo sceneGeneral(std::uint32_t frame, std::int64_t recognitionTime);
