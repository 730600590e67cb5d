// The conversions of the shape layer: regions and overlays of the data model into interactive shapes, text
// annotations and the mask, and shapes back into records.
#include "layers/ShaperLayer.h"

#include "layers/ODShapeFactory.h"
#include "scene/BackgroundLayer.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ItemGeometry.h"
#include "shapes/GeometryFunctions.h"
#include "shapes/MaskImage.h"
#include "shapes/ODAnnular.h"
#include "shapes/ODAnyLine.h"
#include "shapes/ODCircle.h"
#include "shapes/ODEllipse.h"
#include "shapes/ODLine.h"
#include "shapes/ODPoint.h"
#include "shapes/ODPolygon.h"
#include "shapes/ODRect1.h"
#include "shapes/ODRect2.h"
#include "shapes/ODText.h"

#include <qeldata/IQelOverlay.h>
#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelRegion.h>
#include <qeldata/QelVar.h>
#include <qeldataconvert/QelDataConvert.h>

#include <cmath>
#include <string>

namespace {

// Points a polygon or free-hand record may carry (each point becomes a vertex or a path element).
constexpr int kMaxRecordPoints = ODPolygon::kMaxPoints;

// Maps a region's type number to a shape kind by its position in the table: 6 gives Rect2 and 11
// gives Mask. Slot 3 and numbers outside 0 to 11 give None, for which displayROI creates nothing
// and returns -1. A new type needs both a slot here and a wider range check.
int roiShapeKind(int roiType)
{
    static const int kinds[] = {ShapeType::Rect1,   ShapeType::Circle,    ShapeType::Annular, ShapeType::None,
                                ShapeType::Polygon, ShapeType::Irregular, ShapeType::Rect2,   ShapeType::Line,
                                ShapeType::Ellipse, ShapeType::Arc,       ShapeType::Point,   ShapeType::Mask};
    return roiType >= 0 && roiType <= 11 ? kinds[roiType] : ShapeType::None;
}

// The angle as the layer stores it: folded into 0 .. 360 in single precision.
double folded(double degrees)
{
    return normalizeAngle(static_cast<float>(degrees));
}

// x, y of every point in turn; false for a list beyond the bound or with a number beyond the record limit.
bool pointList(QelPointArray& points, QVector<double>* xy)
{
    // Both tests come before xy is touched, so a refused list leaves it as it was. Otherwise the
    // points (1,2), (3,4), (5,6) become 1, 2, 3, 4, 5, 6, the flat form that createPolygon and the
    // free-hand line calls take.
    if (points.Length() > kMaxRecordPoints || !recordPointsInLimit(points))
        return false;
    xy->reserve(2 * points.Length());
    for (int i = 0; i < points.Length(); ++i) {
        xy->append(points[i].x);
        xy->append(points[i].y);
    }
    return true;
}

// The static casts rest on the shape's own type value: open and closed free-hand lines share
// ODFreeLine, while polygons have a class of their own. Other kinds give false, which the callers
// turn into -1.
bool readPoints(const ODShape* shape, QelPointArray* points)
{
    switch (shape->type()) {
    case ShapeType::Polygon:
        return static_cast<const ODPolygon*>(shape)->getPoints(points);
    case ShapeType::Irregular:
    case ShapeType::ClosedAnyLine:
        return static_cast<const ODFreeLine*>(shape)->getPoints(points);
    default:
        return false;
    }
}

// Style of a shape made from an overlay: the scene's, with the overlay's own pen and brush where it set them.
struct OverlayStyle {
    QColor pen;
    QColor brush;
    int width;
};

// Pen and brush are replaced independently, so an overlay that set only its pen is still filled
// with the scene's brush.
OverlayStyle overlayStyle(QelOverlay& overlay, const ImageCtrlScene* scene)
{
    OverlayStyle style{scene->penColor(), scene->brushColor(), truncClamped(scene->penWidth(), 0, INT_MAX)};
    long r = 0, g = 0, b = 0, w = 0, a = 0;
    if (overlay.m_pOverlay->isRedrawPen()) {
        overlay.GetPen(&r, &g, &b, &w);
        const QColor c = recordColor(r, g, b);
        // GetPen delivers no alpha, so the scene pen's alpha is kept under the overlay's own
        // colour.
        style.pen.setRgb(c.red(), c.green(), c.blue(), style.pen.alpha());
        // The width arrives as a long, which is wider than int on some platforms. There 3000000000
        // becomes INT_MAX instead of wrapping to a negative width.
        style.width = int(std::clamp<long>(w, INT_MIN, INT_MAX));
    }
    if (overlay.m_pOverlay->isRedrawBrush()) {
        overlay.GetBrush(&r, &g, &b, &a);
        style.brush = recordColor(r, g, b, a);
    }
    return style;
}

QelPoint toRecord(double x, double y)
{
    return QelPoint(x, y);
}

// Qt's font as a data-model font: family as a wide string, point size, flags and weight.
QelFont recordFont(const QFont& font)
{
    const std::wstring family = font.family().toStdWString();
    QelFont out(QelVar(family.c_str()), font.pointSize());
    out.strikeOut = font.strikeOut();
    out.underline = font.underline();
    out.weight = recordWeight(font.weight());
    out.italic = font.italic();
    return out;
}

} // namespace

