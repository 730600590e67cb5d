// The camera API's frame over fake device information and in-process cameras: discovery sets, handles, the
// call and return lines, calls that hold their device while it is deleted, callbacks that try to close their own
// device, payloads given back twice or to the wrong device, and the SDK log moved by the API.

#include "ApiFixture.h"

#include "../LogCapture.h"
#include "SdkLog.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <log4cpp/Category.hh>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <locale>
#include <sstream>
#include <thread>

using namespace sdktest;
using namespace std::chrono_literals;

namespace {

std::vector<FakeInfo*> GigeInfos(const std::string& prefix, int count)
{
    // Serials are padded to three digits, so prefix "D" gives D000, D001 and so on. The tests
    // rebuild the same text to find a device again.
    std::vector<FakeInfo*> infos;
    for (int i = 0; i < count; ++i) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "%s%03d", prefix.c_str(), i);
        infos.push_back(GigeInfo(serial));
    }
    return infos;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    // Compares whole lines, for tests where other lines may stand between the ones they look for.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using ApiHandles = ApiFixture;

TEST_F(ApiHandles, OneHandlePerIdAndTheRefusals)
{
    // The camera factory now returns null. Creation must still succeed, because a handle stands
    // for a discovered device and not yet for a working camera.
    withCameras = false;
    discovery.Set({GigeInfo("H1"), GigeInfo("H2")});
    auto list = Discover();
    ASSERT_EQ(list->count, 2u);
    int code = -1;
    void* h1 = Create(list->devices[0], &code);
    EXPECT_EQ(code, 0);
    ASSERT_NE(h1, nullptr);
    // The fixture remembers a repeated handle once, so the clean-up deletes it once.
    EXPECT_EQ(Create(list->devices[0], &code), h1) << "the same id, the same handle";
    EXPECT_EQ(code, 0);
    void* h2 = Create(list->devices[1]);
    ASSERT_NE(h2, nullptr);
    EXPECT_NE(h2, h1);

    // One way to spoil a good record and the code it must give. The changes are lambdas without
    // captures, which convert to plain function pointers.
    struct Refusal {
        const char* what;
        void (*change)(_QEL_DEVICE_INFO_&);
        int code;
    };
    const Refusal refusals[] = {
        {"CoaXPress record", [](_QEL_DEVICE_INFO_& r) { r.tlType = QelCam_TLType_CXP; }, 100100002},
        {"unknown transport", [](_QEL_DEVICE_INFO_& r) { r.tlType = 0x40000; }, 100100002},
        {"a USB3 record without a serial number",
         [](_QEL_DEVICE_INFO_& r) {
             r.tlType = QelCam_TLType_Usb3;
             std::memset(&r.transport, 0, sizeof r.transport);
         },
         100100002},
        {"no id", [](_QEL_DEVICE_INFO_& r) { r.devId[0] = 0; }, 100100002},
        {"id not discovered", [](_QEL_DEVICE_INFO_& r) { std::strcpy(r.devId, "gige-NOPE"); }, 100100011},
    };
    for (const Refusal& r : refusals) {
        // Each change works on a new copy, so the refusals do not add up.
        _QEL_DEVICE_INFO_ record = list->devices[0];
        r.change(record);
        // A non-null start value proves that a refused call sets the caller's handle to null and
        // does not just leave it alone.
        void* handle = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(QelCam_CreateDevice(&handle, &record), r.code) << r.what;
        EXPECT_EQ(handle, nullptr) << r.what;
    }
    // A GigE reader without a serial number is named by its id alone.
    _QEL_DEVICE_INFO_ bare = list->devices[0];
    bare.transport.gige.serialNumber[0] = 0;
    EXPECT_EQ(Create(bare, &code), h1);
    EXPECT_EQ(code, 0);
    void* handle = nullptr;
    EXPECT_EQ(QelCam_CreateDevice(nullptr, &list->devices[0]), 100100002);
    EXPECT_EQ(QelCam_CreateDevice(&handle, nullptr), 100100002);

    // A discovery without H1: its record no longer creates, even while its handle is registered.
    discovery.Set({GigeInfo("H2")});
    // This replaces the set of known devices, while the list from the first discovery still holds
    // the record of H1 that is tried next.
    Discover();
    EXPECT_EQ(Create(list->devices[0], &code), nullptr);
    EXPECT_EQ(code, 100100011);
    EXPECT_EQ(Create(list->devices[1]), h2);
    // A discovery that finds nothing keeps the set.
    discovery.Set({});
    EXPECT_EQ(Discover()->count, 0u);
    EXPECT_EQ(Create(list->devices[1]), h2);

    // Capturing starts only here, so the expected list below holds nothing of the creations and
    // discoveries above.
    sdktest::LogCapture log(600);
    EXPECT_EQ(QelCam_DeleteDevice(h1), 0);
    // Without this the fixture's clean-up would delete the same handle a second time.
    Forget(h1);
    EXPECT_EQ(QelCam_DeleteDevice(h1), 100100002);
    EXPECT_FALSE(QelCamBase_IsDeviceOpen(h1));
    QelCamGrabStrategy strategy;
    EXPECT_EQ(QelCamBase_GetGrabStrategy(h1, &strategy), 100100002);
    // Once deleted, the handle leads to no device, so the lines carry dashes in place of the
    // serial. The calls are refused through the registry and still leave both their lines.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "[H1] QelCam_DeleteDevice()",
                               "[H1] QelCam_DeleteDevice() Return: 0: Success",
                               "[--------] QelCam_DeleteDevice()",
                               "[--------] QelCam_DeleteDevice() Return: 100100002: Parameter is invalid",
                               "[--------] QelCamBase_IsDeviceOpen()",
                               "[--------] QelCamBase_IsDeviceOpen() Return: false",
                               "[--------] QelCamBase_GetGrabStrategy()",
                               "[--------] QelCamBase_GetGrabStrategy() Return: 100100002: Parameter is invalid",
                           }));
}

