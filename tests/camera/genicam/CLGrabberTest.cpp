// Camera Link cameras behind a frame grabber: the mock producer as a "CL" producer whose grabber has a serial
// port, the simulated GenCP camera on the socat line the port table names under the grabber's alias.

#include "ConsumerFixture.h"

#include <qeltest/GenCPCameraLine.h>

namespace consumertest {

namespace {

// Runs a Camera Link camera through the consumer in two simulated halves: the mock producer plays
// the frame grabber, and one GenCP simulator on a serial line plays the camera. The suite sets up
// driver, line and port table once; a test describes a grabber, has it loaded and perhaps opened,
// and then joins the camera over the serial link if it needs one. Results are checked on both
// sides, by the producer's call log and grabber registers and by the camera's register writes. The
// alias ties the halves together, so the port table must carry exactly the text the consumer
// reports for the grabber.
const char* const kAlias = "VYKMV#CL_GRABBER#SERIAL0";

// The grabber's own nodes (the card's node map) without PixelFormat.
const char* const kGrabberWithoutFormat = R"(
<Category Name="Root" NameSpace="Standard"><pFeature>Width</pFeature><pFeature>Height</pFeature></Category>
<IntReg Name="Width" NameSpace="Standard"><Address>0x100</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntReg Name="Height" NameSpace="Standard"><Address>0x104</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
)";

class CLGrabberTest : public CameraFixture {
protected:
    static void SetUpTestSuite()
    {
        qeltest::installProtocolDriver(folder());
        s_line = new qeltest::GenCPCameraLine(folder());
        // The table names the line's port, so the line has to be created before this is written.
        qeltest::writePortTable(folder(),
                                "SystemPorts = no\n" + std::string(kAlias) + " = " + s_line->port().string() + "\n");
    }
    static void TearDownTestSuite()
    {
        delete s_line;
        s_line = nullptr;
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no test starts on a dead
        // line.
        ASSERT_TRUE(s_line->ok()) << s_line->log();
        // The simulator outlives the single test, so a silence left by an earlier one is lifted
        // here.
        serial().SetSilent(false);
    }

    // A frame grabber with a serial port ("0"), its own nodes, and width x height Mono8 frames.
    static Json::Value grabber(uint32_t width = 16, uint32_t height = 8, const char* nodes = mockcti::kCameraNodes)
    {
        Json::Value d = device("CLGRAB0", "G1", "CL", width, height);
        d["custom"]["1201"] = 1;
        d["custom"]["1202"] = 1;
        d["custom"]["1230"] = 9600;
        d["texts"]["1208"] = "0";
        d["texts"]["1209"] = "VYKMV";
        // The node description and the register contents are set separately: another description
        // changes which features exist, while the registers still hold width and height.
        d["localXml"] = mockcti::describe(nodes);
        d["localRegisters"] = mockcti::cameraRegisters(width, height);
        return d;
    }
    void makeGrabber(const Json::Value& d, bool open = true) { make("GrabberCL.cti", script("CL", {d}), open); }
    int32_t connectSerial()
    {
        // Both texts come from what the consumer filled in for the grabber, so a connection also
        // proves that they resolve through the driver folder and the port table.
        return camera->CL_OpenCam(info->GetExtInfo(InfoKey_CLProtocolDeviceId), info->GetExtInfo(InfoKey_CLPortId));
    }
    uint32_t grabberRegister(uint64_t address)
    {
        // Asks the mock directly, past the consumer and its node map. The answer is hex text with
        // the lowest byte first, so the pairs are joined from the back: "01000000" becomes
        // "00000001", which is 1. An empty answer makes substr throw, which fails the test.
        Json::Value request;
        request["cmd"] = "read";
        request["module"] = "device";
        request["address"] = Json::UInt64(address);
        const std::string hex = mock->request(request)["data"].asString();
        return static_cast<uint32_t>(
            std::stoul(hex.substr(6, 2) + hex.substr(4, 2) + hex.substr(2, 2) + hex.substr(0, 2), nullptr, 16));
    }
    // The camera's register writes since the mark, as (address, first byte).
    std::vector<std::pair<uint64_t, uint8_t>> serialWrites(size_t from)
    {
        std::vector<std::pair<uint64_t, uint8_t>> writes;
        // The simulator's list keeps growing over the suite, so callers take its size as a mark
        // first and get only what came later. Only the first byte of each write is kept, which is
        // enough to tell the flags 0 and 1 apart; a write without data counts as 0.
        const auto all = serial().Writes();
        for (size_t i = from; i < all.size(); ++i)
            writes.emplace_back(all[i].address, all[i].data.empty() ? 0 : all[i].data[0]);
        return writes;
    }
    static gencpsim::Simulator& serial() { return s_line->camera(); }