// --- Records to shapes ---

qint64 ShaperLayer::displayROI(QelROI& roi)
{
    if (!m_imageScene->backgroundLayer()->hasImage())
        return -1;
    // Points at the caller's record only while the conversion runs and is reset before the return,
    // so nothing may hold on to it after this call. An early return added in between would have to
    // reset it too.
    m_currentROI = &roi;
    const int kind = roiShapeKind(roi.ROIType());
    ODShapeFactory* make = factory();
    make->updateScale();
    const QColor pen = m_imageScene->penColor();
    const QColor brush = m_imageScene->brushColor();
    const int width = truncClamped(m_imageScene->penWidth(), 0, INT_MAX);
    QelPoint p1, p2;
    double a = 0, b = 0, c = 0, d = 0;
    QelPointArray points;
    QVector<double> xy;
    qint64 id = -1;
    if (kind != ShapeType::None) {
        // The z counter moves as soon as the kind is known, so a record refused below for its
        // numbers still uses up a value. Each later record gets a lower z than the earlier ones
        // until the counter saturates.
        const int z = lowerBottomZ();
        switch (kind) {
        case ShapeType::Rect1:
            roi.GetRect1(&p1, &p2);
            // The getters fill plain locals, which are checked before the factory sees them. A
            // refused record leaves id at -1 and falls through to the closing steps instead of
            // returning here, so m_currentROI is still reset.
            if (recordNumbersInLimit({p1.x, p1.y, p2.x, p2.y}))
                id = make->createRect1(p1.x, p1.y, p2.x, p2.y, z, pen, brush, width);
            break;
        case ShapeType::Rect2:
            roi.GetRect2(&p1, &a, &b, &c);
            if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
                id = make->createRect2(p1.x, p1.y, a, b, folded(c), z, pen, brush, width);
            break;
        case ShapeType::Ellipse:
            roi.GetEllipse(&p1, &a, &b, &c);
            if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
                id = make->createEllipse(p1.x, p1.y, a, b, folded(c), z, pen, brush, width);
            break;
        case ShapeType::Circle:
            roi.GetCircle(&p1, &a);
            if (recordNumbersInLimit({p1.x, p1.y, a}))
                id = make->createCircle(p1.x, p1.y, a, z, pen, brush, width);
            break;
        case ShapeType::Polygon:
            roi.GetPolygon(&points);
            if (pointList(points, &xy))
                id = make->createPolygon(xy, z, pen, brush, width);
            break;
        case ShapeType::Irregular:
            roi.GetIrregular(&points);
            if (pointList(points, &xy))
                id = make->createAnyLine(xy, z, pen, brush, width);
            break;
        case ShapeType::Line:
            roi.GetLine(&p1, &p2);
            if (recordNumbersInLimit({p1.x, p1.y, p2.x, p2.y}))
                id = make->createLine(p1.x, p1.y, p2.x, p2.y, z, pen, brush, width);
            break;
        case ShapeType::Point:
            roi.GetPoint(&p1);
            if (recordNumbersInLimit({p1.x, p1.y}))
                id = make->createPoint(p1.x, p1.y, m_imageScene->pointSize(), z, pen, brush, width);
            break;
        case ShapeType::Annular:
            roi.GetTorus(&p1, &a, &b, &c, &d);
            if (recordNumbersInLimit({p1.x, p1.y, a, b, c, d}))
                id = make->createAnnular(p1.x, p1.y, a, b, folded(c), -d, 0, 0, z, pen, brush, width);
            break;
        case ShapeType::Arc:
            roi.GetArc(&p1, &a, &b, &c);
            // Unlike the torus, an arc passes both angles as recorded, neither folded nor negated.
            if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
                id = make->createArc(p1.x, p1.y, a, b, c, z, pen, brush, width);
            break;
        case ShapeType::Mask: {
            QelRunArray runs;
            int w = 0, h = 0;
            // Called for the canvas size; the picture itself is then made from the whole region,
            // not from these runs.
            roi.GetMask(&runs, &w, &h);
            QelImage image;
            // A canvas no mask picture can hold is refused before it is painted.
            if (maskCanvasFits(w, h) && QELMV::QelROIToBinImage(&image, roi) == 0)
                id = make->createMask(image, brush.red(), brush.green(), brush.blue(), brush.alpha());
            // A mask is not in the shape list, so getROIShape has no shape to convert for it; the
            // region itself is kept under the new id to be read back. A refused mask has the id -1
            // and must not leave an entry.
            if (id != -1)
                keepMaskRegion(id, roi);
            break;
        }
        default:
            break;
        }
    }
    // Also runs when nothing was created: every shape of the layer takes the current zoom and the
    // scene is repainted.
    applyViewScale();
    m_currentROI = nullptr;
    return id;
}

