#pragma once

// A grabbed image given back to the producer when it leaves scope, unless it was handed on: no path of a grab
// loses a producer buffer.

#include <genicam/CameraInterfaces.h>

namespace qelsdk {

class HeldImage {
public:
    explicit HeldImage(VYKGENICAM::IImage* image) : m_image(image) {}
    ~HeldImage()
    {
        if (m_image)
            m_image->Release();
    }
    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;

    VYKGENICAM::IImage* take()
    {
        VYKGENICAM::IImage* image = m_image;
        m_image = nullptr;
        return image;
    }

private:
    VYKGENICAM::IImage* m_image;
};

} // namespace qelsdk
