// A program linked with the SDK library alone, through the object face only, against two virtual readers (a 2D
// model and a 3D model) and aravis's fake camera in a private network namespace: discovery and the handles it
// binds, device information, the address change, opening with a configuration file, frames, raw and consumer
// images, both handler kinds, nodes of every type, and the cameras' life across a shutdown of the SDK.

#include <QelSDK.h>
#include <genapi/GenApi.h>
#include <genicam/CameraInterfaces.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace QELSDK;

// Runs the SDK's camera handles against simulated devices and checks both the numeric answers and
// what arrives at the device. The first fixture starts a 2D and a 3D reader, polls discovery until
// the SDK knows both, and binds one handle that the tests then open, grab from and close. Handler
// tests receive frames on another thread and pass their results back through a mutex-guarded
// collector. The second fixture does the same with a fake camera in a child process. The SDK's
// camera objects outlive a test, so the order is fixed: discover, open, use, and close again
// before the device goes.
constexpr const char* kSerial2D = "VYKFACE7";
constexpr const char* kSerial3D = "VYKFACE8";

// Attribute() hands over an object the caller must delete, hence the unique_ptr. The text is
// copied into the returned string before that object dies. An empty handle gives a null attribute
// and so an empty serial.
std::string SerialOf(QelCamera& camera)
{
    std::unique_ptr<QelCameraAttribute> attribute(camera.Attribute());
    return attribute ? attribute->CameraSerialNumber() : "";
}

std::string SerialOf(Qel3DCamera& camera)
{
    std::unique_ptr<QelCameraAttribute> attribute(camera.Attribute());
    return attribute ? attribute->CameraSerialNumber() : "";
}

// Sorted, so that a test can compare with a fixed list whatever order the devices answered
// discovery in. An empty handle left in the array would show up as an empty string at the front.
std::vector<std::string> Serials(QelCameraArray& cameras)
{
    std::vector<std::string> serials;
    for (int i = 0; i < cameras.length(); ++i)
        serials.push_back(SerialOf(cameras[i]));
    std::sort(serials.begin(), serials.end());
    return serials;
}

