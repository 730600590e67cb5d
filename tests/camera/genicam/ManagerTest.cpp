// The producer manager and the library's entry points against copies of the mock producer: which producers a
// discovery asks, in which order, what a failed producer costs, the camera factory, the search by serial number,
// and a shutdown while cameras and information are still held.
#include "ConsumerFixture.h"

#include <thread>

namespace consumertest {
namespace {

// Reads the serial numbers into strings of its own and then releases the information objects, so a
// discovery's result can be passed in directly and must not be used afterwards. The order is kept,
// which lets the callers check the order of producers as well as their devices.
std::vector<std::string> serialsOf(std::vector<ICameraInfo*> infos)
{
    std::vector<std::string> serials;
    for (ICameraInfo* info : infos)
        serials.push_back(info->GetSerialNumber());
    releaseAll(infos);
    return serials;
}

using ManagerTest = ConsumerTest;

// Before Init every entry point answers with an empty list or null, even the serial-only ones that
// need no producer, and an early UnInit does no damage.
TEST_F(ManagerTest, NothingBeforeInitAndShutdownTwiceIsHarmless)
{
    install("A.cti", script("U3V", {device("d", "S1")}));
    EXPECT_TRUE(Discovery(nullptr).empty());
    EXPECT_TRUE(DiscoveryByTLType(0x1ff).empty());
    EXPECT_EQ(CreateCameraBySN("S1"), nullptr);
    EXPECT_EQ(CreateCamera(nullptr), nullptr);
    EXPECT_EQ(CreateCameraWithCLCamOnly(), nullptr);
    EXPECT_TRUE(DiscoveryByTLType(TLType_CLCamOnly).empty());
    UnInit();
    Init();
    // A second Init in a row must not load the producer twice: S1 is still listed once.
    Init();
    EXPECT_EQ(serialsOf(Discovery(nullptr)), std::vector<std::string>{"S1"});
    UnInit();
    UnInit();
    EXPECT_TRUE(Discovery(nullptr).empty());
}

// Which producers a discovery without a name asks: the configuration's, else the folder's .cti files by name.
TEST_F(ManagerTest, ProducersFromConfigurationOrFolder)
{
    // Without a configuration file the folder's order by name counts, so SA precedes SB; with one,
    // the order of CtiNames counts. A file lacking CtiNames gives no producer at all instead of
    // falling back to the folder. An empty entry after the last semicolon is skipped, and entries
    // with a path in them find nothing. A name passed to the discovery overrides the
    // configuration: A.cti is asked although only B.cti is listed.
    struct Case {
        const char* ini;  // null: no configuration file
        const char* name; // the discovery's producer name, or null
        std::vector<std::string> serials;
    } cases[] = {
        {nullptr, nullptr, {"SA", "SB"}},
        {"[User]\nCtiNames=B.cti\n", nullptr, {"SB"}},
        {"[User]\nCtiNames=B.cti;A.cti\n", nullptr, {"SB", "SA"}},
        {"[User]\nOther=1\n", nullptr, {}},
        {"[User]\nCtiNames=B.cti;\n", nullptr, {"SB"}},
        {"[User]\nCtiNames=../A.cti;sub/B.cti\n", nullptr, {}},
        {"[User]\nCtiNames=B.cti\n", "A.cti", {"SA"}},
        {nullptr, "Missing.cti", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ini ? c.ini : "(no ini)") + " / " + (c.name ? c.name : "(all)"));
        mockcti::clearFolder(folder());
        // B.cti is installed before A.cti so that the order by name cannot come from the order of
        // creation.
        install("B.cti", script("U3V", {device("b", "SB")}));
        install("A.cti", script("U3V", {device("a", "SA")}));
        // Two near misses: a working producer with a longer extension and a directory ending in
        // .cti. Neither may add a device or disturb the others.
        install("X.ctix", script("U3V", {device("x", "SX")}));
        std::filesystem::create_directories(folder() / "Dir.cti");
        if (c.ini)
            writeIni(c.ini);
        // Each case has its own Init and UnInit, so producers loaded for one set of files do not
        // reach the next.
        Init();
        EXPECT_EQ(serialsOf(Discovery(c.name)), c.serials);
        UnInit();
        std::filesystem::remove(folder() / "Dir.cti");
    }
}

TEST_F(ManagerTest, TransportMaskSelectsProducers)
{
    install("G.cti", script("GEV", {device("g", "SG", "GEV")}));
    install("U.cti", script("U3V", {device("u", "SU")}));
    install("X.cti", script("Foo", {device("x", "SX", "Foo")}));
    Init();
    // Bit 0x1 selects GEV and 0x2 selects U3V. The made-up type Foo answers only to the full mask
    // 0x1ff; 0x100 alone does not reach it. The bit 0x8000 brings no device here, alone or
    // together with 0x1.
    const struct {
        uint64_t mask;
        std::vector<std::string> serials;
    } cases[] = {{0x1, {"SG"}},    {0x2, {"SU"}}, {0x3, {"SG", "SU"}}, {0x1ff, {"SG", "SU", "SX"}},
                 {0x8001, {"SG"}}, {0x0, {}},     {0x8000, {}},        {0x100, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(serialsOf(DiscoveryByTLType(c.mask)), c.serials) << std::hex << c.mask;
    // A type not in the table is not kept: every selection asks the producer again.
    const size_t asked = countCalls(control("X.cti").calls(), "IFGetInfo(2)");
    serialsOf(DiscoveryByTLType(0x2));
    EXPECT_EQ(countCalls(control("X.cti").calls(), "IFGetInfo(2)"), asked + 1);
    // A known type is kept after the first question: nine selections, eight from the table and one
    // more, cost U.cti a single call.
    EXPECT_EQ(countCalls(control("U.cti").calls(), "IFGetInfo(2)"), 1u);
}

// A producer whose module or opening fails contributes nothing, is closed and unloaded, and is not tried again
// until the consumer starts afresh.
TEST_F(ManagerTest, FailedProducersAreSkippedForTheManagersLife)
{
    // The field loads tells whether the producer still delivers its devices. A missing GCGetInfo
    // is tolerated, a missing EventFlush is not; the other rows fail one step of the opening each,
    // from the library's initialisation to opening an interface.
    struct Case {
        const char* what;
        const char* variant;
        const char* failing; // function failing by script, or null
        bool noInterface;
        bool loads;
    } cases[] = {
        {"EventFlush missing", "MockGenTLNoEventFlush.cti", nullptr, false, false},
        {"GCGetInfo missing", "MockGenTLNoGCGetInfo.cti", nullptr, false, true},
        {"GCInitLib", "MockGenTL.cti", "GCInitLib", false, false},
        {"TLOpen", "MockGenTL.cti", "TLOpen", false, false},
        {"TLUpdateInterfaceList", "MockGenTL.cti", "TLUpdateInterfaceList", false, false},
        {"TLGetNumInterfaces", "MockGenTL.cti", "TLGetNumInterfaces", false, false},
        {"no interface", "MockGenTL.cti", nullptr, true, false},
        {"TLGetInterfaceID", "MockGenTL.cti", "TLGetInterfaceID", false, false},
        {"TLOpenInterface", "MockGenTL.cti", "TLOpenInterface", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mockcti::clearFolder(folder());
        // A healthy producer stands beside the bad one in every case, to show that a failure costs
        // only the producer it happens in.
        install("Good.cti", script("U3V", {device("g", "SG")}));
        Json::Value bad = script("U3V", {device("b", "SB")});
        if (c.failing) {
            Json::Value fault;
            fault["fn"] = c.failing;
            bad["faults"].append(fault);
        }
        if (c.noInterface)
            bad["interfaces"] = Json::Value(Json::arrayValue);
        install("Bad.cti", bad, c.variant);
        // The call log is read after the consumer has let go of the module, so the test keeps its
        // own hold on the library.
        KeepLoaded keep(folder() / "Bad.cti");
        ASSERT_TRUE(keep.ok());
        Init();
        // Bad.cti sorts before Good.cti, so SB comes first when both deliver.
        const std::vector<std::string> expected =
            c.loads ? std::vector<std::string>{"SB", "SG"} : std::vector<std::string>{"SG"};
        EXPECT_EQ(serialsOf(Discovery(nullptr)), expected);
        if (!c.loads) {
            const auto calls = control("Bad.cti").calls();
            // The library is closed as the module goes, also when its initialisation failed.
            EXPECT_EQ(countCalls(calls, "GCCloseLib"), 1u);
            // From an empty log, a discovery that names the producer must not cause a single call
            // into it.
            control("Bad.cti").clearLog();
            EXPECT_EQ(serialsOf(Discovery("Bad.cti")), std::vector<std::string>{});
            EXPECT_TRUE(control("Bad.cti").calls().empty()) << "tried again";
        }
        // Ends the manager's life and with it the memory of the failure; the next case puts
        // another module under the same name, which has to be tried afresh.
        UnInit();
    }
}

// Two kinds of unreadable device are dropped one by one while their neighbours stay listed: S1,
// whose identifier query fails, and SL, whose identifier of 1100 characters arrives cut short.
TEST_F(ManagerTest, EnumerationSkipsUnreadableDevicesAndKeepsTheLastGoodPass)
{
    Json::Value s = script("U3V", {device("d0", "S0"), device("d1", "S1"), device("d2", "S2")});
    Json::Value longId = device(std::string(1100, 'L'), "SL");
    longId["truncateId"] = true;
    s["devices"].append(longId);
    Json::Value fault;
    fault["fn"] = "IFGetDeviceID";
    // The fault is tied to index 1, which is S1, and to one occurrence.
    fault["arg"] = 1;
    fault["count"] = 1;
    s["faults"].append(fault);
    install("A.cti", s);
    Init();
    EXPECT_EQ(serialsOf(Discovery(nullptr)), (std::vector<std::string>{"S0", "S2"}));

    // An interface without devices fails the pass: nothing is listed, the previous pass's cameras stay known.
    Json::Value none;
    // Empties the running producer's device list, so the next pass finds an interface with nothing
    // on it.
    none["cmd"] = "devices";
    none["ids"] = Json::Value(Json::arrayValue);
    control("A.cti").request(none);
    EXPECT_TRUE(Discovery(nullptr).empty());
    // With the log cleared, the count below covers the camera's creation alone. Zero list updates
    // mean that S2 was found in what the first pass left behind, not by another discovery.
    control("A.cti").clearLog();
    ICamera* camera = CreateCameraBySN("S2");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(countCalls(control("A.cti").calls(), "IFUpdateDeviceList"), 0u);
    camera->Release();
}

// Each producer reports one transport with its own additional values. The checks then read them
// back through the information objects, including the keys that must answer null because the
// transport or the device does not offer them.
TEST_F(ManagerTest, CameraInformationPerTransport)
{
    // The part in braces becomes the GUID; the second U3V device has no braces in its identifier
    // and must report none.
    Json::Value u3v = device("U3VDEV {1234-ABCD}", "SU", "U3V");
    u3v["accessStatus"] = 1000;
    u3v["timestampFrequency"] = 125000000;
    u3v["userName"] = "line 3";
    u3v["displayName"] = "Mock U3V";
    u3v["version"] = "2.1";
    u3v["custom"]["1100"] = 11;
    u3v["custom"]["1101"] = 12;
    // Only the low byte counts: 0x1234 ends in 0x34, which is 52 and is compared as the text "52"
    // below.
    u3v["custom"]["1102"] = 0x1234;
    Json::Value plain = device("U3VPLAIN", "SP", "U3V");
    install("U.cti", script("U3V", {u3v, plain}));
    Json::Value cxp = device("CXPDEV", "SC", "CXP");
    cxp["displayName"] = "Mock CXP";
    install("C.cti", script("CXP", {cxp}));
    Json::Value grabber = device("CLDEV", "SL", "CL");
    grabber["custom"]["1201"] = 3;
    grabber["custom"]["1202"] = 1;
    grabber["custom"]["1230"] = 115200;
    // Every text carries its own key, so a value read from the wrong command shows at once: the
    // manufacturer must be t1203, the model t1205.
    for (const char* key : {"1203", "1205", "1207", "1231", "1208", "1209"})
        grabber["texts"][key] = std::string("t") + key;
    // A full copy that differs, besides its identity, only in value 1202, which is read back as
    // InfoKey_CLSerialPresent. With 2 instead of 1 the port and protocol identifiers must be
    // missing, although the text 1208 that the port identifier is built from is still there.
    Json::Value grabberWithoutSerial = grabber;
    grabberWithoutSerial["id"] = "CLDEV2";
    grabberWithoutSerial["serial"] = "SL2";
    grabberWithoutSerial["custom"]["1202"] = 2;
    install("L.cti", script("CL", {grabber, grabberWithoutSerial}));
    Init();

    std::vector<ICameraInfo*> infos = Discovery(nullptr);
    ASSERT_EQ(infos.size(), 5u);
    // Gives a borrowed pointer out of the list; it stays usable until the list is released at the
    // end of the test.
    auto byId = [&](const std::string& id) -> ICameraInfo* {
        for (ICameraInfo* info : infos)
            if (id == info->GetDeviceIdentifier())
                return info;
        return nullptr;
    };
    ICameraInfo* u = byId("U3VDEV {1234-ABCD}");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->GetTLType(), TLType_U3V);
    EXPECT_EQ(u->GetAccessStatus(), 3) << "the producer's 1000 reads as no access";
    EXPECT_EQ(u->GetTimestampFrequency(), 125000000u);
    EXPECT_STREQ(u->GetUserDefinedName(), "line 3");
    EXPECT_STREQ(u->GetDisplayName(), "Mock U3V");
    EXPECT_STREQ(u->GetDeviceVersion(), "2.1");
    EXPECT_STREQ(u->GetExtInfo(InfoKey_U3VGuid), "{1234-ABCD}");
    EXPECT_STREQ(u->GetExtInfo(InfoKey_U3VInfo1100), "11");
    EXPECT_STREQ(u->GetExtInfo(InfoKey_U3VInfo1101), "12");
    EXPECT_STREQ(u->GetExtInfo(InfoKey_U3VSpeedSupport), "52") << "the first byte only";
    EXPECT_EQ(u->GetExtInfo(InfoKey_CameraIp), nullptr);
    EXPECT_EQ(byId("U3VPLAIN")->GetExtInfo(InfoKey_U3VGuid), nullptr);
    EXPECT_STREQ(byId("CXPDEV")->GetExtInfo(InfoKey_CXPDisplayName), "Mock CXP");

    ICameraInfo* l = byId("CLDEV");
    EXPECT_EQ(l->GetTLType(), TLType_CL);
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLInfo1201), "3");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLSerialPresent), "1");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLBaudRate), "115200");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLManufacturer), "t1203");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLModel), "t1205");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLSerialNumber), "t1207");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLInfo1231), "t1231");
    EXPECT_STREQ(l->GetExtInfo(InfoKey_CLPortId), "VYKMV#CL_GRABBER#SERIALt1208");
    ASSERT_NE(l->GetExtInfo(InfoKey_CLProtocolDeviceId), nullptr);
    // Only a part of the identifier is compared: the driver's file name, the vendor and the
    // protocol, as they follow each other.
    EXPECT_NE(std::string(l->GetExtInfo(InfoKey_CLProtocolDeviceId)).find("#VykCLProtocolGenCP.so#VYKMV#GENCP02"),
              std::string::npos);
    ICameraInfo* l2 = byId("CLDEV2");
    EXPECT_EQ(l2->GetExtInfo(InfoKey_CLProtocolDeviceId), nullptr);
    EXPECT_EQ(l2->GetExtInfo(InfoKey_CLPortId), nullptr);
    releaseAll(infos);
}