TEST_F(ApiHandles, ThreeHundredDevicesAllCreatable)
{
    withCameras = false;
    discovery.Set(GigeInfos("D", 300));
    auto list = Discover(0);
    // The caller's zero reaches the discovery source as all 32 bits set.
    EXPECT_EQ(discovery.lastMask, 0xFFFFFFFFu) << "mask 0 asks every transport";
    ASSERT_EQ(list->count, 256u);
    for (uint32_t i = 0; i < list->count; ++i) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "D%03u", i);
        ASSERT_STREQ(list->devices[i].transport.gige.serialNumber, serial) << "the consumer's order";
    }
    // Records of the devices past the 256th, as an earlier discovery could have listed them.
    std::vector<void*> handles;
    // The list stops at 256 records, but the context knows all 300 devices, so records made by
    // hand for D256 to D299 must create as well. Both the id and the serial are rewritten, since
    // the copy starts as the first device's record.
    for (int i = 0; i < 300; ++i) {
        _QEL_DEVICE_INFO_ record = list->devices[0];
        std::snprintf(record.devId, sizeof record.devId, "gige-D%03d", i);
        std::snprintf(record.transport.gige.serialNumber, sizeof record.transport.gige.serialNumber, "D%03d", i);
        void* handle = Create(record);
        ASSERT_NE(handle, nullptr) << i;
        handles.push_back(handle);
    }
    // Far more devices than cache slots: every handle is still found.
    EXPECT_EQ(qelsdk::ApiContext::Instance().RegisteredCount(), 300u);
    for (void* handle : handles) {
        // Starts with another strategy than the expected one, so that the comparison shows the
        // call really wrote it.
        QelCamGrabStrategy strategy = QelCam_GrabStrategy_Upcoming;
        ASSERT_EQ(QelCamBase_GetGrabStrategy(handle, &strategy), 0);
        EXPECT_EQ(strategy, QelCam_GrabStrategy_OneByOne);
    }
    // Deleting half of them leaves the others found, through many deleted cache slots.
    for (size_t i = 0; i < handles.size(); i += 2) {
        // Only the even positions go, which leaves 150 registered handles mixed among as many
        // deleted ones.
        ASSERT_EQ(QelCam_DeleteDevice(handles[i]), 0);
        Forget(handles[i]);
    }
    QelCamGrabStrategy strategy;
    // Odd positions must still answer and even ones must be refused: handle 299 gives 0, handle
    // 298 gives 100100002.
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(QelCamBase_GetGrabStrategy(handles[i], &strategy), i % 2 ? 0 : 100100002) << i;
    Discover(QelCam_TLType_Usb3);
    // A mask other than zero is passed on unchanged.
    EXPECT_EQ(discovery.lastMask, uint64_t(QelCam_TLType_Usb3));
}

