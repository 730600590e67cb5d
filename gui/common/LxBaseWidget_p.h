#pragma once

#include "LxCommonGUI/LxBaseWidget.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace LxViewer {

class LxBaseWidgetPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxBaseWidget)

public:
    LxBaseWidgetPrivate() = default;

    void build();
    void applyMaxButtonStyle(bool maximised);
    void retranslate();
    // Title-bar drag and edge resize; the window system does them where it can, the widget itself elsewhere.
    void beginResize(Qt::Edges edges, const QPoint& globalPos);
    void dragTo(const QPoint& globalPos);
    void endDrag();
    void updateHoverCursor(const QPoint& pos);

    LxBaseWidget* q_ptr = nullptr;
    QHBoxLayout* titleLayout = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QPushButton* minButton = nullptr;
    QPushButton* maxButton = nullptr;
    QPushButton* closeButton = nullptr;
    QWidget* backgroundWidget = nullptr;
    QWidget* contentWidget = nullptr;
    bool resizeEnabled = true;
    bool autoClose = true;
    bool captionDragging = false; // the widget moves itself by the title bar
    bool titlePressed = false;    // a mouse button went down on the title bar
    Qt::Edges resizeEdges;        // the widget resizes itself at these edges
    QPoint pressGlobalPos;
    QRect pressGeometry;
    Qt::CursorShape hoverCursor = Qt::ArrowCursor;

public slots:
    void onMinButtonClicked();
    void onMaxButtonClicked();
    void onCloseButtonClicked();
};

} // namespace LxViewer
