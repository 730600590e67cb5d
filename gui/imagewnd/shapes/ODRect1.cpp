/*
 * Holds an axis-aligned rectangle both as a QRectF and as a list of four edge values, and shows it
 * through separate items for handles, body and inner lines. A drag changes the QRectF and copies
 * just the edges that handle owns into the list; updateShape() then reloads the QRectF from the
 * list, puts its edges in order and redraws. finishEdit() stores the ordered edges in the list.
 * Rake and grid share one mode field and one lines item, so the later of setRake() and setGrid()
 * decides the mode.
 */
#include "shapes/ODRect1.h"

#include "shapes/GeometryFunctions.h"
#include "shapes/HandleItems.h"
#include "shapes/RakeLines.h"

#include <QGraphicsScene>

#include <algorithm>

ODRect1::ODRect1(QGraphicsScene* scene) : ODShape(scene, ShapeType::Rect1)
{
    init();
    sendToBack();
    setZ(m_zValue);
}

// m_params stays empty here, so updateGeometry() returns early and the zero-size m_rect at p lasts
// until an edit or setParams() fills the list.
ODRect1::ODRect1(QGraphicsScene* scene, const QPointF& p) : ODShape(scene, ShapeType::Rect1)
{
    init();
    m_rect = QRectF(p.x(), p.y(), 0, 0);
    updateHandles();
    sendToBack();
    setZ(m_zValue);
}

void ODRect1::init()
{
    auto* handles = new Rect1HandleItem;
    handles->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_handleItem = handles;
    m_scene->addItem(handles);
    m_bodyItem = new GraphicsRectItem;
    m_scene->addItem(m_bodyItem);
    // Qt stacks items of equal z in the order they were added, so adding the lines after the body
    // keeps them above its fill.
    m_linesItem = m_scene->addPath(QPainterPath());
    m_params.reserve(4);
}

ODRect1::~ODRect1()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_bodyItem);
    dropItem(m_scene, m_linesItem);
}

void ODRect1::updateHandles()
{
    // The helper returns nine points, of which this kind uses eight: keys 0 to 7 are handles 1 to
    // 8, clockwise from the top left corner.
    const std::array<QPointF, 9> points = boxHandlePoints(m_rect, m_rect.center(), handleScale());
    m_handles.clear();
    for (int k = 0; k < 8; ++k)
        m_handles.insert(k, handleRect(points[k]));
}

void ODRect1::updateShape()
{
    updateGeometry();
    normalizeRect(m_rect);
    m_bodyItem->setRectAndLayout(m_rect);
    const QPen pen = stylePen();
    m_bodyItem->setPen(pen);
    m_bodyItem->setBrush(styleBrush());
    m_linesItem->setPath(linesPath());
    m_linesItem->setPen(pen);
}

void ODRect1::clearShape()
{
    m_bodyItem->setRectAndLayout(QRectF());
    m_linesItem->setPath(QPainterPath());
}

void ODRect1::showHandles()
{
    const qreal z = m_bodyItem->zValue();
    ODShape::showHandles();
    m_handleItem->setVisible(true);
    // setZ() gives all items the same value, so the handles are raised one above the body, which
    // was added after them.
    m_handleItem->setZValue(z + 1);
    static_cast<Rect1HandleItem*>(m_handleItem)->setHandles(m_handles);
}

void ODRect1::hideHandles()
{
    // Only the squares go: the item keeps its path, so its hover cursors stay until the next showing.
    static_cast<Rect1HandleItem*>(m_handleItem)->setHandles({});
}

int ODRect1::iconAt(const QPointF& pos) const
{
    return m_bodyItem->iconAt(pos);
}

int ODRect1::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    return m_bodyItem->bodyBounds().contains(pos) ? 1 : 0;
}

void ODRect1::moveHandle(int handle, const QPointF& pos)
{
    switch (handle) {
    case 1:
        m_rect.setTopLeft(pos);
        break;
    case 2:
        m_rect.setTop(pos.y());
        break;
    case 3:
        m_rect.setTopRight(pos);
        break;
    case 4:
        m_rect.setRight(pos.x());
        break;
    case 5:
        m_rect.setBottomRight(pos);
        break;
    case 6:
        m_rect.setBottom(pos.y());
        break;
    case 7:
        m_rect.setBottomLeft(pos);
        break;
    case 8:
        m_rect.setLeft(pos.x());
        break;
    default:
        break;
    }
    updateParams(handle);
}

void ODRect1::moveBy(const QPointF& delta)
{
    m_rect.translate(delta);
    for (int part : {1, 3, 5, 7})
        updateParams(part);
}

