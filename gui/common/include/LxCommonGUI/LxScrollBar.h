#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QScrollBar>

class QAbstractScrollArea;

namespace LxViewer {

class LxScrollBarPrivate;

// Thin scroll bar that scrolls smoothly on the wheel and widens when the pointer rests on it. Built from a scroll
// area's own bar, it floats over the area as a 10-pixel overlay mirroring that (then hidden) bar.
class LXCOMMONGUI_EXPORT LxScrollBar : public QScrollBar {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxScrollBar)
    // Animates widening, narrowing and changes of the maximum; the wheel scrolls smoothly either way.
    Q_PROPERTY(bool pIsAnimation READ getIsAnimation WRITE setIsAnimation NOTIFY pIsAnimationChanged)
    // How many wheel steps the scroll target may run ahead of the value.
    Q_PROPERTY(double pSpeedLimit READ getSpeedLimit WRITE setSpeedLimit NOTIFY pSpeedLimitChanged)

public:
    explicit LxScrollBar(QWidget* parent = nullptr);
    explicit LxScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Floating over `parent`, mirroring `originScrollBar`; with a null argument a plain bar as the first form.
    LxScrollBar(QScrollBar* originScrollBar, QAbstractScrollArea* parent);
    ~LxScrollBar() override;

    void setIsAnimation(bool isAnimation);
    bool getIsAnimation() const;
    void setSpeedLimit(double speedLimit);
    double getSpeedLimit() const;

signals:
    void pIsAnimationChanged();
    void pSpeedLimitChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QScopedPointer<LxScrollBarPrivate> d_ptr;
};

} // namespace LxViewer
