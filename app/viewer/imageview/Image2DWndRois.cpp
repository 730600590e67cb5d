// The view's regions of interest: the reader's code, OCR and image ROIs as shapes kept in step with its ROI
// parameters, drawn, selected, moved and cleared by the user or at the decoding pages' request.
#include "imageview/Image2DWnd.h"

#include "devicepage/DeviceWidgetSupport.h"
#include "imageview/ChessBoarderROIWidget.h"
#include "imageview/ChessBoarderSort.h"
#include "imageview/RoiText.h"
#include "ui_Image2DWnd.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelPoint.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelVar.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QApplication>
#include <QPointer>

#include <cmath>

using devicepage::manager;

namespace {

// Outline and label of an ROI share a colour that tells its kind: blue for code, orange for OCR.
// The image ROI is brown and carries no label.
const QColor codeColour(0, 0, 255);
const QColor ocrColour(255, 165, 0);
const QColor imageRoiColour(101, 67, 33);
// A freshly drawn shape is rejected only when both sides are below this: 6 by 8 is dropped and
// drawing starts again, while 6 by 40 is kept.
constexpr int minRoiSide = 10;

void setPen(TuvImageWnd* window, const QColor& colour, int width)
{
    window->setPen(uchar(colour.red()), uchar(colour.green()), uchar(colour.blue()), ulong(width));
}

// Used before a parameter is read in rebuildRois, so a reader that does not offer it counts as
// having the value 0 or an empty string.
bool readable(Device* device, const QString& name)
{
    const QelCamNodeAccessMode mode = manager()->getNodeAccessMode(device, name);
    return mode == QelCam_NodeAccessMode_RO || mode == QelCam_NodeAccessMode_RW;
}

// The status of the call and the range it reports are dropped, so a caller sees the preset
// whenever the call leaves the value untouched and cannot tell that from a real reading.
int readInt(Device* device, const QString& name, int preset)
{
    int value = preset, minimum = 0, maximum = 0, increment = 0;
    manager()->getParamInt(device, name, value, minimum, maximum, increment);
    return value;
}

// The parameters of one kind of numbered ROI.
struct RoiNames {
    // position belongs to whichever ROI number is in current, so editing or reading back an
    // existing ROI has to write current first. draw gives the number for a newly drawn ROI, and
    // inUse is a string with one character per slot, '1' meaning occupied.
    QString position, current, draw, valid, max, inUse, clearAll, clearCurrent;
};

// Both sets have the same fields, so code that handles either kind picks its names once here and
// then runs the same steps. The sets are static, which keeps the returned reference valid after
// the call.
const RoiNames& roiNames(bool ocr)
{
    static const RoiNames code{QStringLiteral("ROIPosition"),  QStringLiteral("ROICurrentIndex"),
                               QStringLiteral("ROIDrawIndex"), QStringLiteral("ROIValidCount"),
                               QStringLiteral("ROIMaxNum"),    QStringLiteral("ROIInUseIndexs"),
                               QStringLiteral("ROIClearAll"),  QStringLiteral("ROIClearCurrent")};
    static const RoiNames text{QStringLiteral("OCRROIPosition"),  QStringLiteral("OCRROICurrentIndex"),
                               QStringLiteral("OCRROIDrawIndex"), QStringLiteral("OCRROIValidCount"),
                               QStringLiteral("OCRROIMaxNum"),    QStringLiteral("OCRROIInUseIndexs"),
                               QStringLiteral("OCRROIClearAll"),  QStringLiteral("OCRROIClearCurrent")};
    return ocr ? text : code;
}

// Reads the shape's present geometry from the window, so it reflects what the user has drawn or
// dragged. Empty when the shape cannot be expressed as an upright rectangle; callers then write
// nothing to the reader.
std::optional<RoiText::Rect> shapeRect(TuvImageWnd* window, long id)
{
    QelROI roi;
    window->getROIShape(id, &roi);
    QelPoint p1, p2;
    if (!roi.GetRect1(&p1, &p2))
        return std::nullopt;
    return RoiText::Rect{p1.x, p1.y, p2.x, p2.y};
}

// The counterpart of shapeRect for OCR ROIs, which may be turned: centre, size and angle instead
// of two corners. The angle is passed on unconverted, as showRotatedRect does in the other
// direction.
std::optional<RoiText::RotatedRect> shapeRotatedRect(TuvImageWnd* window, long id)
{
    QelROI roi;
    window->getROIShape(id, &roi);
    QelPoint centre;
    double width = 0, height = 0, angle = 0;
    if (!roi.GetRect2(&centre, &width, &height, &angle))
        return std::nullopt;
    return RoiText::RotatedRect{centre.x, centre.y, width, height, angle};
}

// Returns the id the window gives the shape. That id is the only handle for removing, hiding or
// editing it later, so the caller has to store it.
long showRect(TuvImageWnd* window, const RoiText::Rect& rect)
{
    QelPoint p1(rect.left, rect.top), p2(rect.right, rect.bottom);
    QelROI roi;
    roi.GenRect1(p1, p2);
    return window->displayROI(roi, TuvImageWnd::LayerShapes);
}

long showRotatedRect(TuvImageWnd* window, const RoiText::RotatedRect& rect)
{
    QelPoint centre(rect.centreX, rect.centreY);
    QelROI roi;
    roi.GenRect2(centre, rect.width, rect.height, rect.angle);
    return window->displayROI(roi, TuvImageWnd::LayerShapes);
}

} // namespace

