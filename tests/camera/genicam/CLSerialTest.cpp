// Camera Link cameras reached through a serial port only, through the consumer as the SDK calls it: the port
// list, the serial discovery, the serial connection with its node map, and the connection check, against the
// simulated GenCP camera on a socat line that the port table beside the consumer names.

#include "ConsumerFixture.h"

#include <qeltest/GenCPCameraLine.h>

#include <atomic>
#include <thread>

namespace consumertest {

namespace {

// Drives a camera that has only a serial port through the consumer's public calls, with a GenCP
// simulator on the other end of the line. The suite creates the line once; before each test the
// simulator's faults are cleared and the consumer is initialised. A test then either discovers the
// camera or connects a serial-only one by protocol identifier and port, and checks result codes,
// node map and online state. Some tests hold the port to show that a second camera or a discovery
// cannot take it, others disturb the simulator and check that the port is free afterwards.
class CLSerialTest : public ConsumerTest {
protected:
    // One line for the program: the consumer keeps the port list it first sees for the whole process.
    static void SetUpTestSuite()
    {
        qeltest::installProtocolDriver(folder());
        gencpsim::Options options;
        // This text is expected again among the discovery's values, under InfoKey_CLInfo1231.
        options.identity.userName = "bay 2";
        options.maxResponseMs = 300;
        s_line = new qeltest::GenCPCameraLine(folder(), options);
        // The table lists the line by its own path, without an alias, so the port identifier used
        // in these tests is that path.
        qeltest::writePortTable(folder(), "SystemPorts = no\n" + s_line->port().string() + "\n");
    }
    static void TearDownTestSuite()
    {
        delete s_line;
        s_line = nullptr;
    }
    void SetUp() override
    {
        ConsumerTest::SetUp();
        ASSERT_TRUE(s_line->ok()) << s_line->log();
        // The simulator is shared by the suite. Silence, dropped answers and a replaced
        // description would otherwise carry over from the test before, so they are reset ahead of
        // Init().
        camera().SetSilent(false);
        camera().DropAnswers(0);
        camera().SetDescription({}, false);
        Init();
    }
    static gencpsim::Simulator& camera() { return s_line->camera(); }
    static std::string port() { return s_line->port().string(); }
    static std::string protocolId()
    {
        return folder().string() + "/./CLProtocol/Linux64_x64#VykCLProtocolGenCP.so#VYKMV#GENCP02";
    }
    // The serial-only camera, connected.
    ICamera* connected()
    {
        ICamera* cam = CreateCameraWithCLCamOnly();
        // An ASSERT cannot be used in a function that returns a value. The camera is returned even
        // if connecting failed, which the EXPECT below records; the caller has to release it.
        EXPECT_NE(cam, nullptr);
        if (cam) {
            EXPECT_EQ(cam->CL_OpenCam(protocolId().c_str(), port().c_str()), 0);
        }
        return cam;
    }

