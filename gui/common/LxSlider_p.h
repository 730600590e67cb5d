#pragma once

#include "LxCommonGUI/LxSlider.h"

#include <QObject>
#include <QProxyStyle>

namespace LxViewer {

// Paints the slider: groove, green part up to the handle, white handle with an animated green dot.
class LxSliderStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit LxSliderStyle(QStyle* style);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    mutable State lastState;
    mutable double circleRadius = 0.0;

private:
    void startRadiusAnimation(double from, double to, const QWidget* widget) const;
};

// Not a meta-object class: it only watches the slider for presses.
class LxSliderPrivate : public QObject {
    Q_DECLARE_PUBLIC(LxSlider)

public:
    explicit LxSliderPrivate(QObject* parent) : QObject(parent) {}

    // The value a click at x of a slider `width` wide picks, in 64 bits and bounded to int: the span of a full
    // int range times x does not fit an int.
    static int clickValue(int minimum, int maximum, int x, int width);
    // The nearest multiple of `step` (counted from 0) with halves rounded up; a step <= 0 counts as 1.
    static int snap(int value, int step);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void onSliderMoved(int value);

    LxSlider* q_ptr = nullptr;
    LxSliderStyle* sliderStyle = nullptr;
};

} // namespace LxViewer