qint64 ShaperLayer::displayOverlay(QelOverlay& overlay)
{
    if (!m_imageScene->backgroundLayer()->hasImage())
        return -1;
    const int type = overlay.OverlayType();
    // The range test relies on the shape types lying between Point and Irregular in the
    // enumeration. Unsupported types leave before the z counter moves, and a value inside the
    // range that has no case below ends in the default with -1.
    const bool shapeKind = (type >= QelOverlay_Point && type <= QelOverlay_Irregular);
    if (!shapeKind && type != QelOverlay_Text && type != QelOverlay_Region)
        return -1;
    ODShapeFactory* make = factory();
    make->updateScale();
    // Every accepted overlay uses up one z value, even those that do not pass it on, namely the
    // rake rectangles and the region mask.
    const int z = lowerBottomZ();
    const OverlayStyle style = overlayStyle(overlay, m_imageScene);
    const QColor& pen = style.pen;
    const QColor& brush = style.brush;
    const int width = style.width;
    QelPoint p1, p2;
    double a = 0, b = 0, c = 0, d = 0;
    int direction = 0, count = 0;
    QelPointArray points;
    QVector<double> xy;
    switch (type) {
    case QelOverlay_Point:
        overlay.GetPoint(&p1);
        // In contrast to displayROI the cases return directly, since no m_currentROI has to be
        // reset here.
        if (recordNumbersInLimit({p1.x, p1.y}))
            return make->createPoint(p1.x, p1.y, m_imageScene->pointSize(), z, pen, brush, width);
        return -1;
    case QelOverlay_Line:
        overlay.GetLine(&p1, &p2);
        if (recordNumbersInLimit({p1.x, p1.y, p2.x, p2.y}))
            return make->createLine(p1.x, p1.y, p2.x, p2.y, z, pen, brush, width);
        return -1;
    case QelOverlay_ArrowLine:
        overlay.GetArrowLine(&p1, &p2);
        if (recordNumbersInLimit({p1.x, p1.y, p2.x, p2.y}))
            return make->createArrowLine(p1.x, p1.y, p2.x, p2.y, z, pen, brush, width);
        return -1;
    case QelOverlay_Rect1:
        overlay.GetRect1(&p1, &p2);
        if (recordNumbersInLimit({p1.x, p1.y, p2.x, p2.y}))
            return make->createRect1(p1.x, p1.y, p2.x, p2.y, z, pen, brush, width);
        return -1;
    case QelOverlay_RakeRect1:
        overlay.GetRakeRect1(&p1, &p2, &direction, &count);
        if (recordNumbersInLimit({p1.x, p1.y, p2.x, p2.y}))
            return make->createRakeRect1(p1.x, p1.y, p2.x, p2.y, direction, count, pen, brush, width);
        return -1;
    case QelOverlay_Rect2:
        overlay.GetRect2(&p1, &a, &b, &c);
        if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
            return make->createRect2(p1.x, p1.y, a, b, folded(c), z, pen, brush, width);
        return -1;
    case QelOverlay_RakeRect2:
        overlay.GetRakeRect2(&p1, &a, &b, &c, &direction, &count);
        if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
            return make->createRakeRect2(p1.x, p1.y, a, b, folded(c), direction, count, pen, brush, width);
        return -1;
    case QelOverlay_Circle:
        overlay.GetCircle(&p1, &a);
        if (recordNumbersInLimit({p1.x, p1.y, a}))
            return make->createCircle(p1.x, p1.y, a, z, pen, brush, width);
        return -1;
    case QelOverlay_Ellipse:
        overlay.GetEllipse(&p1, &a, &b, &c);
        if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
            return make->createEllipse(p1.x, p1.y, a, b, folded(c), z, pen, brush, width);
        return -1;
    case QelOverlay_Polygon:
        overlay.GetPolygon(&points);
        return pointList(points, &xy) ? make->createPolygon(xy, z, pen, brush, width) : -1;
    // A poly-line becomes a closed free-hand line and an irregular overlay an open one.
    // getOverlayShape relies on the same pairing when it turns ClosedAnyLine back into a
    // poly-line.
    case QelOverlay_PolyLine:
        overlay.GetPolyLine(&points);
        return pointList(points, &xy) ? make->createAnyCloseLine(xy, z, pen, brush, width) : -1;
    case QelOverlay_Irregular:
        overlay.GetIrregular(&points);
        return pointList(points, &xy) ? make->createAnyLine(xy, z, pen, brush, width) : -1;
    case QelOverlay_Torus:
        overlay.GetTorus(&p1, &a, &b, &c, &d);
        if (recordNumbersInLimit({p1.x, p1.y, a, b, c, d}))
            return make->createAnnular(p1.x, p1.y, a, b, folded(c), -d, 0, 0, z, pen, brush, width);
        return -1;
    case QelOverlay_SpokeTorus:
        overlay.GetSpokeTorus(&p1, &a, &b, &c, &d, &direction, &count);
        // The same ring as for the plain torus, including the negated sweep, but with the record's
        // spoke direction and count in place of the zeros.
        if (recordNumbersInLimit({p1.x, p1.y, a, b, c, d}))
            return make->createAnnular(p1.x, p1.y, a, b, folded(c), -d, direction, count, z, pen, brush, width);
        return -1;
    case QelOverlay_Arc:
        overlay.GetArc(&p1, &a, &b, &c);
        if (recordNumbersInLimit({p1.x, p1.y, a, b, c}))
            return make->createArc(p1.x, p1.y, a, b, c, z, pen, brush, width);
        return -1;
    case QelOverlay_Text: {
        QelVar text;
        QelFont font;
        // The position is checked only after GetText succeeded, because the short-circuit skips it
        // otherwise.
        if (!overlay.GetText(&p1, &text, &font) || !recordNumbersInLimit({p1.x, p1.y}))
            return -1;
        QFont qfont;
        applyRecordFont(font, &qfont);
        qfont.setUnderline(font.underline);
        // A text takes its colour from the pen; the brush and the pen width have no effect on it.
        return make->createText(p1.x, p1.y, recordText(text), qfont, z, pen);
    }
    case QelOverlay_Region: {
        QelRegion region;
        if (!overlay.GetRegion(&region))
            return -1;
        // Without a brush of its own the region is shown in opaque green, not in the scene's
        // brush. The flag has to be asked again because overlayStyle has already filled in the
        // scene's brush, and the colour no longer tells where it came from.
        const QColor colour = overlay.m_pOverlay->isRedrawBrush() ? brush : QColor(0, 255, 0, 255);
        QelImage image;
        // The size test stands first so that an oversized region is never painted into an image.
        // Unlike a mask made by displayROI, this one has no region kept under its id.
        if (!maskCanvasFits(region.Width(), region.Height()) || QELMV::QelRegionToBinImage(&image, region) != 0)
            return -1;
        return make->createMask(image, colour.red(), colour.green(), colour.blue(), colour.alpha());
    }
    default:
        return -1;
    }
}

