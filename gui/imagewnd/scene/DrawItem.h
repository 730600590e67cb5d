#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRect>
#include <QString>

class ImageCtrlScene;
class QelOverlay;
class QelROI;
class QPainter;
class QPen;

// The fixed drawing of one region or overlay on layer 0: an outline in image coordinates with what a painter
// needs (colours, kind, rotation, and for texts the text, its font and its box). A plain value; copies are
// independent.
class DrawItem {
public:
    DrawItem();
    // From a region: no colours of its own. With a scene, the point size is the scene's.
    DrawItem(const QelROI& roi, ImageCtrlScene* scene);
    // From an overlay: its own pen, width and brush; `penIsDefault` / `brushIsDefault` stay true unless the
    // overlay's pen / brush was set explicitly. The scene may be null.
    DrawItem(const QelOverlay& overlay, ImageCtrlScene* scene);

    // Take effect only while the colour is still the default one, so an explicitly set colour stays.
    void setPenColor(const QColor& color);
    void setBrushColor(const QColor& color);
    void setPointSize(int size);
    void setFont(const QFont& font);
    void setPenWidth(float width);
    void setVisible(bool visible);

    bool isValid() const { return m_valid; }
    // The outline; for a text, the glyph outlines of its text with the baseline starting at the record's position.
    QPainterPath path() const;
    QColor penColor() const { return m_penColor; }
    QColor brushColor() const { return m_brushColor; }
    int kind() const { return m_kind; }
    double angle() const { return m_angle; }
    bool isVisible() const { return m_visible; }
    int pointSize() const { return m_pointSize; }
    QFont font() const { return m_font; }
    QString text() const { return m_text; }
    QRect textRect() const { return m_textRect; }
    float penWidth() const { return m_penWidth; }

    // The area the item paints in, in image coordinates (pen and antialiasing included): the paint pass leaves out
    // items outside what it must draw.
    QRectF paintBounds() const;

    // Paints the item with a copy of `basePen` (the painter's pen before the items) in the item's colour and
    // truncated width: rotated rectangles and ellipses about their truncated centre, texts in their box, everything
    // else as its path filled with the brush colour. Leaves pen, brush and font changed (the caller restores them
    // once for all items); the transform is restored.
    void paint(QPainter* painter, const QPen& basePen) const;

private:
    void readOverlayColours(const QelOverlay& overlay);
    void buildText(const QString& text, const QPointF& position);
    void computeBounds();

    bool m_valid = false;
    QPainterPath m_path;
    QColor m_penColor;
    QColor m_brushColor;
    int m_kind = -1;
    double m_angle = 0;
    bool m_visible = true;
    int m_pointSize = 5;
    QFont m_font{QStringLiteral("Times"), 18};
    QString m_text;
    QRect m_textRect;
    QPointF m_textPosition;
    bool m_penIsDefault = true;
    bool m_brushIsDefault = true;
    float m_penWidth = 0.0f;
    QRectF m_bounds; // of what the item draws, without the pen
};

// Paints an item rotated about the truncated centre of its outline's bounds: the shared rule of the background
// and foreground passes for rotated rectangles (and, in the background pass, ellipses).
void paintRotatedBox(QPainter* painter, const QPainterPath& path, double angle, bool ellipse);

// Upper bound of a painted pen width in pixels: records and callers may hold any number.
constexpr int kMaxPenWidth = 1000;