// The factory hands out one camera per device, counting its holders; a device seen through another producer is
// another camera.
TEST_F(ManagerTest, FactoryReusesTheCameraOfTheSameDevice)
{
    // Both producers describe the same device, identifier and serial number alike, so only the
    // producer can tell the two cameras apart.
    install("A.cti", script("U3V", {device("d", "S1")}));
    install("B.cti", script("U3V", {device("d", "S1")}));
    Init();
    ICameraInfo* first = discoverOne("A.cti");
    ICameraInfo* second = discoverOne("A.cti");
    ICameraInfo* other = discoverOne("B.cti");
    ASSERT_TRUE(first && second && other);
    EXPECT_NE(first, second) << "every pass makes new information";
    // Two different information objects of one device lead to one camera, which now has two
    // holders. Each successful creation therefore needs its own Release.
    ICamera* camera = CreateCamera(first);
    ICamera* again = CreateCamera(second);
    ICamera* elsewhere = CreateCamera(other);
    EXPECT_EQ(camera, again);
    EXPECT_NE(camera, elsewhere);
    // Gives up one of the two holds; the camera must not go away before the other is released.
    camera->Release();
    // The second holder still has a working camera.
    EXPECT_EQ(again->Open(1), 0);
    EXPECT_TRUE(again->IsOpen());
    again->Release();
    elsewhere->Release();
    for (ICameraInfo* info : {first, second, other})
        info->Release();
}

