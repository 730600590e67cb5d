/*
 * Keeps and paints everything that lies beneath the interactive shapes: the background picture, a
 * green run mask and the fixed draw items. A background arrives in two steps: the setters convert
 * it and park it in m_pending, and showBackground later moves it to m_displayed and adjusts scene
 * rectangle, view and zoom. Draw items are built outside the lock, enter m_items under their ids
 * and are painted in that order. One non-recursive mutex guards images, items and mask.
 * Conversions and repaint requests therefore stay outside it, and paint works on shared copies
 * taken under it.
 */
#include "scene/BackgroundLayer.h"

#include "scene/DisplayConversion.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ImageCtrlView.h"
#include "scene/ItemIds.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelRegion.h>
#include <qeldataconvert/QelDataConvert.h>

#include <QPainter>

#include <climits>
#include <cmath>

namespace {

// Used both for read-outs outside the picture and for the blank picture of clearBackground, so a
// cleared layer reads the same grey at every position.
constexpr int kOutsideGrey = 153;

bool usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0;
}

// The mask is a 32-bit picture of the region's canvas; Qt holds at most INT_MAX bytes in one. Larger canvases come
// only from outside numbers and are not converted at all (their 8-bit raster alone could reach gigabytes).
bool maskFits(const QelRegion& region)
{
    // The product is formed in 64 bits, so it cannot wrap before the comparison. The limit is
    // 536,870,911 pixels: a canvas of 20000 x 20000 (400 million) passes, one of 30000 x 30000
    // (900 million) is refused.
    const int64_t w = region.Width();
    const int64_t h = region.Height();
    return w > 0 && h > 0 && w * h <= INT_MAX / 4;
}

// Opaque green where the region image is set, transparent elsewhere.
QImage maskFromRegionImage(const QelImage& regionImage)
{
    const cv::Mat& m = regionImage.Mat();
    if (m.empty() || m.type() != CV_8UC1)
        return QImage();
    // A new QImage has undefined contents, so the loop below writes the clear pixels as well as
    // the green ones.
    QImage mask(m.cols, m.rows, QImage::Format_ARGB32);
    if (mask.isNull())
        return QImage();
    for (int y = 0; y < m.rows; ++y) {
        // Both row pointers are fetched anew for each line, because matrix and picture may pad
        // their rows differently.
        const uint8_t* in = m.ptr<uint8_t>(y);
        QRgb* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < m.cols; ++x)
            out[x] = in[x] != 0 ? 0xFF00FF00u : 0u;
    }
    return mask;
}

} // namespace

RunImage::RunImage() : id(nextItemId()) {}

BackgroundLayer::BackgroundLayer(ImageCtrlScene* scene) : m_scene(scene) {}

BackgroundLayer::~BackgroundLayer() = default;

bool BackgroundLayer::setBackground(const QelImage& image)
{
    const QImage picture = toQImage(image);
    if (picture.isNull())
        return false;
    // Zero stands for "no fit": usableScale rejects it, so one test covers the other zoom modes as
    // well as a viewport that still has no size.
    double fit = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = picture;
        m_source = image;
        if (m_zoomMode == FitWindow)
            fit = fitScaleLocked();
    }
    // The scene is called only after the lock is released, since a call from there back into a
    // locking method of this layer would block for good.
    if (usableScale(fit))
        m_scene->setZoomRatio(fit);
    return true;
}

// Pictures arriving faster than showBackground takes them replace one another, so only the newest
// is shown. Until then sourceImage() already returns the new image while m_displayed still holds
// the old picture.
bool BackgroundLayer::setRunBackground(const QelImage& image)
{
    const QImage picture = toQImage(image);
    if (picture.isNull())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = picture;
    m_source = image;
    return true;
}

// With takePending set and nothing waiting, the method returns before touching rectangle or zoom.
// With it clear, the current picture is fitted again.
void BackgroundLayer::showBackground(bool takePending)
{
    QRect shown;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (takePending) {
            if (m_pending.isNull())
                return;
            m_displayed = m_pending;
            // A null m_pending is the mark for "nothing waits", so the same picture is not taken
            // twice.
            m_pending = QImage();
        }
        // Only the rectangle leaves the locked block: the scene and view calls below run unlocked,
        // as paint() takes the same mutex.
        shown = m_displayed.rect();
    }
    m_scene->setSceneRect(shown);
    ImageCtrlView* view = m_scene->view();
    if (view != nullptr)
        view->setSceneRect(shown);
    double scale = m_scene->zoomRatio();
    // An empty rectangle, as before the first picture, would lead to a division by zero below.
    if (m_zoomMode == FitWindow && !shown.isEmpty()) {
        double w = 0, h = 0;
        m_scene->viewSize(&w, &h);
        const double sx = w / shown.width();
        const double sy = h / shown.height();
        // The smaller ratio wins, so the whole picture fits. A viewport of 800 x 600 and a picture
        // of 1000 x 1000 give 0.8 and 0.6, hence 0.6; ratios within 1e-6 of each other count as
        // equal and the width decides.
        const double fit = sx - sy > 1e-6 ? sy : sx;
        // Before the first resize the viewport size is 0: a zero scale would make the view's transform singular.
        if (usableScale(fit)) {
            scale = fit;
            m_scene->setZoomRatio(fit);
        }
    }
    // setTransform replaces the view's transform rather than adding to it, so repeated calls do
    // not accumulate zoom.
    if (view != nullptr)
        view->setTransform(QTransform::fromScale(scale, scale));
}

