#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QWidget>

namespace LxViewer {

class LxToggleSwitchPrivate;

// On/off switch: a rounded track with a round knob at the left (off) or right (on). A click flips it; the knob
// grows under the mouse and shrinks while pressed. It proposes no size of its own.
class LXCOMMONGUI_EXPORT LxToggleSwitch : public QWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxToggleSwitch)

public:
    explicit LxToggleSwitch(QWidget* parent = nullptr);
    ~LxToggleSwitch() override;

    // Nothing happens for the current state; otherwise the knob jumps over and toggled() is emitted.
    void setIsToggled(bool toggled);
    bool getIsToggled() const;

signals:
    void toggled(bool checked);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QScopedPointer<LxToggleSwitchPrivate> d_ptr;
};

} // namespace LxViewer