// Covers the search by serial number with no discovery before it, with an unknown number, and with
// an empty or null one.
TEST_F(ManagerTest, CreateBySerialNumberDiscoversOnceWhenNeeded)
{
    install("A.cti", script("U3V", {device("d0", "S0"), device("d1", "S1")}));
    KeepLoaded keep(folder() / "A.cti");
    Init();
    ICamera* camera = CreateCameraBySN("S1");
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetCameraInfo()->GetSerialNumber(), "S1");
    // Nothing was known yet, so the search ran one discovery by itself.
    EXPECT_EQ(countCalls(control("A.cti").calls(), "IFUpdateDeviceList"), 1u);
    // A number that is not among the known devices costs one more pass, in case the camera has
    // appeared since; the count goes from 1 to 2. When that pass does not bring it either, the
    // answer is null.
    EXPECT_EQ(CreateCameraBySN("Nobody"), nullptr);
    EXPECT_EQ(countCalls(control("A.cti").calls(), "IFUpdateDeviceList"), 2u);
    EXPECT_EQ(CreateCameraBySN(""), nullptr);
    EXPECT_EQ(CreateCameraBySN(nullptr), nullptr);
    // Serial-only cameras need no producer: every call makes another one.
    ICamera* serialOnly = CreateCameraWithCLCamOnly();
    ICamera* another = CreateCameraWithCLCamOnly();
    ASSERT_TRUE(serialOnly && another);
    EXPECT_NE(serialOnly, another);
    EXPECT_EQ(serialOnly->GetCameraInfo()->GetTLType(), TLType_CLCamOnly);
    serialOnly->Release();
    another->Release();
    EXPECT_TRUE(GetCLProtocols().empty()) << "no protocol driver beside this consumer";
    camera->Release();
}

