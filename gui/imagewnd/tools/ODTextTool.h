#pragma once

#include <QString>

class ImageCtrlScene;
class QGraphicsSceneMouseEvent;

enum TextToolMode { TextMove = 0, TextAdd = 1 };

// The process-wide text tool, outside the tool table: the scene hands it every press, move and release after the
// table's tool, whatever the draw mode. In add mode the next press places a text; in move mode a press on a text
// picks it. Texts join the shape layer with the text annotations.
class ODTextTool {
public:
    static ODTextTool& instance();

    void setMode(TextToolMode mode) { m_mode = mode; }
    TextToolMode mode() const { return m_mode; }
    // The text of the next placed annotation.
    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }

    void mousePress(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseMove(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseRelease(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);

private:
    ODTextTool() = default;

    TextToolMode m_mode = TextMove;
    QString m_text = QStringLiteral("text");
};