// Copies each name into a string of its own, so the result stays valid when the node array is
// refilled or the camera is closed.
std::vector<std::string> Names(QelNodeArray& nodes)
{
    std::vector<std::string> names;
    for (int i = 0; i < nodes.length(); ++i)
        names.emplace_back(nodes[i].Name());
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The SDK keeps its camera objects for the whole program: each test starts its readers afresh, finds them again and
// leaves its camera closed and without handlers.
class FaceReaders : public ::testing::Test {
protected:
    // Control comes back from here with the 2D handle bound but closed. A skip or a failed
    // assertion here keeps the test body from running, yet gtest still calls TearDown, which must
    // therefore cope with an empty handle and readers that were never made.
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(work.path());
        reader2D = Start("127.0.0.7", kSerial2D, "LxD2-M05", 7);
        reader3D = Start("127.0.0.8", kSerial3D, "LxL3D-100", 8);
        // Start has already reported the cause of a null reader as a non-fatal failure; this
        // assertion is what stops the test.
        ASSERT_TRUE(reader2D && reader3D);
        // Found anew at the readers' current addresses (an earlier test may have moved one).
        ASSERT_TRUE(qeltest::waitUntil(
            [&] {
                // The lambda returns a value, so it can use EXPECT but not ASSERT, which needs a
                // void function. A failing discovery is recorded and the polling goes on until its
                // time is up.
                QelCameraArray all;
                EXPECT_EQ(DiscoveryCamerasByProtocolType(QelProtocolType_GigE, &all), 0);
                // The steps short-circuit: the handle is bound only once both readers are seen,
                // and its address is read only once it is bound. The address check matters because
                // a camera object kept from an earlier test could still say 127.0.0.9. The string
                // is built before the temporary attribute is destroyed.
                return all.length() == 2 && DiscoveryCamera(kSerial2D, &camera) == 0 &&
                       std::string(std::unique_ptr<QelCameraAttribute>(camera.Attribute())->CameraIp()) == "127.0.0.7";
            },
            20s, 10ms));
    }
    void TearDown() override
    {
        // The handler goes first, then the camera is closed, and the readers stop last, so that
        // closing still has a device to talk to. The return codes are ignored because the test may
        // already have closed the camera, or SetUp may have left the handle empty.
        camera.RegisterImageHandler(nullptr);
        camera.Close();
        for (auto* reader : {&reader2D, &reader3D})
            if (*reader)
                (*reader)->stop();
        // Given up here rather than at destruction, before the temporary directory it was made
        // from goes.
        m_cwd.reset();
    }
    // Returns null on failure instead of asserting, since a fatal gtest assertion cannot leave a
    // function with a return value. The address, serial, model and last MAC byte tell the two
    // readers apart; the remaining settings are the same for both.
    std::unique_ptr<vykreadersim::VirtualReader> Start(const std::string& ip, const std::string& serial,
                                                       const std::string& model, uint8_t macEnd)
    {
        vykreadersim::ReaderConfig config;
        // Sets the last of the six address bytes: 7 for the 2D reader, which the device
        // information test expects as the ending 07.
        config.identity.mac[5] = macEnd;
        config.ip = ip;
        config.identity.serial = serial;
        config.identity.model = model;
        config.identity.userName = "face";
        config.manageAddresses = true;
        // The frame tests compare against this 320 by 240 size, so a change here has to be made
        // there too.
        config.width = 320;
        config.height = 240;
        config.frameRate = 100;
        config.historyFrames = 256;
        auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        if (!reader->start(&error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        // The grab and handler tests count on chunk data with each image; without this their chunk
        // checks would have nothing to read.
        reader->setChunkMode(true);
        return reader;
    }
    // The camera must be open, or the lookup answers 100100016. A failed lookup is reported by
    // name and the node returned as it is, so the test goes on and its next use of the node fails
    // as well.
    QelNode Node(const char* name)
    {
        QelNode node;
        EXPECT_EQ(camera.GetRemoteNode(name, &node), 0) << name;
        return node;
    }

    // Members are destroyed in reverse order, so the directory, declared first, goes last, after
    // the camera handle and the readers.
    qeltest::TempDir work{"facereaders"};
    std::unique_ptr<vykreadersim::VirtualReader> reader2D, reader3D;
    QelCamera camera;

private:
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

TEST_F(FaceReaders, DiscoveryBindsHandlesOfOneCameraPerSerial)
{
    QelCameraArray cameras;
    // An empty handle put in beforehand proves that discovery clears the array: if it only
    // appended, Serials would give an empty string before the 2D serial.
    cameras.push_back(QelCamera());
    ASSERT_EQ(DiscoveryCameras(&cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({kSerial2D})) << "emptied, then the 2D reader only";
    Qel3DCameraArray cameras3D;
    ASSERT_EQ(Discovery3DCameras(&cameras3D), 0);
    ASSERT_EQ(cameras3D.length(), 1);
    EXPECT_EQ(SerialOf(cameras3D[0]), kSerial3D);
    ASSERT_EQ(DiscoveryCamerasByProtocolType(QelProtocolType_GigE, &cameras), 0);
    EXPECT_EQ(Serials(cameras), std::vector<std::string>({kSerial2D, kSerial3D})) << "both classes by transport";
    // The array still holds two cameras from the call before, so a length of 0 shows that a search
    // without a match also empties it and still counts as a success.
    ASSERT_EQ(DiscoveryCamerasByProtocolType(QelProtocolType_Usb3, &cameras), 0);
    EXPECT_EQ(cameras.length(), 0);

    // Two handles of one serial are one camera.
    QelCamera other;
    ASSERT_EQ(DiscoveryCamera(kSerial2D, &other), 0);
    // Opened through one handle and seen through the other: the open state belongs to the shared
    // camera and not to the handle, which is why a second Open through the other handle is
    // refused.
    ASSERT_EQ(camera.Open(), 0);
    EXPECT_TRUE(other.IsOpen());
    EXPECT_EQ(other.Open(), 100100017) << "already open";

    // An unknown serial, and one of the other class, leave the handle as it was.
    EXPECT_EQ(DiscoveryCamera("NOSUCHSERIAL", &other), 100100012);
    EXPECT_EQ(DiscoveryCamera(kSerial3D, &other), 100100012);
    // Two failed searches have just been given this handle. That it is still open and still has
    // the 2D serial shows that a failure neither clears nor rebinds it.
    EXPECT_TRUE(other.IsOpen());
    EXPECT_EQ(SerialOf(other), kSerial2D);
    Qel3DCamera camera3D;
    EXPECT_EQ(Discovery3DCamera(kSerial2D, &camera3D), 100100012);
    // The code tells two cases apart: 100100001 for a handle that was never bound, and 100100012
    // for a serial that was not found.
    EXPECT_EQ(camera3D.Open(), 100100001) << "still empty";
    ASSERT_EQ(Discovery3DCamera(kSerial3D, &camera3D), 0);
    EXPECT_EQ(camera3D.Open(), 0);
    // The node map can be had only between Open and Close; after Close the same call gives null,
    // so a caller must not keep the pointer across it.
    EXPECT_NE(Get3DCameraNodeMap(&camera3D, QelCam_DeviceXml_Camera), nullptr);
    EXPECT_EQ(camera3D.Close(), 0);
    EXPECT_EQ(Get3DCameraNodeMap(&camera3D, QelCam_DeviceXml_Camera), nullptr) << "closed";
    EXPECT_EQ(camera.Close(), 0);
    EXPECT_FALSE(other.IsOpen());
}

TEST_F(FaceReaders, DeviceInformationMatchesTheReaders)
{
    // Each row pairs a member function pointer with its expected text, so one loop covers them.
    // The expected value is a std::string, which makes the comparison go by content and not by
    // pointer.
    const struct {
        const char* name;
        const char* (QelCameraAttribute::*text)();
        std::string expected;
    } rows[] = {
        {"serial", &QelCameraAttribute::CameraSerialNumber, kSerial2D},
        {"vendor", &QelCameraAttribute::CameraManufactureName, "VYK"},
        {"model", &QelCameraAttribute::CameraModel, "LxD2-M05"},
        {"version", &QelCameraAttribute::CameraVersion, "V1.2.3.20240101_LxD2-M05"},
        {"user name", &QelCameraAttribute::UserdefName, "face"},
        {"ip", &QelCameraAttribute::CameraIp, "127.0.0.7"},
        {"mac", &QelCameraAttribute::CameraMac, "02:56:59:4B:00:07"},
        {"mask", &QelCameraAttribute::CameraMask, "255.0.0.0"},
        {"gateway", &QelCameraAttribute::CameraGateway, "0.0.0.0"},
        {"adapter ip", &QelCameraAttribute::AdapterIP, "127.0.0.1"},
        {"adapter mask", &QelCameraAttribute::AdapterMask, "255.0.0.0"},
        {"display name (USB3 only)", &QelCameraAttribute::DisplayName, ""},
        {"guid (USB3 only)", &QelCameraAttribute::CameraGUID, ""},
        {"family", &QelCameraAttribute::FamilyName, ""},
    };
    std::unique_ptr<QelCameraAttribute> a(camera.Attribute());
    ASSERT_NE(a, nullptr);
    for (const auto& row : rows)
        EXPECT_EQ(((*a).*row.text)(), row.expected) << row.name;
    EXPECT_STRNE(a->CameraID(), "");
    EXPECT_STRNE(a->AdapterName(), "");
    EXPECT_EQ(a->ProtocolType(), QelProtocolType_GigE);
    EXPECT_EQ(a->SpeedSupport(), 0);
    EXPECT_TRUE(a->IsNetSegmentConsistent());
    EXPECT_EQ(a->CameraStatus(), QelCameraStatus_Available);

    // Held by another host: the producer offers a reader under control read-only (still available), and one
    // held exclusively not at all.
    const struct {
        uint32_t ccp;
        QelCameraStatus status;
    } held[] = {{2, QelCameraStatus_Available}, {1, QelCameraStatus_Unknown}, {0, QelCameraStatus_Available}};
    for (const auto& h : held) {
        reader2D->takeControl(h.ccp);
        QelCameraArray cameras;
        ASSERT_EQ(DiscoveryCameras(&cameras), 0);
        // The attribute object was taken before the loop and still follows the status found by the
        // latest discovery, so it is not a snapshot. The discovery in each turn is needed for the
        // change to be noticed.
        EXPECT_EQ(a->CameraStatus(), h.status) << "control " << h.ccp;
    }
}

TEST_F(FaceReaders, AddressChangeSeenByTheNextDiscovery)
{
    std::unique_ptr<QelCameraAttribute> a(camera.Attribute());
    // One bad argument a line: an octet above 255, no address at all, and a mask of three parts.
    // The reader's own address, checked afterwards, shows that none of them had an effect.
    EXPECT_FALSE(a->SetCameraAddress("127.0.0.300", nullptr, nullptr, false));
    EXPECT_FALSE(a->SetCameraAddress(nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(a->SetCameraAddress("127.0.0.9", "255.0.0", nullptr, false));
    EXPECT_EQ(reader2D->ip(), "127.0.0.7") << "refusals send nothing";
    // Mask from the adapter, gateway the network's first host.
    ASSERT_TRUE(a->SetCameraAddress("127.0.0.9", nullptr, nullptr, false));
    EXPECT_EQ(reader2D->ip(), "127.0.0.9");
    QelCameraArray cameras;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            EXPECT_EQ(DiscoveryCameras(&cameras), 0);
            // Taken again on each poll and copied into a string, because the text belongs to the
            // attribute object.
            std::unique_ptr<QelCameraAttribute> now(camera.Attribute());
            return std::string(now->CameraIp()) == "127.0.0.9";
        },
        20s, 10ms));
    ASSERT_EQ(cameras.length(), 1);
    EXPECT_EQ(SerialOf(cameras[0]), kSerial2D);
    ASSERT_EQ(camera.Open(), 0) << "opened at its new address";
    EXPECT_EQ(camera.Close(), 0);
}

TEST_F(FaceReaders, OpenWithAConfigurationFile)
{
    // Reads an integer of the device module. The start value of -1 stays if the lookup or the read
    // fails, so the caller's comparison fails too instead of seeing a leftover number.
    auto devInt = [&](const char* name) {
        QelNode node;
        int value = -1;
        EXPECT_EQ(camera.GetDevNode(name, &node), 0) << name;
        EXPECT_EQ(node.GetInt(&value), 0) << name;
        return value;
    };
    ASSERT_EQ(camera.Open(), 0);
    // Read before the file is used, so that the unusable value given to this feature in the file
    // can be shown to have changed nothing.
    const int retries = devInt("GVCPRetryCount");
    ASSERT_EQ(camera.Close(), 0);

    const std::string file = (work / "reader.cfg").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it. The first lines also cover a comment line, spaces around the
    // equals sign and a comment after a value.
    std::ofstream(file) << "; the producer's device module\n"
                           "GVCPAckTimeout = 700\n"
                           "HeartbeatTimeout=4000 ; ms\n"
                           "GVCPRetryCount=lots\n"   // no number: passed over
                           "NoSuchFeature=1\n"       // unknown: passed over
                           "DeviceModelName=Other\n" // a read-only text: refused, passed over
                           "DeviceType=CXP\n"        // a read-only enumeration
                           "StreamSelector=0=1\n";   // not one name and one value
    // Lines that cannot be applied do not make Open fail: the answer is 0 and the two good values,
    // 700 and 4000, take effect, the second one from among the bad lines' neighbours.
    ASSERT_EQ(camera.Open(file.c_str()), 0);
    EXPECT_EQ(devInt("GVCPAckTimeout"), 700);
    EXPECT_EQ(devInt("HeartbeatTimeout"), 4000);
    EXPECT_EQ(devInt("GVCPRetryCount"), retries);
    QelNode model;
    QelString text;
    ASSERT_EQ(camera.GetDevNode("DeviceModelName", &model), 0);
    ASSERT_EQ(model.GetString(&text), 0);
    EXPECT_STREQ(text.getStr(), "LxD2-M05");
    ASSERT_EQ(camera.Close(), 0);

    EXPECT_EQ(camera.Open((work / "missing.cfg").c_str()), 100100034);
    // The error concerns the file alone, so a caller who gets 100100034 still has a camera to
    // close. Without the Close below, the next Open would answer 100100017.
    EXPECT_TRUE(camera.IsOpen()) << "the camera stays open";
    EXPECT_EQ(camera.Close(), 0);
    EXPECT_EQ(camera.Open(""), 0) << "an empty name reads no file";
}

TEST_F(FaceReaders, HundredFramesWithTheirFirstChunk)
{
    QelImage image;
    QelChunkData chunk;
    // The same call is refused for two reasons in turn: 100100016 while the camera is closed, then
    // 100100021 once it is open but not grabbing.
    EXPECT_EQ(camera.GrabImage(&image, &chunk), 100100016);
    ASSERT_EQ(camera.Open(), 0);
    EXPECT_EQ(camera.GrabImage(&image, &chunk), 100100021);
    // No grab is running here either, yet the answer is 100100002, so a null image is noticed
    // before the grabbing state. A timeout of 0 is refused with the same code.
    EXPECT_EQ(camera.GrabImage(nullptr, &chunk), 100100002);
    EXPECT_EQ(camera.SetGrabTimeout(0), 100100002);
    ASSERT_EQ(camera.SetGrabTimeout(10000), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_OneByOne, 0), 0);
    EXPECT_TRUE(camera.IsGrabbing());
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(camera.GrabImage(&image, &chunk), 0) << i;
        // Compared as one vector, so a mismatch prints the four values together. BitDepth gives a
        // QelImageType value and not a number of bits, hence the 0.
        ASSERT_EQ(std::vector<int>({image.Width(), image.Height(), image.Channels(), image.BitDepth()}),
                  std::vector<int>({320, 240, 1, 0}));
        // The first chunk, the reader's decode records: a count, then 560 bytes a record.
        ASSERT_GE(chunk.getLength(), 4u);
        uint32_t records = 0;
        std::memcpy(&records, chunk.getData(), 4);
        ASSERT_EQ(chunk.getLength(), 4u + 560u * records);
    }
    ASSERT_EQ(camera.StopGrab(), 0);
    EXPECT_FALSE(camera.IsGrabbing());
    EXPECT_EQ(camera.GrabImage(&image, nullptr), 100100021);
    ASSERT_EQ(camera.Close(), 0);
    // A valid timeout is used here, so the refusal can only come from the camera being closed.
    EXPECT_EQ(camera.SetGrabTimeout(100), 100100016);
}

// With four buffers, twenty frames come only if every one is given back.
TEST_F(FaceReaders, RawAndConsumerImagesGoBackToTheStream)
{
    ASSERT_EQ(camera.Open(), 0);
    unsigned int count = 0;
    EXPECT_EQ(camera.GetGrabBufferCount(nullptr), 100100002);
    // Set before the grab starts, and small on purpose: an image that is not given back soon
    // leaves the stream without buffers.
    ASSERT_EQ(camera.SetGrabBufferCount(4), 0);
    ASSERT_EQ(camera.GetGrabBufferCount(&count), 0);
    EXPECT_EQ(count, 4u);
    ASSERT_EQ(camera.SetGrabTimeout(10000), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_OneByOne, 0), 0);
    // Each turn takes one raw and one consumer image. If either kind kept its buffer, the four
    // would be used up within four turns and the next grab would fail.
    for (int i = 0; i < 20; ++i) {
        void* raw = nullptr;
        ASSERT_EQ(camera.GetRawImage(&raw), 0) << i;
        // The pointer leads to a record whose image member is an untyped pointer to the consumer's
        // image, so it takes two casts to reach it. Both must be used before the release.
        const auto* record = static_cast<RawImageRecord*>(raw);
        ASSERT_NE(record->image, nullptr);
        EXPECT_EQ(static_cast<VYKGENICAM::IImage*>(record->image)->GetWidth(), 320u);
        EXPECT_EQ(record->scaler, 0) << "2D grabs fill only the image";
        camera.ReleaseRawImage(raw);
        void* image = nullptr;
        ASSERT_EQ(camera.GetIimage(&image), 0) << i;
        EXPECT_TRUE(static_cast<VYKGENICAM::IImage*>(image)->IsComplete());
        camera.ReleaseIimage(image);
    }
    // A null pointer is accepted by both releases, also in the middle of a grab.
    camera.ReleaseRawImage(nullptr);
    camera.ReleaseIimage(nullptr);
    EXPECT_EQ(camera.ClearPayloadBuffer(), 0);
    ASSERT_EQ(camera.StopGrab(), 0);
    // Taken while grabbing and given back after the camera closed: the image outlives the stream.
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_Latest, 0), 0);
    void* kept = nullptr;
    ASSERT_EQ(camera.GetIimage(&kept), 0);
    ASSERT_EQ(camera.Close(), 0);
    camera.ReleaseIimage(kept);
    // Starts as a non-null pointer, so the null found afterwards must have been written by the
    // refused call. An empty handle behaves differently and leaves the pointer alone.
    void* none = &count;
    EXPECT_EQ(camera.GetRawImage(&none), 100100016);
    EXPECT_EQ(none, nullptr);
}

