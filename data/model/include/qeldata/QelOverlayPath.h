#pragma once

#include "qeldata/QelOverlay.h"

#include <vector>

// The data behind a QelOverlayPath: a work overlay in which the single-kind Add operations generate each
// shape, and the overlays in path order (each a deep copy of what it was made from).
class QEL_EXPORT IQelOverlayPath {
public:
    IQelOverlayPath();
    // Copies the overlays; the copy gets a new default work overlay.
    IQelOverlayPath(const IQelOverlayPath& other);
    ~IQelOverlayPath();
    IQelOverlayPath& operator=(const IQelOverlayPath& other);

    // Out of range, the reference form yields a scratch overlay that belongs to no path; the copy form
    // throws std::out_of_range.
    QelOverlay& operator[](int index);
    QelOverlay operator[](int index) const;
    int Length() const;

    void AddOverlay(QelOverlay& overlay);
    void AddPath(IQelOverlayPath& other);
    // Index 0..Length() (Length() appends); any other index changes nothing.
    void Insert(int index, QelOverlay overlay);
    void Replace(int index, QelOverlay overlay);
    void Remove(int index);
    void Clear();
    // Room for at least count overlays; a negative count throws std::length_error.
    void Reserve(int count);

    // Each generates the shape in the work overlay and appends a copy, even an empty one when the shape was
    // refused; these overlays carry the default pen and brush.
    void AddPoint(QelPoint& p);
    void AddArrowLine(QelPoint& p1, QelPoint& p2);
    void AddLine(QelPoint& p1, QelPoint& p2);
    void AddRect1(QelPoint& p1, QelPoint& p2);
    void AddRakeRect1(QelPoint& p1, QelPoint& p2, int code, int count);
    void AddCircle(QelPoint& centre, double radius);
    void AddEllipse(QelPoint& centre, double semiAxis1, double semiAxis2, double angle);
    void AddPolygon(const QelPointArray& points);
    void AddPolyLine(const QelPointArray& points);
    void AddRect2(QelPoint& centre, double width, double height, double angle);
    void AddRakeRect2(QelPoint& centre, double width, double height, double angle, int code, int count);
    void AddTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep);
    void AddSpokeTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep,
                       int code, int count);
    void AddArc(QelPoint& centre, double radius, double startAngle, double sweep);
    void AddIrregular(const QelPointArray& points);
    void AddText(QelPoint& p, const char* text, QelFont& font);
    void AddText(QelPoint& p, const wchar_t* text, QelFont& font);
    void AddImage(QelPoint& p, QelImage& image);
    void AddRegion(QelRegion& region);

private:
    void AppendWork();

    QelOverlay m_work;
    std::vector<QelOverlay> m_overlays;
};

// An ordered list of overlays handed over and drawn as a whole. Index operations out of range change
// nothing (Insert accepts Length(), which appends).
class QEL_EXPORT QelOverlayPath {
public:
    QelOverlayPath();
    QelOverlayPath(const QelOverlayPath& other);
    ~QelOverlayPath();
    QelOverlayPath& operator=(const QelOverlayPath& other);

    // Out of range, the reference form yields a scratch overlay that belongs to no path and the copy form
    // an empty overlay.
    QelOverlay& operator[](int index);
    QelOverlay operator[](int index) const;
    int Length() const;

    void AddOverlay(QelOverlay& overlay);
    void AddPath(QelOverlayPath& other);
    void Insert(int index, const QelOverlay& overlay);
    void Replace(int index, const QelOverlay& overlay);
    void Remove(int index);
    void Clear();
    void Reserve(int count);

    void AddPoint(QelPoint& p);
    void AddArrowLine(QelPoint& p1, QelPoint& p2);
    void AddLine(QelPoint& p1, QelPoint& p2);
    void AddRect1(QelPoint& p1, QelPoint& p2);
    void AddRakeRect1(QelPoint& p1, QelPoint& p2, int code, int count);
    void AddCircle(QelPoint& centre, double radius);
    void AddEllipse(QelPoint& centre, double semiAxis1, double semiAxis2, double angle);
    void AddPolygon(const QelPointArray& points);
    void AddRect2(QelPoint& centre, double width, double height, double angle);
    void AddRakeRect2(QelPoint& centre, double width, double height, double angle, int code, int count);
    void AddTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep);
    void AddSpokeTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep,
                       int code, int count);
    void AddArc(QelPoint& centre, double radius, double startAngle, double sweep);
    void AddIrregular(const QelPointArray& points);
    void AddText(QelPoint& p, const char* text, QelFont& font);
    void AddText(QelPoint& p, const wchar_t* text, QelFont& font);
    void AddImage(QelPoint& p, QelImage& image);
    void AddRegion(QelRegion& region);

private:
    IQelOverlayPath* m_pPath;
};
