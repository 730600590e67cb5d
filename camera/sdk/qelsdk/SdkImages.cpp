// QELSDK::QelImage, QelColor, QelColorArray and QelRangeImage: handles that share a counted body of the device
// layer between their copies.

#include "ColorArray.h"
#include "HandleBinding.h"
#include "Img.h"
#include "RangeImage.h"

#include <QelSDK.h>

namespace QELSDK {

using qelsdk::ColorArray;
using qelsdk::Img;
using qelsdk::RangeImage;

namespace {

// Adds a reference and returns the same pointer, which lets constructors use it in their
// initializers. Null passes through, so a copy of an empty handle is empty.
template <class Body> Body* Share(Body* body)
{
    if (body)
        body->AddRef();
    return body;
}

// Releases one reference but does not clear the caller's pointer, so the caller must overwrite it
// or be going away itself.
template <class Body> void Drop(Body* body)
{
    if (body)
        body->Release();
}

// Assignment that survives self-assignment and the last reference going.
template <class Body> void Assign(Body*& target, Body* source)
{
    Body* old = target;
    // The new reference is taken before the old one is given up. Assigning a sole handle to itself
    // moves the count from 1 to 2 and back to 1; the other order would reach 0 and destroy the
    // body still in use.
    target = Share(source);
    Drop(old);
}

} // namespace

// ---- QelImage

QelImage::QelImage() : m_body(nullptr)
{
}

// No AddRef is made for a body the handle creates, yet the destructor releases it once. The handle
// therefore relies on a new body starting with one reference.
QelImage::QelImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type)
    : m_body(new Img(data, step, height, width, channels, type))
{
}

// Both handles now name one body, so pixels written through one are seen through the other.
QelImage::QelImage(const QelImage& other) : m_body(Share(other.m_body))
{
}

QelImage& QelImage::operator=(const QelImage& other)
{
    Assign(m_body, other.m_body);
    return *this;
}

QelImage::~QelImage()
{
    Drop(m_body);
}

QelImage QelImage::ShallowCopy() const
{
    // The returned handle adds a reference to the same body; no pixels are copied.
    return *this;
}

QelImage QelImage::DeepCopy() const
{
    QelImage copy;
    // An empty image gives an empty copy. Otherwise the body makes its own duplicate, and later
    // writes to either image do not reach the other.
    if (m_body)
        qelsdk::HandleBinding::Adopt(copy, m_body->DeepCopy());
    return copy;
}

bool QelImage::CreateImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type)
{
    // The cast to unsigned lets one comparison check both ends of the type: 0 to 6 pass, and -1
    // turns into a huge value and is refused. A refused call leaves the image with the body it
    // had.
    if (!data || step <= 0 || height <= 0 || width <= 0 || channels <= 0 || static_cast<unsigned>(type) > 6)
        return false;
    // The new body is made before the old one goes, so data may point into this image's own pixels.
    qelsdk::HandleBinding::Adopt(*this, new Img(data, step, height, width, channels, type));
    return true;
}

int QelImage::Width() const
{
    // This getter and the ones below answer for an empty handle themselves, with zero or null,
    // since there is no body to ask.
    return m_body ? m_body->Width() : 0;
}

int QelImage::Height() const
{
    return m_body ? m_body->Height() : 0;
}

int QelImage::Step() const
{
    return m_body ? m_body->Step() : 0;
}

int QelImage::Channels() const
{
    return m_body ? m_body->Channels() : 0;
}

QelImageType QelImage::BitDepth() const
{
    return static_cast<QelImageType>(m_body ? m_body->BitDepth() : 0);
}

unsigned char* QelImage::ImageData()
{
    // Points into the shared body, so it must not be used once the last handle to that body is
    // gone.
    return m_body ? m_body->ImageData() : nullptr;
}

bool QelImage::SaveImage(const char*, int)
{
    return false;
}

bool QelImage::SaveImage(const wchar_t*, int)
{
    return false;
}

// ---- QelColor

QelColor::QelColor() : red(0), green(0), blue(0), alpha(255)
{
}

QelColor::QelColor(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a)
{
}

QelColor::QelColor(const QelColor& other) = default;

QelColor& QelColor::operator=(const QelColor& other) = default;

QelColor::~QelColor() = default;

// ---- QelColorArray

QelColorArray::QelColorArray() : m_body(nullptr)
{
}

QelColorArray::QelColorArray(void* data, int size, int channels) : m_body(new ColorArray(data, size, channels))
{
}

QelColorArray::QelColorArray(void* data, int width, int height, int channels)
    : m_body(new ColorArray(data, width, height, channels))
{
}

QelColorArray::QelColorArray(const QelColorArray& other) : m_body(Share(other.m_body))
{
}