// ROIs: drawing, selecting, editing, clearing ------------------------------------------------------------------

long Image2DWnd::showLabel(const QString& text, const QPointF& anchor, const QColor& colour)
{
    const QByteArray family = QFont().defaultFamily().toUtf8();
    QelFont font(QelVar(family.constData()), 20);
    QelPoint at(anchor.x(), anchor.y());
    QelOverlay label;
    const QByteArray utf8 = text.toUtf8();
    label.GenText(at, utf8.constData(), font);
    label.SetPen(colour.red(), colour.green(), colour.blue(), 14);
    return m_imageWnd->displayOverlay(label, TuvImageWnd::LayerDrawItems);
}

// Labels are keyed by shape id, not by ROI number, so the label is looked up through the shape
// entry before that entry is erased.
void Image2DWnd::dropRoi(QMap<int, long>& shapes, QMap<long, long>& labels, int number)
{
    const auto shape = shapes.find(number);
    if (shape == shapes.end())
        return;
    const auto label = labels.find(shape.value());
    if (label != labels.end()) {
        m_imageWnd->removeShape(label.value());
        labels.erase(label);
    }
    m_imageWnd->removeShape(shape.value());
    shapes.erase(shape);
}

// Touches only the view and the maps. Clearing the ROIs in the reader is up to the caller, which
// lets rebuildRois use this without losing the reader's settings.
void Image2DWnd::dropAllRois(QMap<int, long>& shapes, QMap<long, long>& labels)
{
    // One pass over the view: removing one shape at a time redoes the shape layer's bookkeeping for each.
    QList<long> ids = labels.values();
    ids.append(shapes.values());
    m_imageWnd->removeShapeList(ids);
    labels.clear();
    shapes.clear();
}

void Image2DWnd::registerRoi(QMap<int, long>& shapes, QMap<long, long>& labels, int number, long shape,
                             const QString& text, const QPointF& anchor, const QColor& colour)
{
    // One shape per ROI number: a shape left behind would show a ROI the reader no longer has.
    if (shapes.value(number, -1) != shape)
        dropRoi(shapes, labels, number);
    // The two maps chain together: number to shape id, then shape id to label id. For example
    // number 3 leads to shape 17 and shape 17 to label 18. Clicks arrive with a shape id and are
    // resolved by a reverse search in the first map.
    shapes.insert(number, shape);
    labels.insert(shape, showLabel(text, anchor, colour));
}

// Only starts the drawing; the finished shape comes back through onShapeClicked, which uses
// m_drawRoiType to decide what it becomes. 0 is a code ROI, 1 an OCR ROI and 3 the image ROI. A
// missing RoiType reads as 0, and any other non-zero value becomes 1.
void Image2DWnd::onDrawCodeRoiEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    m_drawRoiType = data.value(QStringLiteral("RoiType")).toInt() == 0 ? 0 : 1;
    if (m_drawRoiType == 0) {
        setPen(m_imageWnd, codeColour, 2);
        m_imageWnd->drawRect();
    } else {
        setPen(m_imageWnd, ocrColour, 2);
        m_imageWnd->drawRotateRect();
    }
}

