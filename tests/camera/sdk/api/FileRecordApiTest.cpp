// Parameter files and recording through the camera API's frame: the call lines, the record's checks and the
// recorder's life, over an in-process camera.

#include "ApiFixture.h"

#include "../LogCapture.h"

#include "BridgeModule.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

namespace sdktest {
namespace {

// Drives parameter files and recording through the camera API on one opened fake device. The
// fixture discovers, creates and opens it before each test and sets the plugin folder for the
// bridge module. One test saves and loads a file and compares return codes and log lines; the
// other takes a recorder through refused starts, running and stopped, feeding it a single grabbed
// payload.
class ApiFilesAndRecording : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        discovery.Set({GigeInfo("REC1")});
        handle = Create(Discover()->devices[0]);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // handle unchecked.
        ASSERT_NE(handle, nullptr);
        camera = CameraOf("REC1");
        ASSERT_EQ(QelCamBase_OpenDevice(handle), 0);
        qelsdk::BridgeModule::SetPluginFolder(qeltest::binPath("QelBridgeModule"));
    }
    void TearDown() override
    {
        ApiFixture::TearDown();
        // The folder is set through a static call, not on this fixture, so it would outlast the
        // test if it were not set again here.
        qelsdk::BridgeModule::SetPluginFolder({});
    }

    qeltest::TempDir dir{"apifiles"};
    void* handle = nullptr;
    FakeCamera* camera = nullptr;
};

TEST_F(ApiFilesAndRecording, ParameterFilesAndTheirCallLines)
{
    const std::string file = (dir / "device.xml").string();
    // Capture starts after SetUp has opened the device, so the first two texts belong to the save
    // below.
    LogCapture log(600);
    ASSERT_EQ(QelCamBase_FeatureSave(handle, file.c_str()), 0);
    // A kind outside the table (and inside the enumeration's range, which a C++ caller can pass).
    EXPECT_EQ(QelCamBase_FeatureSaveEx(handle, static_cast<QelXmlSource>(7), file.c_str()), 100100040);
    EXPECT_EQ(QelCamBase_FeatureLoadEx(handle, QelCam_DeviceXml_Camera, file.c_str()), 0);
    const auto texts = log.texts();
    EXPECT_EQ(texts[0], "[REC1] QelCamBase_FeatureSave()") << "no path in the plain call line";
    EXPECT_EQ(texts[1], "[REC1] QelCamBase_FeatureSave() Return: 0: Success");
    // Whole lines are compared, so the matching "Return:" line is not counted as a second hit.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "[REC1] QelCamBase_FeatureSaveEx(Invalid, " + file + ")"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "[REC1] QelCamBase_FeatureLoadEx(QelCam_DeviceXml_Camera, " + file + ") Return: 0: Success"),
              1);

    // A missing file changes nothing, not even the offsets.
    ASSERT_EQ(QelCamBase_SetIntValue(handle, "OffsetX", 8), 0);
    EXPECT_EQ(QelCamBase_FeatureLoad(handle, (dir / "missing.xml").c_str()), 100100047);
    _QEL_INT_VALUE_ offset{};
    ASSERT_EQ(QelCamBase_GetIntValue(handle, "OffsetX", &offset), 0);
    // The 8 set beforehand would be lost if the load reset the offsets before it found the file
    // missing.
    EXPECT_EQ(offset.nCurValue, 8);
    EXPECT_EQ(QelCamBase_FeatureLoad(handle, nullptr), 100100002);
}

TEST_F(ApiFilesAndRecording, RecordChecksAndTheRecordersLife)
{
    // The record parameters hold only a pointer into this string, so it must outlive them.
    const std::string video = (dir / "video.avi").string();
    const _QEL_RECORD_PARAM_ good{0x01080001, 8, 4, 10.0f, 80, 1, video.c_str()};
    // Each field that must be set, unset in turn: refused, and no recorder made.
    for (int field = 0; field < 6; ++field) {
        // Starts from the good record each time, so exactly one field is unset and the refusal can
        // be put down to it.
        _QEL_RECORD_PARAM_ bad = good;
        switch (field) {
        case 0:
            bad.nPixelFormat = 0;
            break;
        case 1:
            bad.nWidth = 0;
            break;
        case 2:
            bad.nHeight = 0;
            break;
        case 3:
            bad.fFrameRate = 0;
            break;
        case 4:
            bad.nParam1 = 0;
            break;
        default:
            bad.nParam2 = 0;
            break;
        }
        EXPECT_EQ(QelCamBase_StartRecord(handle, bad), 100100002) << field;
    }
    ASSERT_EQ(QelCamBase_StartGrabbing(handle), 0);
    // Queued before the grab, so that there is a frame to fetch.
    camera->PushFrame({1});
    void* payload = nullptr;
    ASSERT_EQ(QelCamBase_Grab(handle, &payload), 0);
    // The payload is valid, so the code reflects the absent recorder; it also shows that the six
    // refused starts left none behind.
    EXPECT_EQ(QelCamBase_InputOneFrame(handle, payload), 100100001) << "no recorder yet";
    EXPECT_EQ(QelCamBase_StopRecord(handle), 100100001);

    ASSERT_EQ(QelCamBase_StartRecord(handle, good), 0);
    EXPECT_EQ(QelCamBase_InputOneFrame(handle, payload), 0);
    EXPECT_EQ(QelCamBase_InputOneFrame(handle, nullptr), 100100002);
    // A non-null address that no grab returned; with the recorder running, the refusal comes from
    // the payload check.
    int local = 0;
    EXPECT_EQ(QelCamBase_InputOneFrame(handle, &local), 100100002) << "not a payload";
    EXPECT_EQ(QelCamBase_StopRecord(handle), 0);
    EXPECT_EQ(QelCamBase_StopRecord(handle), 100100001);
    // The same payload was accepted while recording, so only the stopped recorder explains this
    // refusal.
    EXPECT_EQ(QelCamBase_InputOneFrame(handle, payload), 100100001);
    // Recording does not take the payload over: the caller still has to free it, and can do so
    // after the recorder is gone.
    EXPECT_EQ(QelCamBase_FreePayload(handle, payload), 0);
}

} // namespace
} // namespace sdktest