TEST_F(ApiHandles, DeviceKeepsItsInformationPastItsDiscovery)
{
    withCameras = false;
    discovery.Set({GigeInfo("K1"), GigeInfo("K2")});
    auto list = Discover();
    void* handle = Create(list->devices[0]);
    ASSERT_NE(handle, nullptr);
    discovery.Set({GigeInfo("K3")});
    // Taken after K3 was made, so the new information is already counted and the differences below
    // come from K1 and K2 alone.
    const int before = FakeInfo::live();
    Discover();
    EXPECT_EQ(FakeInfo::live(), before - 1) << "K2 went with its set, K1 stays with its device";
    // The camera is made only now, from the information of the replaced set.
    withCameras = true;
    EXPECT_EQ(QelCamBase_OpenDevice(handle), 0);
    ASSERT_NE(CameraOf("K1"), nullptr);
    EXPECT_EQ(QelCam_DeleteDevice(handle), 0);
    // The handle was deleted in the test itself, so it must leave the fixture's list before the
    // clean-up runs.
    Forget(handle);
    EXPECT_EQ(FakeInfo::live(), before - 2) << "K1 released with its device";
}

// Numbers in a call line follow no locale of the host program.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: under this locale a stream would write 1234567 as 1.234.567 and 2.5
    // as 2,5, and the golden lines would no longer match.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(ApiHandles, GoldenTraceLines)
{
    discovery.Set({GigeInfo("GOLD1")});
    auto list = Discover();
    // Streams take the global locale when they are constructed, so it is set before the calls
    // under test. The locale object owns the facet and deletes it. The old locale is kept because
    // the setting holds for the whole process and must be put back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    // Begins after the discovery, so the first captured line is that of the creation. 600 is the
    // priority of the call lines, which a lower threshold would leave out.
    sdktest::LogCapture log(600);
    void* handle = Create(list->devices[0]);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(QelCamBase_OpenDevice(nullptr), 100100002);
    EXPECT_EQ(QelCamBase_OpenDevice(handle), 0);
    EXPECT_TRUE(QelCamBase_IsDeviceOpen(handle));
    // The camera refuses this width. The trace therefore nests: the API's call line, two lines of
    // the device, then the API's return line with the same code.
    EXPECT_EQ(QelCamBase_SetIntValue(handle, "Width", 1234567), 100100030);
    // 7 names no node map, so the line shows "Invalid" and no line of the device follows.
    EXPECT_EQ(QelCamBase_SetFloatValueEx(handle, QelXmlSource(7), "Gain", 2.5), 100100047);
    // The value is masked in the call line as well as in the return line, while the name of the
    // node stays readable.
    EXPECT_EQ(QelCamBase_SetStringValue(handle, "FtpPassword", "hunter2"), 0);
    // The first strategy past the three; the type holds no value beyond 3 in C++.
    EXPECT_EQ(QelCamBase_SetGrabStrategy(handle, QelCamGrabStrategy(3)), 100100002);
    EXPECT_EQ(QelCamBase_FreePayload(handle, nullptr), 100100002);
    // The return line writes the version in decimal: 0x02000000 is 33554432.
    EXPECT_EQ(QelCam_GetDriverVersion(), 0x02000000);
    EXPECT_EQ(QelCam_Gige_ModifyCamIp("GOLD1", 0, 0, 0), 100100002);
    EXPECT_EQ(QelCam_Gige_ModifyCamIpEx("GOLD1", "10.0.0.2", nullptr, "10.0.0.1"), 100100002);
    int type = -1;
    // The same unknown node map gives a different code by function: 100100047 for setting a value,
    // 100100001 here and 100100040 for listing nodes. Callers can tell them apart, so the codes
    // must not be merged.
    EXPECT_EQ(QelCamBase_GetNodeTypeEx(handle, QelXmlSource(7), "Width", &type), 100100001);
    unsigned int count = 0;
    EXPECT_EQ(QelCamBase_GetNodesEx(handle, QelXmlSource(7), nullptr, &count), 100100040);
    std::locale::global(previous);
    // The whole capture is compared in order, so a log line added, dropped or moved in these calls
    // fails the test. The camera's notice stands between the two creation lines, because the
    // camera is made inside that call.
    const std::vector<std::string> expected = {
        "[GOLD1] QelCam_CreateDevice(LxD2-M05, GigE, 2D)",
        "[GOLD1] CDevice::TryCreateCamera(2D)Create camera success!",
        "[GOLD1] QelCam_CreateDevice(LxD2-M05, GigE, 2D) Return: 0: Success",
        "[--------] QelCamBase_OpenDevice()",
        "[--------] QelCamBase_OpenDevice() Return: 100100002: Parameter is invalid",
        "[GOLD1] QelCamBase_OpenDevice()",
        "[GOLD1] QelCamBase_OpenDevice() Return: 0: Success",
        "[GOLD1] QelCamBase_IsDeviceOpen()",
        "[GOLD1] QelCamBase_IsDeviceOpen() Return: true",
        "[GOLD1] QelCamBase_SetIntValue(Width, 1234567)",
        "[GOLD1] CDevice::SetIntValue(0, Width, 1234567)Failed to set integer value for node: Width",
        "[GOLD1] CDevice::SetIntValue(0, Width, 1234567) Return: 100100030: Failed to set parameter value",
        "[GOLD1] QelCamBase_SetIntValue(Width, 1234567) Return: 100100030: Failed to set parameter value",
        "[GOLD1] QelCamBase_SetFloatValueEx(Invalid, Gain, 2.5)",
        "[GOLD1] QelCamBase_SetFloatValueEx(Invalid, Gain, 2.5) Return: 100100047: Failed to access the node map",
        "[GOLD1] QelCamBase_SetStringValue(FtpPassword, ***)",
        "[GOLD1] QelCamBase_SetStringValue(FtpPassword, ***) Return: 0: Success",
        "[GOLD1] QelCamBase_SetGrabStrategy(Invalid)",
        "[GOLD1] CDevice::SetGrabStrategy()",
        "[GOLD1] CDevice::SetGrabStrategy() Return: 100100002: Parameter is invalid",
        "[GOLD1] QelCamBase_SetGrabStrategy(Invalid) Return: 100100002: Parameter is invalid",
        "[GOLD1] QelCamBase_FreePayload(frameID: Invalid)",
        "[GOLD1] CDevice::FreePayload()",
        "[GOLD1] CDevice::FreePayload() Return: 100100002: Parameter is invalid",
        "[GOLD1] QelCamBase_FreePayload(frameID: Invalid) Return: 100100002: Parameter is invalid",
        "[--------] QelCam_GetDriverVersion()",
        "[--------] QelCam_GetDriverVersion() Return: 33554432",
        "[--------] QelCam_Gige_ModifyCamIp(100100002)",
        "[--------] QelCam_Gige_ModifyCamIp(100100002) Return: 100100002: Parameter is invalid",
        "[--------] QelCam_Gige_ModifyCamIpEx(100100002)",
        "[--------] QelCam_Gige_ModifyCamIpEx(100100002) Return: 100100002: Parameter is invalid",
        "[GOLD1] QelCamBase_GetNodeTypeEx(Width)",
        "[GOLD1] QelCamBase_GetNodeTypeEx(Width) Return: 100100001: Incorrect initialization object",
        "[GOLD1] QelCamBase_GetNodesEx(Invalid)",
        "[GOLD1] CDevice::GetXML()Unknow xml type",
        "[GOLD1] CDevice::GetXML() Return: 0: Success",
        "[GOLD1] CDevice::EnumAllNodes(7)",
        "[GOLD1] CDevice::EnumAllNodes(7) Return: 100100040: XML type error",
        "[GOLD1] QelCamBase_GetNodesEx(Invalid) Return: 100100040: XML type error",
    };
    EXPECT_EQ(log.texts(), expected);
    // Calls at info priority, the device's refusals at error priority, its camera's creation as a notice.
    for (const auto& line : log.lines()) {
        // The creation notice also contains "CDevice::", so it has to be tested first, or it would
        // be taken for an error line.
        const int expectedPriority = line.text.find("CDevice::TryCreateCamera") != std::string::npos ? 500
                                     : line.text.find("CDevice::") != std::string::npos              ? 300
                                                                                                     : 600;
        EXPECT_EQ(line.priority, expectedPriority) << line.text;
    }
}

