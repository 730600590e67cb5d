#pragma once

#include "LxCommonGUI/LxProgressRing.h"

#include <QObject>

namespace LxViewer {

class LxProgressRingPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxProgressRing)
    // The animation target of the value: a write through the property system announces only a change.
    Q_PROPERTY(double pValue MEMBER value NOTIFY pValueChanged)

public:
    explicit LxProgressRingPrivate(QObject* parent) : QObject(parent) {}

    // The percentage text (floored to two decimals) and the arc's span in sixteenths of a degree, clockwise.
    static QString valueText(double value);
    static int spanAngle(double value, double minimum, double maximum);

    LxProgressRing* q_ptr = nullptr;
    bool isTransparent = false;
    bool isDisplayValue = true;
    int busyingWidth = 6;
    int busyingDurationTime = 2000;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    int valuePixelSize = 17;

signals:
    void pValueChanged();
};

} // namespace LxViewer
