#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QSlider>

namespace LxViewer {

class LxSliderPrivate;

// Slider with a thin grey groove, a green filled part and a round handle whose green dot reacts to the pointer.
// Built with a parent only (horizontal), a left click jumps to the clicked value, values snap to multiples of the
// single step (counted from 0) and every value the user picks is announced by sliderValueChanged.
class LXCOMMONGUI_EXPORT LxSlider : public QSlider {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxSlider)

public:
    explicit LxSlider(QWidget* parent = nullptr);
    // With an explicit orientation the slider neither jumps nor snaps, and emits no sliderValueChanged.
    explicit LxSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~LxSlider() override;

signals:
    void sliderValueChanged(int value);

private:
    QScopedPointer<LxSliderPrivate> d_ptr;
};

} // namespace LxViewer