// Converts the overlays in path order and returns the id of the first that could be shown: results
// of -1, 7, 8 give 7. A refused overlay does not stop the ones after it. The result is -1 for a
// missing background image, an empty path or a path in which every overlay was refused.
qint64 ShaperLayer::displayOverlayPath(QelOverlayPath& path)
{
    if (!m_imageScene->backgroundLayer()->hasImage())
        return -1;
    qint64 first = -1;
    for (int i = 0; i < path.Length(); ++i) {
        const qint64 id = displayOverlay(path[i]);
        if (first == -1)
            first = id;
    }
    return first;
}

// --- Shapes to records ---

int ShaperLayer::getROIShape(qint64 id, QelROI* out)
{
    if (out == nullptr)
        return -1;
    // Kept mask regions are looked up first, because a mask is not in the shape list and its id
    // would count as unknown below. A match hands back the stored record and needs no conversion.
    if (auto stored = m_maskROIs.constFind(id); stored != m_maskROIs.constEnd()) {
        *out = stored.value();
        return 0;
    }
    ODShape* shape = shapeById(id);
    if (shape == nullptr)
        return -1;
    m_currentROI = out;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, e = 0, f = 0;
    int mode = 0, count = 0;
    QelPointArray points;
    bool written = true;
    // In each case the single = stores the result of the read, and the record is generated only
    // when that is true. A shape that cannot be read therefore leaves out unchanged and gives -1.
    // The static casts are valid only as long as each type value belongs to the class named in its
    // case.
    switch (shape->type()) {
    case ShapeType::Point:
        if ((written = static_cast<ODPoint*>(shape)->getParams(&x1, &y1))) {
            QelPoint p = toRecord(x1, y1);
            out->GenPoint(p);
        }
        break;
    case ShapeType::Line:
        if ((written = static_cast<ODLine*>(shape)->getParams(&x1, &y1, &x2, &y2))) {
            QelPoint p = toRecord(x1, y1), q = toRecord(x2, y2);
            out->GenLine(p, q);
        }
        break;
    case ShapeType::Rect1:
        if ((written = static_cast<ODRect1*>(shape)->getParams(&x1, &y1, &x2, &y2, &mode, &count))) {
            // A rectangle dragged flat reads back a hundredth wide rather than empty.
            if (x1 == x2)
                x2 = x1 + 0.01;
            // Each axis is tested alone, and only exact equality counts. Corners (5,2) and (5,8)
            // become (5,2) and (5.01,8), while a rectangle 0.001 wide keeps its width.
            if (y1 == y2)
                y2 = y1 + 0.01;
            QelPoint p = toRecord(x1, y1), q = toRecord(x2, y2);
            out->GenRect1(p, q);
        }
        break;
    case ShapeType::Rect2:
        // From here on x2 and y2 carry sizes rather than a second corner, and e carries an angle.
        // The mode and count are read because getParams delivers them, but the region has no place
        // for them.
        if ((written = static_cast<ODRect2*>(shape)->getParams(&x1, &y1, &x2, &y2, &e, &mode, &count))) {
            QelPoint c = toRecord(x1, y1);
            out->GenRect2(c, x2, y2, e);
        }
        break;
    case ShapeType::Ellipse:
        if ((written = static_cast<ODEllipse*>(shape)->getParams(&x1, &y1, &x2, &y2, &e))) {
            QelPoint c = toRecord(x1, y1);
            out->GenEllipse(c, x2, y2, e);
        }
        break;
    case ShapeType::Circle:
        if ((written = static_cast<ODCircle*>(shape)->getParams(&x1, &y1, &x2))) {
            QelPoint c = toRecord(x1, y1);
            out->GenCircle(c, x2);
        }
        break;
    case ShapeType::Polygon:
        if ((written = readPoints(shape, &points)))
            out->GenPolygon(points);
        break;
    case ShapeType::Irregular:
        if ((written = readPoints(shape, &points)))
            out->GenIrregular(points);
        break;
    case ShapeType::Annular:
        // The sweep goes out as getParams reports it; the change of sign made on display is not
        // repeated here.
        if ((written = static_cast<ODAnnular*>(shape)->getParams(&x1, &y1, &x2, &y2, &e, &f, &mode, &count))) {
            QelPoint c = toRecord(x1, y1);
            out->GenTorus(c, x2, y2, e, f);
        }
        break;
    case ShapeType::Arc:
        if ((written = static_cast<ODARC*>(shape)->getParams(&x1, &y1, &x2, &e, &f))) {
            QelPoint c = toRecord(x1, y1);
            out->GenArc(c, x2, e, f);
        }
        break;
    default: // arrow lines, closed free-hand lines and rake rectangles have no region form
        written = false;
        break;
    }
    m_currentROI = nullptr;
    return written ? 0 : -1;
}

