#pragma once

#include "LxCommonGUI/LxCommonGUIGlobal.h"

#include <QScopedPointer>
#include <QWidget>

namespace LxViewer {

class LxRangeSpinBoxPrivate;

// Editor of an integer interval: a spin box for each end with a dash between them and, while either box has
// focus, a two-handle slider in a popup under them. The ends stay ordered (and one apart unless equal values are
// allowed); the slider holds the values the getters return.
class LXCOMMONGUI_EXPORT LxRangeSpinBox : public QWidget {
    Q_OBJECT
    Q_DECLARE_PRIVATE(LxRangeSpinBox)

public:
    explicit LxRangeSpinBox(QWidget* parent = nullptr);
    ~LxRangeSpinBox() override;

    // Nothing happens unless min < max; ends outside the new range are pulled in and reported.
    void setRange(int min, int max);
    // Sets the box (which bounds it) and reports `value` as given.
    void setLeftValue(int value);
    void setRightValue(int value);
    int min() const;
    int max() const;
    int leftValue() const;
    int rightValue() const;
    void setAllowEqualValues(bool allow);
    bool allowEqualValues() const;

signals:
    void leftValueChanged(int value);
    void rightValueChanged(int value);
    void rangeChanged(int min, int max);
    // After either box finishes editing (the pair made consistent) and after every move of a slider handle.
    void editingFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScopedPointer<LxRangeSpinBoxPrivate> d_ptr;
};

} // namespace LxViewer
