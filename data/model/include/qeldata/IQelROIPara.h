#pragma once

#include "qeldata/QelContour.h"
#include "qeldata/QelPoint.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelRun.h"
#include "qeldata/QelVarArray.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <vector>

// Kind of a region of interest.
enum QelROIType : int32_t {
    QelROI_Rect1 = 0,
    QelROI_Circle = 1,
    QelROI_Torus = 2,
    QelROI_Empty = 3,
    QelROI_Polygon = 4,
    QelROI_Irregular = 5,
    QelROI_Rect2 = 6,
    QelROI_Line = 7,
    QelROI_Ellipse = 8,
    QelROI_Arc = 9,
    QelROI_Point = 10,
    QelROI_Mask = 11,
};

class QelROIArray;

// The data behind a QelROI: the shape's parameter list (reals, points row first except Arc, which stores
// x first), the kind, and for a Mask its canvas size and runs. Generators first empty the object, then test
// their arguments and leave it empty when a test fails; readers return false, writing nothing, for an
// object of another kind. The raster helpers are used by the data conversion library.
class QEL_EXPORT IQelROIPara {
public:
    IQelROIPara();
    IQelROIPara(const IQelROIPara& other);
    ~IQelROIPara();
    IQelROIPara& operator=(const IQelROIPara& other);

    void GenRect1(const QelPoint& p1, const QelPoint& p2);
    void GenCircle(const QelPoint& centre, double radius);
    void GenTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep);
    void GenPolygon(const QelPointArray& points);
    // Rows first: ys, then xs.
    void GenPolygon(const QelVarArray& ys, const QelVarArray& xs);
    void GenIrregular(const QelPointArray& points);
    void GenRect2(const QelPoint& centre, double width, double height, double angle);
    void GenLine(const QelPoint& p1, const QelPoint& p2);
    void GenEllipse(const QelPoint& centre, double semiAxis1, double semiAxis2, double angle);
    void GenArc(const QelPoint& centre, double radius, double startAngle, double sweep);
    void GenPoint(const QelPoint& p);
    void GenMask(const QelRunArray& runs, int width, int height);

    bool GetRect1(QelPoint* p1, QelPoint* p2) const;
    bool GetCircle(QelPoint* centre, double* radius) const;
    bool GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle, double* sweep) const;
    bool GetPolygon(QelPointArray* points) const;
    // Rows first: ys, then xs.
    bool GetPolygon(QelVarArray* ys, QelVarArray* xs) const;
    bool GetIrregular(QelPointArray* points) const;
    bool GetRect2(QelPoint* centre, double* width, double* height, double* angle) const;
    bool GetLine(QelPoint* p1, QelPoint* p2) const;
    bool GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const;
    bool GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const;
    bool GetPoint(QelPoint* p) const;
    bool GetMask(QelRunArray* runs, int* width, int* height) const;

    bool IsMask() const;
    bool IsRect1() const;
    QelROIType ROIType() const;
    // Kind 3, no parameters, no runs; the mask size keeps its (meaningless) values.
    void Reset();

    // A height x width 8-bit matrix, 0 outside and 255 inside the filled contours (points rounded to the
    // nearest integer, halves to even). False for a negative size.
    bool ToMAT(QelContourArray& contours, int width, int height, cv::Mat& out);
    // The same with the runs painted, each clipped to the canvas.
    bool ToMAT(QelRunArray& runs, int width, int height, cv::Mat& out);
    static void VectorD2I(std::vector<std::vector<cv::Point2d>> in, std::vector<std::vector<cv::Point>>& out);
    static void VectorI2D(std::vector<std::vector<cv::Point>> in, std::vector<std::vector<cv::Point2d>>& out);
    // src in the requested OpenCV depth (0: 8-bit, 2: 16-bit unsigned); false when that conversion is not
    // supported, with *dst unchanged.
    bool ImageDataCovert(cv::Mat& src, cv::Mat* dst, int depth);

    const QelVarArray& Params() const;
    int MaskWidth() const;
    int MaskHeight() const;
    const QelRunArray& Runs() const;

private:
    friend class QelROIArray;

    void Begin(bool clearMask);
    void Finish(QelROIType type, std::initializer_list<double> values);
    bool Readable(QelROIType type, int count) const;
    double At(int index) const;
    bool ReadPoints(QelPointArray* points) const;

    QelVarArray m_params;
    QelROIType m_type;
    int32_t m_maskWidth;
    int32_t m_maskHeight;
    QelRunArray m_runs;
};
