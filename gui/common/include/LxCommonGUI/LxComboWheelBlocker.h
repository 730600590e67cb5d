#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QObject>

class QComboBox;
class QWidget;

namespace LxViewer {

// Makes combo boxes deaf to the mouse wheel, so that scrolling over a form never changes a choice by accident.
// Install it on the plain combo boxes of a form; LxComboBox needs nothing, it ignores the wheel by itself.
class LXCOMMONGUI_EXPORT LxComboWheelBlocker : public QObject {
    Q_OBJECT

public:
    explicit LxComboWheelBlocker(QObject* parent = nullptr);
    ~LxComboWheelBlocker() override;

    // True for a wheel event sent to a combo box, which a blocker swallows.
    static bool isComboBoxWheel(QObject* watched, QEvent* event);

    // Blocks the wheel on one combo box (once, however often it is called); the blocker lives as its child.
    static void install(QComboBox* comboBox);
    // Blocks it on `widget`, when it is a combo box, and on every combo box below it at the time of the call.
    static void installOnChildren(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace LxViewer
