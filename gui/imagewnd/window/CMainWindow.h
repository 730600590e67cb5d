#pragma once

#include "qelimagewnd/TuvImageWnd.h"

#include <QLabel>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

class ButtonToolbar;
class ImageCtrlScene;
class ImageCtrlView;
class QelImage;
class Statusbar;

// The widget the facade puts into the host widget: tool bar along the top, image view in the middle, status bar
// along the bottom. Turns tool-bar clicks into zoom steps, image loading and draw modes, turns the view's mouse
// reports into the pixel read-out and into signals, and carries the frame-level operations of the facade.
class CMainWindow : public QLabel {
    Q_OBJECT
public:
    // Bits of the widget flags: a set bit means shown.
    enum WidgetFlag { ToolbarFlag = 1, ScrollbarFlag = 2, StatusbarFlag = 4 };
    // Tool-button flag words are 32-bit; a long handed in is read by its low 32 bits.
    static constexpr quint32 AllToolButtons = 0xFFFE0000u;
    static constexpr int kToolbarHeight = 40;
    static constexpr int kStatusbarHeight = 30;

    explicit CMainWindow(QWidget* parent = nullptr);
    ~CMainWindow() override;

    // Builds and connects tool bar, view (with scene) and status bar; the facade calls it right after construction.
    void create();

    ButtonToolbar* toolbar() const { return m_toolbar; }
    Statusbar* statusbar() const { return m_statusbar; }
    ImageCtrlView* view() const { return m_view; }
    ImageCtrlScene* scene() const;
    int widgetFlags() const { return m_widgetFlags; }
    quint32 toolButtonFlags() const { return m_toolButtonFlags; }
    QString lastImageFolder() const { return m_lastImageFolder; }
    bool scrollBarsShown() const { return m_scrollBarsShown; }
    // A background image with columns and rows is shown.
    bool hasImage() const;

    // Called first thing when the frame is destroyed, however that happens (the facade forgets it there).
    void setTeardownHook(std::function<void()> hook) { m_teardownHook = std::move(hook); }

    // The open dialog of the load button; tests put a chooser of their own in its place (null: the dialog again).
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter)>;
    static void setFileChooserForTesting(FileChooser chooser);

    using QLabel::setVisible;

public slots:
    void showToolbar(bool bVisible);
    void showStatusbar(bool bVisible);
    void showScrollbar(bool bVisible);
    void Zoom(float scale);
    void repaintWnd();
    void removeShape(qlonglong id);
    void removeShapeList(QList<long> idList);
    void visibleShape(qlonglong id, bool visible);
    void clear();
    void clearBackground();
    void clearLayer(TuvImageWnd::Layer layerIndex);
    // The QelImage whose address the integer holds.
    void setBackground(qlonglong image);
    void setVisible(int widgetFlag, bool isVisible);
    void setToolbarVisible(long pushButtonFlag, bool isVisible);
    // Captures the part of the view that shows the image: 0, or -1 when no image is shown or nothing was written.
    long GrabWindow(const char* fileName);
    long GrabWindow(QelImage* image);
    void SelectDrawOverlayMode(TuvImageWnd::DrawMode mode);
    void SetFloatFlag(bool isFloat);
    bool isFloat() const;
    void SetFloatAreaVisible(bool visible = false);
    void SetIntoBtnVisible(bool visible = false);
    void SetFloatTipText(QString text);
    void selectShape(qlonglong id);

    void OnZoomInPushButtonClicked(bool checked = false);
    void OnZoomOutPushButtonClicked(bool checked = false);
    void OnZoomFitPushButtonClicked(bool checked = false);
    void OnZoomOrgPushButtonClicked(bool checked = false);
    void OnZoomInPushButtonPressed();
    void OnZoomOutPushButtonPressed();
    void OnZoomFitPushButtonPressed();
    void OnZoomOrgPushButtonPressed();
    void OnZoomInPushButtonReleased();
    void OnZoomOutPushButtonReleased();
    void OnZoomFitPushButtonReleased();
    void OnZoomOrgPushButtonReleased();

signals:
    void sendRepaint();
    void sendRemoveShapeList(QList<long> idList);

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnLoadImagePushButtonClicked(bool checked = false);
    void OnDrawLinePushButtonClicked(bool checked = false);
    void OnDrawRectPushButtonClicked(bool checked = false);
    void OnDrawRect2PushButtonClicked(bool checked = false);
    void OnDrawEllipsePushButtonClicked(bool checked = false);
    void OnDrawCirclePushButtonClicked(bool checked = false);
    void OnDrawAnnularPushButtonClicked(bool checked = false);
    void OnDrawPolygonPushButtonClicked(bool checked = false);
    void OnDrawPointPushButtonClicked(bool checked = false);
    void OnLoadImagePushButtonPressed();
    void OnLoadImagePushButtonReleased();
    void OnZoom(int model);
    void OnUpdateMousePosition(QPointF pos);
    void onMouseClicked(QPointF pos);

private:
    void connectChildren();
    // Places bars and view by the widget flags; the scroll bars only when asked.
    void layOut(bool withScrollBars);
    void placeBars();
    void chooseDrawModeFromToolbar(TuvImageWnd::DrawMode mode, long buttonIndex);
    // The capture rectangle in view coordinates, or an empty one without an image.
    QRect captureRect() const;
    void clearShapeLayer();

    ButtonToolbar* m_toolbar = nullptr;
    Statusbar* m_statusbar = nullptr;
    ImageCtrlView* m_view = nullptr;
    int m_widgetFlags = ToolbarFlag | ScrollbarFlag | StatusbarFlag;
    quint32 m_toolButtonFlags = AllToolButtons;
    QString m_lastImageFolder;
    bool m_scrollBarsShown = true;
    std::function<void()> m_teardownHook;
};
