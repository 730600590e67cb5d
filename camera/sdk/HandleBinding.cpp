/*
 * Hands a new image, range image or color array body to its exported handle.
 */
#include "HandleBinding.h"

#include "ColorArray.h"
#include "Img.h"
#include "RangeImage.h"

namespace qelsdk {

namespace {

template <class Body> void Replace(Body*& slot, Body* body)
{
    // The slot changes before the release, so the handle never points at a body already given up.
    Body* old = slot;
    slot = body;
    if (old)
        old->Release();
}

} // namespace

void HandleBinding::Adopt(QELSDK::QelImage& handle, Img* body)
{
    Replace(handle.m_body, body);
}

void HandleBinding::Adopt(QELSDK::QelRangeImage& handle, RangeImage* body)
{
    Replace(handle.m_body, body);
}

void HandleBinding::Adopt(QELSDK::QelColorArray& handle, ColorArray* body)
{
    Replace(handle.m_body, body);
}

} // namespace qelsdk