// A shutdown while the caller still holds a camera and information: both answer as if their producer were gone,
// and their releases free them.
TEST_F(ManagerTest, ShutdownDetachesHeldCamerasAndInformation)
{
    install("A.cti", script("U3V", {device("d", "S1")}));
    Init();
    ICameraInfo* info = discoverOne();
    ASSERT_NE(info, nullptr);
    ICamera* camera = CreateCamera(info);
    ASSERT_NE(camera, nullptr);
    // The camera is left open and grabbing, so the shutdown has to end a running acquisition and
    // not just drop an idle object.
    ASSERT_EQ(camera->Open(0), 0);
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), 0);
    EXPECT_NE(camera->GetTLXml(), nullptr);
    UnInit();
    EXPECT_FALSE(camera->IsOpen());
    EXPECT_FALSE(camera->IsGrabbing());
    // The two calls refuse with different codes, -1 for Open and -2 for StartGrab; a caller may
    // tell them apart.
    EXPECT_EQ(camera->Open(1), -1);
    EXPECT_EQ(camera->GetTLXml(), nullptr);
    EXPECT_EQ(camera->GetIFXml(), nullptr);
    EXPECT_EQ(camera->StartGrab(0, ~0ull), -2);
    // The information still answers with its serial number after the producer has gone.
    EXPECT_STREQ(info->GetSerialNumber(), "S1");
    // The new session finds the same A.cti in the folder, yet the old information must not be
    // matched to it. Both objects of the first session are then released while the second is
    // running.
    Init();
    EXPECT_EQ(CreateCamera(info), nullptr) << "an information of the old session has no producer";
    camera->Release();
    info->Release();
}