// Works as a toggle: an existing image ROI is switched off, otherwise drawing one begins. The
// reader's flag is checked as well as the shape, because the ROI can be enabled there while no
// shape is shown here.
void Image2DWnd::onDrawRoiButtonClicked()
{
    bool enabled = false;
    manager()->getParamBool(m_device, QStringLiteral("EnableImageROI"), enabled);
    if (m_imageRoiShape != -1 || enabled) {
        manager()->setParamBool(m_device, QStringLiteral("EnableImageROI"), false);
        if (m_imageRoiShape != -1)
            m_imageWnd->removeShape(m_imageRoiShape);
        m_imageRoiShape = -1;
        // Abandons an image ROI still waiting to be drawn, so the next new shape is not taken for
        // one.
        if (m_drawRoiType == 3)
            m_drawRoiType = 0;
        btnROI->setChecked(false);
        return;
    }
    // The button stays unchecked while the user draws; acceptImageRoi checks it once a usable
    // rectangle has been accepted.
    btnROI->setChecked(false);
    m_drawRoiType = 3;
    setPen(m_imageWnd, imageRoiColour, 8);
    m_imageWnd->drawRect();
}

// Turns the drawn rectangle into the reader's image ROI. False means the shape had no rectangle to
// read; true means it was dealt with, which includes a rejected one.
bool Image2DWnd::acceptImageRoi(long id)
{
    const auto rect = shapeRect(m_imageWnd, id);
    if (!rect)
        return false;
    // The corners may come in either order, hence the absolute differences. After a rejection
    // m_drawRoiType stays 3, so the next rectangle drawn comes back here.
    if (std::abs(rect->right - rect->left) < minRoiSide && std::abs(rect->bottom - rect->top) < minRoiSide) {
        m_imageWnd->removeShape(id);
        m_imageWnd->drawRect();
        return true;
    }
    manager()->setParamBool(m_device, QStringLiteral("EnableImageROI"), true);
    manager()->setParamString(m_device, QStringLiteral("ImageROIPosition"), RoiText::formatRect(*rect));
    m_imageRoiShape = id;
    // Drawing for the image ROI is over; a later new shape is treated as a code ROI unless another
    // kind is requested first.
    m_drawRoiType = 0;
    btnROI->setChecked(true);
    // Applies the show button and the grab lock to the new shape, which so far has neither.
    updateImageRoiShape(false);
    return true;
}

// Makes a new shape a numbered ROI: OCR when m_drawRoiType is 1, code otherwise. Shapes without
// the expected geometry are left unregistered, and ones that are too small are removed and drawing
// restarts in the same mode.
void Image2DWnd::acceptNewRoi(long id)
{
    if (m_drawRoiType == 1) {
        const auto rect = shapeRotatedRect(m_imageWnd, id);
        if (!rect)
            return;
        if (rect->width < minRoiSide && rect->height < minRoiSide) {
            m_imageWnd->removeShape(id);
            m_imageWnd->drawRotateRect();
            return;
        }
        const RoiNames& names = roiNames(true);
        // The number is read before anything is written, so it is the one the reader offered
        // before this ROI was stored. The same number then goes into current, the map and the
        // label.
        const int number = readInt(m_device, names.draw, 0);
        manager()->setParamString(m_device, names.position, RoiText::formatRotatedRect(*rect));
        manager()->setParamInt(m_device, names.current, number);
        registerRoi(m_ocrRoiShapes, m_ocrRoiLabels, number, id, QStringLiteral("OCR_%1").arg(number),
                    QPointF(rect->centreX, rect->centreY), ocrColour);
        postShapeClicked();
        return;
    }
    const auto rect = shapeRect(m_imageWnd, id);
    if (!rect)
        return;
    if (std::abs(rect->right - rect->left) < minRoiSide && std::abs(rect->bottom - rect->top) < minRoiSide) {
        m_imageWnd->removeShape(id);
        m_imageWnd->drawRect();
        return;
    }
    const RoiNames& names = roiNames(false);
    const int number = readInt(m_device, names.draw, 0);
    manager()->setParamString(m_device, names.position, RoiText::formatRect(*rect));
    manager()->setParamInt(m_device, names.current, number);
    // The label sits 10 units inside the top left corner: a rectangle starting at 100, 50 gets its
    // text at 110, 60. OCR labels use the centre instead, as a turned rectangle has no fixed top
    // left.
    registerRoi(m_codeRoiShapes, m_codeRoiLabels, number, id, QStringLiteral("ROI_%1").arg(number),
                QPointF(rect->left + 10, rect->top + 10), codeColour);
    postShapeClicked();
    // A new code ROI follows the current rules at once, so with the show button off it is hidden
    // straight after being drawn.
    updateCodeRoiShapes(false);
}

