#pragma once

#include <qeldata/QelContour.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelMatrix.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelROIArray.h>
#include <qeldata/QelRegion.h>
#include <qeldata/QelVarArray.h>

#include <qel/Export.h>

// Conversions between the data model's images, matrices, ROIs, run-length regions, contours, point and value
// arrays, and set operations on ROIs and regions. Every function returns 0 or one of the codes below, keeps no
// state between calls and may run on any thread; two threads must not write the same output object at once.
// Inputs come by reference, outputs by pointer (never null).
namespace QELMV {

enum QelDataConvertCode : long {
    QelDC_OK = 0,
    QelDC_ImageEmpty = 11000001,
    QelDC_ROIConverterNote = 11000002, // an ROI's own values are invalid: it covers no pixel
    QelDC_NoRunsToCombine = 11000003,
    QelDC_WrongChannels = 11000005,
    QelDC_LengthsDiffer = 11000007,
    QelDC_WrongDepth = 11000009,
    QelDC_MatrixFailed = 11000013, // also: the result would not fit into the free physical memory
    QelDC_RegionWithoutRuns = 11000021,
    QelDC_ROIArrayEmpty = 11000035,
    QelDC_MaskWithoutRuns = 11000037,
    QelDC_CompareWithoutRuns = 11000040,
    QelDC_InvalidArgument1 = 11200001, // input argument n (outputs not counted) is 11200000 + n
    QelDC_InvalidArgument2 = 11200002,
    QelDC_InvalidArgument3 = 11200003,
    QelDC_InvalidArgument4 = 11200004,
    QelDC_InvalidArgument5 = 11200005,
    QelDC_NoROIConverted = 11301012,
    QelDC_RegionRunsInvalid = 11403000,
    QelDC_RasteriseFailed = 11403002,
};

// Images and matrices.
QEL_EXPORT long QelImageToMatrix(QelImage& image, QelMatrix* out);
QEL_EXPORT long QelMatrixToImage(QelImage* out, QelMatrix& matrix);

// ROIs.
QEL_EXPORT long QelROIToBinImage(QelImage* out, QelROI& roi);
QEL_EXPORT long QelROIToRegion(QelROI& roi, QelRegion* out);
QEL_EXPORT long QelROIToContourArray(QelROI& roi, QelContourArray* out);
QEL_EXPORT long QelBinImageToROI(QelImage& image, QelROI* out);

// Regions.
QEL_EXPORT long QelBinImageToRegion(QelImage& image, QelRegion* out);
QEL_EXPORT long QelImageToRegion(QelImage& image, QelRegion* out);
QEL_EXPORT long QelRegionToBinImage(QelImage* out, QelRegion& region);
QEL_EXPORT long QelRegionToImage(QelImage* out, QelRegion& region, int foreground, int background, int width,
                                 int height);
QEL_EXPORT long QelRegionToPointArray(QelRegion& region, QelPointArray* out);
QEL_EXPORT long QelRegionToVarArray(QelRegion& region, QelVarArray* columns, QelVarArray* rows);
QEL_EXPORT long QelVarArrayToRegion(QelVarArray& columns, QelVarArray& rows, QelRegion* out);
QEL_EXPORT long QelPointArrayToRegion(QelPointArray& points, QelRegion* out);
QEL_EXPORT long QelRegionToROI(QelRegion& region, QelROI* out);
QEL_EXPORT long QelRegionToContourArray(QelRegion& region, QelContourArray* out);

// Contours.
QEL_EXPORT long QelBinImageToContourArray(QelImage& image, QelContourArray* out);
QEL_EXPORT long QelContourArrayToBinImage(QelImage* out, QelContourArray& contours, int width, int height);
QEL_EXPORT long QelContourArrayToRegion(QelContourArray& contours, int width, int height, QelRegion* out);
QEL_EXPORT long QelContourToRegion(QelContour& contour, QelRegion* out);
QEL_EXPORT long QelContourToPointArray(QelContour& contour, QelPointArray* out);
QEL_EXPORT long QelContourToVarArray(QelContour& contour, QelVarArray* x, QelVarArray* y);
QEL_EXPORT long QelPointArrayToContour(QelPointArray& points, QelContour* out);
QEL_EXPORT long QelVarArrayToContour(QelVarArray& x, QelVarArray& y, QelContour* out);
// Fills the contour into a copy of the image (255 when add, else 0) and traces the copy's outlines.
QEL_EXPORT long QelMergContour(QelImage& image, QelContour& contour, bool add, QelContourArray* out);

// Set operations. ROI results are Mask ROIs.
QEL_EXPORT long QelROIAdd(QelROI& a, QelROI& b, QelROI* out);
QEL_EXPORT long QelROIAdd(QelROIArray rois, QelROI* out);
QEL_EXPORT long QelROIAnd(QelROI& a, QelROI& b, QelROI* out);
QEL_EXPORT long QelROISub(QelROI& a, QelROI& b, QelROI* out);
QEL_EXPORT long QelROIXor(QelROI& a, QelROI& b, QelROI* out);
QEL_EXPORT long QelROINot(QelROI& roi, QelROI* out);
QEL_EXPORT long QelRegionAdd(QelRegion& a, QelRegion& b, QelRegion* out);
QEL_EXPORT long QelRegionAnd(QelRegion& a, QelRegion& b, QelRegion* out);
QEL_EXPORT long QelRegionSub(QelRegion& a, QelRegion& b, QelRegion* out);
QEL_EXPORT long QelRegionXor(QelRegion& a, QelRegion& b, QelRegion* out);
QEL_EXPORT long QelRegionArrayAdd(QelRegionArray& regions, QelRegion* out);
QEL_EXPORT long QelRegionNot(QelRegion& region, QelRegion* out);
QEL_EXPORT long QelRegionEqual(QelRegion& a, QelRegion& b, bool* equal);
// The first two connected parts (8-connected, in labelling order) of the region.
QEL_EXPORT long QelRegionSeparate(QelRegion& region, QelRegion* first, QelRegion* second);

} // namespace QELMV
