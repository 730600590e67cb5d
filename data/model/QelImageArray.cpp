/*
 * Stores a list of matrices behind an owned pointer. Images are cloned on their way in and when
 * the whole array is copied, so later changes to the source do not reach the array. On the way
 * out, Select clones as well, but the index operator shares pixels with the stored element. Calls
 * with an index that validIndex refuses have no effect or return an empty image.
 */
#include "qeldata/QelImageArray.h"

#include "internal/ArrayRules.h"

#include <opencv2/core.hpp>

namespace {

std::vector<cv::Mat>* cloneAll(const std::vector<cv::Mat>& mats)
{
    auto* copy = new std::vector<cv::Mat>();
    copy->reserve(mats.size());
    // Copying the vector alone would duplicate only headers and leave the pixels shared.
    for (const auto& m : mats)
        copy->push_back(m.clone());
    return copy;
}

} // namespace

QelImageArray::QelImageArray() : m_mats(new std::vector<cv::Mat>())
{
}

QelImageArray::QelImageArray(const QelImageArray& other) : m_mats(cloneAll(*other.m_mats))
{
}

QelImageArray::~QelImageArray()
{
    delete m_mats;
}

const QelImageArray& QelImageArray::operator=(const QelImageArray& other)
{
    if (this != &other) {
        // Cloning comes before the delete, so an exception while copying leaves the old images in
        // place.
        std::vector<cv::Mat>* copy = cloneAll(*other.m_mats);
        delete m_mats;
        m_mats = copy;
    }
    return *this;
}

const QelImageArray& QelImageArray::operator=(QelImageArray&& other)
{
    if (this != &other) {
        // The swap leaves other with an empty list and releases the former images on return.
        std::vector<cv::Mat> taken;
        taken.swap(*other.m_mats);
        m_mats->swap(taken);
    }
    return *this;
}

// The returned image shares pixels with the stored one, so writing to them changes the array's
// content.
QelImage QelImageArray::operator[](int index) const
{
    QelImage image;
    if (qeldata::validIndex(*m_mats, index))
        image.Mat() = (*m_mats)[static_cast<size_t>(index)];
    return image;
}

void QelImageArray::Append(QelImageArray& other)
{
    qeldata::appendAllFrom(*m_mats, *other.m_mats, [](const cv::Mat& m) { return m.clone(); });
}

void QelImageArray::Append(QelImage& image)
{
    m_mats->push_back(image.Mat().clone());
}

void QelImageArray::Insert(int index, QelImage& image)
{
    // The new image goes in front of the element at index, and later ones move up by one.
    if (qeldata::validIndex(*m_mats, index))
        m_mats->insert(m_mats->begin() + index, image.Mat().clone());
}

void QelImageArray::Remove(int index)
{
    qeldata::removeAt(*m_mats, index);
}

void QelImageArray::Replace(int index, QelImage& image)
{
    if (qeldata::validIndex(*m_mats, index))
        (*m_mats)[static_cast<size_t>(index)] = image.Mat().clone();
}

// Gives an independent copy, unlike the index operator; out stays as it was when the index is
// refused.
void QelImageArray::Select(int index, QelImage* out) const
{
    if (out && qeldata::validIndex(*m_mats, index))
        out->Mat() = (*m_mats)[static_cast<size_t>(index)].clone();
}

void QelImageArray::Swap(int first, int second)
{
    qeldata::swapAt(*m_mats, first, second);
}

void QelImageArray::Clear()
{
    qeldata::releaseAll(*m_mats);
}

int QelImageArray::Length() const
{
    return static_cast<int>(m_mats->size());
}