    static qeltest::GenCPCameraLine* s_line;
};

qeltest::GenCPCameraLine* CLGrabberTest::s_line = nullptr;

TEST_F(CLGrabberTest, TheGrabberNamesItsSerialPort)
{
    // The device stays closed here: type, port and protocol identifier must be known before
    // anything is opened.
    makeGrabber(grabber(), false);
    EXPECT_EQ(info->GetTLType(), TLType_CL);
    EXPECT_STREQ(info->GetExtInfo(InfoKey_CLPortId), kAlias);
    EXPECT_EQ(std::string(info->GetExtInfo(InfoKey_CLProtocolDeviceId)),
              folder().string() + "/./CLProtocol/Linux64_x64#VykCLProtocolGenCP.so#VYKMV#GENCP02");
    EXPECT_EQ(GetCLSerials(), std::vector<std::string>{kAlias});
}

// Open takes the grabber's device and stream, never a remote port; the serial link brings the camera's node
// map; start and stop lock the grabber and start and stop the camera over the serial link.
TEST_F(CLGrabberTest, GrabsThroughTheGrabberAndDrivesTheCameraOverItsSerialPort)
{
    makeGrabber(grabber(), true);
    EXPECT_EQ(countCalls(mock->calls(), "DevGetPort"), 0u);
    EXPECT_TRUE(camera->IsConnected());
    EXPECT_NE(camera->GetCardXml(), nullptr);
    EXPECT_EQ(camera->GetCameraXml(), nullptr);
    EXPECT_FALSE(camera->CL_IsCamOpen()) << "offline until the serial link is open";

    ASSERT_EQ(connectSerial(), 0);
    EXPECT_TRUE(camera->CL_IsCamOpen());
    ASSERT_NE(camera->GetCameraXml(), nullptr);
    EXPECT_EQ(camera->GetCameraXml()->GetFileName(), kAlias);
    GenApi::CFloatPtr exposure = camera->GetCameraXml()->GetNodeMap()->GetNode("ExposureTime");
    exposure->SetValue(1500.0, true);

    // The mark is taken after the exposure was written, so that write stays out of the comparisons
    // below.
    const size_t mark = serial().Writes().size();
    mock->clearLog();
    // A count of 0 leaves the number of buffers to the consumer, which derives it from the frame
    // size.
    camera->SetBufferCount(0);
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), 0);
    // Comparing the whole list fixes the order as well: the start comes before the lock, and
    // nothing else is written in between.
    EXPECT_EQ(serialWrites(mark), (std::vector<std::pair<uint64_t, uint8_t>>{{gencpsim::address::AcquisitionStart, 1},
                                                                             {gencpsim::address::TLParamsLocked, 1}}));
    EXPECT_EQ(grabberRegister(0x110), 1u) << "the grabber's TLParamsLocked";
    // 512 MiB of buffers of the frame and 1 MiB more.
    EXPECT_EQ(countCalls(mock->calls(), "DSAnnounceBuffer(" + std::to_string(16 * 8 + 0x100000) + ", "), 511u);

    deliver(frame(16, 8, 0x42));
    IImage* image = nullptr;
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    EXPECT_EQ(image->GetWidth(), 16u);
    EXPECT_EQ(static_cast<uint8_t*>(image->GetBase())[0], 0x42);
    image->Release();

    ASSERT_EQ(camera->StopGrab(), 0);
    // The mark is still the one from before the start, so the two writes of the start appear again
    // ahead of those of the stop.
    EXPECT_EQ(serialWrites(mark), (std::vector<std::pair<uint64_t, uint8_t>>{{gencpsim::address::AcquisitionStart, 1},
                                                                             {gencpsim::address::TLParamsLocked, 1},
                                                                             {gencpsim::address::AcquisitionStop, 1},
                                                                             {gencpsim::address::TLParamsLocked, 0}}));
    EXPECT_EQ(grabberRegister(0x110), 0u);
    EXPECT_EQ(countCalls(mock->calls(), "DSStopAcquisition(1)"), 1u) << "stopped with the kill flag";

    EXPECT_EQ(camera->Close(), 0);
    EXPECT_EQ(camera->GetCameraXml(), nullptr) << "closing the grabber closes the serial link";
    EXPECT_FALSE(camera->CL_IsCamOpen());
}

