// The object face over the GenTL consumer and copies of the mock producer, with the camera manager on a clock of
// the test's: the handle arrays' index rules over real handles, device information, 3D cameras through their
// handle, a camera whose consumer objects throw, and registrations racing grabs and scans.

#include "FakeManagerClock.h"
#include "Lp3dMockScript.h"

#include <QelSDK.h>

#include <cstring>
#include <functional>
#include <thread>

namespace sdkobjects {
namespace {

using namespace QELSDK;
using qelsdk::CameraManager;

// Names a handle by its serial number. Attribute hands out an object the caller must delete, hence
// the unique_ptr; for an empty handle it is null and the name is "-", which is how the tables
// below write an empty element.
std::string Id(QelCamera camera)
{
    std::unique_ptr<QelCameraAttribute> attribute(camera.Attribute());
    return attribute ? attribute->CameraSerialNumber() : "-";
}

std::string Id(Qel3DCamera camera)
{
    std::unique_ptr<QelCameraAttribute> attribute(camera.Attribute());
    return attribute ? attribute->CameraSerialNumber() : "-";
}

// A node is named by its feature name, and one of unknown type counts as empty. Together the
// overloads let the same template check arrays of all three handle kinds.
std::string Id(QelNode node)
{
    return node.Type() == QelNodeType_Unknown ? "-" : node.Name();
}

// Joins the names of the elements with commas, so that order and length are checked in one
// comparison. An empty array gives an empty text.
template <class Array> std::string Contents(Array& array)
{
    std::string text;
    for (int i = 0; i < array.length(); ++i)
        text += (i ? "," : "") + Id(array[i]);
    return text;
}

// The face of the library's camera manager, made anew for each test over the fake clock.
class FaceMock : public MockObjects {
protected:
    // The base prepares its part first; then the manager is replaced, so that it takes its time
    // from the test's clock. The test keeps a share of the clock in order to move it later.
    void SetUp() override
    {
        MockObjects::SetUp();
        clock = std::make_shared<FakeManagerClock>();
        CameraManager::ReplaceInstance(clock);
    }
    void TearDown() override
    {
        CameraManager::DestroyInstance(); // closes the cameras before the consumer goes
        MockObjects::TearDown();
    }
    // Installs the script, starts the SDK and then connects to the mock that was loaded. A test
    // that needs a second producer installs it before calling Start. A failed ASSERT in here ends
    // only this function, not the test that called it.
    void Start(const Json::Value& s, const std::string& producer = "P.cti")
    {
        install(producer, s);
        ASSERT_EQ(QelSDKInit(), 0);
        mock = std::make_unique<mockcti::Control>(folder() / producer);
    }
    // Finds a camera by its serial number. A failure is recorded but does not stop the test, which
    // then goes on with an empty handle.
    QelCamera Camera(const char* serial)
    {
        QelCamera camera;
        EXPECT_EQ(DiscoveryCamera(serial, &camera), 0) << serial;
        return camera;
    }
    Qel3DCamera Camera3D(const char* serial)
    {
        Qel3DCamera camera;
        EXPECT_EQ(Discovery3DCamera(serial, &camera), 0) << serial;
        return camera;
    }