// Four threads run discoveries and use the factory at the same time. Each pass has to deliver all
// three devices, whatever the other threads are doing.
TEST_F(ManagerTest, ConcurrentDiscoveriesAndFactory)
{
    install("A.cti", script("U3V", {device("a0", "SA0"), device("a1", "SA1")}));
    install("B.cti", script("GEV", {device("b0", "SB0", "GEV")}));
    Init();
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                std::vector<ICameraInfo*> infos = Discovery(nullptr);
                found += static_cast<int>(infos.size());
                // The first entry is SA0 of A.cti in every thread, so all of them create, share
                // and release the same camera at once.
                if (!infos.empty())
                    if (ICamera* camera = CreateCamera(infos.front()))
                        camera->Release();
                releaseAll(infos);
            }
        });
    for (auto& t : threads)
        t.join();
    // 4 threads, 20 passes and 3 devices make 240; one device missing from a single pass shows in
    // the sum. The count is checked after the joins, when no thread adds to it any more.
    EXPECT_EQ(found.load(), 4 * 20 * 3);
}

// A producer cannot take its status callback back: reports arriving while the consumer shuts down, and after,
// find no camera and do nothing.
TEST_F(ManagerTest, StatusReportsDuringShutdown)
{
    Json::Value gev = device("g", "SG", "GEV");
    // The reports below name the GigE camera by this address and the U3V camera by its serial
    // number.
    gev["gevRecord"]["ip"] = "10.0.0.5";
    gev["gevRecord"]["serial"] = "SG";
    install("GEVTLVYK.cti", script("GEV", {gev}));
    install("U3VTLVYK.cti", script("U3V", {device("u", "SU")}));
    // The moment at which a report meets the shutdown differs from run to run, so the whole
    // sequence is repeated.
    for (int round = 0; round < 5; ++round) {
        Init();
        std::vector<ICameraInfo*> infos = Discovery(nullptr);
        ASSERT_EQ(infos.size(), 2u);
        std::vector<ICamera*> cameras;
        EventSink sink;
        for (ICameraInfo* found : infos) {
            cameras.push_back(CreateCamera(found));
            ASSERT_EQ(cameras.back()->Open(1), 0);
            cameras.back()->SetEventSink(&sink);
        }
        std::atomic<bool> stop{false};
        // Starts a thread that repeats one loss report until told to stop. The parameters are
        // captured by value because they are gone once this function returns, while the thread
        // still runs; stop is shared by reference and outlives the threads, which are joined
        // below.
        auto report = [&](const std::string& producer, const char* cmd, const char* key, const char* value) {
            return std::thread([&, producer, cmd, key, value] {
                Json::Value lost;
                lost["cmd"] = cmd;
                lost[key] = value;
                lost["online"] = false;
                while (!stop)
                    control(producer).request(lost);
            });
        };
        std::thread gigeReports = report("GEVTLVYK.cti", "gigeStatus", "ip", "10.0.0.5");
        std::thread u3vReports = report("U3VTLVYK.cti", "u3vStatus", "serial", "SU");
        // Both cameras must have received their loss first. Only then is it certain that reports
        // really arrive when the shutdown begins.
        ASSERT_TRUE(sink.waitFor(2));
        // The threads are stopped only after UnInit has returned, so reports keep coming
        // throughout the shutdown and beyond it.
        UnInit();
        stop = true;
        gigeReports.join();
        u3vReports.join();
        // The threads repeat the same loss many times, but each camera passes it on once.
        EXPECT_EQ(sink.received().size(), 2u) << "one loss per camera";
        for (ICamera* camera : cameras) {
            // The sink lives only for this round, so each camera lets go of it before its release.
            camera->SetEventSink(nullptr);
            camera->Release();
        }
        releaseAll(infos);
    }
}

} // namespace
} // namespace consumertest