// Handles both a click on a known shape and the arrival of a newly drawn one. Known shapes are
// tested first, so selecting an existing ROI only moves the reader's current number and never
// registers it again.
void Image2DWnd::onShapeClicked(long id)
{
    const bool known = id == m_chessBoarderShape || id == m_imageRoiShape || m_codeRoiLabels.contains(id) ||
                       m_ocrRoiLabels.contains(id);
    // Only a shape just drawn for it becomes the image ROI.
    if (m_drawRoiType == 3 && m_imageRoiShape == -1 && !known) {
        acceptImageRoi(id);
        return;
    }
    if (id == m_chessBoarderShape || id == m_imageRoiShape)
        return;
    // key() searches the map by value. INT_MIN marks "not found" because the usual default of 0
    // could be a real ROI number, since 0 is also the preset when the draw index is read.
    const int code = m_codeRoiShapes.key(id, INT_MIN);
    if (code != INT_MIN) {
        manager()->setParamInt(m_device, roiNames(false).current, code);
        postShapeClicked();
        return;
    }
    const int ocr = m_ocrRoiShapes.key(id, INT_MIN);
    if (ocr != INT_MIN) {
        manager()->setParamInt(m_device, roiNames(true).current, ocr);
        postShapeClicked();
        return;
    }
    // Reached while an image ROI is already present: a further unknown shape must not fall through
    // and be stored as a code ROI.
    if (m_drawRoiType == 3)
        return;
    acceptNewRoi(id);
}

// Writes a moved or resized shape back to the reader. The chessboard grid is skipped, because its
// cells are read only when the user confirms it.
void Image2DWnd::onShapeChanged(long id)
{
    // -1 stands for "no image ROI", so an id of -1 must not match it.
    if (id == m_imageRoiShape && id != -1) {
        if (const auto rect = shapeRect(m_imageWnd, id))
            manager()->setParamString(m_device, QStringLiteral("ImageROIPosition"), RoiText::formatRect(*rect));
        return;
    }
    if (id == m_chessBoarderShape)
        return;
    const int code = m_codeRoiShapes.key(id, INT_MIN);
    if (code != INT_MIN) {
        const RoiNames& names = roiNames(false);
        // current has to be set before position, otherwise the new geometry would land in
        // whichever ROI was selected before.
        manager()->setParamInt(m_device, names.current, code);
        postShapeClicked();
        const auto rect = shapeRect(m_imageWnd, id);
        if (!rect)
            return;
        manager()->setParamString(m_device, names.position, RoiText::formatRect(*rect, true));
        // A label does not move with its shape, so the old one is removed and a new one is placed
        // at the new corner; insert replaces the map entry for the same shape id.
        m_imageWnd->removeShape(m_codeRoiLabels.value(id, -1));
        m_codeRoiLabels.insert(
            id, showLabel(QStringLiteral("ROI_%1").arg(code), QPointF(rect->left + 10, rect->top + 10), codeColour));
        return;
    }
    const int ocr = m_ocrRoiShapes.key(id, INT_MIN);
    if (ocr != INT_MIN) {
        const RoiNames& names = roiNames(true);
        manager()->setParamInt(m_device, names.current, ocr);
        postShapeClicked();
        const auto rect = shapeRotatedRect(m_imageWnd, id);
        if (!rect)
            return;
        manager()->setParamString(m_device, names.position, RoiText::formatRotatedRect(*rect, true));
        m_imageWnd->removeShape(m_ocrRoiLabels.value(id, -1));
        m_ocrRoiLabels.insert(
            id, showLabel(QStringLiteral("OCR_%1").arg(ocr), QPointF(rect->centreX, rect->centreY), ocrColour));
    }
}

