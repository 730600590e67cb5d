/*
 * Turns one decoded code into two drawable overlays. The corner points collected for the outline
 * are used again to place the text.
 */
#include "devicepage/CodeOverlays.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelVar.h>

void buildCodeOverlays(const DecodeDisplayInfo& code, const QColor& color, int position, const QByteArray& family,
                       QelOverlay& shape, QelOverlay& text)
{
    QelPoint corners[4];
    QelPointArray outline;
    for (int i = 0; i < 4; ++i) {
        corners[i] = QelPoint(double(code.corners[i].x), double(code.corners[i].y));
        outline.Append(corners[i]);
    }
    shape.GenPolygon(outline);
    shape.SetPen(0, 255, 0, 2);

    // Indexed by position and holding corner indices: position 1 reads 3, so the text sits at
    // corners[3].
    const int anchors[] = {2, 3, 1, 0};
    const bool shown = position >= 0 && position <= 3;
    QelPoint anchor = corners[shown ? anchors[position] : 0];
    // Kept in a named local because constData() below points into it until GenText returns.
    const QByteArray content = shown ? decodeDisplayText(code).toUtf8() : QByteArray();
    QelVar name(family.constData());
    QelFont font(name, 20);
    text.GenText(anchor, content.constData(), font);
    text.SetPen(color.red(), color.green(), color.blue(), 14);
}
