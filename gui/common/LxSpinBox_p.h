#pragma once

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "SpinBoxSliderPopup.h"

#include <QObject>

namespace LxViewer {

class LxSpinBoxStyle;

class LxSpinBoxPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxSpinBox)

public:
    explicit LxSpinBoxPrivate(QObject* parent) : QObject(parent) {}

    // Whether a slider value is handed to the spin box: only multiples of the step, counted from 0.
    static bool takesSliderValue(int value, int step);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void preparePopup();

    LxSpinBox* q_ptr = nullptr;
    SpinBoxSliderPopup sliderPopup;
    bool updatingFromSlider = false;
    bool sliderVisible = true;
    LxSpinBoxStyle* spinBoxStyle = nullptr;

public slots:
    void onSpinBoxValueChanged(int value);
    void onSliderValueChanged(int value);
};

class LxDoubleSpinBoxPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxDoubleSpinBox)

public:
    explicit LxDoubleSpinBoxPrivate(QObject* parent) : QObject(parent) {}

    // 10 to the power of the decimals, or 0 when that does not fit an int.
    static int scaleFor(int decimals);
    // A spin-box value in slider units, truncated toward zero; false when it lies outside the int range.
    static bool toSliderUnits(double value, int scale, int* units);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void preparePopup();

    LxDoubleSpinBox* q_ptr = nullptr;
    SpinBoxSliderPopup sliderPopup;
    int scale = 100;
    bool updatingFromSlider = false;
    bool sliderVisible = true;
    LxSpinBoxStyle* spinBoxStyle = nullptr;

public slots:
    void onDSpinBoxValueChanged(double value);
    void onSliderValueChanged(int value);
};

} // namespace LxViewer
