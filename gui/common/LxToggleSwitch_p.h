#pragma once

#include "LxCommonGUI/LxToggleSwitch.h"

#include <QObject>

namespace LxViewer {

class LxToggleSwitchPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxToggleSwitch)

public:
    explicit LxToggleSwitchPrivate(QObject* parent) : QObject(parent) {}

    // Knob rest positions (x of its centre) for a switch of the given size.
    static int offPosition(int height) { return height / 2; }
    static int onPosition(int width, int height, int margin) { return width - height / 2 - 2 * margin; }

    void moveKnob(double targetX, bool newState);
    void clampKnob();
    void animateRadius(double from, double to);

    LxToggleSwitch* q_ptr = nullptr;
    bool isToggled = false;
    int margin = 1;
    double circleCenterX = -1.0;
    double circleRadius = 0.0;
    bool isPressed = false;
};

} // namespace LxViewer