// ClearType 0, or a missing one, clears every ROI of the kind; any other value clears the one in
// CurrentIndex. The view is cleaned here directly, without reading the ROIs back afterwards.
void Image2DWnd::onClearCodeRoiEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    const bool ocr = data.value(QStringLiteral("RoiType")).toInt() != 0;
    QMap<int, long>& shapes = ocr ? m_ocrRoiShapes : m_codeRoiShapes;
    QMap<long, long>& labels = ocr ? m_ocrRoiLabels : m_codeRoiLabels;
    const RoiNames& names = roiNames(ocr);
    if (data.value(QStringLiteral("ClearType")).toInt() != 0) {
        // An unknown number removes nothing here; the reader still clears its current ROI.
        dropRoi(shapes, labels, data.value(QStringLiteral("CurrentIndex")).toInt());
        manager()->executeCMD(m_device, names.clearCurrent);
        return;
    }
    dropAllRois(shapes, labels);
    manager()->executeCMD(m_device, names.clearAll);
}

// ROIs: chessboard ---------------------------------------------------------------------------------------------

void Image2DWnd::onAddCodeMultiRoiEventTrigger(QVariantMap data)
{
    if (!isMine(data))
        return;
    // The dialog is told how many ROIs may still be added: with 12 in use it gets 188. If the
    // count cannot be read, the preset of 1 gives 199.
    const int valid = readInt(m_device, QStringLiteral("ROIValidCount"), 1);
    ChessBoarderROIWidget dialog(nullptr);
    dialog.setAdjustDialogSizeEnable(false);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(400, 280);
    dialog.setAvailableRoiCount(200 - valid);
    // Connected before exec(), which blocks until the dialog closes; the choice reaches the view
    // only through this signal.
    connect(&dialog, &ChessBoarderROIWidget::chessBoarderSelected, this, &Image2DWnd::onChessBoarderSelected);
    dialog.exec();
}

// Shows the grid as one rectangle divided into cells and writes nothing to the reader yet. The
// rows, columns and rule are kept because onChessBoarderROIClicked needs them to order the cells.
void Image2DWnd::onChessBoarderSelected(int row, int column, int rule)
{
    m_chessBoarderRule = rule;
    m_chessBoarderRows = row;
    m_chessBoarderColumns = column;
    // A new grid replaces one still shown.
    if (m_chessBoarderShape != -1)
        m_imageWnd->removeShape(m_chessBoarderShape);
    m_chessBoarderShape = showRect(m_imageWnd, {2, 2, 500, 500});
    m_imageWnd->setRectGriddingAble(m_chessBoarderShape, true);
    m_imageWnd->setRectGridding(m_chessBoarderShape, row, column);
    m_imageWnd->showRectFloatIcon(m_chessBoarderShape, true);
}