TEST_F(ApiHandles, MovingTheSdkLog)
{
    qeltest::TempDir dir("sdkapilog");
    const std::string first = (dir / "first.log").string();
    const std::string second = (dir / "second.log").string();
    qelsdk::LogSettings settings;
    settings.level = 600;
    settings.pathName = first;
    // The log is set up directly and not through a settings file, with a level that lets the API's
    // call lines through.
    ASSERT_TRUE(qelsdk::CLog4Roll::Instance().Setup(settings));
    // Reads the file whole. A file that cannot be opened gives an empty text, which fails the
    // searches that expect a line.
    auto lines = [](const std::string& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    QelCam_GetDriverVersion();
    // The move happens between the call line and the return line of this very function, so the
    // first file gets the one and the second file the other.
    EXPECT_EQ(QelCam_SetSDKLogPath(second.c_str()), 0);
    QelCam_GetDriverVersion();
    // Three refused moves in a row: a missing folder, a folder in place of a file, and null. None
    // may disturb the log in use, which is why their own return lines are looked for in the second
    // file.
    EXPECT_EQ(QelCam_SetSDKLogPath((dir / "no-such-folder" / "x.log").c_str()), 100100002);
    EXPECT_EQ(QelCam_SetSDKLogPath(dir.path().c_str()), 100100002) << "a folder is no log file";
    EXPECT_EQ(QelCam_SetSDKLogPath(nullptr), 100100002);
    const std::string firstText = lines(first), secondText = lines(second);
    EXPECT_NE(firstText.find("QelCam_GetDriverVersion() Return: 33554432"), std::string::npos);
    EXPECT_NE(firstText.find("QelCam_SetSDKLogPath(" + second + ")"), std::string::npos);
    EXPECT_EQ(firstText.find("Return: 0: Success"), std::string::npos) << "the move's return line is in the new file";
    EXPECT_NE(secondText.find("QelCam_SetSDKLogPath(" + second + ") Return: 0: Success"), std::string::npos);
    EXPECT_NE(secondText.find("QelCam_GetDriverVersion() Return: 33554432"), std::string::npos);
    EXPECT_NE(secondText.find("no-such-folder/x.log) Return: 100100002"), std::string::npos) << "still here";
    EXPECT_NE(secondText.find("QelCam_SetSDKLogPath(null) Return: 100100002"), std::string::npos);
    // The appenders belong to log4cpp's process-wide root category. Removing them closes the log
    // before the temporary folder goes, and keeps later tests from writing into it. With logging
    // off, a move has nothing to do and reports success.
    log4cpp::Category::getRoot().removeAllAppenders();
    qelsdk::SetLogActive(false);
    EXPECT_EQ(QelCam_SetSDKLogPath(second.c_str()), 0) << "no log to move";
}

TEST_F(ApiHandles, CameraLinkDevicesAndTheirNodeMaps)
{
    // Starts from a GigE information object and overwrites its transport type. The extra keys
    // announce a serial link and supply the port and the protocol device that opening the link
    // needs.
    auto cameraLink = [](int32_t tl, const std::string& serial) {
        FakeInfo* info = GigeInfo(serial);
        info->tlType = tl;
        info->ext = {{VYKGENICAM::InfoKey_CLSerialPresent, "1"},
                     {VYKGENICAM::InfoKey_CLPortId, "/dev/ttyCL-" + serial},
                     {VYKGENICAM::InfoKey_CLProtocolDeviceId, "GenCP"}};
        return info;
    };
    discovery.Set({cameraLink(QelCam_TLType_CL, "CL1"), cameraLink(QelCam_TLType_CL_CAM_ONLY, "CLO1")});
    auto list = Discover();
    void* grabber = Create(list->devices[0]);
    void* serialOnly = Create(list->devices[1]);
    ASSERT_NE(grabber, nullptr);
    ASSERT_NE(serialOnly, nullptr);
    // Set before the device is opened, so that the grabber's node map is there when the plain
    // functions ask for it.
    CameraOf("CL1")->cardXml = true;

    // Behind a frame grabber the plain functions address the grabber's map; the camera's own map comes with the
    // serial link.
    ASSERT_EQ(QelCamBase_OpenDevice(grabber), 0);
    _QEL_INT_VALUE_ value{};
    // The plain call and the one that names the card's map both succeed, while the camera's map is
    // refused until the serial link is open. After that the same request gives 0.
    EXPECT_EQ(QelCamBase_GetIntValue(grabber, "Width", &value), 0);
    EXPECT_EQ(QelCamBase_GetIntValueEx(grabber, QelCam_DeviceXml_Card, "Width", &value), 0);
    EXPECT_EQ(QelCamBase_GetIntValueEx(grabber, QelCam_DeviceXml_Camera, "Width", &value), 100100047);
    ASSERT_EQ(QelCamBase_CL_OpenCam(grabber), 0);
    EXPECT_TRUE(QelCamBase_CL_IsCamOpen(grabber));
    EXPECT_EQ(QelCamBase_GetIntValueEx(grabber, QelCam_DeviceXml_Camera, "Width", &value), 0);

    // Reached through its serial port only: never open, every other function refuses it.
    EXPECT_EQ(QelCamBase_OpenDevice(serialOnly), 0) << "the camera object opens";
    EXPECT_FALSE(QelCamBase_IsDeviceOpen(serialOnly));
    EXPECT_EQ(QelCamBase_StartGrabbing(serialOnly), 100100016);
    EXPECT_EQ(QelCamBase_GetIntValue(serialOnly, "Width", &value), 100100016);
    EXPECT_EQ(QelCamBase_SetIntValue(serialOnly, "Width", 320), 100100016);
    EXPECT_EQ(QelCamBase_CL_OpenCam(serialOnly), 0);
    EXPECT_TRUE(QelCamBase_CL_IsCamOpen(serialOnly));
    // Protocol device and port arrive in this order, taken from the extra keys set above.
    EXPECT_EQ(CameraOf("CLO1")->clArguments, "GenCP|/dev/ttyCL-CLO1");
    EXPECT_EQ(QelCamBase_CL_CloseCam(serialOnly), 0);
    // A second close finds no open link and is refused, so closing is not repeatable without a new
    // open.
    EXPECT_EQ(QelCamBase_CL_CloseCam(serialOnly), 100100016);
}

// Two discovered devices, of which the first is created and opened. The second stays a record in
// the list until a test needs it.
class ApiDevices : public ApiFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it installs the discovery source and the camera factory that
        // the next lines go through.
        ApiFixture::SetUp();
        discovery.Set({GigeInfo("DEV1"), GigeInfo("DEV2")});
        list = Discover();
        handle = Create(list->devices[0]);
        ASSERT_NE(handle, nullptr);
        // The camera exists as soon as the handle is created, before the device is opened. The
        // fixture owns it, so the pointer stays usable after the device is deleted.
        camera = CameraOf("DEV1");
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(QelCamBase_OpenDevice(handle), 0);
    }

    std::unique_ptr<_QEL_DEVICE_INFO_LIST_> list;
    void* handle = nullptr;
    FakeCamera* camera = nullptr;
};