// Frames as the handlers receive them, and what the handlers' own camera answers there.
struct Handlers : IImageHandler, IRawImageHandler {
    // Only the width and the presence of a chunk are kept, so nothing refers to the image or chunk
    // after the callback returns.
    void OnImage(QelCamera camera, QelImage& image, QelChunkData& chunk) override
    {
        Inside(camera);
        Add(image.Width(), chunk.getLength() > 0);
    }
    // The handler has to give the record back itself. The width is read first, because the image
    // must not be used after the release.
    void OnRawImage(QelCamera camera, void* record) override
    {
        Inside(camera);
        auto* image = static_cast<VYKGENICAM::IImage*>(static_cast<RawImageRecord*>(record)->image);
        const int width = static_cast<int>(image->GetWidth());
        camera.ReleaseRawImage(record);
        Add(width, false);
    }
    // Does its work on the first frame only, since the list is filled from then on. The braces
    // evaluate from left to right, so the calls are made in the order written, each expected to
    // answer 100100006.
    void Inside(QelCamera& camera)
    {
        if (refusals.empty()) {
            // A handler cannot wait for its own thread.
            refusals = {camera.StopGrab(), camera.Close(), camera.RegisterImageHandler(nullptr),
                        camera.RegisterRawImageHandler(this)};
            serial = SerialOf(camera);
        }
    }
    // Called from the handler thread, while the test thread reads the same members; the lock
    // covers them together. A chunk counts as 1, so the sum can later be compared with a number of
    // frames.
    void Add(int width, bool chunk)
    {
        std::lock_guard<std::mutex> lock(mutex);
        widths.push_back(width);
        chunks += chunk;
        threads.insert(std::this_thread::get_id());
        changed.notify_all();
    }
    // Counts from the start of the object and not from the call, so a wait for five more frames
    // must pass the earlier count plus five. It returns false after 30 seconds without enough
    // frames.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return widths.size() >= count; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return widths.size();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> widths;
    size_t chunks = 0;
    std::set<std::thread::id> threads;
    // This list and the serial are written without the lock, but before Add takes it for the same
    // frame. A test that reads them after WaitFor has succeeded therefore sees them complete.
    std::vector<long> refusals;
    std::string serial;
};

