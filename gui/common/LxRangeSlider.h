#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

namespace LxViewer {

// Two handles on one groove choosing [left value, right value] within [minimum, maximum]; each handle carries a
// bubble with its value, the ends of the range are written under the groove. Used by the range editor only.
class LxRangeSlider : public QWidget {
    Q_OBJECT

public:
    explicit LxRangeSlider(QWidget* parent = nullptr);
    ~LxRangeSlider() override;

    int min() const { return minimum; }
    int max() const { return maximum; }
    int leftValue() const { return leftVal; }
    int rightValue() const { return rightVal; }

    // Ignored unless min < max; pulls both values into the new range.
    void setRange(int min, int max);
    // Bounded to [minimum, right value] ([minimum, right value - 1] unless equal values are allowed).
    void setLeftValue(int value);
    // Bounded to [left value, maximum] ([left value + 1, maximum] unless equal values are allowed).
    void setRightValue(int value);
    void setValues(int left, int right);
    // Neither repaints nor bounds the current values again.
    void setAllowEqualValues(bool allow);
    bool allowEqualValues() const { return allowEqual; }

    // Value and pixel on the groove, in floating point: the span of a wide int range does not fit an int.
    int valueToPixel(int value) const;
    int pixelToValue(int x) const;
    QRectF grooveRect() const { return groove; }
    QRectF leftHandleRect() const { return leftHandle; }
    QRectF rightHandleRect() const { return rightHandle; }

signals:
    void leftValueChanged(int value);
    void rightValueChanged(int value);
    void rangeChanged(int min, int max);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Handle { NoHandle = 0, LeftHandle = 1, RightHandle = 2 };

    void recomputeGeometry();
    void drawHandle(QPainter& painter, const QRectF& handle, bool hovered) const;
    void drawBubble(QPainter& painter, const QRectF& handle, int value) const;

    int minimum = -100;
    int maximum = 100;
    int leftVal = 0;
    int rightVal = 100;
    bool leftHovered = false;
    bool rightHovered = false;
    int grooveHeight = 6;
    bool allowEqual = false;
    QRectF groove;
    QRectF leftHandle;
    QRectF rightHandle;
    QFont font;
    QColor grooveColor{220, 220, 220};
    QColor rangeColor{75, 210, 149};
    QColor handleColor{220, 220, 220};
    QColor arrowColor{180, 180, 180};
    QColor arrowHoverColor{75, 210, 149};
    QColor bubbleColor{180, 180, 180};
    QColor bubbleTextColor{Qt::white};
    QColor labelColor{Qt::black};
    int draggedHandle = NoHandle;
};

} // namespace LxViewer
