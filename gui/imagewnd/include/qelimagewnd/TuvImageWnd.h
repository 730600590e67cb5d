#pragma once

#include <qel/Export.h>

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector>

#include <memory>

class CMainWindow;
class QelFont;
class QelImage;
class QelOverlay;
class QelOverlayPath;
class QelROI;
class TuvImageWndRunLink;

// The image window: one image at a time in a zoomable, pannable view with fixed drawings (layers 0 and 2) and
// interactive shapes (layer 1) over it. A host creates the facade as a plain QObject, then builds the window into
// one of its widgets with `create`; every operation forwards to the window and every mouse, button and shape
// event comes back as a signal. Results: 0 done, -1 refused (no window, an empty image, a layer value outside
// 0 to 2, an id no layer holds), or a new item's id. Nothing throws.
//
// Threads: the window lives on the thread that called `create` (the GUI thread). The run display
// (`setRunBackground`, `displayRunShapes`) and `repaint` may be called from any thread; `repaint` then waits until
// the GUI thread has shown the result.
class QEL_EXPORT TuvImageWnd : public QObject {
    Q_OBJECT
public:
    enum Layer { LayerDrawItems = 0, LayerShapes = 1, LayerForeground = 2 };
    Q_ENUM(Layer)
    // The value is the index of the mouse tool in the tool table.
    enum DrawMode {
        DrawNone = 0,
        DrawPoint = 1,
        DrawLine = 2,
        DrawRect = 3,
        DrawRotateRect = 4,
        DrawEllipse = 5,
        DrawCircle = 6,
        DrawPolygon = 7,
        DrawIrregular = 8,
        DrawTorus = 9,
        DrawArc = 10,
        DrawArrowLine = 11,
        DrawClosedAnyLine = 12,
    };
    Q_ENUM(DrawMode)

    explicit TuvImageWnd(QObject* parent = nullptr);
    ~TuvImageWnd() override;

    // Drawing style of new items and shapes (plain methods).
    long setPen(uchar r, uchar g, uchar b, ulong width);
    long getPen(uchar* r, uchar* g, uchar* b, ulong* width);
    long setBrush(uchar r, uchar g, uchar b, uchar a);
    long getBrush(uchar* r, uchar* g, uchar* b, uchar* a);
    long setPointSize(int size);
    long getPointSize(int* size);
    long setFont(QelFont font);
    long getFont(QelFont* font);
    long getZoomRatio(double* scale);
    long enableMoveROI(bool enable);
    void setActiveLayerMovable(bool movable);
    bool activeLayerMovable();
    void setActiveLayerSelectable(bool selectable);
    bool activeLayerSelectable();

public slots:
    // Life cycle.
    long create(qint64 parentWndHandle, int left, int top, int right, int bottom);
    long create(qint64 parentWndHandle);
    long setParentWnd(qint64 parentWndHandle);
    long destory();
    long move(int left, int top, int right, int bottom);

    // Bars and buttons.
    long showToolbutton(long index, bool visable);
    long showToolbar(bool bVisible);
    bool showStatusbar(bool visible);
    bool showScrollbar(bool visible);

    // Zoom, view and capture.
    long zoom(double scaleValue);
    long zoomIn();
    long zoomOut();
    long zoomFitWnd();
    long zoomReset();
    void setViewRect(int x, int y, int w, int h);
    long repaint();
    long screenshot(const char* filePath);
    long screenshot(QelImage* image);

    // Background.
    long setBackground(QelImage& image);
    long getBackground(QelImage* image);
    long clearBackground();
    void setRunBackground(QelImage& image);

    // Items.
    long displayROI(QelROI& roi, TuvImageWnd::Layer layer = LayerShapes);
    long displayOverlay(QelOverlay& overlay, TuvImageWnd::Layer layer = LayerShapes);
    long displayOverlayPath(QelOverlayPath& path, TuvImageWnd::Layer layer = LayerShapes);
    void displayRunShapes(QelOverlayPath& path);
    long getROIShape(long id, QelROI* roi);
    long getOverlayShape(long id, QelOverlay* overlay);
    QList<long> getShapeIDS(TuvImageWnd::Layer layerIndex = LayerShapes);
    long removeShape(qint64 id);
    void removeShapeList(QList<long> idList);
    long visibleShape(qint64 id, bool visible = true);
    long clear();
    long clearLayer(TuvImageWnd::Layer layerIndex);

    // Region gridding (interactive axis-aligned rectangles).
    long setRectGriddingAble(long id, bool able);
    long setRectGridding(long id, int row, int col);
    long showRectFloatIcon(long id, bool visible);
    long getRectGriddingPoints(long id, QVector<QPointF>* points, QVector<QPointF>* points2);

    // Drawing modes.
    long resetDraw();
    long drawPoint();
    long drawLine();
    long drawRect();
    long drawRotateRect();
    long drawEllipse();
    long drawCircle();
    long drawPolygon();
    long drawIrregular();
    long drawTorus();
    long drawArrowLine();
    long drawClosedAnyLine();
    long drawText();
    long drawText(QString& text);

    // Shape flags.
    long setShapeMovable(qint64 id, bool movable);
    long setShapeSelectable(qint64 id, bool Selectable);
    bool isShapeMovable(qint64 id);
    bool isShapeSelectable(qint64 id);

    // Float strip and number badge.
    void SetFloatFlag(bool isFloat);
    bool isFloat();
    void SetFloatAreaVisible(bool visible = false);
    void SetIntoBtnVisible(bool visible = false);
    void SetFloatTipText(QString text);
    void setNum(QString numStr);
    void setNumVisible(bool visible = false);

signals:
    void mouseMove(double pointX, double pointY);
    void mouseButtonDown(long indexButton);
    void mouseButtonUp(long indexButton);
    void buttonClicked(long indexButton);
    void mouseClicked(double pointX, double pointY);
    void sigMousePress(double pointX, double pointY);
    void sigMouseRelease(double pointX, double pointY);
    void sigMouseRightPress(double pointX, double pointY);
    void sigMouseRightRelease(double pointX, double pointY);
    void sigMouseRightMoveRelease(double pointX, double pointY);
    void floatBtnClicked(bool checked);
    void intoBtnClicked(bool checked);
    void shapeMoved(long id);
    void shapeResized(long id);
    void shapeClicked(long id);
    void SelectShapeIcon(long id, int icon);
    void mouseDoubleClick();
    // Emitted by a host: selects the shape with that id when the shape layer is selectable.
    void selectShape(qint64 id);

private slots:
    // Runs the repaints that other threads asked for (queued to the facade's thread).
    void serveRepaints();

private:
    void forgetWindow();
    long chooseDrawMode(DrawMode mode);

    CMainWindow* m_window = nullptr;
    // What the run display and repaint reach from other threads (shared with calls under way).
    std::shared_ptr<TuvImageWndRunLink> m_runLink;
};
