// A program linked with QelCam alone against aravis's fake camera: every readable feature reads by its type (a
// formula feature with the whole range of its type), and frames of colour and deep mono formats are converted and
// recorded through the camera API, colour kept as colour and Mono16 brought to Mono8.

#include "CapiStack.h"

#include <mockcti/MockCti.h>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <limits>
#include <set>

namespace {

using namespace capitest;

constexpr uint32_t kBayerRG8 = 0x01080009;
constexpr uint32_t kRGB8 = 0x02180014;
constexpr uint32_t kMono16 = 0x01100007;

class CapiOverFakeCamera : public CapiStack {
protected:
    void SetUp() override
    {
        CapiStack::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(NamesOnlyQelCam());
        m_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        ASSERT_NO_FATAL_FAILURE(CreateBySerial("GV01"));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
    }

private:
    std::unique_ptr<qeltest::ChildProcess> m_camera;
};

// Reads a listed feature by its type; the code of the read, or -1 for a type without a value read.
int ReadByType(void* handle, const _QEL_NODE_INFO_& node)
{
    const QelXmlSource kind = QelCam_DeviceXml_Camera;
    switch (node.nNodeType) {
    case QelCam_NodeType_Bool: {
        bool value = false;
        return QelCam_GetBoolValueEx(handle, kind, node.strName, &value);
    }
    case QelCam_NodeType_Int: {
        _QEL_INT_VALUE_ value{};
        return QelCam_GetIntValueEx(handle, kind, node.strName, &value);
    }
    case QelCam_NodeType_Float: {
        _QEL_FLOAT_VALUE_ value{};
        return QelCam_GetFloatValueEx(handle, kind, node.strName, &value);
    }
    case QelCam_NodeType_Enum: {
        auto value = std::make_unique<_QEL_ENUM_VALUE_>();
        return QelCam_GetEnumValueEx(handle, kind, node.strName, value.get());
    }
    case QelCam_NodeType_String: {
        char value[QEL_CAM_STRING_VALUE_SIZE] = {};
        return QelCam_GetStringValueEx(handle, kind, node.strName, value);
    }
    default:
        return -1;
    }
}

// PayloadSize is a formula (IntSwissKnife) there, as in many cameras' descriptions: it has no bounds of its own.
TEST_F(CapiOverFakeCamera, EveryReadableFeatureReadsAFormulaWithTheWholeRangeOfItsType)
{
    unsigned int count = 0;
    ASSERT_EQ(QelCam_GetNodes(handle, nullptr, &count), 0);
    std::vector<_QEL_NODE_INFO_> nodes(count);
    ASSERT_EQ(QelCam_GetNodes(handle, nodes.data(), &count), 0);
    nodes.resize(count);
    std::set<std::string> read;
    for (const _QEL_NODE_INFO_& node : nodes) {
        if (node.nAccessMode != QelCam_NodeAccessMode_RO && node.nAccessMode != QelCam_NodeAccessMode_RW)
            continue;
        const int code = ReadByType(handle, node);
        if (code == -1)
            continue;
        EXPECT_EQ(code, 0) << node.strName << " of type " << node.nNodeType;
        read.insert(node.strName);
    }
    EXPECT_GE(read.size(), 20u);
    for (const char* name : {"PayloadSize", "Width", "ExposureTimeAbs", "PixelFormat", "DeviceVendorName"})
        EXPECT_EQ(read.count(name), 1u) << name;

    ASSERT_EQ(QelCam_SetEnumValueByString(handle, "PixelFormat", "RGB8"), 0);
    _QEL_INT_VALUE_ width{}, height{}, payload{};
    ASSERT_EQ(QelCam_GetIntValue(handle, "Width", &width), 0);
    ASSERT_EQ(QelCam_GetIntValue(handle, "Height", &height), 0);
    ASSERT_EQ(QelCam_GetIntValue(handle, "PayloadSize", &payload), 0);
    EXPECT_EQ(payload.nCurValue, width.nCurValue * height.nCurValue * 3);
    EXPECT_EQ(payload.nMin, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(payload.nMax, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(payload.nInc, 1);
    // Its own bounds still rule a feature that has them.
    EXPECT_GT(width.nMin, 0);
    EXPECT_LT(width.nMax, 1 << 20);
    EXPECT_NE(QelCam_SetIntValue(handle, "Width", width.nMax + width.nInc), 0);
}

// Pixels of the converted image that do not follow from the camera's: RGB8 comes blue first, Mono16 gives its high
// byte, and a BayerRG8 demosaic keeps each site's own colour (red at even rows and columns, blue at odd ones).
size_t Mismatches(uint32_t format, const uint8_t* raw, const std::vector<uint8_t>& converted, int w, int h)
{
    size_t wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (format == kRGB8) {
                wrong += converted[3 * i] != raw[3 * i + 2] || converted[3 * i + 1] != raw[3 * i + 1] ||
                         converted[3 * i + 2] != raw[3 * i];
            } else if (format == kMono16) {
                wrong += converted[i] != raw[2 * i + 1];
            } else {
                const int channel = y % 2 == 0 && x % 2 == 0 ? 2 : y % 2 == 1 && x % 2 == 1 ? 0 : 1;
                wrong += converted[3 * i + channel] != raw[i];
            }
        }
    }
    return wrong;
}

struct Format {
    const char* name;
    uint32_t code;
    bool colour;
};

TEST_F(CapiOverFakeCamera, ColourAndDeepMonoFramesConvertedAndRecorded)
{
    _QEL_INT_VALUE_ width{}, height{};
    ASSERT_EQ(QelCam_GetIntValue(handle, "Width", &width), 0);
    ASSERT_EQ(QelCam_GetIntValue(handle, "Height", &height), 0);
    const int w = static_cast<int>(width.nCurValue), h = static_cast<int>(height.nCurValue);
    for (const Format& format :
         {Format{"BayerRG8", kBayerRG8, true}, Format{"RGB8", kRGB8, true}, Format{"Mono16", kMono16, false}}) {
        SCOPED_TRACE(format.name);
        ASSERT_EQ(QelCam_SetEnumValueByString(handle, "PixelFormat", format.name), 0);
        const std::string video = (work / (std::string(format.name) + ".avi")).string();
        const _QEL_RECORD_PARAM_ record{format.code, uint32_t(w), uint32_t(h), 10.0f, 90, 1, video.c_str()};
        ASSERT_EQ(QelCam_StartRecord(handle, record), 0);
        ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
        std::vector<uint8_t> converted;
        for (int frame = 0; frame < 5; ++frame) {
            Pulled pulled(handle);
            ASSERT_EQ(pulled.code, 0);
            _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
            ASSERT_EQ(QelCam_Payload_GetAttribute(pulled.payload, &attribute), 0);
            ASSERT_EQ(attribute.nPixelFormat, format.code);
            unsigned char* pixels = nullptr;
            ASSERT_EQ(QelCam_Payload_GetImage(pulled.payload, &pixels), 0);
            size_t size = 0;
            ASSERT_EQ(QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, 0, nullptr, &size, 1), 0);
            EXPECT_EQ(size, size_t(w) * h * (format.colour ? 3 : 1));
            converted.assign(size, 0);
            ASSERT_EQ(QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, 0, converted.data(), &size, 1), 0);
            EXPECT_EQ(Mismatches(format.code, pixels, converted, w, h), 0u) << "frame " << frame;
            ASSERT_EQ(QelCam_InputOneFrame(handle, pulled.payload), 0);
        }
        ASSERT_EQ(QelCam_StopGrabbing(handle), 0);
        ASSERT_EQ(QelCam_StopRecord(handle), 0);
        cv::VideoCapture capture(video);
        ASSERT_TRUE(capture.isOpened());
        cv::Mat decoded;
        int frames = 0;
        while (capture.read(decoded)) {
            ++frames;
            // Blue against red: far apart in the colour frames, equal in the mono ones (beyond the codec's rounding).
            std::vector<cv::Mat> planes;
            cv::split(decoded, planes);
            cv::Mat difference;
            cv::absdiff(planes[0], planes[2], difference);
            double largest = 0;
            cv::minMaxLoc(difference, nullptr, &largest);
            if (format.colour) {
                EXPECT_GT(cv::mean(difference)[0], 50.0) << "frame " << frames;
            } else {
                EXPECT_LE(largest, 2.0) << "frame " << frames;
            }
        }
        EXPECT_EQ(frames, 5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