void ODRect1::updateParams(int part)
{
    if (m_params.size() != 4) {
        m_params = {m_rect.left(), m_rect.top(), m_rect.right(), m_rect.bottom()};
        return;
    }
    // Writing only the dragged edges keeps the opposite ones fixed when a drag crosses over. With
    // edges 0 and 10, dragging handle 8 to 15 stores left 15 beside right 10, and the redraw
    // orders m_rect to 10..15. The next drag to 16 makes m_rect 16..15 but stores only left 16, so
    // the list still holds the fixed edge 10.
    const bool left = part == 1 || part == 7 || part == 8;
    const bool top = part == 1 || part == 2 || part == 3;
    const bool right = part == 3 || part == 4 || part == 5;
    const bool bottom = part == 5 || part == 6 || part == 7;
    if (left)
        m_params[0] = m_rect.left();
    if (top)
        m_params[1] = m_rect.top();
    if (right)
        m_params[2] = m_rect.right();
    if (bottom)
        m_params[3] = m_rect.bottom();
}

void ODRect1::updateGeometry()
{
    if (m_params.size() != 4)
        return;
    m_rect.setCoords(m_params[0], m_params[1], m_params[2], m_params[3]);
}

void ODRect1::finishEdit()
{
    normalizeRect(m_rect);
    // Parts 1 and 5 are opposite corners and together write all four values.
    updateParams(1);
    updateParams(5);
}

void ODRect1::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected ? boxHandleCursor(handleNumberAt(pos)) : Qt::ArrowCursor);
}

void ODRect1::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_linesItem->setZValue(z);
    m_bodyItem->setZValue(z);
}

void ODRect1::setMode(int mode)
{
    if (mode == 1)
        m_bodyItem->layoutIcons();
}

void ODRect1::setParams(double x1, double y1, double x2, double y2)
{
    m_params = {x1, y1, x2, y2};
}

bool ODRect1::getParams(double* x1, double* y1, double* x2, double* y2, int* mode, int* count) const
{
    if (m_params.size() != 4)
        return false;
    *x1 = m_params[0];
    *y1 = m_params[1];
    *x2 = m_params[2];
    *y2 = m_params[3];
    *mode = m_lineMode;
    *count = m_rakeCount;
    return true;
}

void ODRect1::setRake(int mode, int count)
{
    m_lineMode = mode;
    m_rakeCount = count;
}

void ODRect1::setGrid(int mode, int rowLines, int columnLines)
{
    m_lineMode = mode;
    // A request for 300 lines becomes 257, a negative one 0.
    m_gridRowLines = std::clamp(rowLines, 0, kMaxGridLines);
    m_gridColumnLines = std::clamp(columnLines, 0, kMaxGridLines);
    if (m_visible)
        updateShape();
}

void ODRect1::setRakeShown(bool on)
{
    m_rakeShown = on;
    if (m_visible)
        updateShape();
}

void ODRect1::setIconShown(bool show)
{
    m_bodyItem->setIconsVisible(show);
    m_bodyItem->update();
}

void ODRect1::getGriddingPoints(QVector<QPointF>* topLefts, QVector<QPointF>* bottomRights) const
{
    // With no direction above one line the output lists keep their contents; with just one such
    // direction they come back empty.
    if (m_gridRowLines <= 1 && m_gridColumnLines <= 1)
        return;
    topLefts->clear();
    bottomRights->clear();
    // A direction with one line or none has no cells (and no spacing to divide by).
    if (m_gridRowLines <= 1 || m_gridColumnLines <= 1)
        return;
    QRectF r = m_rect;
    normalizeRect(r);
    // Lines enclose one cell fewer than their number: a width of 100 with 5 column lines gives
    // cells 25 wide, and 3 row lines then make 2 * 4 = 8 cells.
    const float cw = static_cast<float>(r.width()) / float(m_gridColumnLines - 1);
    const float ch = static_cast<float>(r.height()) / float(m_gridRowLines - 1);
    const int cells = (m_gridRowLines - 1) * (m_gridColumnLines - 1);
    topLefts->reserve(cells);
    bottomRights->reserve(cells);
    for (int i = 0; i < m_gridRowLines - 1; ++i) {
        for (int j = 0; j < m_gridColumnLines - 1; ++j) {
            // Offsets are multiplied out from the index, not summed, so rounding does not build up
            // and a cell's right edge equals its neighbour's left.
            topLefts->append(QPointF(r.left() + double(float(j) * cw), r.top() + double(float(i) * ch)));
            bottomRights->append(QPointF(r.left() + double(float(j + 1) * cw), r.top() + double(float(i + 1) * ch)));
        }
    }
}

QPainterPath ODRect1::linesPath() const
{
    if (!m_rakeShown)
        return QPainterPath();
    QRectF r = m_rect;
    normalizeRect(r);
    if (m_lineMode == 6)
        return gridPath(r, m_gridRowLines, m_gridColumnLines);
    return rakePath(r, m_lineMode, m_rakeCount);
}
