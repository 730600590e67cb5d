#pragma once

#include "qeldata/QelROI.h"

// What a QelROIArray stores per element: a Mask keeps kind, canvas size and runs; any other kind keeps
// kind and parameters.
class QEL_EXPORT IQelROIArrayPara {
public:
    IQelROIArrayPara();
    IQelROIArrayPara(const IQelROIArrayPara& other);
    ~IQelROIArrayPara();
    IQelROIArrayPara& operator=(const IQelROIArrayPara& other);

    bool IsMask() const;

    QelVarArray params;
    int32_t maskWidth;
    int32_t maskHeight;
    QelRunArray runs;
    QelROIType type;
};

// An ordered list of regions of interest. Index rules as in QelFamilyArray.
class QEL_EXPORT QelROIArray {
public:
    QelROIArray();
    QelROIArray(const QelROIArray& other);
    ~QelROIArray();
    const QelROIArray& operator=(const QelROIArray& other);
    // Takes over the other's elements; the other is left empty and usable.
    const QelROIArray& operator=(QelROIArray&& other);

    // A copy of element i; an empty ROI out of range.
    QelROI operator[](int index) const;
    void Append(QelROIArray& other);
    void Append(QelROI& roi);
    void Clear();
    void Insert(int index, QelROI& roi);
    int Length() const;
    void Remove(int index);
    void Replace(int index, QelROI& roi);
    // *out takes the element's kind and its parameters (or, for a Mask, its runs and canvas size).
    void Select(int index, QelROI* out) const;
    void Swap(int first, int second);

private:
    static IQelROIArrayPara Store(const QelROI& roi);
    static void Fetch(const IQelROIArrayPara& record, QelROI& roi);

    std::vector<IQelROIArrayPara>* m_records;
};