TEST_F(ApiDevices, DeleteWaitsForACallInFlightAndReleasesItsPayloads)
{
    // Long enough that the grab cannot run out by itself during the test: it ends only when a
    // frame is pushed.
    ASSERT_EQ(QelCamBase_SetGrabTimeout(handle, 600000), 0);
    ASSERT_EQ(QelCamBase_StartGrabbing(handle), 0);
    void* payload = nullptr;
    // The async policy is required. A deferred call would start only at get(), and the wait below
    // would never see its pin.
    auto grab = std::async(std::launch::async, [&] { return QelCamBase_Grab(handle, &payload); });
    // The grab holds the device (one pin more than this look's own).
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            // Looking at the device pins it too, so a count of 1 is this look alone and 2 or more
            // means that the grab is inside. A failed pin gives false, which keeps Entry() from
            // being used without a device.
            qelsdk::DevicePin look = qelsdk::ApiContext::Instance().Pin(handle);
            return look && look.Entry()->pins.load() >= 2;
        },
        30s));
    // Written by the deleting thread and read by this one, hence atomic.
    std::atomic<bool> deleted{false};
    auto remove = std::async(std::launch::async, [&] {
        const int code = QelCam_DeleteDevice(handle);
        deleted = true;
        return code;
    });
    // Unknown at once for every new call ...
    ASSERT_TRUE(qeltest::waitUntil([&] { return !qelsdk::ApiContext::Instance().Pin(handle); }, 30s));
    EXPECT_EQ(QelCamBase_StopGrabbing(handle), 100100002);
    // ... while the deletion waits for the grab that holds the device.
    EXPECT_FALSE(deleted.load());
    // The frame lets the grab return and give up its pin, which in turn lets the deletion finish.
    // Without it both threads would stay blocked until the grab's timeout.
    camera->PushFrame({7});
    EXPECT_EQ(grab.get(), 0);
    // Only the pointer's value is compared. The device may already be deleted by now, and the
    // payload with it, so it must not be read.
    EXPECT_NE(payload, nullptr);
    EXPECT_EQ(remove.get(), 0);
    Forget(handle);
    EXPECT_EQ(camera->liveImages(), 0) << "the payload the caller still held went with the device";
    EXPECT_TRUE(camera->released);
}

