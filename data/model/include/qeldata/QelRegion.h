#pragma once

#include "qeldata/QelRun.h"
#include "qeldata/QelVarArray.h"

#include <opencv2/core/matx.hpp>
#include <opencv2/core/types.hpp>

#include <vector>

// The data of a run-length region, read and written directly by the data conversion library: the canvas
// size, the runs, and a cache of outlines (contours with their hierarchy records) that only that library
// fills and interprets. 80 bytes: width 0, height 4, runs 8, records 32, contours 56.
class QEL_EXPORT IQelRegionPara {
public:
    IQelRegionPara();
    IQelRegionPara(int width, int height, std::vector<QelRun>& runs);
    IQelRegionPara(const IQelRegionPara& other);
    ~IQelRegionPara();
    IQelRegionPara& operator=(IQelRegionPara&& other);
    IQelRegionPara& operator=(const IQelRegionPara& other);

    int32_t width;
    int32_t height;
    std::vector<QelRun> runs;
    std::vector<cv::Vec4i> hierarchy;
    std::vector<std::vector<cv::Point>> contours;
};

// A set of pixels of a canvas, given as horizontal runs.
class QEL_EXPORT QelRegion {
public:
    QelRegion();
    QelRegion(const QelRegion& other);
    // Width, height and a copy of the runs, without any test.
    QelRegion(int width, int height, QelRunArray& runs);
    // Run i is (rows[i], firstColumns[i], lastColumns[i]) truncated to int. Empty unless the three arrays
    // have the same length, width > 0 and height > 0.
    QelRegion(int width, int height, QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns);
    // The same with width = largest last column and height = largest row (at least 0); empty unless the
    // three arrays have the same, non-zero length.
    QelRegion(QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns);
    ~QelRegion();
    QelRegion& operator=(QelRegion&& other);
    QelRegion& operator=(const QelRegion& other);

    // Stores width and height and replaces the runs; arrays of unequal length change nothing.
    void CreateRegion(int width, int height, QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns);
    void SetRuns(QelRunArray& runs);
    // Replaces the runs from three value arrays; arrays of unequal length change nothing.
    void SetRuns(QelVarArray& rows, QelVarArray& firstColumns, QelVarArray& lastColumns);
    void GetRegionRuns(QelRunArray* runs) const;
    // Resizes each array to the run count and fills it with integer values.
    void GetRegionRuns(QelVarArray* rows, QelVarArray* firstColumns, QelVarArray* lastColumns) const;

    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);

    IQelRegionPara* m_pPara;
};

// A list of regions (copies of their data) that can be merged into one.
class QEL_EXPORT QelRegionArray {
public:
    QelRegionArray();
    QelRegionArray(const QelRegionArray& other);
    ~QelRegionArray();
    QelRegionArray& operator=(QelRegionArray&& other);
    QelRegionArray& operator=(const QelRegionArray& other);

    // A copy of element i; an empty region out of range.
    QelRegion operator[](int index) const;
    void Append(QelRegionArray& other);
    void Append(QelRegion& region);
    void Clear();
    void Insert(int index, QelRegion& region);
    int Length() const;
    void Remove(int index);
    void Replace(int index, QelRegion& region);
    void Select(int index, QelRegion* out) const;
    void Swap(int first, int second);
    // Extends out by every element in order: the larger canvas, the runs appended (not merged), and the
    // outline caches where they are consistent. What out held before stays.
    void Union(QelRegion* out) const;

private:
    std::vector<IQelRegionPara>* m_regions;
};

static_assert(sizeof(IQelRegionPara) == 80, "IQelRegionPara layout is shared with the conversion library");
