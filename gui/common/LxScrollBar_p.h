#pragma once

#include "LxCommonGUI/LxScrollBar.h"

#include <QObject>
#include <QPointer>
#include <QProxyStyle>

class QPropertyAnimation;
class QTimer;

namespace LxViewer {

// Draws the bar as a grey line on its far edge; expanded, also a light background and arrow triangles.
class LxScrollBarStyle : public QProxyStyle {
    Q_OBJECT
    Q_PROPERTY(double pOpacity MEMBER opacity NOTIFY pOpacityChanged)
    Q_PROPERTY(double pSliderExtent MEMBER sliderExtent NOTIFY pSliderExtentChanged)

public:
    static constexpr double CollapsedExtent = 4.4;

    // The bar's own style: it proxies the desktop's default style, not one the application may have set.
    explicit LxScrollBarStyle(LxScrollBar* scrollBar);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Widens (true) or narrows the bar, animated when the bar's pIsAnimation is set.
    void startExpandAnimation(bool isExpand);
    double expandedExtent() const { return scrollBarExtent - 2 * sliderMargin; }

    bool isExpand = false;
    double opacity = 0.0;
    double sliderExtent = CollapsedExtent;
    LxScrollBar* scrollBar = nullptr;
    double sliderMargin = 2.5;
    int scrollBarExtent = 12;

signals:
    void pOpacityChanged();
    void pSliderExtentChanged();

private:
    QPropertyAnimation* animate(const char* property, double to);
};

class LxScrollBarPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxScrollBar)
    Q_PROPERTY(int pTargetMaximum MEMBER targetMaximum NOTIFY pTargetMaximumChanged)

public:
    LxScrollBarPrivate() = default;

    // Steps one wheel turn of `delta` moves the target: with Ctrl or Shift a fixed page of at most 10, otherwise
    // the application's wheel lines times the single step.
    static int wheelSteps(Qt::KeyboardModifiers modifiers, int delta, int wheelScrollLines, int singleStep);
    // The new scroll target: one that ran more than |steps x speedLimit| ahead of the value starts over from it.
    static int nextScrollTarget(int target, int value, int steps, double speedLimit);

    void scroll(Qt::KeyboardModifiers modifiers, int delta);
    void onExpandTimeout();
    // Floating mode: the origin's range, shown only while there is something to scroll.
    void applyOriginRange(int min, int max);
    void placeFloating();

    LxScrollBar* q_ptr = nullptr;
    bool isAnimation = false;
    double speedLimit = 20.0;
    int targetMaximum = 0;
    QPointer<QScrollBar> originScrollBar;
    // Held as a plain widget: its events still pass the filter while it is being destroyed.
    QPointer<QWidget> originScrollArea;
    QTimer* expandTimer = nullptr;
    bool isExpand = false;
    QPropertyAnimation* slideSmoothAnimation = nullptr;
    int scrollValue = -1;
    LxScrollBarStyle* scrollBarStyle = nullptr;

public slots:
    void onRangeChanged(int min, int max);

signals:
    void pTargetMaximumChanged();
};

} // namespace LxViewer