TEST_F(FaceReaders, HandlersOnTheHandlerThreadUntilNullStopsThem)
{
    Handlers handlers;
    ASSERT_EQ(camera.Open(), 0);
    ASSERT_EQ(camera.SetGrabTimeout(10000), 0);
    ASSERT_EQ(camera.RegisterImageHandler(&handlers), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_OneByOne, 0), 0);
    ASSERT_TRUE(handlers.WaitFor(5));
    EXPECT_EQ(handlers.refusals, std::vector<long>(4, 100100006));
    EXPECT_EQ(handlers.serial, kSerial2D);
    EXPECT_TRUE(camera.IsGrabbing()) << "the refused stop changed nothing";

    // The raw handler replaces it, and runs from the next start.
    ASSERT_EQ(camera.RegisterRawImageHandler(&handlers), 0);
    // Counted after the raw handler was registered. The number is the final count of image frames
    // only if the image handler has ended by then, which the comparison with the chunk count at
    // the end depends on.
    const size_t byImage = handlers.Count();
    ASSERT_EQ(camera.StopGrab(), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_OneByOne, 0), 0);
    ASSERT_TRUE(handlers.WaitFor(byImage + 5));

    // Null stops the handler thread: frames now reach the caller's own grabs only.
    ASSERT_EQ(camera.RegisterRawImageHandler(nullptr), 0);
    // The call with null must have waited for the handler thread, or a late frame could still
    // raise this count during the five grabs below. The grabs succeed without a new start, so the
    // stream itself kept running.
    const size_t stopped = handlers.Count();
    QelImage image;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(camera.GrabImage(&image, nullptr), 0);
    EXPECT_EQ(handlers.Count(), stopped);
    ASSERT_EQ(camera.Close(), 0);

    // The members are read directly from here on, so the lock is taken by hand. Count() must not
    // be called below, as it would lock the same mutex a second time.
    std::lock_guard<std::mutex> lock(handlers.mutex);
    // Image frames add 1 and raw frames 0: had 7 image frames and 5 raw ones come, both sides
    // would be 7.
    EXPECT_EQ(handlers.chunks, byImage) << "image frames carry their chunk, raw ones are not copied";
    EXPECT_EQ(std::count(handlers.widths.begin(), handlers.widths.end(), 320),
              static_cast<long>(handlers.widths.size()));
    EXPECT_FALSE(handlers.threads.count(std::this_thread::get_id()));
}