QelColorArray& QelColorArray::operator=(const QelColorArray& other)
{
    // Rebinds this handle alone; others that shared the old body keep it.
    Assign(m_body, other.m_body);
    return *this;
}

QelColorArray::~QelColorArray()
{
    Drop(m_body);
}

void QelColorArray::Create(int size, int channels)
{
    // An empty handle gets its body on first use. An existing body is changed in place, so every
    // handle that shares it sees the new size. Take a DeepCopy first where that is not wanted.
    if (!m_body)
        m_body = new ColorArray();
    m_body->Create(size, channels);
}

void QelColorArray::SetSize(int width, int height, int channels)
{
    if (!m_body)
        m_body = new ColorArray();
    m_body->SetSize(width, height, channels);
}

bool QelColorArray::CreateColorArray(void* data, int width, int height, int channels)
{
    if (!m_body)
        m_body = new ColorArray();
    return m_body->CreateColorArray(data, width, height, channels);
}

bool QelColorArray::SetValue(void* data, int channels, int firstRow, int lastRow)
{
    // Without a body there are no rows to fill, so the call fails instead of creating one.
    return m_body && m_body->SetValue(data, channels, firstRow, lastRow);
}

void QelColorArray::Append(const QelColorArray& other)
{
    // Tested before a body is made, so appending an empty handle to an empty handle leaves both
    // empty.
    if (!other.m_body)
        return;
    if (!m_body)
        m_body = new ColorArray();
    // Both handles may share one body, for instance after a copy; the body then receives itself as
    // the argument.
    m_body->Append(*other.m_body);
}

QelColor QelColorArray::operator[](int index) const
{
    // An empty array gives the default colour, which is 0, 0, 0 with alpha 255.
    return m_body ? m_body->At(index) : QelColor();
}

void QelColorArray::Select(int index, QelColor* color) const
{
    // With no body the caller's colour is left untouched, and nothing reports that, so set it to a
    // known value beforehand.
    if (m_body)
        m_body->Select(index, color);
}

void QelColorArray::Replace(int index, QelColor& color)
{
    // Changes the shared body, so the new colour shows in every copy of this handle.
    if (m_body)
        m_body->Replace(index, color);
}

void QelColorArray::SetColor(int value)
{
    if (m_body)
        m_body->SetColor(value);
}

void QelColorArray::Clear()
{
    // Empties the body but stays attached to it, so the handles sharing it are cleared as well.
    // Assigning a new QelColorArray detaches only this one.
    if (m_body)
        m_body->Clear();
}

QelColorArray QelColorArray::DeepCopy() const
{
    QelColorArray copy;
    // The new body is built from this one's data and dimensions. The fresh handle holds null, so
    // its pointer can be set directly with nothing to release.
    if (m_body)
        copy.m_body = new ColorArray(m_body->Data(), m_body->Width(), m_body->Height(), m_body->Channel());
    return copy;
}

unsigned char* QelColorArray::Data() const
{
    return m_body ? m_body->Data() : nullptr;
}

int QelColorArray::Width() const
{
    return m_body ? m_body->Width() : 0;
}

int QelColorArray::Height() const
{
    return m_body ? m_body->Height() : 0;
}

int QelColorArray::Channel() const
{
    return m_body ? m_body->Channel() : 0;
}

int QelColorArray::Length() const
{
    return m_body ? m_body->Length() : 0;
}

// ---- QelRangeImage

QelRangeImage::QelRangeImage() : m_body(nullptr)
{
}

QelRangeImage::QelRangeImage(void* data, int width, int height, int step, int type, double min, double max,
                             double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                             double offsetY)
    : m_body(new RangeImage(data, width, height, step, type, min, max, resolutionZ, offsetZ, resolutionX, offsetX,
                            resolutionY, offsetY))
{
}

QelRangeImage::QelRangeImage(const QelRangeImage& other) : m_body(Share(other.m_body))
{
}

QelRangeImage& QelRangeImage::operator=(const QelRangeImage& other)
{
    // Shares the body rather than copying values, so later in-place changes reach both handles.
    Assign(m_body, other.m_body);
    return *this;
}

QelRangeImage::~QelRangeImage()
{
    Drop(m_body);
}

bool QelRangeImage::CreateRangeImage(void* data, int width, int height, int step, int type, double min, double max,
                                     double resolutionZ, double offsetZ, double resolutionX, double offsetX,
                                     double resolutionY, double offsetY)
{
    // The body is made before the arguments are judged, so a failed call can still leave a
    // formerly empty handle with a body. An existing body is refilled in place, for all handles
    // sharing it.
    if (!m_body)
        m_body = new RangeImage();
    return m_body->CreateRangeImage(data, width, height, step, type, min, max, resolutionZ, offsetZ, resolutionX,
                                    offsetX, resolutionY, offsetY);
}