    static qeltest::GenCPCameraLine* s_line;
};

qeltest::GenCPCameraLine* CLSerialTest::s_line = nullptr;

TEST_F(CLSerialTest, ListsThePortAndTheProtocol)
{
    EXPECT_EQ(GetCLSerials(), std::vector<std::string>{port()});
    const std::vector<std::string> protocols = GetCLProtocols();
    ASSERT_EQ(protocols.size(), 1u);
    // The protocol list gives the resolved path, while protocolId() keeps the "/./" that the
    // discovery reports. Both forms name the same driver.
    EXPECT_EQ(protocols[0], std::filesystem::canonical(folder() / "CLProtocol/Linux64_x64").string() +
                                "#VykCLProtocolGenCP.so#VYKMV#GENCP02");
}

TEST_F(CLSerialTest, DiscoveryFindsTheCameraOnTheLine)
{
    // The infos belong to the test until releaseAll() at its end, and both cameras are created
    // from the first of them.
    std::vector<ICameraInfo*> infos = DiscoveryByTLType(TLType_CLCamOnly);
    ASSERT_EQ(infos.size(), 1u);
    ICameraInfo* info = infos[0];
    EXPECT_EQ(info->GetTLType(), TLType_CLCamOnly);
    const std::pair<int32_t, std::string> keys[] = {{InfoKey_CLInfo1201, "1"},
                                                    {InfoKey_CLSerialPresent, "1"},
                                                    {InfoKey_CLBaudRate, "9600"},
                                                    {InfoKey_CLPortId, port()},
                                                    {InfoKey_CLProtocolDeviceId, protocolId()},
                                                    {InfoKey_CLManufacturer, "VykSim"},
                                                    {InfoKey_CLFamily, "GenCPSim"},
                                                    {InfoKey_CLModel, "CLCam1"},
                                                    {InfoKey_CLVersion, "1.0.0"},
                                                    {InfoKey_CLSerialNumber, "SIM00001"},
                                                    {InfoKey_CLInfo1231, "bay 2"}};
    for (const auto& [key, text] : keys) {
        // Checked first and fatally, because building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(info->GetExtInfo(key), nullptr) << key;
        EXPECT_EQ(std::string(info->GetExtInfo(key)), text) << key;
    }

    // Every creation from such information makes another camera, which is reached through the keys alone.
    ICamera* first = CreateCamera(info);
    ICamera* second = CreateCamera(info);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetCameraInfo()->GetTLType(), TLType_CLCamOnly);
    EXPECT_EQ(first->CL_OpenCam(info->GetExtInfo(InfoKey_CLProtocolDeviceId), info->GetExtInfo(InfoKey_CLPortId)), 0);
    EXPECT_TRUE(first->CL_IsCamOpen());
    // The port is the first camera's now: the second cannot have it, and a discovery passes it over.
    EXPECT_EQ(second->CL_OpenCam(info->GetExtInfo(InfoKey_CLProtocolDeviceId), info->GetExtInfo(InfoKey_CLPortId)), -2);
    std::vector<ICameraInfo*> busy = DiscoveryByTLType(TLType_CLCamOnly);
    EXPECT_TRUE(busy.empty());
    // Normally there is nothing to release; this matters only when the expectation above fails and
    // a camera was found after all.
    releaseAll(busy);
    first->Release();
    second->Release();
    releaseAll(infos);
}

TEST_F(CLSerialTest, TheSerialConnectionCarriesTheCamerasNodeMap)
{
    ICamera* cam = CreateCameraWithCLCamOnly();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetCameraXml(), nullptr);
    EXPECT_FALSE(cam->CL_IsCamOpen());
    // Null identifiers ask for the connection to be closed, and with none open the answer is -1.
    EXPECT_EQ(cam->CL_OpenCam(nullptr, nullptr), -1) << "nothing to close";
    EXPECT_EQ(cam->Open(1), -1) << "no grabber behind a serial-only camera";
    ASSERT_EQ(cam->CL_OpenCam(protocolId().c_str(), port().c_str()), 0);
    EXPECT_TRUE(cam->CL_IsCamOpen());

    IXml* xml = cam->GetCameraXml();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->GetFileName(), port());
    EXPECT_EQ(xml->GetFileType(), "xml");
    EXPECT_EQ(xml->GetXml(), camera().DescriptionText());
    GenApi::INodeMap* map = xml->GetNodeMap();
    ASSERT_NE(map, nullptr);
    GenApi::CIntegerPtr width = map->GetNode("Width");
    ASSERT_TRUE(width.IsValid());
    // The second argument reads past the node cache, so the value comes from the simulated camera
    // itself.
    EXPECT_EQ(width->GetValue(true, true), 640);
    width->SetValue(800, true);
    // Looks at the simulator's register directly, which shows that the write went over the line
    // and did not stop in the cache.
    EXPECT_EQ(camera().Register32(gencpsim::address::Width), 800u);
    GenApi::CStringPtr vendor = map->GetNode("DeviceVendorName");
    EXPECT_EQ(std::string(vendor->GetValue()), "VykSim");

    EXPECT_EQ(cam->CL_OpenCam(protocolId().c_str(), port().c_str()), -1) << "connected already";
    // The same pointer means that the refused call did not replace the node map, so the width node
    // taken from it earlier can still be read below.
    EXPECT_EQ(xml, cam->GetCameraXml()) << "the first connection stays";
    EXPECT_EQ(width->GetValue(true, true), 800);

    // One missing identifier is enough to close, even with a valid port beside it. The nodes
    // fetched above are not used after this point.
    EXPECT_EQ(cam->CL_OpenCam(nullptr, port().c_str()), 0) << "a missing identifier closes";
    EXPECT_EQ(cam->GetCameraXml(), nullptr);
    EXPECT_FALSE(cam->CL_IsCamOpen());
    EXPECT_EQ(cam->CL_OpenCam(nullptr, nullptr), -1);
    cam->Release();
}