TEST_F(FaceReaders, NodesOfEveryTypeAndAfterReopening)
{
    QelNode width;
    ASSERT_EQ(camera.GetRemoteNode("Width", &width), 100100016) << "not open";
    ASSERT_EQ(camera.Open(), 0);
    QelNodeArray nodes;
    ASSERT_EQ(camera.GetRemoteNodes(&nodes), 0);
    const std::vector<std::string> names = Names(nodes);
    EXPECT_GT(names.size(), 100u);
    EXPECT_TRUE(Has(names, "ExposureTime") && Has(names, "TriggerMode") && Has(names, "DeviceUserID"));
    EXPECT_FALSE(Has(names, "TLParamsLocked")) << "an invisible feature";
    QelNode locked;
    // The list leaves out what is invisible, while the lookup by name does not, so a feature
    // missing from the list may still be usable.
    EXPECT_EQ(camera.GetRemoteNode("TLParamsLocked", &locked), 0) << "bound by name all the same";
    QelNodeArray tlNodes;
    ASSERT_EQ(camera.GetTLNodes(&tlNodes), 0);
    EXPECT_GT(tlNodes.length(), 0);

    // Reads and writes by type, checked at the reader.
    QelNode exposure = Node("ExposureTime"), gain = Node("Gain"), mode = Node("TriggerMode");
    QelNode user = Node("DeviceUserID"), run = Node("RunOnConnect"), diagnostics = Node("DeviceDiagnostics");
    // Compared as plain numbers, which pins the values of the node types themselves: programs
    // already built against the library depend on them.
    const std::vector<int> types = {exposure.Type(), gain.Type(), mode.Type(),
                                    user.Type(),     run.Type(),  diagnostics.Type()};
    EXPECT_EQ(types, std::vector<int>({2, 3, 4, 6, 1, 8}));
    ASSERT_EQ(exposure.SetInt(1500), 0);
    int value = 0, min = 0, max = 0, inc = 0;
    ASSERT_EQ(exposure.GetInt(&value, &min, &max, &inc), 0);
    EXPECT_EQ(std::vector<int>({value, min, max, inc}), std::vector<int>({1500, 10, 1000000, 1}));
    // 4.75 has an exact binary form, so it goes from float to the reader's double without
    // rounding, and the comparison at the reader can be strict.
    ASSERT_EQ(gain.SetFloat(4.75f), 0);
    float real = 0;
    ASSERT_EQ(gain.GetFloat(&real), 0);
    EXPECT_FLOAT_EQ(real, 4.75f);
    ASSERT_EQ(gain.GetInt(&value), 0);
    EXPECT_EQ(value, 4) << "truncated toward zero";
    ASSERT_EQ(user.SetString(QelString("face7")), 0);
    EXPECT_EQ(user.SetString(QelString("")), 100100002);
    ASSERT_EQ(run.SetBool(true), 0);
    bool on = false;
    ASSERT_EQ(run.GetBool(&on), 0);
    EXPECT_TRUE(on);
    // A boolean has no integer reading and answers 100100045, unlike the float above and the
    // enumeration below.
    EXPECT_EQ(run.GetInt(&value), 100100045);
    QelString bytes;
    ASSERT_EQ(diagnostics.GetRegister(&bytes), 0);
    // Two characters of prefix, then two for each byte: 2 + 32 * 2 = 66.
    EXPECT_EQ(std::strlen(bytes.getStr()), 2u + 64u) << "32 bytes";
    int64_t atReader = 0;
    double gainAtReader = 0;
    std::string userAtReader;
    // Asked of the reader itself, so a value that was merely remembered on the SDK's side would
    // not pass.
    EXPECT_TRUE(reader2D->featureInt("ExposureTime", atReader));
    EXPECT_EQ(atReader, 1500);
    EXPECT_TRUE(reader2D->featureFloat("Gain", gainAtReader));
    EXPECT_DOUBLE_EQ(gainAtReader, 4.75);
    EXPECT_TRUE(reader2D->featureString("DeviceUserID", userAtReader));
    EXPECT_EQ(userAtReader, "face7");

    // Enumerations by position among the entries offered.
    QelStringArray entries;
    int index = -1;
    ASSERT_EQ(mode.SetEnumString(QelString("On")), 0);
    ASSERT_EQ(mode.GetEnumIndex(&index, &entries), 0);
    // The index counts within the list returned by the same call, so the two must be used
    // together.
    EXPECT_STREQ(entries[index].getStr(), "On");
    ASSERT_EQ(mode.SetInt(0), 0) << "an index on an enumeration";
    std::string entry;
    EXPECT_TRUE(reader2D->featureEnum("TriggerMode", entry));
    EXPECT_EQ(entry, entries[0].getStr());
    // The length is one past the last valid index, so this is the smallest index that must be
    // refused.
    EXPECT_EQ(mode.SetEnumIndex(entries.length()), 100100002);
    QelString current;
    ASSERT_EQ(mode.GetEnumString(&current, nullptr), 0);
    EXPECT_EQ(current, entries[0]);

    // A command, executed once its last run is over.
    QelNode reset = Node("ResetStatistics");
    // Forgets the writes made by the settings above, so that the count below covers the command
    // alone.
    reader2D->clearWrites();
    EXPECT_EQ(reset.Execute(1000), 0);
    const uint32_t address = reader2D->featureAddress("ResetStatistics");
    const auto writes = reader2D->writes();
    // Exactly one write: waiting for the command to finish must not send it again.
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(),
                            [&](const vykreadersim::WriteRecord& w) { return w.address == address; }),
              1);
    EXPECT_EQ(exposure.Execute(10), 100100045);

    // Nodes are found again by name: closed they answer that, reopened they work.
    ASSERT_EQ(camera.Close(), 0);
    // The handle was taken before the close and is not looked up again. It answers 100100016 now
    // and works again after Open, and the value is still 1500 because the reader kept running.
    EXPECT_EQ(exposure.GetInt(&value), 100100016);
    ASSERT_EQ(camera.Open(), 0);
    ASSERT_EQ(exposure.GetInt(&value), 0);
    EXPECT_EQ(value, 1500);
    QelNode again = Node("ExposureTime");
    EXPECT_STREQ(again.Name(), exposure.Name());
    EXPECT_NE(Get2DCameraNodeMap(&camera, QelCam_DeviceXml_Camera), nullptr);
    // A source outside the enumeration gives null, even with the camera open.
    EXPECT_EQ(Get2DCameraNodeMap(&camera, static_cast<QelXmlSource>(7)), nullptr);
    EXPECT_EQ(camera.Close(), 0);
}

