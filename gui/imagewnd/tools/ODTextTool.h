#pragma once

#include <QPointF>
#include <QString>

class ImageCtrlScene;
class ODText;
class QGraphicsSceneMouseEvent;

enum TextToolMode { TextMove = 0, TextAdd = 1 };
enum TextToolState { TextIdle = -1, TextClicked = 1, TextMoved = 2 };

// The process-wide text tool, outside the tool table: the scene hands it every press, move and release after the
// table's tool, whatever the draw mode. In add mode the next press places a text (which follows the mouse while
// the button is held); in move mode a press on a movable text picks it and the drag moves it. The release reports
// shapeClicked or shapeMoved and puts the tool back into move mode.
class ODTextTool {
public:
    static ODTextTool& instance();
    // A text is being deleted: the tool forgets it if it holds it (safe at any time, also at exit).
    static void textGone(ODText* text);

    void setMode(TextToolMode mode) { m_mode = mode; }
    TextToolMode mode() const { return m_mode; }
    // The text of the next placed annotation.
    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }
    ODText* currentText() const { return m_currentText; }
    TextToolState state() const { return m_state; }

    void mousePress(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseMove(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseRelease(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);

private:
    ODTextTool();
    ~ODTextTool();

    ODText* m_currentText = nullptr;
    TextToolMode m_mode = TextMove;
    QPointF m_lastPoint;
    QString m_text = QStringLiteral("text");
    TextToolState m_state = TextIdle;
};