void QelRangeImage::SetInfo(double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                            double offsetY)
{
    // Scales and offsets can be set on an empty handle; the body made here keeps them for the
    // calls that follow.
    if (!m_body)
        m_body = new RangeImage();
    m_body->SetInfo(resolutionZ, offsetZ, resolutionX, offsetX, resolutionY, offsetY);
}

void QelRangeImage::SetSize(int width, int height, int type)
{
    if (!m_body)
        m_body = new RangeImage();
    m_body->SetSize(width, height, type);
}

bool QelRangeImage::SetValue(void* data, int type, double min, double max, int firstRow, int lastRow)
{
    // Unlike QelColorArray::SetValue, this makes a missing body and lets that body decide whether
    // the rows are accepted.
    if (!m_body)
        m_body = new RangeImage();
    return m_body->SetValue(data, type, min, max, firstRow, lastRow);
}

void QelRangeImage::SetColorSize(int width, int height, int channels)
{
    // Colours are an addition to an existing range image, so this does nothing on an empty handle.
    // Create or size the range image first.
    if (m_body)
        m_body->SetColorSize(width, height, channels);
}

bool QelRangeImage::SetColorValue(void* data, int ignored, int channels, int firstRow, int lastRow)
{
    return m_body && m_body->SetColorValue(data, ignored, channels, firstRow, lastRow);
}

void QelRangeImage::Clear()
{
    if (m_body)
        m_body->Clear();
}

QelRangeImage QelRangeImage::DeepCopy() const
{
    QelRangeImage copy;
    // Uses the copy constructor of RangeImage, so the new handle has a body of its own instead of
    // another reference to this one.
    if (m_body)
        copy.m_body = new RangeImage(*m_body);
    return copy;
}

QelImage QelRangeImage::DeepCopyValues() const
{
    QelImage values;
    // The result is a QelImage, so the new body goes in through HandleBinding, as in
    // QelImage::DeepCopy. An empty range image gives an empty image.
    if (m_body)
        qelsdk::HandleBinding::Adopt(values, m_body->DeepCopyValues());
    return values;
}

QelColorArray QelRangeImage::DeepCopyColors() const
{
    return m_body ? m_body->DeepCopyColors() : QelColorArray();
}

unsigned char* QelRangeImage::Data() const
{
    return m_body ? m_body->Data() : nullptr;
}

unsigned char* QelRangeImage::ColorData() const
{
    return m_body ? m_body->ColorData() : nullptr;
}

QelDataType QelRangeImage::DataType() const
{
    return static_cast<QelDataType>(m_body ? m_body->DataType() : 0);
}

int QelRangeImage::Width() const
{
    return m_body ? m_body->Width() : 0;
}

int QelRangeImage::Height() const
{
    return m_body ? m_body->Height() : 0;
}

double QelRangeImage::MinValue() const
{
    // An empty handle also reports 0, so a zero here does not tell an empty range image from one
    // whose minimum is 0.
    return m_body ? m_body->MinValue() : 0.0;
}

double QelRangeImage::MaxValue() const
{
    return m_body ? m_body->MaxValue() : 0.0;
}

double QelRangeImage::ResolutionX() const
{
    return m_body ? m_body->ResolutionX() : 0.0;
}

double QelRangeImage::ResolutionY() const
{
    return m_body ? m_body->ResolutionY() : 0.0;
}

double QelRangeImage::ResolutionZ() const
{
    return m_body ? m_body->ResolutionZ() : 0.0;
}

double QelRangeImage::OffsetX() const
{
    return m_body ? m_body->OffsetX() : 0.0;
}

double QelRangeImage::OffsetY() const
{
    return m_body ? m_body->OffsetY() : 0.0;
}

double QelRangeImage::OffsetZ() const
{
    return m_body ? m_body->OffsetZ() : 0.0;
}

double QelRangeImage::GetValue(int row, int column) const
{
    // The row comes first, although sizes are given as width, then height: the point at x = 5, y =
    // 2 is GetValue(2, 5).
    return m_body ? m_body->GetValue(row, column) : 0.0;
}

QelColor QelRangeImage::GetColor(int row, int column) const
{
    return m_body ? m_body->GetColor(row, column) : QelColor();
}

bool QelRangeImage::IsValidColor() const
{
    // False both for an empty handle and for a body that reports no valid colours.
    return m_body && m_body->IsValidColor();
}

bool QelRangeImage::Save(const char*, int)
{
    return false;
}

bool QelRangeImage::Save(const wchar_t*, int)
{
    return false;
}

} // namespace QELSDK