QelImage BackgroundLayer::sourceImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source;
}

bool BackgroundLayer::hasImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source.Width() != 0 && m_source.Height() != 0;
}

QSize BackgroundLayer::sourceSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QSize(m_source.Width(), m_source.Height());
}

float BackgroundLayer::fitScale() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return fitScaleLocked();
}

// The caller must hold m_mutex. fitScale() locks it itself, so code already inside the lock has to
// use this form.
float BackgroundLayer::fitScaleLocked() const
{
    if (m_source.Width() == 0 || m_source.Height() == 0)
        return 1.0f;
    double w = 0, h = 0;
    // Runs with the mutex held, so viewSize must not call back into a method that locks this
    // layer.
    m_scene->viewSize(&w, &h);
    const double sx = w / m_source.Width();
    const double sy = h / m_source.Height();
    return static_cast<float>(sx - sy > 1e-6 ? sy : sx);
}

void BackgroundLayer::pixelColor(const QPointF& scenePos, double* r, double* g, double* b) const
{
    *r = *g = *b = kOutsideGrey;
    // Halves round away from zero: in a picture 100 wide, x = 99.4 reads column 99, while 99.5
    // becomes 100 and counts as outside.
    const double x = std::round(scenePos.x());
    const double y = std::round(scenePos.y());
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compared as reals first: a position far outside (or not a number) never reaches an int conversion.
    if (m_displayed.isNull() || !(x >= 0 && y >= 0 && x < m_displayed.width() && y < m_displayed.height()))
        return;
    // Read from the converted picture, so a 16-bit source yields its 8-bit display values here.
    const QRgb pixel = m_displayed.pixel(int(x), int(y));
    *r = qRed(pixel);
    *g = qGreen(pixel);
    *b = qBlue(pixel);
}

void BackgroundLayer::clearBackground()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_source = QelImage();
        // One pixel instead of a null picture, because paint() stops at a null one and would leave
        // out the items and the mask that remain.
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(QColor(kOutsideGrey, kOutsideGrey, kOutsideGrey));
        m_displayed = blank;
    }
    update();
}

// Pen and brush colours take effect only on items whose record did not set its own; point size,
// font and pen width are overwritten regardless.
void BackgroundLayer::applySceneStyle(DrawItem& item) const
{
    item.setPenColor(m_scene->penColor());
    item.setBrushColor(m_scene->brushColor());
    item.setPointSize(m_scene->pointSize());
    item.setFont(m_scene->font());
    item.setPenWidth(m_scene->penWidth());
}

// Validity is tested before an id is drawn, so refused records leave no gap. The repaint is left
// to the callers, which lets addOverlayPath ask for one after its whole loop.
qint64 BackgroundLayer::store(DrawItem item)
{
    if (!item.isValid())
        return -1;
    const qint64 id = nextItemId();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.insert(id, std::move(item));
    return id;
}

qint64 BackgroundLayer::addROI(const QelROI& roi)
{
    DrawItem item(roi, m_scene);
    applySceneStyle(item);
    const qint64 id = store(std::move(item));
    update();
    return id;
}

qint64 BackgroundLayer::addOverlay(const QelOverlay& overlay)
{
    // The scene supplies just the point size here; colours and pen width stay those of the overlay
    // record.
    const qint64 id = store(DrawItem(overlay, m_scene));
    update();
    return id;
}

qint64 BackgroundLayer::addOverlayPath(const QelOverlayPath& path)
{
    QelOverlayPath& overlays = const_cast<QelOverlayPath&>(path); // the reference form spares a copy each
    // Undrawable overlays are skipped, and the id returned is that of the last one stored; it
    // stays -1 when none was, as for an empty path.
    qint64 last = -1;
    for (int i = 0; i < overlays.Length(); ++i) {
        DrawItem item(overlays[i], nullptr);
        applySceneStyle(item);
        const qint64 id = store(std::move(item));
        if (id != -1)
            last = id;
    }
    update();
    return last;
}

