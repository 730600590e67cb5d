#pragma once

#include <lxviewercore/DisplayInfo.h>
#include <qeldata/QelOverlay.h>

#include <QByteArray>
#include <QColor>

// The two overlays the device page draws for one code: its outline through the four corners (green, width 2) and
// its text in `color` (width 14), anchored by `position`: 0 top left (P2), 1 top right (P3), 2 bottom left (P1),
// 3 bottom right (P0); any other position draws an empty text at P0. The text's font is `family` at size 20.
void buildCodeOverlays(const DecodeDisplayInfo& code, const QColor& color, int position, const QByteArray& family,
                       QelOverlay& shape, QelOverlay& text);
