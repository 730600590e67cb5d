/*
 * Holds the child widgets and the slots that keep boxes and slider in step. The public class
 * creates the widgets, sets q_ptr and installs this object as event filter on both boxes, whose
 * focus shows and hides the popup.
 */
#pragma once

#include "LxCommonGUI/LxRangeSpinBox.h"

#include <QObject>

class QLabel;
class QSpinBox;

namespace LxViewer {

class LxPopupWidget;
class LxRangeSlider;

class LxRangeSpinBoxPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxRangeSpinBox)

public:
    // What a box or slider change concerns.
    enum Type { Left = 0, Right = 1, EditingFinished = 2 };

    explicit LxRangeSpinBoxPrivate(QObject* parent) : QObject(parent) {}

    LxRangeSpinBox* q_ptr = nullptr;
    QLabel* dashLabel = nullptr;
    QSpinBox* leftSpinBox = nullptr;
    QSpinBox* rightSpinBox = nullptr;
    LxRangeSlider* rangeSlider = nullptr;
    LxPopupWidget* popup = nullptr;

public slots:
    void onSpinBoxValueChanged(int type);
    void onSliderValueChanged(int type);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace LxViewer