// The connection's results: each failure leaves no connection behind and the port free for the next try.
TEST_F(CLSerialTest, ConnectionFailuresAreReportedAndLeaveNothingOpen)
{
    // The driver is named directly in the program's folder, not below CLProtocol, which must be
    // refused.
    const std::string outside = folder().string() + "/#VykCLProtocolGenCP.so#VYKMV#GENCP02";
    struct Case {
        const char* name;
        std::string deviceId;
        std::string portId;
        // Brings the simulator into the failing state just before the connection is tried; cases
        // that fail by their identifiers alone leave it empty.
        std::function<void()> setUp;
        int32_t result;
    };
    // The results separate three stages: -2 when no link to the camera comes about, -3 when the
    // link works but the description is empty, and -4 when a text arrives that is not a
    // description.
    const Case cases[] = {
        {"driver outside the protocol folder", outside, port(), [] {}, -2},
        {"port not listed", protocolId(), port() + "2", [] {}, -2},
        {"malformed identifier", "VYKMV#GENCP02", port(), [] {}, -2},
        {"camera silent", protocolId(), port(), [] { camera().SetSilent(true); }, -2},
        {"empty description", protocolId(), port(), [] { camera().SetDescription("", true); }, -3},
        {"no description at all", protocolId(), port(), [] { camera().SetDescription("not a description", false); },
         -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        ICamera* cam = CreateCameraWithCLCamOnly();
        EXPECT_EQ(cam->CL_OpenCam(c.deviceId.c_str(), c.portId.c_str()), c.result);
        EXPECT_EQ(cam->GetCameraXml(), nullptr);
        EXPECT_FALSE(cam->CL_IsCamOpen());
        // The camera is healthy again before the second try, so a failure there can only come from
        // what the first try left behind. The same camera object is used, which shows that it can
        // still connect.
        camera().SetSilent(false);
        camera().SetDescription({}, false);
        EXPECT_EQ(cam->CL_OpenCam(protocolId().c_str(), port().c_str()), 0) << "the port was given back";
        cam->Release();
    }
}

// Serial-only: every check probes; the first failure turns the camera offline, and it stays so until it is
// connected again.
TEST_F(CLSerialTest, ASilentCameraGoesOfflineForGood)
{
    ICamera* cam = connected();
    ASSERT_NE(cam, nullptr);
    // The simulator counts the commands it gets, so a higher number after the check proves that
    // the camera was really asked and the answer was not a remembered state.
    const uint32_t before = camera().GetStats().commands;
    EXPECT_TRUE(cam->CL_IsCamOpen());
    EXPECT_GT(camera().GetStats().commands, before) << "each check probes";
    camera().SetSilent(true);
    EXPECT_FALSE(cam->CL_IsCamOpen());
    camera().SetSilent(false);
    EXPECT_FALSE(cam->CL_IsCamOpen()) << "a later answer does not bring it back";
    // Offline is not the same as closed: the connection still exists, so a new one is refused with
    // -1 until the close below, which returns 0 because there was something to close.
    EXPECT_EQ(cam->CL_OpenCam(protocolId().c_str(), port().c_str()), -1) << "closed first";
    EXPECT_EQ(cam->CL_OpenCam(nullptr, nullptr), 0);
    EXPECT_EQ(cam->CL_OpenCam(protocolId().c_str(), port().c_str()), 0);
    EXPECT_TRUE(cam->CL_IsCamOpen());
    cam->Release();
}

TEST_F(CLSerialTest, ShutdownClosesTheConnectionOfAHeldCamera)
{
    ICamera* cam = connected();
    ASSERT_NE(cam, nullptr);
    // The test keeps its reference over the shutdown. The object must stay usable and answer as a
    // closed camera, with no node map and not online.
    UnInit();
    EXPECT_EQ(cam->GetCameraXml(), nullptr);
    EXPECT_FALSE(cam->CL_IsCamOpen());
    Init();
    // The new camera connects while the old object is still held, so the port must have been freed
    // by the shutdown and not by a release.
    ICamera* other = connected();
    ASSERT_NE(other, nullptr) << "the port is free again";
    other->Release();
    cam->Release();
}

// Node reads, connection checks and a serial discovery at the same time: one transfer on the line at a time, the
// discovery passing over the port in use.
TEST_F(CLSerialTest, ReadsChecksAndProbesTogether)
{
    ICamera* cam = connected();
    ASSERT_NE(cam, nullptr);
    GenApi::INodeMap* map = cam->GetCameraXml()->GetNodeMap();
    ASSERT_NE(map, nullptr);
    GenApi::CIntegerPtr height = map->GetNode("Height");
    // Written by all three threads and read after they are joined; the first mismatch sets it and
    // nothing clears it.
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    // Every read passes the cache, so each of the twenty goes over the line and competes with the
    // probes of the other threads.
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i)
            if (height->GetValue(true, true) != 480)
                failed = true;
    });
    // A single failed probe turns a serial-only camera offline for good, so one disturbed transfer
    // would make all later checks here fail as well.
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i)
            if (!cam->CL_IsCamOpen())
                failed = true;
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 3; ++i) {
            std::vector<ICameraInfo*> infos = DiscoveryByTLType(TLType_CLCamOnly);
            // The port is held by the connected camera, so a discovery that finds anything has
            // reached into a line in use.
            if (!infos.empty())
                failed = true;
            releaseAll(infos);
        }
    });
    // The threads use the camera and the node by reference, so they must have ended before the
    // flag is judged and the camera released.
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(failed);
    cam->Release();
}

} // namespace

} // namespace consumertest
