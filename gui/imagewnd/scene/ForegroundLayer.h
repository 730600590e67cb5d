#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>

#include <map>
#include <memory>

class ImageCtrlScene;
class QelOverlay;
class QelOverlayPath;
class QelROI;
class QPainter;

// A drawing of layer 2: an outline in viewport pixels (it follows neither zoom nor scrolling), painted last with
// a one-pixel cosmetic pen and no brush. Texts exist only as glyph outlines; points use a half arm of 5.
class ForegroundItem {
public:
    explicit ForegroundItem(const QelROI& roi);
    // The pen colour is the overlay's only when its pen was set explicitly; otherwise it stays invalid, which
    // paints as opaque black.
    explicit ForegroundItem(const QelOverlay& overlay);

    void setPenColor(const QColor& color) { m_penColor = color; }
    void setVisible(bool visible) { m_visible = visible; }

    bool isValid() const { return m_valid; }
    const QPainterPath& path() const { return m_path; }
    QColor penColor() const { return m_penColor; }
    int kind() const { return m_kind; }
    double angle() const { return m_angle; }
    bool isVisible() const { return m_visible; }

private:
    bool m_valid = false;
    QPainterPath m_path;
    QColor m_penColor;
    int m_kind = -1;
    double m_angle = 0;
    bool m_visible = true;
};

// Layer 2 of a scene: owned foreground items by id, painted by the view's foreground pass. GUI thread only.
class ForegroundLayer {
public:
    explicit ForegroundLayer(ImageCtrlScene* scene);
    ~ForegroundLayer();

    // A new item with the next id, or -1 (nothing stored) when the record cannot be drawn. A region takes the
    // scene's pen colour.
    qint64 addROI(const QelROI& roi);
    qint64 addOverlay(const QelOverlay& overlay);
    // Every drawable overlay of the path; the id of the last one stored, or -1.
    qint64 addOverlayPath(const QelOverlayPath& path);
    // The id, or -1 when the layer holds no such item.
    qint64 setItemVisible(qint64 id, bool visible);
    void removeItem(qint64 id);
    void removeItems(const QList<long>& ids);
    void clear();
    QList<long> ids() const;
    // Invalidates every layer of the whole scene, so each view paints again.
    void refresh();

    // Paints the visible items in id order with the painter as it stands (viewport pixels).
    void paint(QPainter* painter) const;

private:
    qint64 store(std::unique_ptr<ForegroundItem> item);

    ImageCtrlScene* m_scene;
    std::map<qint64, std::unique_ptr<ForegroundItem>> m_items;
};