// Ends the grid: icon 1 turns each cell into a code ROI, any other icon only discards the grid.
// The writing flag turns away clicks that arrive from processEvents while the cells are still
// being written.
void Image2DWnd::onChessBoarderROIClicked(long id, int icon)
{
    if (id != m_chessBoarderShape || id == -1 || m_chessBoarderWriting)
        return;
    QVector<QPointF> topLeft, bottomRight;
    // The cell corners have to be fetched while the grid shape still exists, as it is removed
    // next.
    m_imageWnd->getRectGriddingPoints(id, &topLeft, &bottomRight);
    // The grid goes before any cell is written, so a second confirm finds nothing to write.
    m_imageWnd->removeShape(id);
    m_chessBoarderShape = -1;
    if (icon != 1)
        return;
    setPen(m_imageWnd, codeColour, 2);
    // The cells are written in list order and each takes the reader's next draw index, so this
    // sort decides which cell gets which ROI number.
    sortChessBoarderCells(topLeft, bottomRight, m_chessBoarderRows, m_chessBoarderColumns, m_chessBoarderRule);
    const int cells = qMin(topLeft.size(), bottomRight.size());
    const RoiNames& names = roiNames(false);
    // processEvents can run code that deletes this view. The guard and the local copy of the
    // device let the loop notice that without touching members of a destroyed object.
    QPointer<Image2DWnd> self(this);
    Device* device = m_device;
    m_chessBoarderWriting = true;
    for (int i = 0; i < cells; ++i) {
        const RoiText::Rect rect{topLeft[i].x(), topLeft[i].y(), bottomRight[i].x(), bottomRight[i].y()};
        // Read afresh for each cell, because every stored ROI can change the number the reader
        // offers next.
        const int number = readInt(device, names.draw, 0);
        const long shape = showRect(m_imageWnd, rect);
        manager()->setParamString(device, names.position, RoiText::formatRect(rect));
        manager()->setParamInt(device, names.current, number);
        registerRoi(m_codeRoiShapes, m_codeRoiLabels, number, shape, QStringLiteral("ROI_%1").arg(number),
                    QPointF(rect.left + 10, rect.top + 10), codeColour);
        QApplication::processEvents();
        // The view or its reader may have gone meanwhile.
        if (!self || !manager()->isOpen(device))
            break;
    }
    if (!self)
        return;
    // Also reached when the reader was closed midway, so the flag is reset and later grids are
    // accepted again.
    m_chessBoarderWriting = false;
    postShapeClicked();
}

// ROIs: read-back and visibility ------------------------------------------------------------------------------

void Image2DWnd::onUserSetLoadEventTrigger(QVariantMap data)
{
    if (!isMine(data) || m_roiLoadPending)
        return;
    updateCodeRoiShapes(true);
    updateOcrRoiShapes(true);
    updateImageRoiShape(true);
    // The rules apply to the new shapes whatever the show button says: shapes rebuilt while the reader grabs (the
    // first frame arrives during a grab) are locked like the others.
    updateCodeRoiShapes(false);
    updateImageRoiShape(false);
    updateOcrRoiShapes(false);
}

// Reads the numbered ROIs of one kind back from the reader. The old shapes go first, so a reader
// without valid ROIs leaves an empty view. Position can only be read for the current ROI, so the
// loop steps current through the occupied slots.
void Image2DWnd::rebuildRois(bool ocr)
{
    QMap<int, long>& shapes = ocr ? m_ocrRoiShapes : m_codeRoiShapes;
    QMap<long, long>& labels = ocr ? m_ocrRoiLabels : m_codeRoiLabels;
    const RoiNames& names = roiNames(ocr);
    dropAllRois(shapes, labels);

    const int valid = readable(m_device, names.valid) ? readInt(m_device, names.valid, 0) : 0;
    if (valid < 1)
        return;
    const int slotCount = readable(m_device, names.max) ? readInt(m_device, names.max, 0) : 0;
    QString inUse;
    if (readable(m_device, names.inUse))
        manager()->getParamString(m_device, names.inUse, inUse);
    // Each slot below is looked up by index, so a string shorter than the slot count would be read
    // past its end; in that case nothing is rebuilt.
    if (inUse.size() < slotCount)
        return;
    // The user's selection is remembered here and written back after the loop, because the loop
    // overwrites it for each slot.
    const int saved = readable(m_device, names.current) ? readInt(m_device, names.current, 0) : 0;
    setPen(m_imageWnd, ocr ? ocrColour : codeColour, 2);
    int rebuilt = 0;
    // Stops as soon as all valid ROIs have been met. With a count of 2, four slots and "0101",
    // slots 1 and 3 are used and become ROI numbers 2 and 4.
    for (int slot = 0; slot < slotCount && rebuilt < valid; ++slot) {
        if (inUse[slot] != QLatin1Char('1'))
            continue;
        const int number = slot + 1;
        manager()->setParamInt(m_device, names.current, number);
        QString position;
        const long status = manager()->getParamString(m_device, names.position, position);
        // A slot counts as walked whether or not its position could be read.
        ++rebuilt;
        if (status != 0)
            continue;
        if (ocr) {
            // Text that does not parse, or a size that is not positive, leaves this number without
            // a shape and the loop goes on to the next slot.
            const auto rect = RoiText::parseRotatedRect(position);
            if (!rect || rect->width <= 0 || rect->height <= 0)
                continue;
            const long shape = showRotatedRect(m_imageWnd, *rect);
            registerRoi(shapes, labels, number, shape, QStringLiteral("OCR_%1").arg(number),
                        QPointF(rect->centreX, rect->centreY), ocrColour);
        } else {
            const auto rect = RoiText::parseRect(position);
            if (!rect)
                continue;
            const long shape = showRect(m_imageWnd, *rect);
            registerRoi(shapes, labels, number, shape, QStringLiteral("ROI_%1").arg(number),
                        QPointF(rect->left + 10, rect->top + 10), codeColour);
        }
    }
    manager()->setParamInt(m_device, names.current, saved);
}