    std::shared_ptr<FakeManagerClock> clock;
};

// Every row starts from the array a,b,c; x is a fourth element.
template <class Array, class T> void CheckIndexRules(T a, T b, T c, T x)
{
    // One operation, the result it must return and the letters the array must then hold.
    // Operations without a result of their own use the comma operator to return true, so that all
    // rows have the same form.
    const struct {
        const char* name;
        std::function<bool(Array&)> operation;
        bool result;
        std::string contents;
    } rows[] = {
        {"insert at the length", [&](Array& r) { return r.insert(3, x); }, false, "a,b,c"},
        {"insert first", [&](Array& r) { return r.insert(0, x); }, true, "x,a,b,c"},
        {"insert before the last", [&](Array& r) { return r.insert(2, x); }, true, "a,b,x,c"},
        {"insert an element of its own", [&](Array& r) { return r.insert(0, r[2]); }, true, "c,a,b,c"},
        {"remove outside", [&](Array& r) { return r.removeAt(3); }, false, "a,b,c"},
        {"remove the middle", [&](Array& r) { return r.removeAt(1); }, true, "a,c"},
        {"replace outside", [&](Array& r) { return r.replace(3, x); }, false, "a,b,c"},
        {"replace the last", [&](Array& r) { return r.replace(2, x); }, true, "a,b,x"},
        {"swap outside", [&](Array& r) { return r.swap(0, 3); }, false, "a,b,c"},
        {"swap the ends", [&](Array& r) { return r.swap(0, 2); }, true, "c,b,a"},
        {"swap one with itself", [&](Array& r) { return r.swap(1, 1); }, true, "a,b,c"},
        {"select into null", [&](Array& r) { return r.select(0, nullptr); }, false, "a,b,c"},
        {"select outside",
         [&](Array& r) {
             T out = x;
             return r.select(3, &out);
         },
         false, "a,b,c"},
        {"grow", [&](Array& r) { return r.setSize(5), true; }, true, "a,b,c,-,-"},
        {"shrink", [&](Array& r) { return r.setSize(1), true; }, true, "a"},
        {"clear", [&](Array& r) { return r.clear(), true; }, true, ""},
        {"append itself", [&](Array& r) { return r.push_back(r), true; }, true, "a,b,c,a,b,c"},
        {"append an element of its own", [&](Array& r) { return r.push_back(r[0]), true; }, true, "a,b,c,a"},
        {"write outside, then read outside",
         [&](Array& r) {
             // Both writes land on the spare handle that invalid indexes return. The read at index
             // 3 must still find an empty handle, so what was written there may not carry over to
             // the next access.
             r[7] = x;
             r[-1] = x;
             return Id(r[3]) == "-";
         },
         true, "a,b,c"},
        {"read outside a const array", [&](Array& r) { return Id(std::as_const(r)[3]) == "-"; }, true, "a,b,c"},
    };
    // Maps the real names back to the letters of the table, so that one table serves cameras and
    // nodes alike. The four handles need different names, or two letters would fall on one key;
    // at() throws for a name that is not listed.
    const std::map<std::string, std::string> letters = {
        {Id(a), "a"}, {Id(b), "b"}, {Id(c), "c"}, {Id(x), "x"}, {"-", "-"}};
    for (const auto& row : rows) {
        // A new array for every row keeps the rows independent of each other and of their order.
        Array array;
        array.push_back(a);
        array.push_back(b);
        array.push_back(c);
        EXPECT_EQ(row.operation(array), row.result) << row.name;
        std::string named;
        for (int i = 0; i < array.length(); ++i)
            named += (i ? "," : "") + letters.at(Id(array[i]));
        EXPECT_EQ(named, row.contents) << row.name;
    }

    // Selection, identity, copies and each array's own spare handle.
    Array first(a), second;
    first.push_back(b);
    T out;
    ASSERT_TRUE(first.select(1, &out));
    EXPECT_EQ(Id(out), Id(b));
    // Compares addresses: two arrays have different spare handles, while within one array every
    // invalid index, too high or negative, gives the same one. A reference kept from one such
    // access is therefore reused by the next.
    EXPECT_NE(&first[5], &second[5]) << "a spare handle per array";
    EXPECT_EQ(&first[5], &first[-3]);
    second = first;
    EXPECT_TRUE(first == first);
    // Both arrays hold the same handles at this moment, so a comparison by elements would say
    // equal. Handle arrays compare by identity, unlike the text lists.
    EXPECT_FALSE(first == second) << "equal only to itself";
    EXPECT_TRUE(first != second);
    second.removeAt(0);
    EXPECT_EQ(first.length(), 2) << "a copy has its own elements";
    // Self-assignment goes through a reference. An assignment that cleared the target first would
    // lose both elements.
    Array& itself = first;
    first = itself;
    EXPECT_EQ(Contents(first), Id(a) + "," + Id(b));
}

TEST_F(FaceMock, HandleArraysKeepTheirIndexRules)
{
    Start(script("U3V", {device("a", "S2A"), device("b", "S2B"), device("c", "S2C"), device("x", "S2X"),
                         sdkobjects::Camera3D("LxL3D-100", false, "3a", "S3A"),
                         sdkobjects::Camera3D("LxL3D-100", false, "3b", "S3B"),
                         sdkobjects::Camera3D("LxL3D-100", false, "3c", "S3C"),
                         sdkobjects::Camera3D("LxL3D-100", false, "3x", "S3X")}));
    {
        SCOPED_TRACE("QelCameraArray");
        CheckIndexRules<QelCameraArray>(Camera("S2A"), Camera("S2B"), Camera("S2C"), Camera("S2X"));
    }
    {
        SCOPED_TRACE("Qel3DCameraArray");
        CheckIndexRules<Qel3DCameraArray>(Camera3D("S3A"), Camera3D("S3B"), Camera3D("S3C"), Camera3D("S3X"));
    }
    // The node handles come from an open camera. Four different features are needed because a node
    // is told apart by its name.
    QelCamera camera = Camera("S2A");
    ASSERT_EQ(camera.Open(), 0);
    QelNode width, height, format, gain;
    ASSERT_EQ(camera.GetRemoteNode("Width", &width), 0);
    ASSERT_EQ(camera.GetRemoteNode("Height", &height), 0);
    ASSERT_EQ(camera.GetRemoteNode("PixelFormat", &format), 0);
    ASSERT_EQ(camera.GetRemoteNode("Gain", &gain), 0);
    {
        SCOPED_TRACE("QelNodeArray");
        CheckIndexRules<QelNodeArray>(width, height, format, gain);
    }

    // Sums: a new array of both, the operands as they were; += on camera arrays appends and hands out a copy.
    Qel3DCameraArray two(Camera3D("S3A")), one(Camera3D("S3B"));
    two.push_back(Camera3D("S3C"));
    const Qel3DCameraArray sum = two + one;
    // The sum has 2 + 1 elements, and the operands keep their lengths.
    EXPECT_EQ(std::vector<int>({sum.length(), two.length(), one.length()}), std::vector<int>({3, 2, 1}));
    QelNodeArray nodes(width);
    QelNodeArray doubled = nodes + nodes;
    EXPECT_EQ(Contents(doubled), "Width,Width");
    const QelCameraArray cameras(camera);
    // The += operator can be called on a const array and still changes it: one camera appended to
    // itself makes two. The result is a separate array with the same cameras, so it does not
    // compare equal to the operand.
    QelCameraArray result = cameras += cameras;
    EXPECT_EQ(Contents(result), "S2A,S2A");
    EXPECT_EQ(cameras.length(), 2);
    EXPECT_FALSE(result == cameras);
}

TEST_F(FaceMock, DeviceInformationByTransport)
{
    Json::Value busy = device("USB0 GUID-0042", "SU4", "U3V");
    busy["accessStatus"] = 4; // opened by another host
    busy["version"] = "UV 3";
    busy["userName"] = "usb user";
    busy["custom"]["1102"] = 0x1234;
    Json::Value grabber = device("CLDEV", "SCL", "CL");
    grabber["custom"]["1202"] = 1; // a serial port behind the grabber
    // Longer than the 64-byte field that receives the port name, so that the cut further down is
    // really reached.
    grabber["texts"]["1208"] = std::string(100, 'q');
    install("L.cti", script("CL", {grabber}));
    Start(script("U3V", {busy}));
    QelCamera camera = Camera("SU4");
    std::unique_ptr<QelCameraAttribute> a(camera.Attribute());
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->CameraIp(), "") << "GigE Vision only";
    // The GUID is the part of the device id behind the blank.
    EXPECT_STREQ(a->CameraGUID(), "GUID-0042");
    EXPECT_STREQ(a->CameraVersion(), "UV 3") << "the USB3 Vision version";
    EXPECT_STREQ(a->UserdefName(), "usb user");
    // Only the low byte of the 0x1234 set above is reported.
    EXPECT_EQ(a->SpeedSupport(), 0x34) << "kept to 8 bits";
    EXPECT_EQ(a->ProtocolType(), QelProtocolType_Usb3);
    EXPECT_EQ(a->CameraStatus(), QelCameraStatus_Occupied);
    EXPECT_FALSE(a->SetCameraAddress("10.0.0.9", nullptr, nullptr, false)) << "not GigE Vision";
    // The attribute handle follows the camera, a copy of it too.
    QelCameraAttribute copy(*a);
    EXPECT_STREQ(copy.CameraSerialNumber(), "SU4");

