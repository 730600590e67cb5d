#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QGraphicsScene;
class QGraphicsTextItem;

// A text label on the image: a plain text in a font and colour at a scene position (the item's top-left), kept in
// the text list of the scene's shape layer. Setters only store; updateItem shows.
class ODText {
public:
    explicit ODText(QGraphicsScene* scene);
    ODText(QGraphicsScene* scene, const QPointF& position);
    ~ODText();
    ODText(const ODText&) = delete;
    ODText& operator=(const ODText&) = delete;

    qint64 id() const { return m_id; }
    void setPosition(const QPointF& position) { m_position = position; }
    QPointF position() const { return m_position; }
    void moveBy(const QPointF& delta) { m_position += delta; }
    void setColor(const QColor& color) { m_color = color; }
    QColor color() const { return m_color; }
    void setFont(const QFont& font) { m_font = font; }
    QFont font() const { return m_font; }
    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }
    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }

    void updateItem();
    // The item shows an empty text; the stored text stays for the next updateItem.
    void hideText();
    bool contains(const QPointF& scenePos) const;
    void setZ(int z);
    void bringToFront();
    QGraphicsTextItem* item() const { return m_item; }

private:
    QGraphicsScene* m_scene;
    QGraphicsTextItem* m_item;
    qint64 m_id;
    QColor m_color;
    QFont m_font{QStringLiteral("Arial"), 12};
    QPointF m_position;
    QString m_text = QStringLiteral("text");
    bool m_movable = true;
};