// After the SDK is shut down its cameras answer 100100012 until a discovery finds them again.
TEST_F(FaceReaders, HandlesAcrossAShutdownOfTheSdk)
{
    ASSERT_EQ(camera.Open(), 0);
    ASSERT_EQ(camera.StartGrab(QelGrabStrategy_OneByOne, 0), 0);
    // Shut down in the middle of a grab, without stopping or closing first: the SDK has to do both
    // itself.
    ASSERT_EQ(QelSDKUnInit(), 0);
    EXPECT_FALSE(camera.IsOpen()) << "closed before the consumer went";
    EXPECT_EQ(camera.Open(), 100100012);
    EXPECT_STREQ(std::unique_ptr<QelCameraAttribute>(camera.Attribute())->CameraSerialNumber(), "");
    // The SDK must be running again for the tests that follow in the same program. Starting it
    // does not bring the cameras back, so Open still answers 100100012.
    ASSERT_EQ(QelSDKInit(), 0);
    EXPECT_EQ(camera.Open(), 100100012) << "not yet found again";
    QelCameraArray cameras;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            EXPECT_EQ(DiscoveryCameras(&cameras), 0);
            return cameras.length() == 1;
        },
        20s, 10ms));
    // This handle was never passed to a discovery again. The search that filled the array revived
    // the camera it shares, as the open state seen through the array's handle confirms.
    EXPECT_EQ(camera.Open(), 0) << "the same camera, bound anew";
    EXPECT_EQ(SerialOf(cameras[0]), kSerial2D);
    EXPECT_TRUE(cameras[0].IsOpen());
    EXPECT_EQ(camera.Close(), 0);
}