    // A Camera Link port name longer than the caller's field is cut to it, terminator included.
    QelCamera link = Camera("SCL");
    // The temporary owner lives until the end of the full statement, so the attribute is still
    // there while its protocol is read.
    EXPECT_EQ(std::unique_ptr<QelCameraAttribute>(link.Attribute())->ProtocolType(), QelProtocolType_CL);
    ASSERT_EQ(link.Open(), 0);
    // Both buffers are 8 bytes longer than the fields they stand for and are filled with x. Any x
    // overwritten in the extra bytes shows a write past the field.
    char first[256 + 8], second[64 + 8];
    std::memset(first, 'x', sizeof first);
    std::memset(second, 'x', sizeof second);
    ASSERT_EQ(link.GetCLCameraParam(first, second), 0);
    // The fixed part has 23 characters, so 40 of the 100 q's fit: 23 + 40 = 63, and the terminator
    // takes the last of the 64 bytes.
    EXPECT_EQ(std::string(second), "VYKMV#CL_GRABBER#SERIAL" + std::string(40, 'q'));
    EXPECT_EQ(std::string(first + 256, 8), std::string(8, 'x')) << "nothing written past 256 bytes";
    EXPECT_EQ(std::string(second + 64, 8), std::string(8, 'x')) << "nothing written past 64 bytes";
    EXPECT_EQ(link.Close(), 0);
}

// A 3D camera through its handle: batch size, depth accuracy, start types and their switches, the three grabs, a
// raw record and its handler, and a structured-light camera's wait for its running status.
TEST_F(FaceMock, ThreeDCamerasThroughTheirHandle)
{
    install("S.cti", script("U3V", {sdkobjects::Camera3D("LxF3D-9", false, "SL", "SSL")}));
    Start(script("U3V", {sdkobjects::Camera3D("LxL3D-100")}));
    Qel3DCamera camera = Camera3D("S3D");
    // The camera is not open yet, and the call reports that with a code of its own instead of
    // keeping the value for later.
    EXPECT_EQ(camera.SetBatchCount(100), 100100016);
    ASSERT_EQ(camera.Open(), 0);
    EXPECT_NE(Get3DCameraNodeMap(&camera, QelCam_DeviceXml_Camera), nullptr);

    // The rows build on each other. A count of 150 is accepted but written as 200; the two refused
    // counts must leave that 200 in both registers, and the last row shows that 100 is written
    // unchanged.
    const struct {
        int asked;
        long code;
        uint32_t written;
    } counts[] = {{150, 0, 200}, {65501, 100100002, 200}, {65536, 100100002, 200}, {100, 0, 100}};
    for (const auto& c : counts) {
        EXPECT_EQ(camera.SetBatchCount(c.asked), c.code) << c.asked;
        EXPECT_EQ(ReadRegister(kFrameCount), c.written) << c.asked;
        EXPECT_EQ(ReadRegister(kLineCount), c.written) << c.asked;
    }
    int lines = 0;
    EXPECT_EQ(camera.GetBatchCount(nullptr), 100100002);
    ASSERT_EQ(camera.GetBatchCount(&lines), 0);
    EXPECT_EQ(lines, 100);

    // 16-bit depths are taken as ushort and as short; the getter reports ushort.
    const struct {
        QelDataType asked;
        uint32_t entry; // 0 Uint16_t, 1 Uint32_t
        QelDataType read;
    } accuracies[] = {{QelDataType_Int, 1, QelDataType_Int},
                      {QelDataType_Short, 0, QelDataType_UShort},
                      {QelDataType_Int, 1, QelDataType_Int},
                      {QelDataType_UShort, 0, QelDataType_UShort},
                      {QelDataType_Double, 0, QelDataType_UShort}};
    for (const auto& a : accuracies) {
        EXPECT_EQ(camera.SetGrabDataAccuracy(a.asked), 0);
        EXPECT_EQ(ReadRegister(kDepthType), a.entry) << a.asked;
        QelDataType read = QelDataType_Char;
        EXPECT_EQ(camera.GetGrabDataAccuracy(&read), 0);
        EXPECT_EQ(read, a.read) << a.asked;
    }
    EXPECT_EQ(camera.GetGrabDataAccuracy(nullptr), 100100002);
    // Goes back to the 32-bit entry for the grabs that follow.
    ASSERT_EQ(camera.SetGrabDataAccuracy(QelDataType_Int), 0);

    EXPECT_EQ(camera.StartGrab(Qel3DGrabType_None), 100100002);
    // The four switches are extraction, image, calibration and batch, in the order in which the
    // registers are read below. Image and contour grabs both extract; they differ in which of the
    // middle two is on.
    const struct {
        Qel3DGrabType type;
        std::vector<uint32_t> switches;
    } types[] = {{Qel3DGrabType_Image, {1, 1, 0, 0}}, {Qel3DGrabType_Contour, {1, 0, 1, 0}}};
    for (const auto& t : types) {
        ASSERT_EQ(camera.StartGrab(t.type), 0);
        EXPECT_EQ(std::vector<uint32_t>({ReadRegister(kExtraction), ReadRegister(kImage), ReadRegister(kCalibration),
                                         ReadRegister(kBatch)}),
                  t.switches);
        EXPECT_EQ(camera.GetGrabType(), t.type);
        // While a grab runs, a second start and a change of the batch count are refused with the
        // same code. Stopping sets the type back to none, which lets the next round start.
        EXPECT_EQ(camera.StartGrab(t.type), 100100022);
        EXPECT_EQ(camera.SetBatchCount(200), 100100022);
        ASSERT_EQ(camera.StopGrab(), 0);
        EXPECT_EQ(camera.GetGrabType(), Qel3DGrabType_None);
    }

    ASSERT_EQ(camera.SetGrabTimeout(10000), 0);
    Qel3DIntArray heights;
    QelImage image, intensity;
    ASSERT_EQ(camera.StartGrab(Qel3DGrabType_Contour), 0);
    // The frame is sent after the start and before the grab call, so the call finds it waiting.
    // One line of three points gives the heights 1, 2, 3.
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 3, 4)));
    ASSERT_EQ(camera.GrabContour(&heights, &intensity), 0);
    EXPECT_EQ(std::vector<int>(heights.Data(), heights.Data() + heights.Length()), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(intensity.Width(), 3);
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 2), 2));
    EXPECT_EQ(camera.GrabContour(&heights, &intensity), 100100060) << "two chunks";
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 4)));
    // The record belongs to the caller until ReleaseRawImage, so its fields are read before that
    // call. Its switches repeat those of the contour start: extraction and calibration on, image
    // and batch off.
    void* raw = nullptr;
    ASSERT_EQ(camera.GetRawImage(&raw), 0);
    const auto* record = static_cast<RawImageRecord*>(raw);
    EXPECT_EQ(record->scaler, 1000);
    EXPECT_EQ(std::vector<bool>(
                  {record->enableExtraction, record->enableImage, record->enableCalibration, record->batchEnable}),
              std::vector<bool>({true, false, true, false}));
    camera.ReleaseRawImage(raw);
    ASSERT_EQ(camera.StopGrab(), 0);
    // After the stop a grab call fails at once with the code for a camera that is not grabbing,
    // and does not wait for the 10000 timeout set above.
    EXPECT_EQ(camera.GrabContour(&heights, &intensity), 100100021);

    ASSERT_EQ(camera.StartGrab(Qel3DGrabType_Image), 0);
    Deliver(LineFrame(Header(0, false), {0, 0x83, 0x05, 0}));
    ASSERT_EQ(camera.GrabData(&image, &heights, &intensity), 0);
    EXPECT_EQ(std::vector<int>({image.Width(), image.Height()}), std::vector<int>({8, 2}));
    // The height comes from the two middle bytes, high byte first: 0x83 without its top bit is 3,
    // and 3 * 256 + 5 = 0x305.
    EXPECT_EQ(std::vector<int>(heights.Data(), heights.Data() + heights.Length()), std::vector<int>({0x305}));
    ASSERT_EQ(camera.StopGrab(), 0);

    // The batch registers are set before the start. The frame then carries 100 lines of two
    // points, which become a range image 2 wide and 100 high.
    WriteRegister(kBatchNumber, 100);
    WriteRegister(kOutline, 2);
    ASSERT_EQ(camera.StartGrab(Qel3DGrabType_BatchContour), 0);
    EXPECT_EQ(ReadRegister(kBatch), 1u);
    Deliver(LineFrame(Header(0, true), Profile(0, 100, 2, 4)));
    QelRangeImage range;
    ASSERT_EQ(camera.GrabBatchData(&range, &intensity), 0);
    EXPECT_EQ(std::vector<int>({range.Width(), range.Height()}), std::vector<int>({2, 100}));
    EXPECT_EQ(range.GetValue(99, 1), 99002.0);
    ASSERT_EQ(camera.StopGrab(), 0);

    // The 3D raw handler: records with the switches, a handle of the camera, and null stops it.
    struct Raw : I3DRawImageHandler {
        // The handler has to release the record itself. The counter is raised last: the test waits
        // for it, and the atomic increment makes the batch flag and the serial written before it
        // visible to the test's thread.
        void OnRawImage(Qel3DCamera camera, void* record) override
        {
            batch = static_cast<RawImageRecord*>(record)->enableImage;
            serial = Id(camera);
            camera.ReleaseRawImage(record);
            ++calls;
        }
        std::atomic<int> calls{0};
        // Starts as true, so that reading false later proves the handler has seen a record.
        std::atomic<bool> batch{true};
        std::string serial;
    } handler;
    ASSERT_EQ(camera.RegisterRawImageHandler(&handler), 0);
    ASSERT_EQ(camera.StartGrab(Qel3DGrabType_Contour), 0);
    Deliver(LineFrame(Header(0, false), Profile(0, 1, 2, 4)));
    ASSERT_TRUE(qeltest::waitUntil([&] { return handler.calls.load() == 1; }, 10s));
    // The handler is a local object, so it must be unregistered before it goes out of scope.
    ASSERT_EQ(camera.RegisterRawImageHandler(nullptr), 0);
    EXPECT_EQ(handler.serial, "S3D");
    EXPECT_FALSE(handler.batch.load());
    // Closed without a stop: Close itself must end the grab and take back every buffer announced
    // to the producer.
    EXPECT_EQ(camera.Close(), 0);
    EXPECT_FALSE(camera.IsGrabbing());
    EXPECT_EQ(mock->state()["announced"].asUInt(), 0u) << "every buffer back";

    // Structured light: the type is not used; the start waits out a status that never becomes 1.
    Qel3DCamera light = Camera3D("SSL");
    std::atomic<int> pauses{0};
    // Replaces the pause between two status polls with a counter, so the wait costs no real time
    // and its length can be checked. It runs through all 100 pauses, and the start still succeeds.
    HandleBinding::Inner(light)->SetStatusPollPause([&] { ++pauses; });
    ASSERT_EQ(light.Open(), 0);
    EXPECT_EQ(light.StartGrab(Qel3DGrabType_None), 0);
    EXPECT_EQ(pauses.load(), 100);
    EXPECT_EQ(light.GetGrabType(), Qel3DGrabType_None);
    // The modes of line-profile cameras are not its.
    int lines2 = 0;
    Qel3DIntArray depths;
    EXPECT_EQ(light.SetBatchCount(200), 100100015);
    EXPECT_EQ(light.GetBatchCount(&lines2), 100100015);
    EXPECT_EQ(light.GrabContour(&depths, &intensity), 100100015);
    EXPECT_EQ(light.GrabData(&image, &depths, &intensity), 100100015);
    EXPECT_EQ(light.Close(), 0);
}

