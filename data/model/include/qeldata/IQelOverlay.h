#pragma once

#include "qeldata/QelContour.h"
#include "qeldata/QelFont.h"
#include "qeldata/QelImage.h"
#include "qeldata/QelPoint.h"
#include "qeldata/QelPointArray.h"
#include "qeldata/QelROI.h"
#include "qeldata/QelRegion.h"
#include "qeldata/QelRun.h"
#include "qeldata/QelVarArray.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>

// Kind of an overlay; 17 is not used.
enum QelOverlayType : int32_t {
    QelOverlay_Point = 1,
    QelOverlay_ArrowLine = 2,
    QelOverlay_Line = 3,
    QelOverlay_Rect1 = 4,
    QelOverlay_RakeRect1 = 5,
    QelOverlay_Circle = 6,
    QelOverlay_Ellipse = 7,
    QelOverlay_Polygon = 8,
    QelOverlay_PolyLine = 9,
    QelOverlay_Rect2 = 10,
    QelOverlay_RakeRect2 = 11,
    QelOverlay_Torus = 12,
    QelOverlay_SpokeTorus = 13,
    QelOverlay_Arc = 14,
    QelOverlay_Irregular = 15,
    QelOverlay_Text = 16,
    QelOverlay_Image = 18,
    QelOverlay_Region = 19,
    QelOverlay_Empty = 20,
};

// The data behind a QelOverlay: kind and parameter list (points row first except Arc and Image), the
// pixels of an Image, the canvas and runs of a Region, and the pen and brush with the flags that say
// whether they were set explicitly. Setters first empty the shape (never pen, brush or flags), then test
// their arguments; readers return false, writing nothing, for an overlay of another kind, and otherwise
// write every output and return whether the values are valid.
class QEL_EXPORT IQelOverlay {
public:
    IQelOverlay();
    IQelOverlay(const IQelOverlay& other);
    ~IQelOverlay();
    IQelOverlay& operator=(const IQelOverlay& other);

    void SetPoint(const QelPoint& p);
    void SetArrowLine(const QelPoint& p1, const QelPoint& p2);
    void SetLine(const QelPoint& p1, const QelPoint& p2);
    void SetRect1(const QelPoint& p1, const QelPoint& p2);
    // RakeRect1: code 0..3, count >= 2.
    void SetRect1(const QelPoint& p1, const QelPoint& p2, int code, int count);
    void SetCircle(const QelPoint& centre, double radius);
    void SetEllipse(const QelPoint& centre, double semiAxis1, double semiAxis2, double angle);
    void SetPolygon(const QelPointArray& points);
    void SetPolyLine(const QelPointArray& points);
    void SetRect2(const QelPoint& centre, double width, double height, double angle);
    // RakeRect2: code 0..3, count >= 2.
    void SetRect2(const QelPoint& centre, double width, double height, double angle, int code, int count);
    void SetTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep);
    // SpokeTorus: code 4 or 5, count >= 2.
    void SetTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep,
                  int code, int count);
    void SetArc(const QelPoint& centre, double radius, double startAngle, double sweep);
    void SetIrregular(const QelPointArray& points);
    void SetText(QelPoint& p, const char* text, QelFont& font);
    void SetText(QelPoint& p, const wchar_t* text, QelFont& font);
    void SetImage(QelPoint& p, QelImage& image);
    void SetRegion(QelRegion& region);

    bool GetPoint(QelPoint* p) const;
    bool GetArrowLine(QelPoint* p1, QelPoint* p2) const;
    bool GetLine(QelPoint* p1, QelPoint* p2) const;
    bool GetRect1(QelPoint* p1, QelPoint* p2) const;
    bool GetRect1(QelPoint* p1, QelPoint* p2, int* code, int* count) const;
    bool GetCircle(QelPoint* centre, double* radius) const;
    bool GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const;
    bool GetPolygon(QelPointArray* points) const;
    bool GetPolyLine(QelPointArray* points) const;
    bool GetRect2(QelPoint* centre, double* width, double* height, double* angle) const;
    bool GetRect2(QelPoint* centre, double* width, double* height, double* angle, int* code, int* count) const;
    bool GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle, double* sweep) const;
    bool GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle, double* sweep,
                  int* code, int* count) const;
    bool GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const;
    bool GetIrregular(QelPointArray* points) const;
    // The text as an array of one string or wide string value; the font's first flag byte is left alone.
    bool GetText(QelPoint* p, QelVarArray* text, QelFont* font) const;
    // *image gets its own clone of the stored pixels.
    bool GetImage(QelPoint* p, QelImage* image) const;
    bool GetRegion(QelRegion* region);

    // Copies the ROI's parameter list under the matching overlay kind (a Mask becomes a Region); an empty
    // ROI or an unknown kind makes the overlay empty. Values pass unchanged, without the generators' tests.
    void FromROI(const QelROI& roi);
    // An Irregular outline through the contour's points, without the three-point minimum.
    void FromContour(const QelContour& contour);
    QelOverlayType OverlayType() const;
    // Empty kind, no parameters, image and runs released; pen, brush and flags stay.
    void Reset();

    void SetPen(long red, long green, long blue, long width);
    void SetBrush(long red, long green, long blue, long alpha);
    long GetPen(long* red, long* green, long* blue, long* width);
    long GetBrush(long* red, long* green, long* blue, long* alpha);
    bool isRedrawPen();
    bool isRedrawBrush();

private:
    void Begin();
    void Finish(QelOverlayType type, std::initializer_list<double> values);
    void FinishPoints(QelOverlayType type, const QelPointArray& points);
    bool Readable(QelOverlayType type, int count) const;
    double Full(int index) const;
    double Single(int index) const;
    int Integer(int index) const;
    bool ReadPoints(QelOverlayType type, QelPointArray* points) const;
    void StoreText(QelPoint& p, QelVar text, QelFont& font);

    QelOverlayType m_type;
    QelVarArray m_params;
    cv::Mat m_image;
    int32_t m_regionWidth;
    int32_t m_regionHeight;
    QelRunArray m_runs;
    int32_t m_penRed;
    int32_t m_penGreen;
    int32_t m_penBlue;
    int32_t m_brushRed;
    int32_t m_brushGreen;
    int32_t m_brushBlue;
    int32_t m_brushAlpha;
    int32_t m_penWidth;
    bool m_redrawPen;
    bool m_redrawBrush;
};
