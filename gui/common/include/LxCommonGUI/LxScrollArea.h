#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QScrollArea>

namespace LxViewer {

class LxScrollAreaPrivate;

// Transparent, borderless scroll area with the library's animated bars. A spin box of the library that has been
// scrolled out of sight loses the keyboard focus, so its slider popup does not hang over other controls.
class LXCOMMONGUI_EXPORT LxScrollArea : public QScrollArea {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxScrollArea)

public:
    explicit LxScrollArea(QWidget* parent = nullptr);
    ~LxScrollArea() override;

    // Kinetic scrolling by dragging with the left button; `mousePressEventDelay` in seconds.
    void setIsGrabGesture(bool isEnable, double mousePressEventDelay = 0.5);
    void setIsOverShoot(Qt::Orientation orientation, bool isEnable);
    bool getIsOverShoot(Qt::Orientation orientation) const;
    // Switches the animations of the bar of that orientation (see LxScrollBar::pIsAnimation).
    void setIsAnimation(Qt::Orientation orientation, bool isAnimation);
    bool getIsAnimation(Qt::Orientation orientation) const;

private:
    QScopedPointer<LxScrollAreaPrivate> d_ptr;
};

} // namespace LxViewer