// A consumer camera that opens and then throws at every other call, as a failing runtime below it might.
class ThrowingCamera final : public VYKGENICAM::ICamera {
public:
    // Opening, closing and the two state queries answer normally, so the camera can reach the open
    // state and leave it again. Only the calls in between fail.
    int32_t Open(int32_t) override { return 0; }
    int32_t Close() override { return 0; }
    bool IsOpen() override { return true; }
    bool IsConnected() override { return true; }
    void SetBufferCount(uint64_t) override { Throw(); }
    uint64_t GetBufferCount() override { Throw(); }
    int32_t StartGrab(int32_t, uint64_t) override { Throw(); }
    int32_t StopGrab() override { Throw(); }
    bool IsGrabbing() override { Throw(); }
    int32_t GetImage(VYKGENICAM::IImage**, uint64_t) override { Throw(); }
    void ClearBuffers() override { Throw(); }
    VYKGENICAM::ICameraInfo* GetCameraInfo() override { Throw(); }
    VYKGENICAM::IXml* GetTLXml() override { Throw(); }
    VYKGENICAM::IXml* GetIFXml() override { Throw(); }
    VYKGENICAM::IXml* GetCardXml() override { Throw(); }
    VYKGENICAM::IXml* GetCameraXml() override { Throw(); }
    VYKGENICAM::IXml* GetDSXml() override { Throw(); }
    VYKGENICAM::NetTransInfo GetNetTransInfo() override { Throw(); }
    bool CL_IsCamOpen() override { Throw(); }
    int32_t CL_OpenCam(const char*, const char*) override { Throw(); }
    int32_t RegisterEvent(uint32_t, uint32_t, VYKGENICAM::INotify*) override { Throw(); }
    void SetEventSink(VYKGENICAM::IEvent*) override { Throw(); }
    // The object is created with new by the camera maker in the test below and deletes itself when
    // released.
    void Release() override { delete this; }

private:
    // Marked noreturn so that the overrides above which return a value need no return statement.
    [[noreturn]] static void Throw() { throw std::runtime_error("the runtime failed"); }
};

