#pragma once

#include "qeldata/QelImage.h"

#include <vector>

// A list of images that owns its pixels: everything stored is a clone, so the array never shares pixels
// with the images it was filled from. Index rules as in QelFamilyArray.
class QEL_EXPORT QelImageArray {
public:
    QelImageArray();
    QelImageArray(const QelImageArray& other);
    ~QelImageArray();
    const QelImageArray& operator=(const QelImageArray& other);
    const QelImageArray& operator=(QelImageArray&& other);

    // An image sharing element i's pixels (writes through it change the stored element); empty out of range.
    QelImage operator[](int index) const;

    void Append(QelImageArray& other);
    void Append(QelImage& image);
    void Insert(int index, QelImage& image);
    void Remove(int index);
    void Replace(int index, QelImage& image);
    // *out gets its own clone of element i.
    void Select(int index, QelImage* out) const;
    void Swap(int first, int second);
    void Clear();
    int Length() const;

private:
    std::vector<cv::Mat>* m_mats;
};

static_assert(sizeof(QelImageArray) == 8, "QelImageArray is one pointer");
