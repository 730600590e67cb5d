#pragma once

#include "scene/DrawItem.h"

#include <qeldata/QelImage.h>

#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>

#include <mutex>

class ImageCtrlScene;
class QelOverlay;
class QelOverlayPath;
class QelROI;
class QPainter;

// What a new background does to the zoom: only FitWindow changes behaviour (every new image is fitted).
enum ZoomMode { ZoomedIn = 0, ZoomedOut = 1, FitWindow = 2, OneToOne = 3 };

// The run mask: a region shown as opaque green over the background, everything else transparent, painted at the
// scene origin at its own size. Its id only marks that each window consumes one id of the counter.
struct RunImage {
    RunImage();
    QImage image;    // null until a region is shown
    QelImage source; // the one-channel region image the mask was made from
    qint64 id;
};

// Layer 0 of a scene: the background image with its hand-over from the caller, the fixed draw items and the run
// mask, all painted in the scene's background pass.
//
// Threads: the run display (setRunBackground, displayRunShapes) may be fed from any thread, so every access to
// the images, the items and the run mask takes the layer's one mutex, on every thread. Conversions run before the
// lock is taken; the lock itself only swaps. The operations that touch the scene or the view (setBackground,
// showBackground, update, the item operations' repaint requests) run on the GUI thread.
class BackgroundLayer {
public:
    explicit BackgroundLayer(ImageCtrlScene* scene);
    ~BackgroundLayer();
    BackgroundLayer(const BackgroundLayer&) = delete;
    BackgroundLayer& operator=(const BackgroundLayer&) = delete;

    // Hand-over of a background to be shown now: the image becomes the source (pixels shared) and its display
    // picture waits for showBackground, replacing one not yet shown; in FitWindow mode the zoom ratio becomes
    // the fit. False, changing nothing, for an image the display conversion cannot show (an empty one included).
    // Nothing changes so that the picture on screen, the source the read-out and drawing use and the image a save
    // reads (getBackground) stay one and the same: emptying the source would leave a picture on screen that can
    // neither be read out, drawn on nor saved. The facade refuses empty images itself; one reaches the layer only
    // from the frame (an unreadable file opened from its tool bar, an image handed over by address), and the
    // picture shown before then stays fully usable.
    bool setBackground(const QelImage& image);
    // The same for the run display: no fit, and no scene or view touched (any thread).
    bool setRunBackground(const QelImage& image);
    // Makes the waiting picture the displayed one (when asked and one waits), then fits scene rectangle, view and
    // zoom to the displayed picture. A fit that is not finite or not above 0 keeps the old ratio.
    void showBackground(bool takePending);

    // The source (a copy sharing its pixels); an empty image before the first hand-over and after clearing.
    QelImage sourceImage() const;
    // A source with columns and rows is present.
    bool hasImage() const;
    QSize sourceSize() const;
    // The scale at which the source fits the usable viewport (1.0 without a source).
    float fitScale() const;
    void setZoomMode(ZoomMode mode) { m_zoomMode = mode; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    // Colour of the displayed pixel nearest to a scene position; 153 each outside the picture.
    void pixelColor(const QPointF& scenePos, double* r, double* g, double* b) const;
    // Drops the source and shows a 1 x 1 picture; items and run mask stay.
    void clearBackground();

    // New layer-0 items: the id, or -1 (no id taken) when the record cannot be drawn.
    qint64 addROI(const QelROI& roi);
    qint64 addOverlay(const QelOverlay& overlay);
    qint64 addOverlayPath(const QelOverlayPath& path);
    // The id, or -1 when not stored; the item keeps its id and place in the painting order.
    qint64 setItemVisible(qint64 id, bool visible);
    bool removeItem(qint64 id);
    void removeItems(const QList<long>& ids);
    // Items and run mask go; the background stays.
    void clear();
    QList<long> ids() const;

    // Region overlays become the run mask (a later one replaces an earlier one), the others draw items without
    // the scene's settings; returns the new ids. Requests no repaint (any thread).
    QList<long> displayRunShapes(const QelOverlayPath& path);

    // The background pass: the exposed part of the displayed picture 1:1 in scene coordinates, the run mask, then
    // the visible items in id order.
    void paint(QPainter* painter, const QRectF& exposed) const;
    // Updates the whole scene.
    void update();

    // The stored item; an empty, invalid record for an id the layer does not hold.
    DrawItem item(qint64 id) const;
    // For tests and the benchmark: what the pass would paint.
    QImage displayedImage() const;
    bool hasPending() const;
    QImage runMask() const;

private:
    float fitScaleLocked() const;
    qint64 store(DrawItem item);
    void applySceneStyle(DrawItem& item) const;

    ImageCtrlScene* m_scene;
    ZoomMode m_zoomMode = FitWindow;
    QImage m_displayed;
    QelImage m_source;
    QMap<qint64, DrawItem> m_items;
    RunImage m_runImage;
    // A standard mutex rather than QMutex: its hand-overs are visible to the thread sanitizer.
    mutable std::mutex m_mutex;
    QImage m_pending; // at most one converted picture waits; never a null one
};