TEST_F(FaceMock, NothingThrownBelowLeavesTheFace)
{
    Start(script("U3V", {device("a", "S2A")}));
    QelCamera camera = Camera("S2A");
    // The maker is replaced before Open, so that the camera being opened is the throwing one.
    HandleBinding::Inner(camera)->Physic().SetCameraMaker(
        [](VYKGENICAM::ICameraInfo*, const std::string&) { return new ThrowingCamera(); });
    ASSERT_EQ(camera.Open(), 0);
    QelImage image;
    QelChunkData chunk;
    QelNode node;
    QelNodeArray nodes;
    void* out = nullptr;
    unsigned int count = 0;
    char first[256] = "", second[64] = "";
    // One call through the face and the code it must return in place of the exception. The order
    // counts: GrabImage answers that nothing is grabbing because the start before it failed, and
    // Close comes last because the other calls need an open camera.
    const struct {
        const char* name;
        std::function<long()> call;
        long code;
    } calls[] = {
        {"StartGrab", [&] { return camera.StartGrab(QelGrabStrategy_OneByOne, 0); }, 100100010},
        {"GrabImage", [&] { return camera.GrabImage(&image, &chunk); }, 100100021},
        {"GetRawImage", [&] { return camera.GetRawImage(&out); }, 100100010},
        {"GetIimage", [&] { return camera.GetIimage(&out); }, 100100010},
        {"GetGrabBufferCount", [&] { return camera.GetGrabBufferCount(&count); }, 100100010},
        {"SetGrabBufferCount", [&] { return camera.SetGrabBufferCount(3); }, 100100010},
        {"ClearPayloadBuffer", [&] { return camera.ClearPayloadBuffer(); }, 100100010},
        {"GetCLCameraParam", [&] { return camera.GetCLCameraParam(first, second); }, 100100010},
        {"SetCLCameraParam", [&] { return camera.SetCLCameraParam("a", "b"); }, 100100010},
        {"GetRemoteNode", [&] { return camera.GetRemoteNode("Width", &node); }, 100100010},
        {"GetRemoteNodes", [&] { return camera.GetRemoteNodes(&nodes); }, 100100010},
        {"StopGrab", [&] { return camera.StopGrab(); }, 100100010},
        {"Close", [&] { return camera.Close(); }, 0},
    };
    for (const auto& c : calls) {
        // Reset for every row, so that a call that throws cannot pass with the code of the row
        // before.
        long code = -1;
        EXPECT_NO_THROW(code = c.call()) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    // These two have no error code to return, so a failure below appears as false and as null.
    EXPECT_FALSE(camera.IsGrabbing());
    EXPECT_EQ(Get2DCameraNodeMap(&camera, QelCam_DeviceXml_Camera), nullptr);
    EXPECT_EQ(out, nullptr);
}

// Handlers registered and replaced from other threads while the camera grabs, the scan thread scans and another
// thread discovers: no registration waits forever, and once all are cleared nothing runs.
TEST_F(FaceMock, RegistrationsRaceGrabsAndScans)
{
    Start(script("U3V", {device("a", "S2A"), device("b", "S2B"), sdkobjects::Camera3D("LxL3D-100")}));
    QelCamera camera = Camera("S2A");
    ASSERT_EQ(camera.Open(), 0);
    ASSERT_EQ(camera.SetGrabTimeout(1000), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_Latest, 0), 0);
    // Asks the mock to send a frame every 500 microseconds on its own, so that frames keep coming
    // while handlers are being changed.
    Json::Value automatic;
    automatic["cmd"] = "auto";
    automatic["device"] = "a";
    automatic["on"] = true;
    automatic["intervalUs"] = 500;
    automatic["frame"] = frame(16, 8);
    mock->request(automatic);

    // One object serves as both kinds of handler and counts into one number, so it does not matter
    // which kind is registered when a frame arrives. A raw record has to be released here, or its
    // memory would pile up with every frame; an image is only borrowed by reference.
    struct Frames : IImageHandler, IRawImageHandler {
        void OnImage(QelCamera, QelImage&, QelChunkData&) override { ++calls; }
        void OnRawImage(QelCamera camera, void* record) override
        {
            camera.ReleaseRawImage(record);
            ++calls;
        }
        std::atomic<int> calls{0};
    } frames;
    // The two overloads differ in the handle type alone: one is called for 2D cameras, the other
    // for 3D cameras.
    struct Events : ICameraEventHandler, I3DCameraEventHandler {
        void OnCameraEvent(QelCamera, int, void*, int) override { ++calls; }
        void OnCameraEvent(Qel3DCamera, int, void*, int) override { ++calls; }
        std::atomic<int> calls{0};
    } events;

    std::atomic<bool> done{false};
    // Moves the fake clock by 3000 in each round, so that the scan thread's waits end without real
    // time passing, and runs a discovery of its own against those scans.
    std::thread ticker([&] {
        while (!done) {
            clock->Advance(3000);
            QelCameraArray found;
            DiscoveryCameras(&found);
        }
    });
    std::thread handlers([&] {
        // The handler goes round in threes: image, raw, none. Every tenth round restarts the grab
        // so that the latest registration takes effect: the restarts at i = 9, 19 and 29 follow an
        // image handler, a raw handler and none, and those at 39, 49 and 59 repeat this.
        for (int i = 0; i < 60; ++i) {
            if (i % 3 == 0)
                camera.RegisterImageHandler(&frames);
            else if (i % 3 == 1)
                camera.RegisterRawImageHandler(&frames);
            else
                camera.RegisterImageHandler(nullptr);
            if (i % 10 == 9) {
                camera.StopGrab();
                camera.StartGrab(QelGrabStrategy_Latest, 0);
            }
            std::this_thread::yield();
        }
    });
    std::thread registrations([&] {
        // The last round, i = 59, clears the 2D handler but leaves the 3D one registered, since 59
        // % 3 is 2. The 3D handler is cleared at the end of the test.
        for (int i = 0; i < 60; ++i) {
            RegisterCameraEventHandler(i % 2 ? nullptr : &events);
            Register3DCameraEventHandler(i % 3 ? &events : nullptr);
        }
    });
    // Only these two threads are joined here. The ticker has to keep running, because camera
    // events come from scans and the scans need the clock to move.
    handlers.join();
    registrations.join();
    // A handler registered while grabbing runs from the next start.
    ASSERT_EQ(camera.RegisterImageHandler(&frames), 0);
    ASSERT_EQ(camera.StopGrab(), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_Latest, 0), 0);
    // Registered again because the loop above ended with this handler cleared.
    ASSERT_EQ(RegisterCameraEventHandler(&events), 0);
    ASSERT_TRUE(qeltest::waitUntil([&] { return frames.calls.load() > 0 && events.calls.load() > 0; }, 20s));
    done = true;
    ticker.join();

    ASSERT_EQ(camera.RegisterImageHandler(nullptr), 0);
    ASSERT_EQ(RegisterCameraEventHandler(nullptr), 0);
    ASSERT_EQ(Register3DCameraEventHandler(nullptr), 0);
    // Both event handlers must be gone for this to hold: the scan thread serves the 2D and the 3D
    // one alike and ends with the last of them.
    EXPECT_FALSE(CameraManager::Instance().ScanThreadRunning());
    // The mock is still sending frames when the count is taken. If clearing the handler did not
    // wait for a call already running, or left the handler in use, the count could still grow
    // before the comparison below.
    const int after = frames.calls.load();
    automatic["on"] = false;
    mock->request(automatic);
    EXPECT_EQ(camera.StopGrab(), 0);
    EXPECT_EQ(frames.calls.load(), after);
    EXPECT_EQ(camera.Close(), 0);
}

} // namespace
} // namespace sdkobjects