TEST_F(ApiDevices, PayloadsGivenBackTwiceOrToAnotherDeviceAreRefusedUnread)
{
    // A second open and grabbing device, so that the refusal below is about who owns the payload
    // and not about a device that is closed.
    void* other = Create(list->devices[1]);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(QelCamBase_OpenDevice(other), 0);
    ASSERT_EQ(QelCamBase_StartGrabbing(handle), 0);
    ASSERT_EQ(QelCamBase_StartGrabbing(other), 0);
    camera->PushFrame({41});
    camera->PushFrame({42});
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(QelCamBase_Grab(handle, &first), 0);
    ASSERT_EQ(QelCamBase_Grab(handle, &second), 0);

    sdktest::LogCapture log(600);
    // The refused call must leave the payload with its owner: the very next line gives it back to
    // the right device and succeeds.
    EXPECT_EQ(QelCamBase_FreePayload(other, first), 100100002) << "not the other device's";
    EXPECT_EQ(QelCamBase_FreePayload(handle, first), 0);
    EXPECT_EQ(QelCamBase_FreePayload(handle, first), 100100002) << "freed already: not read again";
    int local = 0;
    EXPECT_EQ(QelCamBase_FreePayload(handle, &local), 100100002) << "never handed out";
    const auto texts = log.texts();
    // The payload is still live when the wrong device gets it, so its frame number can be logged.
    // After it is freed the pointer is no longer followed and the line says "Invalid".
    EXPECT_TRUE(Contains(texts, "[DEV2] QelCamBase_FreePayload(frameID: 41)"));
    EXPECT_TRUE(Contains(texts, "[DEV1] QelCamBase_FreePayload(frameID: 41) Return: 0: Success"));
    // Whole lines are counted, so the return lines, which are longer, do not match. The two are
    // the repeated free and the address of the local variable.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "[DEV1] QelCamBase_FreePayload(frameID: Invalid)"), 2);
    EXPECT_EQ(camera->doubleReleases, 0);
    // Two frames were handed out and one came back, so frame 42 is still held. It is given back
    // after the stop, which brings the number to 0.
    EXPECT_EQ(camera->liveImages(), 1);
    EXPECT_EQ(QelCamBase_StopGrabbing(handle), 0);
    EXPECT_EQ(QelCamBase_FreePayload(handle, second), 0) << "a payload stays valid after the stop";
    EXPECT_EQ(camera->liveImages(), 0);
}