// aravis's fake camera names its features the older way: the four known names reach them through their suffixes.
class FaceFakeCamera : public ::testing::Test {
protected:
    // The camera needs time to start, so the search by serial is repeated until it answers. The
    // tests of this fixture begin with the camera already open.
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_process = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        ASSERT_TRUE(qeltest::waitUntil([&] { return DiscoveryCamera("GV01", &camera) == 0; }, 20s, 10ms));
        ASSERT_EQ(camera.Open(), 0);
    }
    // Closes while the process object still exists. After a skip the handle is empty and the
    // answer is ignored.
    void TearDown() override { camera.Close(); }

    QelCamera camera;

private:
    std::unique_ptr<qeltest::ChildProcess> m_process;
};

TEST_F(FaceFakeCamera, KnownNamesReachTheirOlderForms)
{
    QelNodeArray nodes;
    ASSERT_EQ(camera.GetRemoteNodes(&nodes), 0);
    const std::vector<std::string> names = Names(nodes);
    EXPECT_TRUE(Has(names, "ExposureTimeAbs"));
    // Both names are absent from the list, so the lookups below can succeed only through the older
    // forms.
    EXPECT_FALSE(Has(names, "ExposureTime") || Has(names, "Gain"));

    QelNode exposure;
    ASSERT_EQ(camera.GetRemoteNode("ExposureTime", &exposure), 0);
    EXPECT_STREQ(exposure.Name(), "ExposureTime") << "the name asked for";
    EXPECT_EQ(exposure.Type(), QelNodeType_Float) << "ExposureTimeAbs";
    ASSERT_EQ(exposure.SetFloat(2000.0f), 0);
    float seconds = 0;
    ASSERT_EQ(exposure.GetFloat(&seconds), 0);
    EXPECT_FLOAT_EQ(seconds, 2000.0f);

    QelNode gain;
    ASSERT_EQ(camera.GetRemoteNode("Gain", &gain), 0);
    EXPECT_STREQ(gain.Name(), "Gain");
    // The older form decides the type: under the same name this gain is an integer, whereas the
    // virtual reader's is a float.
    EXPECT_EQ(gain.Type(), QelNodeType_Int) << "GainRaw";
    ASSERT_EQ(gain.SetInt(5), 0);
    // Starting at -1 makes an unwritten maximum or increment fail the checks below.
    float asFloat = 0, min = -1, max = -1, inc = -1;
    ASSERT_EQ(gain.GetFloat(&asFloat, &min, &max, &inc), 0) << "an integer read as a float";
    EXPECT_EQ(asFloat, 5.0f);
    EXPECT_LE(min, asFloat);
    EXPECT_GE(max, asFloat);
    EXPECT_EQ(inc, 1.0f);
    QelNode missing;
    EXPECT_EQ(camera.GetRemoteNode("TriggerDelay", &missing), 100100041) << "none of its three names";
}

