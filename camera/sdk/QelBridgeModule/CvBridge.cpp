// The plug-in over OpenCV: videos through OpenCV's own Motion-JPEG writer (AVI), images through cv::imwrite.

#include <QelCamCVBridge.h>
#include <QelCamDefines.h>
#include <imgconvert/QelCamImgConvert.h>
#include <qel/Export.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <new>
#include <vector>

namespace {

// The recorder keeps the frame size and colour flag from Open because Write gets a bare pointer.
// It can be opened again for another file: Open closes the previous one first.
class CvVideoRecorder final : public QelVideoRecorder {
public:
    bool Open(const char* path, uint32_t width, uint32_t height, float frameRate, int32_t optionA, bool colour) override
    {
        Close();
        // The negated comparison also refuses a NaN frame rate, which a test for frameRate <= 0
        // would let through.
        if (!path || width == 0 || height == 0 || !(frameRate > 0))
            return false;
        try {
            // Mono frames go out as three equal channels: OpenCV's own Motion-JPEG writer reads uninitialised
            // tables in its one-channel path once a quality is set, and then fails or writes damaged frames.
            if (!m_writer.open(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), frameRate,
                               cv::Size(static_cast<int>(width), static_cast<int>(height)), true))
                return false;
            if (optionA >= 1 && optionA <= 100)
                m_writer.set(cv::VIDEOWRITER_PROP_QUALITY, optionA);
        } catch (const cv::Exception&) {
            return false;
        }
        m_width = static_cast<int>(width);
        m_height = static_cast<int>(height);
        m_colour = colour;
        return true;
    }

    bool Write(const uint8_t* frame) override
    {
        if (!frame || !m_writer.isOpened())
            return false;
        try {
            // The Mat wraps the caller's buffer without a copy and takes its rows as packed, so
            // the frame must hold width * height bytes, or three times that in colour: 307200 or
            // 921600 for 640 x 480. The const_cast only satisfies the constructor; the pixels are
            // just read.
            const cv::Mat image(m_height, m_width, m_colour ? CV_8UC3 : CV_8UC1, const_cast<uint8_t*>(frame));
            if (m_colour) {
                m_writer.write(image);
            } else {
                cv::cvtColor(image, m_expanded, cv::COLOR_GRAY2BGR);
                m_writer.write(m_expanded);
            }
        } catch (const cv::Exception&) {
            return false;
        }
        return true;
    }

    void Close() override
    {
        if (m_writer.isOpened())
            m_writer.release();
    }

    ~CvVideoRecorder() { Close(); }

private:
    cv::VideoWriter m_writer;
    cv::Mat m_expanded; // a mono frame as three channels, kept between frames
    int m_width = 0;
    int m_height = 0;
    bool m_colour = false;
};

// The listed codes are saved in one channel. A code not listed takes the three-channel branch of
// QelSaveImage, so a further mono format has to be added here to be saved in one.
bool IsMono(uint32_t pixelFormat)
{
    switch (pixelFormat) {
    case 0x01080001:
    case 0x01080002:
    case 0x01100003:
    case 0x010C0004:
    case 0x01100005:
    case 0x010C0006:
    case 0x01100025:
    case 0x01100007:
    case 0x010A0046:
    case 0x010C0047:
    case 0x010E0104:
        return true;
    default:
        return false;
    }
}

} // namespace

QEL_C_EXPORT QelVideoRecorder* QelCreateVideoRecorder()
{
    return new (std::nothrow) CvVideoRecorder();
}

QEL_C_EXPORT void QelReleaseVideoRecorder(QelVideoRecorder* recorder)
{
    // The base class has a protected, non-virtual destructor, so the delete must go through the
    // concrete type. Only an object from QelCreateVideoRecorder may come here; null does nothing.
    delete static_cast<CvVideoRecorder*>(recorder);
}

QEL_C_EXPORT int32_t QelSaveImage(const void* data, int32_t height, int32_t width, int64_t pixelFormat,
                                  const void* path)
{
    // The upper limit keeps the cast to uint32_t below from cutting a larger code down to a
    // different one.
    if (!data || !path || height <= 0 || width <= 0 || pixelFormat <= 0 || pixelFormat > UINT32_MAX)
        return QelCam_ErrParameter;
    const bool mono = IsMono(static_cast<uint32_t>(pixelFormat));
    const uint64_t target = mono ? 0x01080001u : 0x02180014u; // Mono8, or RGB8 delivered blue first
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size_t(width) * size_t(height) * (mono ? 1 : 3));
        if (!QelCam_Img_Convert(static_cast<uint64_t>(pixelFormat), data, static_cast<uint64_t>(width),
                                static_cast<uint64_t>(height), target, pixels.data(), 1))
            return QelCam_ErrConvertImage;
        // cv::imwrite takes three-channel data blue first, which is why the target format above is
        // ordered that way. The Mat uses the vector's memory, so the vector must outlive it.
        const cv::Mat image(height, width, mono ? CV_8UC1 : CV_8UC3, pixels.data());
        if (!cv::imwrite(static_cast<const char*>(path), image))
            return QelCam_ErrCreateImageFile;
    } catch (const std::bad_alloc&) {
        return QelCam_ErrMemoryAlloc;
    } catch (const cv::Exception&) {
        return QelCam_ErrCreateImageFile;
    }
    return QelCam_Ok;
}
