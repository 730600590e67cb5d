#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QList>

#include <memory>

class BackgroundLayer;
class EventThread;
class ForegroundLayer;
class ImageCtrlView;
class ShaperLayer;

// The graphics scene of one image window. Scene coordinates are image pixel coordinates: pixel (x, y) covers
// the square from (x, y) to (x + 1, y + 1). The scene keeps the settings with which new drawings and shapes are
// made, owns the three item layers and the event relay, and routes mouse and touch input to the tools.
// (QGraphicsScene names two of its scene layers BackgroundLayer and ForegroundLayer: the window's layer classes are
// spelled with their global scope here.)
class ImageCtrlScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit ImageCtrlScene(QObject* parent = nullptr);
    ~ImageCtrlScene() override;

    void setView(ImageCtrlView* view) { m_view = view; }
    ImageCtrlView* view() const { return m_view; }
    // Creates the background layer, the active shape layer (index 0) and the foreground layer; the view calls it
    // once, right after setting the scene on itself.
    void createLayers();

    ::BackgroundLayer* backgroundLayer() const { return m_backgroundLayer.get(); }
    // The background layer co-owned, for callers on other threads that must keep it while a window goes.
    std::shared_ptr<::BackgroundLayer> sharedBackgroundLayer() const { return m_backgroundLayer; }
    ShaperLayer* shapeLayer() const { return m_shapeLayer; }
    ::ForegroundLayer* foregroundLayer() const { return m_foregroundLayer.get(); }
    EventThread* eventThread() const { return m_eventThread.get(); }
    QList<ShaperLayer*> shapeLayers() const { return m_shapeLayers; }

    // A ratio that is not above 0 (or not a number) is stored as 1.0.
    void setZoomRatio(double ratio);
    double zoomRatio() const { return m_zoomRatio; }
    void setViewSize(float w, float h);
    void viewSize(double* w, double* h) const;

    void setPenColor(const QColor& color) { m_penColor = color; }
    QColor penColor() const { return m_penColor; }
    void setBrushColor(const QColor& color) { m_brushColor = color; }
    QColor brushColor() const { return m_brushColor; }
    void setPenWidth(float width) { m_penWidth = width; }
    float penWidth() const { return m_penWidth; }
    void setPointSize(int size) { m_pointSize = size; }
    int pointSize() const { return m_pointSize; }
    void setFont(const QFont& font) { m_font = font; }
    QFont font() const { return m_font; }
    void setMoveEnabled(bool enabled) { m_moveEnabled = enabled; }
    bool isMoveEnabled() const { return m_moveEnabled; }

    // Stores the mode (a DrawMode value, the index of the current tool), then updates the whole scene.
    void setDrawMode(int mode);
    int drawMode() const { return m_drawMode; }

    virtual void setShapesMode(int mode);

signals:
    void mouseDoubleClick();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    ImageCtrlView* m_view = nullptr;
    std::shared_ptr<::BackgroundLayer> m_backgroundLayer;
    std::unique_ptr<::ForegroundLayer> m_foregroundLayer;
    ShaperLayer* m_shapeLayer = nullptr; // owned through m_shapeLayers
    double m_zoomRatio = 1.0;
    float m_viewWidth = 0;
    float m_viewHeight = 0;
    QColor m_penColor{0, 0, 255, 255};
    QColor m_brushColor{0, 255, 0, 0};
    float m_penWidth = 1.0f;
    bool m_moveEnabled = true;
    int m_pointSize = 5;
    QFont m_font{QStringLiteral("Times"), 18};
    std::unique_ptr<EventThread> m_eventThread;
    QList<ShaperLayer*> m_shapeLayers;
    int m_drawMode = 0;
};