// Every feature the camera lists that its node map lets read reads through a node of its type; PayloadSize, a
// formula without bounds of its own, with the whole range of its type as the 32-bit integers hold it.
TEST_F(FaceFakeCamera, EveryReadableFeatureReadsAFormulaWithTheWholeRangeOfItsType)
{
    GenApi::INodeMap* map = Get2DCameraNodeMap(&camera, QelCam_DeviceXml_Camera);
    ASSERT_NE(map, nullptr);
    QelNodeArray nodes;
    ASSERT_EQ(camera.GetRemoteNodes(&nodes), 0);
    std::set<std::string> read;
    for (int i = 0; i < nodes.length(); ++i) {
        QelNode node = nodes[i];
        const std::string name = node.Name();
        // Looked up directly in the node map under the listed name, which shows that the list
        // holds the map's own names.
        GenApi::INode* inner = map->GetNode(name.c_str());
        ASSERT_NE(inner, nullptr) << name;
        if (!GenApi::IsReadable(inner->GetAccessMode()))
            continue;
        long code = 0;
        int value = 0, min = 0, max = 0, inc = 0;
        float real = 0, low = 0, high = 0, step = 0;
        bool flag = false;
        QelString text;
        switch (node.Type()) {
        case QelNodeType_Int:
        case QelNodeType_Float:
            // Integer and float nodes are read both ways, since each of the two reads must convert
            // from the other type.
            code = node.GetInt(&value, &min, &max, &inc);
            EXPECT_EQ(node.GetFloat(&real, &low, &high, &step), 0) << name;
            break;
        case QelNodeType_Bool:
            code = node.GetBool(&flag);
            break;
        case QelNodeType_Enum:
            code = node.GetEnumString(&text);
            break;
        case QelNodeType_String:
            code = node.GetString(&text);
            break;
        case QelNodeType_Register:
            code = node.GetRegister(&text);
            break;
        default:
            // Goes on with the next feature and not just out of the switch, so commands and other
            // types are neither checked nor counted as read.
            continue;
        }
        EXPECT_EQ(code, 0) << name << " of type " << node.Type();
        read.insert(name);
    }
    // Guards the loop itself: if nearly everything were skipped, the checks inside it would pass
    // without having tested much.
    EXPECT_GE(read.size(), 20u);
    EXPECT_EQ(read.count("PayloadSize"), 1u);

    QelNode width, height, payload;
    ASSERT_EQ(camera.GetRemoteNode("Width", &width), 0);
    ASSERT_EQ(camera.GetRemoteNode("Height", &height), 0);
    ASSERT_EQ(camera.GetRemoteNode("PayloadSize", &payload), 0);
    int w = 0, h = 0, size = 0, min = 0, max = 0, inc = 0;
    ASSERT_EQ(width.GetInt(&w), 0);
    ASSERT_EQ(height.GetInt(&h), 0);
    ASSERT_EQ(payload.GetInt(&size, &min, &max, &inc), 0);
    // One byte a pixel: a width and height of 512 would give 262144.
    EXPECT_EQ(size, w * h) << "Mono8";
    // The 64-bit limits do not fit and are cut to those of int, -2147483648 and 2147483647,
    // instead of losing their upper bits.
    EXPECT_EQ(std::vector<int>({min, max, inc}),
              std::vector<int>({std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1}));
    float asFloat = 0, low = 0, high = 0, step = 0;
    ASSERT_EQ(payload.GetFloat(&asFloat, &low, &high, &step), 0);
    EXPECT_EQ(asFloat, static_cast<float>(size));
    EXPECT_EQ(low, static_cast<float>(std::numeric_limits<int>::min()));
    // A float cannot hold 2147483647 and rounds it to 2147483648, so the expected value goes
    // through the same conversion.
    EXPECT_EQ(high, static_cast<float>(std::numeric_limits<int>::max()));
    EXPECT_EQ(step, 1.0f);
}

} // namespace
