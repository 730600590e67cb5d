#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// What the auto-tune settings show and where their popup goes, apart from their widgets.
namespace tunesetting {

// The boolean features of one title's four light boxes, in box order: Infrared, Red, Green, Blue.
QList<QString> barLightFeatures();
QList<QString> coaxialLightFeatures();

// A title's state from its boxes: all checked, some, none.
Qt::CheckState titleState(const QList<bool>& checked);

// Where a popup of `size` wanted at `wanted` goes so that it stays on the screen area `available`: moved back inside
// on each axis, its top-left corner kept inside when it is larger than the area.
QPoint clampPopup(const QPoint& wanted, const QSize& size, const QRect& available);

} // namespace tunesetting