// What a callback got when it tried to close or delete its own device.
struct Attempt {
    // Set before the callback is registered, because the callback may run at once and on another
    // thread. The codes start at -1, a value that the checked results cannot be confused with.
    void* handle = nullptr;
    std::mutex mutex;
    std::condition_variable cond;
    bool done = false;
    int close = -1, remove = -1;
    bool openAfter = false;

    void Try()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A callback may come more than once. Only the first attempt is recorded, so the results
        // do not change while the test reads them.
        if (done)
            return;
        close = QelCamBase_CloseDevice(handle);
        // Tried even though the close was refused, as each of the two has its own check to pass.
        // The look at the device afterwards shows that neither had any effect.
        remove = QelCam_DeleteDevice(handle);
        openAfter = QelCamBase_IsDeviceOpen(handle);
        done = true;
        cond.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers a callback that finished before the wait began, whose
        // notification would otherwise be missed. After 30 seconds without one the result is
        // false.
        return cond.wait_for(lock, 30s, [&] { return done; });
    }
};

TEST_F(ApiDevices, CallbacksCannotCloseOrDeleteTheirOwnDevice)
{
    // How to register one kind of callback and make it fire. The lambdas capture nothing, so the
    // attempt travels through the user pointer.
    struct Case {
        const char* callback;
        void (*arm)(void* handle, Attempt& attempt, FakeCamera& camera);
    };
    const Case cases[] = {
        {"event",
         [](void* h, Attempt& a, FakeCamera& c) {
             ASSERT_EQ(QelCam_RegisterEventCallback(
                           h, [](const _QEL_EVENT_INFO_*, void* user) { static_cast<Attempt*>(user)->Try(); }, &a),
                       0);
             c.SendDeviceEvent(0x9001);
         }},
        {"nodes update",
         [](void* h, Attempt& a, FakeCamera&) {
             ASSERT_EQ(QelCam_RegisterNodesUpdateCallBack(
                           h, [](const char*, int, int, void* user) { static_cast<Attempt*>(user)->Try(); }, &a),
                       0);
             // Writing a node is what sets off this callback, so no frame or event has to be
             // pushed.
             ASSERT_EQ(QelCamBase_SetIntValue(h, "Width", 320), 0);
         }},
        {"payload",
         [](void* h, Attempt& a, FakeCamera& c) {
             ASSERT_EQ(QelCam_RegisterPayloadCallBack(
                           h, [](void*, void* user) { static_cast<Attempt*>(user)->Try(); }, &a, 1),
                       0);
             ASSERT_EQ(QelCamBase_StartGrabbing(h), 0);
             c.PushFrame({1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        // Lives for one round only, while the registered callback keeps its address. The callbacks
        // must therefore be removed before the round ends.
        Attempt attempt;
        attempt.handle = handle;
        c.arm(handle, attempt, *camera);
        ASSERT_TRUE(attempt.Wait());
        // Both are refused with the same code, 100100006, and the device stays open. Waiting for
        // the running callback instead would block for good, since the callback itself is the
        // caller.
        EXPECT_EQ(attempt.close, 100100006);
        EXPECT_EQ(attempt.remove, 100100006);
        EXPECT_TRUE(attempt.openAfter);
        // Off again, so the next case's callback is the only one.
        QelCamBase_StopGrabbing(handle);
        // All three kinds are cleared in every round, whichever was armed, so clearing one that
        // was not registered must also return 0.
        EXPECT_EQ(QelCam_RegisterEventCallback(handle, nullptr, nullptr), 0);
        EXPECT_EQ(QelCam_RegisterNodesUpdateCallBack(handle, nullptr, nullptr), 0);
        EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
    }
    // The same call on the same handle now succeeds, so the refusals left no lasting mark on the
    // device.
    EXPECT_EQ(QelCamBase_CloseDevice(handle), 0) << "outside the callbacks";
}

} // namespace
