#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>

class FloatAreaWidget;
class ImageCtrlScene;
class QelImage;
class QLabel;

// The graphics view of one image window: shows the scene zoomed (always a pure scale) and scrolled, reports mouse
// input in image coordinates, zooms with the wheel and a two-finger pinch, pans with the right button, keeps the
// image fitted when resized, hosts the float strip and the number badge, and paints layer 2 over everything.
class ImageCtrlView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ImageCtrlView(QWidget* parent = nullptr);
    ~ImageCtrlView() override;

    // Makes the scene with its layers; the frame calls it once, right after construction.
    void createScene();
    ImageCtrlScene* imageScene() const { return m_scene; }

    // The background layer's hand-over, then shown at once: 0, or -1 when the layer refuses the image.
    long setBackground(const QelImage& image);
    // Hand-over for the next repaint: 0, or -1 when refused. Shows nothing yet.
    long setRunBackground(const QelImage& image);
    // Shows the waiting background and paints the viewport now. Processes no other event, so nothing queued
    // (a teardown, a second repaint) can run inside it.
    long repaintImage();
    // Scales below 0.03, and scales that are not finite, are ignored. Always 0.
    long zoom(double scale);

    void setScrollBarsShown(bool shown) { m_scrollBarsShown = shown; }
    void setFloatFlag(bool isFloat) { m_floatFlag = isFloat; }
    bool isFloat() const { return m_floatFlag; }
    void setFloatAreaVisible(bool visible);
    void setIntoBtnVisible(bool visible);
    void setFloatTipText(const QString& text);
    void setNum(const QString& text);
    void setNumVisible(bool visible);

    FloatAreaWidget* floatArea() const { return m_floatArea; }
    QLabel* numberBadge() const { return m_numberBadge; }

public slots:
    void updateScene();

signals:
    void updateMousePosition(QPointF pos);
    void mouseClicked(QPointF pos);
    void sigMousePress(double pointX, double pointY);
    void sigMouseRelease(double pointX, double pointY);
    void sigMouseRightPress(double pointX, double pointY);
    void sigMouseRightRelease(double pointX, double pointY);
    void sigMouseRightMoveRelease(double pointX, double pointY);
    void ZoomInPushButtonClicked(bool checked);
    void ZoomOutPushButtonClicked(bool checked);
    void ZoomFitPushButtonClicked(bool checked);
    void ZoomOrgPushButtonClicked(bool checked);
    void floatBtnClicked(bool checked);
    void intoBtnClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void applyScale(double scale);

    ImageCtrlScene* m_scene = nullptr;
    bool m_scrollBarsShown = true;
    bool m_floatFlag = false;
    FloatAreaWidget* m_floatArea = nullptr;
    QLabel* m_numberBadge = nullptr;
    bool m_rightDragActive = false;
    bool m_rightDragMoved = false;
    QPoint m_lastDragPos;
};