TEST_F(CLGrabberTest, BufferSizesFollowTheGrabbersFrame)
{
    // With no count given, 512 MiB are divided by the buffer size and rounded down. For 16 x 8
    // that is 536870912 / 1048704 = 511.9, so 511; for 1000 x 1 it is 536870912 / 1049576 = 511.5,
    // again 511.
    const struct {
        const char* name;
        Json::Value device;
        uint64_t bufferCount;
        uint64_t bufferSize;
        uint64_t announced;
    } cases[] = {
        {"mono8", grabber(16, 8), 0, 16 * 8 + 0x100000, 511},
        {"no PixelFormat counts as Mono8", grabber(1000, 1, kGrabberWithoutFormat), 0, 1000 + 0x100000, 511},
        {"the caller's count", grabber(16, 8), 3, 16 * 8 + 0x100000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrabber(c.device, true);
        camera->SetBufferCount(c.bufferCount);
        ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), 0);
        EXPECT_EQ(countCalls(mock->calls(), "DSAnnounceBuffer(" + std::to_string(c.bufferSize) + ", "), c.announced);
        // The bare prefix counts announcements of every size; the same number as above means that
        // no buffer of another size was announced.
        EXPECT_EQ(countCalls(mock->calls(), "DSAnnounceBuffer("), c.announced);
        close();
    }
}

TEST_F(CLGrabberTest, OpenResults)
{
    // Each step of opening has its own result, so a failed stream count (-4) differs from a count
    // of none (-5). The fault on DevGetPort must have no effect, because a grabber is opened
    // without its remote port.
    const struct {
        const char* failing;
        int streams;
        int32_t result;
    } cases[] = {{"IFOpenDevice", 1, -2},       {"DevGetNumDataStreams", 1, -4}, {nullptr, 0, -5},
                 {"DevGetDataStreamID", 1, -6}, {"DevOpenDataStream", 1, -7},    {"DevGetPort", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing ? c.failing : "no stream");
        Json::Value d = grabber();
        d["streams"] = c.streams;
        makeGrabber(d, false);
        // The mock exists only once the grabber is made, and the fault must be in place before
        // Open() runs.
        if (c.failing)
            mock->addFault(c.failing, GenTL::GC_ERR_IO);
        EXPECT_EQ(camera->Open(1), c.result);
        EXPECT_EQ(camera->IsOpen(), c.result == 0);
        EXPECT_FALSE(camera->CL_IsCamOpen());
        close();
    }
}

TEST_F(CLGrabberTest, StartResults)
{
    Json::Value noNodes = grabber();
    // The registers stay, but without a description there is no node map to take the frame size
    // from.
    noNodes.removeMember("localXml");
    const struct {
        const char* name;
        Json::Value device;
        const char* failing;
        int nth;
        int32_t result;
    } cases[] = {
        {"no grabber node map", noNodes, nullptr, 0, -5},
        {"frame size 0", grabber(0, 8), nullptr, 0, -6},
        {"second buffer refused", grabber(), "DSAnnounceBuffer", 2, -6},
        {"event refused", grabber(), "GCRegisterEvent", 0, -7},
        {"start refused", grabber(), "DSStartAcquisition", 0, -8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrabber(c.device, true);
        // Four buffers are enough for the second one to be refused after a first has been taken.
        camera->SetBufferCount(4);
        if (c.failing)
            mock->addFault(c.failing, GenTL::GC_ERR_IO, c.nth, 1);
        EXPECT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), c.result);
        EXPECT_FALSE(camera->IsGrabbing());
        // Only a producer fault is used up by the first start. A missing node map or an empty
        // frame lies in the device itself, so those cases are not tried again.
        if (c.failing) {
            // Nothing of the failed start stays in the way of the next one.
            EXPECT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), 0);
            EXPECT_EQ(camera->StopGrab(), 0);
        }
        // Every buffer the producer took is given back.
        const auto calls = mock->calls();
        // Counts the logged calls that begin with the prefix and returned 0. The blank belongs to
        // the compared ending, so " = 10" does not match, and the length test keeps size() - 4
        // from wrapping on a short line.
        const auto succeeded = [&](const std::string& prefix) {
            return std::count_if(calls.begin(), calls.end(), [&](const std::string& line) {
                return line.rfind(prefix, 0) == 0 && line.size() > 4 && line.compare(line.size() - 4, 4, " = 0") == 0;
            });
        };
        // The log was copied before close(), so a buffer given back only on closing would show up
        // here as a difference. Cases that announce nothing compare 0 with 0.
        EXPECT_EQ(succeeded("DSAnnounceBuffer("), succeeded("DSRevokeBuffer("));
        close();
    }
}

} // namespace

} // namespace consumertest