qint64 BackgroundLayer::setItemVisible(qint64 id, bool visible)
{
    qint64 result = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_items.find(id);
        if (it != m_items.end()) {
            it->setVisible(visible);
            result = id;
        }
    }
    update();
    return result;
}

bool BackgroundLayer::removeItem(qint64 id)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Removing an unknown id does nothing, and the result is true then too.
        m_items.remove(id);
    }
    update();
    return true;
}

void BackgroundLayer::removeItems(const QList<long>& ids)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (long id : ids)
            m_items.remove(id);
    }
    update();
}

void BackgroundLayer::clear()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
        m_runImage.source = QelImage();
        m_runImage.image = QImage();
    }
    update();
}

QList<long> BackgroundLayer::ids() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<long> out;
    out.reserve(m_items.size());
    for (auto it = m_items.keyBegin(); it != m_items.keyEnd(); ++it)
        out.append(long(*it));
    return out;
}

// Everything is built into locals first and entered under a single lock, so a concurrent paint
// sees all of a result or none of it. Earlier items stay until they are removed.
QList<long> BackgroundLayer::displayRunShapes(const QelOverlayPath& path)
{
    QelOverlayPath& overlays = const_cast<QelOverlayPath&>(path);
    QList<QPair<qint64, DrawItem>> items;
    QList<long> ids;
    bool newMask = false;
    QImage mask;
    QelImage maskSource;
    for (int i = 0; i < overlays.Length(); ++i) {
        QelOverlay& overlay = overlays[i];
        if (overlay.OverlayType() == QelOverlay_Region) {
            QelRegion region;
            overlay.GetRegion(&region);
            QelImage regionImage;
            // A region that cannot be converted, or whose canvas no mask picture can hold, leaves an empty mask.
            if (!maskFits(region) || QELMV::QelRegionToBinImage(&regionImage, region) != 0)
                regionImage = QelImage();
            mask = maskFromRegionImage(regionImage);
            maskSource = regionImage;
            // Set even when the conversion failed: the null mask then replaces the previous one,
            // so no outdated region stays on screen.
            newMask = true;
            continue;
        }
        DrawItem item(overlay, nullptr);
        if (!item.isValid())
            continue;
        // Regions take no id, so the returned list can be shorter than the path.
        const qint64 id = nextItemId();
        items.append({id, std::move(item)});
        ids.append(long(id));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : items)
        m_items.insert(entry.first, std::move(entry.second));
    if (newMask) {
        m_runImage.image = mask;
        m_runImage.source = maskSource;
    }
    return ids;
}

void BackgroundLayer::paint(QPainter* painter, const QRectF& exposed) const
{
    QImage shown;
    QImage mask;
    QMap<qint64, DrawItem> items;
    {
        // Shared copies: painting runs outside the lock, and a producer that changes the layer meanwhile
        // detaches from what is being painted.
        std::lock_guard<std::mutex> lock(m_mutex);
        shown = m_displayed;
        mask = m_runImage.image;
        items = m_items;
    }
    if (shown.isNull() || shown.width() == 0 || shown.height() == 0)
        return;
    // Rounds outwards, so pixels only partly exposed are drawn too: a span from 10.3 to 20.2
    // becomes 10 to 21.
    const QRect area = exposed.toAlignedRect();
    const QRect picturePart = area & shown.rect();
    // Pixels are squares at any zoom: antialiased edges would only blur the image's border, at a price.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (!picturePart.isEmpty())
        painter->drawImage(picturePart, shown, picturePart);
    if (!mask.isNull()) {
        const QRect maskPart = area & mask.rect();
        if (!maskPart.isEmpty())
            painter->drawImage(maskPart, mask, maskPart);
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
    // Items outside the exposed area are left out: zoomed in, most of them are. The painter's state is saved once
    // for all items rather than around each one.
    painter->save();
    // Read before the loop, because each item sets its own pen on the painter; this way all of
    // them start from the same one.
    const QPen basePen = painter->pen();
    for (const DrawItem& item : items) {
        if (item.isVisible() && exposed.intersects(item.paintBounds()))
            item.paint(painter, basePen);
    }
    painter->restore();
}

void BackgroundLayer::update()
{
    // A null rectangle makes Qt repaint the entire scene, so callers need not work out which area
    // a removed or hidden item covered.
    m_scene->update(QRectF());
}

DrawItem BackgroundLayer::item(qint64 id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.value(id);
}

QImage BackgroundLayer::displayedImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_displayed;
}

// True from a successful hand-over until showBackground(true) takes the picture.
bool BackgroundLayer::hasPending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pending.isNull();
}

QImage BackgroundLayer::runMask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runImage.image;
}
