#pragma once

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "SpinBoxSliderPopup.h"

#include <QObject>

class QAbstractSpinBox;

namespace LxViewer {

class LxSpinBoxStyle;

// What the private objects of both spin boxes share: the slider popup, built at its first showing, and the event
// filter on the box that drives it.
class SpinBoxPrivateBase : public QObject {
    Q_OBJECT

public:
    explicit SpinBoxPrivateBase(QObject* parent) : QObject(parent) {}

    // Whether a slider value is handed to the spin box: only multiples of the step, counted from 0.
    static bool takesSliderValue(int value, int step);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Builds the slider popup on first use.
    void ensureSliderPopup();
    virtual void preparePopup() = 0;

    SpinBoxSliderPopup sliderPopup;
    bool updatingFromSlider = false;
    bool sliderVisible = true;
    LxSpinBoxStyle* spinBoxStyle = nullptr;

public slots:
    virtual void onSliderValueChanged(int value) = 0;

protected:
    virtual QAbstractSpinBox* spinBox() const = 0;
    // The integer box's slider takes focus on a click, the double box's never.
    virtual Qt::FocusPolicy sliderFocusPolicy() const = 0;
};

class LxSpinBoxPrivate : public SpinBoxPrivateBase {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxSpinBox)

public:
    explicit LxSpinBoxPrivate(QObject* parent) : SpinBoxPrivateBase(parent) {}

    void preparePopup() override;

    LxSpinBox* q_ptr = nullptr;

public slots:
    void onSpinBoxValueChanged(int value);
    void onSliderValueChanged(int value) override;

protected:
    QAbstractSpinBox* spinBox() const override;
    Qt::FocusPolicy sliderFocusPolicy() const override { return Qt::StrongFocus; }
};

class LxDoubleSpinBoxPrivate : public SpinBoxPrivateBase {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxDoubleSpinBox)

public:
    explicit LxDoubleSpinBoxPrivate(QObject* parent) : SpinBoxPrivateBase(parent) {}

    // 10 to the power of the decimals, or 0 when that does not fit an int.
    static int scaleFor(int decimals);
    // A spin-box value in slider units, truncated toward zero; false when it lies outside the int range.
    static bool toSliderUnits(double value, int scale, int* units);

    void preparePopup() override;

    LxDoubleSpinBox* q_ptr = nullptr;
    int scale = 100;

public slots:
    void onDSpinBoxValueChanged(double value);
    void onSliderValueChanged(int value) override;

protected:
    QAbstractSpinBox* spinBox() const override;
    Qt::FocusPolicy sliderFocusPolicy() const override { return Qt::NoFocus; }
};

} // namespace LxViewer