void Image2DWnd::applyVisibility(const QMap<int, long>& shapes, const QMap<long, long>& labels, bool shown,
                                 std::optional<bool> locked)
{
    for (long label : labels)
        m_imageWnd->visibleShape(label, shown);
    for (long shape : shapes) {
        m_imageWnd->visibleShape(shape, shown);
        // Tests whether a lock state was given, not its value: an explicit false still enters and
        // frees the shapes, while nullopt leaves movability and selection as they are.
        if (locked) {
            m_imageWnd->setShapeMovable(shape, !*locked);
            m_imageWnd->setShapeSelectable(shape, !*locked);
        }
    }
}

// With reload the shapes are only rebuilt; the show and lock rules need a second call with false.
// Code ROIs follow the show button and are locked while the reader grabs, so they can stay visible
// without being edited.
void Image2DWnd::updateCodeRoiShapes(bool reload)
{
    if (reload) {
        rebuildRois(false);
        return;
    }
    const bool grabbing = manager()->isGrabbing(m_device);
    applyVisibility(m_codeRoiShapes, m_codeRoiLabels, btnRoiShow->isChecked(), grabbing);
}

void Image2DWnd::updateOcrRoiShapes(bool reload)
{
    if (reload) {
        rebuildRois(true);
        return;
    }
    bool ocr = false;
    manager()->getParamBool(m_device, QStringLiteral("OCR"), ocr);
    m_ocrEnabled = ocr;
    const bool grabbing = manager()->isGrabbing(m_device);
    // OCR ROIs ignore the show button: they appear only with OCR switched on and no grab running.
    // They are hidden during a grab, so no lock state is passed.
    applyVisibility(m_ocrRoiShapes, m_ocrRoiLabels, ocr && !grabbing, std::nullopt);
}

// Without reload an existing shape gets the show and lock rules. With reload the shape is dropped
// and read again, and the button ends up checked only if an enabled ROI with a readable position
// was found.
void Image2DWnd::updateImageRoiShape(bool reload)
{
    if (!reload) {
        if (m_imageRoiShape == -1)
            return;
        const bool grabbing = manager()->isGrabbing(m_device);
        m_imageWnd->visibleShape(m_imageRoiShape, btnRoiShow->isChecked());
        m_imageWnd->setShapeMovable(m_imageRoiShape, !grabbing);
        m_imageWnd->setShapeSelectable(m_imageRoiShape, !grabbing);
        return;
    }
    if (m_imageRoiShape != -1)
        m_imageWnd->removeShape(m_imageRoiShape);
    m_imageRoiShape = -1;
    bool enabled = false;
    manager()->getParamBool(m_device, QStringLiteral("EnableImageROI"), enabled);
    QString position;
    if (enabled && manager()->getParamString(m_device, QStringLiteral("ImageROIPosition"), position) == 0) {
        if (const auto rect = RoiText::parseRect(position)) {
            setPen(m_imageWnd, imageRoiColour, 8);
            m_imageRoiShape = showRect(m_imageWnd, *rect);
            btnROI->setChecked(true);
            return;
        }
    }
    btnROI->setChecked(false);
}

// OCR ROIs are left out because their visibility does not depend on this button.
void Image2DWnd::onRoiShowButtonClicked()
{
    updateCodeRoiShapes(false);
    updateImageRoiShape(false);
}
