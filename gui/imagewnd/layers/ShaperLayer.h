#pragma once

#include "layers/ODShapeLayer.h"

#include <qeldata/QelROI.h>

#include <QList>
#include <QMap>
#include <QPointF>
#include <QVector>

class ImageCtrlScene;
class QGraphicsScene;
class MaskImage;
class ODText;
class QelOverlay;
class QelOverlayPath;

// Layer 1 of a scene: the interactive shapes (of the base layer), the text annotations and the one mask, and
// their conversion from and to the data model's regions and overlays. Ids are 64-bit, as the window hands them
// out. By-id operations look at the shapes in list order first, then the texts, then the mask.
class ShaperLayer : public ODShapeLayer {
public:
    // Stored mask regions kept at most (the newest), so that a host showing masks over and over stays bounded.
    static constexpr int kMaxMaskRegions = 16;

    ShaperLayer(ImageCtrlScene* scene, int index);
    ~ShaperLayer() override;

    // The active shape layer of an image scene; null for any other scene.
    static ShaperLayer* of(QGraphicsScene* scene);

    // New shapes from records: the id, or -1 when nothing was made (no background image, a kind without a shape,
    // numbers that are not finite or beyond the record limit, a mask that cannot be converted).
    qint64 displayROI(QelROI& roi);
    qint64 displayOverlay(QelOverlay& overlay);
    qint64 displayOverlayPath(QelOverlayPath& path);
    // A shape read back: 0, or -1 when no shape, text or mask region has the id, or the shape has no form of that
    // record kind (arrow lines, closed free-hand lines and rake rectangles have no region form) or could not be
    // read (nothing is written then).
    int getROIShape(qint64 id, QelROI* out);
    int getOverlayShape(qint64 id, QelOverlay* out);

    // Whether a shape, a text annotation or the mask bears the id.
    bool holdsItem(qint64 id) const;
    QList<long> shapeIds() const;

    int setShapeVisible(qint64 id, bool visible);
    int setShapeMovable(qint64 id, bool movable);
    bool isShapeMovable(qint64 id) const;
    int setShapeSelectable(qint64 id, bool selectable);
    bool isShapeSelectable(qint64 id) const;

    int setRectGriddingAble(qint64 id, bool able);
    int setRectGridding(qint64 id, int rows, int cols);
    int showRectFloatIcon(qint64 id, bool visible);
    int getRectGriddingPoints(qint64 id, QVector<QPointF>* topLefts, QVector<QPointF>* bottomRights);

    void selectShapeById(qint64 id);

    void addText(ODText* text);
    void addTextSelection(ODText* text);
    void clearTextSelection();
    void removeText(qint64 id);
    void clearTexts();
    ODText* textAt(QPointF pos) const;
    const QVector<ODText*>& texts() const { return m_texts; }
    const QVector<ODText*>& selectedTexts() const { return m_selectedTexts; }

    void setMaskItem(MaskImage* mask);
    void clearMask();
    void removeMaskIfId(qint64 id);
    MaskImage* mask() const { return m_mask; }

    // The stacking counters: new shapes go below the bottom, raised shapes above the top. They only move.
    int bottomZ() const { return m_bottomZ; }
    void setBottomZ(int z) { m_bottomZ = z; }
    int topZ() const { return m_topZ; }
    void setTopZ(int z) { m_topZ = z; }
    // One step down (up) and the counter's new value: a shape sent to the back (raised to the front).
    int lowerBottomZ();
    int raiseTopZ();

    ImageCtrlScene* imageScene() const { return m_imageScene; }

private:
    ODText* textById(qint64 id) const;
    void keepMaskRegion(qint64 id, const QelROI& roi);

    ImageCtrlScene* m_imageScene;
    QelROI* m_currentROI = nullptr;
    QVector<ODText*> m_texts;
    QVector<ODText*> m_selectedTexts;
    MaskImage* m_mask = nullptr;
    int m_index;
    int m_bottomZ;
    int m_topZ;
    QMap<qint64, QelROI> m_maskROIs;
};