int ShaperLayer::getOverlayShape(qint64 id, QelOverlay* out)
{
    if (out == nullptr)
        return -1;
    ODShape* shape = shapeById(id);
    // Texts are searched only when no shape has the id. A mask is neither, so its id gives -1. A
    // text record gets position, words and font here, but no pen or brush.
    if (shape == nullptr) {
        ODText* text = textById(id);
        if (text == nullptr)
            return -1;
        QelPoint p = toRecord(text->position().x(), text->position().y());
        QelFont font = recordFont(text->font());
        const std::wstring words = text->text().toStdWString();
        out->GenText(p, words.c_str(), font);
        return 0;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, e = 0, f = 0;
    int mode = 0, count = 0;
    QelPointArray points;
    // Called in each case after the read succeeded and before the record is generated, so a failed
    // read leaves the caller's pen and brush as they were.
    const auto style = [&] {
        const QColor pen = shape->penColor();
        const QColor brush = shape->brushColor();
        out->SetPen(pen.red(), pen.green(), pen.blue(), truncClamped(shape->penWidth(), INT_MIN, INT_MAX));
        out->SetBrush(brush.red(), brush.green(), brush.blue(), brush.alpha());
    };
    const QelPoint none(0, 0);
    bool read = false;
    switch (shape->type()) {
    case ShapeType::Point:
        if ((read = static_cast<ODPoint*>(shape)->getParams(&x1, &y1))) {
            style();
            out->GenPoint(toRecord(x1, y1));
        }
        break;
    case ShapeType::Line:
        if ((read = static_cast<ODLine*>(shape)->getParams(&x1, &y1, &x2, &y2))) {
            style();
            out->GenLine(toRecord(x1, y1), toRecord(x2, y2));
        }
        break;
    case ShapeType::ArrowLine:
        if ((read = static_cast<ODArrowLine*>(shape)->getParams(&x1, &y1, &x2, &y2))) {
            style();
            out->GenArrowLine(toRecord(x1, y1), toRecord(x2, y2));
        }
        break;
    case ShapeType::Rect1:
    case ShapeType::RakeRect1:
        if ((read = static_cast<ODRect1*>(shape)->getParams(&x1, &y1, &x2, &y2, &mode, &count))) {
            style();
            // Both sides must measure at least 2 as whole numbers, in either direction: -2 passes
            // and 1 does not. The lower bound is INT_MIN + 1 because std::abs of INT_MIN
            // overflows. A smaller rectangle, raked or not, is written as a plain one with both
            // corners at (0,0), and the call still returns 0.
            const bool wide = std::abs(truncClamped(x2 - x1, INT_MIN + 1, INT_MAX)) >= 2 &&
                              std::abs(truncClamped(y2 - y1, INT_MIN + 1, INT_MAX)) >= 2;
            if (!wide)
                out->GenRect1(none, none);
            else if (shape->type() == ShapeType::RakeRect1)
                out->GenRakeRect1(toRecord(x1, y1), toRecord(x2, y2), mode, count);
            else
                out->GenRect1(toRecord(x1, y1), toRecord(x2, y2));
        }
        break;
    case ShapeType::Rect2:
    case ShapeType::RakeRect2:
        if ((read = static_cast<ODRect2*>(shape)->getParams(&x1, &y1, &x2, &y2, &e, &mode, &count))) {
            style();
            // The sizes are compared untruncated here, so 1.9 is too small and 2.0 passes. Writing
            // the test as a negated >= makes a NaN size count as too small as well, whereas a
            // plain < would let it through.
            if (!(std::fabs(x2) >= 2.0) || !(std::fabs(y2) >= 2.0))
                out->GenRect1(none, none);
            else if (shape->type() == ShapeType::RakeRect2)
                out->GenRakeRect2(toRecord(x1, y1), x2, y2, e, mode, count);
            else
                out->GenRect2(toRecord(x1, y1), x2, y2, e);
        }
        break;
    case ShapeType::Ellipse:
        if ((read = static_cast<ODEllipse*>(shape)->getParams(&x1, &y1, &x2, &y2, &e))) {
            style();
            out->GenEllipse(toRecord(x1, y1), x2, y2, e);
        }
        break;
    case ShapeType::Circle:
        if ((read = static_cast<ODCircle*>(shape)->getParams(&x1, &y1, &x2))) {
            style();
            out->GenCircle(toRecord(x1, y1), x2);
        }
        break;
    case ShapeType::Polygon:
        if ((read = readPoints(shape, &points))) {
            style();
            out->GenPolygon(points);
        }
        break;
    case ShapeType::Irregular:
        if ((read = readPoints(shape, &points))) {
            style();
            out->GenIrregular(points);
        }
        break;
    case ShapeType::ClosedAnyLine:
        if ((read = readPoints(shape, &points))) {
            style();
            out->GenPolyLine(points);
        }
        break;
    case ShapeType::Annular: {
        auto* ring = static_cast<ODAnnular*>(shape);
        if ((read = ring->getParams(&x1, &y1, &x2, &y2, &e, &f, &mode, &count))) {
            style();
            // The ring itself decides which record it becomes; mode and count are written only for
            // the spoke form.
            if (ring->isSpokeTorus())
                out->GenSpokeTorus(toRecord(x1, y1), x2, y2, e, f, mode, count);
            else
                out->GenTorus(toRecord(x1, y1), x2, y2, e, f);
        }
        break;
    }
    case ShapeType::Arc:
        if ((read = static_cast<ODARC*>(shape)->getParams(&x1, &y1, &x2, &e, &f))) {
            style();
            out->GenArc(toRecord(x1, y1), x2, e, f);
        }
        break;
    // Kinds without a case leave read false, so the result is -1 and out is untouched.
    default:
        break;
    }
    return read ? 0 : -1;
}
