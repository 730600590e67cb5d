/*
 * Exercises the device list, the device information and the opening and closing of devices of an
 * interface module against a fake camera engine. A test fills engine.cameras, UpdateDeviceList
 * turns them into entries, and IdOf(i) supplies the identifier that GetDeviceInfo and OpenDevice
 * take. What reached the engine is read back from engine.inits, engine.closes and the discovery
 * counters, while the interface's register map shows what is published about the list and the
 * opened device. Device numbers come from a pool outside the interface, so a test that takes
 * numbers itself has to release them before it ends.
 */
#include "InterfaceFixture.h"

#include "GenTLException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace GenTL;
using namespace gentltest;

namespace {

class InterfaceTest : public InterfaceFixture {};

} // namespace

// Five cameras go in and four entries come out, so the positions in the expected array are list
// positions and not discovery statuses. The register at 0x480 has to agree with the length of the
// list.
TEST_F(InterfaceTest, DiscoveryStatusesMapToAccessStatuses)
{
    const uint8_t statuses[] = {0, 1, 2, 3, 4};
    for (uint8_t status : statuses) {
        FakeCamera camera;
        // The serial number and the last MAC byte both follow the status, so no two of the five
        // cameras share an identity.
        camera.serial = "S" + std::to_string(status);
        camera.mac[5] = status;
        camera.status = status;
        engine.cameras.push_back(camera);
    }
    bool8_t changed = 0;
    // The infinite time-out does not reach the engine, which is asked with 200 instead.
    iface->UpdateDeviceList(&changed, GENTL_INFINITE);
    EXPECT_EQ(engine.lastDiscoveryTimeout, 200u);
    EXPECT_TRUE(changed);
    ASSERT_EQ(iface->GetNumDevices(), 4u) << "a camera whose check failed is left out";
    const int32_t expected[] = {1, 3, 1000, 2};
    for (size_t i = 0; i < 4; ++i) {
        int32_t status = 0;
        size_t size = sizeof status;
        INFO_DATATYPE type = 0;
        iface->GetDeviceInfo(IdOf(i).c_str(), DEVICE_INFO_ACCESS_STATUS, &type, &status, &size);
        EXPECT_EQ(status, expected[i]);
        EXPECT_EQ(type, INFO_DATATYPE_INT32);
    }
    EXPECT_EQ(iface->GetRegisterMap().GetValue(0x480), 4u);
    // Valid indices run from 0 to 3 here, so 4 is the first one past the end.
    EXPECT_EQ(ErrorText([&] {
                  std::string id;
                  iface->GetDeviceID(4, id);
              }),
              "Error accessing DeviceID 4");
}

// Entries are matched by camera and not by position, so pointers taken before a rediscovery still
// denote the same cameras after it.
TEST_F(InterfaceTest, RediscoveryKeepsKnownEntriesAndAppendsNewOnes)
{
    TwoCameras();
    iface->UpdateDeviceList(nullptr, 200);
    auto first = iface->GetPointerToDeviceInfo(IdOf(0).c_str());
    auto second = iface->GetPointerToDeviceInfo(IdOf(1).c_str());

    // Only the order of the answers differs in the next discovery, and that alone counts as a
    // change.
    std::swap(engine.cameras[0], engine.cameras[1]);
    bool8_t changed = 0;
    iface->UpdateDeviceList(&changed, 200);
    EXPECT_TRUE(changed);
    EXPECT_EQ(iface->GetPointerToDeviceInfo(IdOf(0).c_str()), second) << "same objects, in the new order";
    EXPECT_EQ(iface->GetPointerToDeviceInfo(IdOf(1).c_str()), first);

    FakeCamera third;
    third.model = "M3";
    third.serial = "S789";
    third.mac[5] = 0x77;
    // After the swap engine.cameras[1] is the camera behind first, and the one behind second is
    // gone. The braces copy both cameras before the vector is replaced, so its own element can be
    // read on the right. The new camera answers first, yet the list puts it after the known one.
    engine.cameras = {third, engine.cameras[1]};
    iface->UpdateDeviceList(&changed, 200);
    ASSERT_EQ(iface->GetNumDevices(), 2u);
    EXPECT_EQ(iface->GetPointerToDeviceInfo(IdOf(0).c_str()), first) << "known cameras first";
    EXPECT_EQ(iface->GetPointerToDeviceInfo(IdOf(1).c_str())->m_strDeviceModelName, "M3");

    // changed may still be true from the calls above, so the false expected below has to come from
    // the failed discovery. An identifier that is still listed cannot be opened in this state.
    engine.discoveryStatus = GEV_STATUS_ERROR;
    iface->UpdateDeviceList(&changed, 200);
    EXPECT_FALSE(changed);
    EXPECT_EQ(iface->GetNumDevices(), 2u) << "a failed discovery keeps the list";
    EXPECT_EQ(iface->GetRegisterMap().GetValue(0x480), 2u);
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_CONTROL); }),
              "Device not available or indexDis=0");
}

// The answers come from the discovery entry, without a device being opened. With no user-defined
// name, the display name is put together as vendor:model:serial number@address.
TEST_F(InterfaceTest, DeviceInformationWithoutOpening)
{
    engine.cameras = {FakeCamera{}};
    iface->UpdateDeviceList(nullptr, 200);
    const std::string id = IdOf(0);
    char text[256];
    size_t size = sizeof text;
    INFO_DATATYPE type = 0;
    const struct {
        DEVICE_INFO_CMD command;
        std::string value;
    } strings[] = {
        {DEVICE_INFO_ID, id},
        {DEVICE_INFO_VENDOR, "Vendor"},
        {DEVICE_INFO_MODEL, "M1"},
        {DEVICE_INFO_TLTYPE, "GEV"},
        {DEVICE_INFO_DISPLAYNAME, "Vendor:M1:S123@192.168.1.20"},
        {DEVICE_INFO_USER_DEFINED_NAME, ""},
        {DEVICE_INFO_SERIAL_NUMBER, "S123"},
        {DEVICE_INFO_VERSION, "1.0"},
    };
    for (const auto& s : strings) {
        // The call replaces size with the length it wrote, terminator included, so the capacity is
        // restored for each command and the text is size - 1 characters long. For the empty
        // user-defined name size comes back as 1.
        size = sizeof text;
        iface->GetDeviceInfo(id.c_str(), s.command, &type, text, &size);
        EXPECT_EQ(std::string(text, size - 1), s.value) << "command " << s.command;
        EXPECT_EQ(type, INFO_DATATYPE_STRING);
    }
    EXPECT_THROW(iface->GetDeviceInfo(id.c_str(), DEVICE_INFO_TIMESTAMP_FREQUENCY, &type, text, &size),
                 implementation_exception);
    EXPECT_THROW(iface->GetDeviceInfo(id.c_str(), 1000, &type, text, &size), implementation_exception);
    EXPECT_EQ(ErrorText([&] { iface->GetDeviceInfo("M9@00", DEVICE_INFO_ID, &type, text, &size); }),
              "Unable to find device  M9@00");

    // With a null buffer the call only reports the size needed. Command 1001 then fills the
    // caller's GEVDiscoveryParam, whereas 1000 above is refused like any command without an
    // answer.
    size = 0;
    iface->GetDeviceInfo(id.c_str(), 1001, &type, nullptr, &size);
    EXPECT_EQ(size, 420u) << "a size query for the discovery record";
    GEVDiscoveryParam record{};
    size = sizeof record;
    iface->GetDeviceInfo(id.c_str(), 1001, &type, &record, &size);
    EXPECT_EQ(record.IP, NetAddress("192.168.1.20"));
    EXPECT_STREQ(record.SN, "S123");
    EXPECT_EQ(record.status, 1);
}

// The access flags are checked first, so 5 and -1 fail while the list is still empty and no
// discovery has been made. With valid flags, an unknown identifier costs a discovery before the
// open is refused.
TEST_F(InterfaceTest, OpenRefusalsComeBeforeAnyLookup)
{
    engine.cameras = {FakeCamera{}};
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice("M1", 5); }), "Device access denied");
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice("M1", -1); }), "Device access denied");
    EXPECT_EQ(engine.discoveries, 0);
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice("M9", DEVICE_ACCESS_CONTROL); }), "Device not available or invalid id");
    EXPECT_EQ(engine.discoveries, 1) << "exactly one rediscovery";
    EXPECT_EQ(engine.lastDiscoveryTimeout, 200u);
}

// The flags decide both the engine's open mode and the access status the entry then shows: control
// gives mode 2 and status 2, exclusive gives mode 1 and status 3, and the other three give mode 0
// and status 1. Status and flags also appear in registers 0x52C and 0x528.
TEST_F(InterfaceTest, OpenModesAndAccessStatusByFlags)
{
    const struct {
        int32_t flags;
        uint8_t openMode;
        int32_t status;
    } cases[] = {
        {DEVICE_ACCESS_READONLY, 0, 1}, {DEVICE_ACCESS_CONTROL, 2, 2}, {DEVICE_ACCESS_EXCLUSIVE, 1, 3},
        {DEVICE_ACCESS_NONE, 0, 1},     {DEVICE_ACCESS_UNKNOWN, 0, 1},
    };
    engine.cameras = {FakeCamera{}};
    iface->UpdateDeviceList(nullptr, 200);
    const std::string id = IdOf(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        std::shared_ptr<CDeviceModule> device = iface->OpenDevice(id.c_str(), c.flags).lock();
        ASSERT_TRUE(device);
        EXPECT_EQ(engine.inits.back().openMode, c.openMode);
        EXPECT_EQ(device->GetDeviceInfo()->m_AvailableDeviceAccessStatus, c.status);
        EXPECT_EQ(device->GetAccessFlags(), c.flags);
        EXPECT_EQ(device->GetDeviceNumber(), 1) << "the number closing gave back";
        EXPECT_EQ(iface->GetRegisterMap().GetValue(0x52C), static_cast<uint32_t>(c.status));
        EXPECT_EQ(iface->GetRegisterMap().GetValue(0x528), static_cast<uint32_t>(c.flags));
        // Without this close the next round would find the device already open and number 1 still
        // taken.
        iface->CloseDevice(device);
    }
    // The parameters of the last open remain in engine.inits after the close. They carry the
    // camera's address together with the address, mask and name of its adapter.
    const GEVConnectParam& connect = engine.inits.back().param;
    EXPECT_EQ(connect.IP_CANCam, NetAddress("192.168.1.20"));
    EXPECT_EQ(connect.AdapterIP, NetAddress("192.168.1.10"));
    EXPECT_EQ(connect.AdapterMask, NetAddress("255.255.255.0"));
    EXPECT_STREQ(connect.AdapterName, "eth0");
    EXPECT_EQ(connect.StreamPort, 0);
}

// OpenDevice hands out a weak reference and the interface keeps the device alive, so a caller's
// shared pointer merely prolongs the life of the object. A close returns the camera and the device
// number even while such a pointer exists.
TEST_F(InterfaceTest, OpenPublishesTheDeviceAndCloseGivesEverythingBack)
{
    TwoCameras();
    iface->UpdateDeviceList(nullptr, 200);
    const std::string id = IdOf(1);
    std::weak_ptr<CDeviceModule> reference = iface->OpenDevice(id.c_str(), DEVICE_ACCESS_CONTROL);
    std::shared_ptr<CDeviceModule> device = reference.lock();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetDeviceText(), "Vendor:M2:S456@192.168.1.21");
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice(id.c_str(), DEVICE_ACCESS_CONTROL); }), "Device already open");

    CRegisterMap& map = iface->GetRegisterMap();
    EXPECT_EQ(map.GetString(0x380), "M2@00-11-22-33-44-56") << "the ID prefix, not the whole ID";
    EXPECT_EQ(map.GetString(0x4D8), "S456");
    EXPECT_EQ(map.GetValue(0x530), 1u);
    EXPECT_EQ(map.GetValue(0x484), 1u) << "the opened device is the selected one";

    const uint8_t number = device->GetDeviceNumber();
    // The test's own shared pointer has to go first, as it would keep the object alive and the
    // reference could not expire on the close.
    device.reset();
    iface->CloseDevice(reference);
    EXPECT_TRUE(reference.expired());
    EXPECT_EQ(engine.closes.back(), number);
    EXPECT_EQ(map.GetValue(0x530), 1u) << "DevicesOpen is not lowered by a close";
    iface->CloseDevice(reference); // an expired reference changes nothing

    // This time the shared pointer is kept, so the closed object can still be examined: its number
    // has become 0 although the object exists.
    device = iface->OpenDevice(id.c_str(), DEVICE_ACCESS_CONTROL).lock();
    EXPECT_EQ(device->GetDeviceNumber(), number) << "the number came back";
    iface->CloseDeviceByID(device->GetDeviceInfo()->GetID());
    EXPECT_EQ(device->GetDeviceNumber(), 0);
    EXPECT_TRUE(iface->GetOpenDevices().empty());
}

// GEV_STATUS_ALREADY_OPEN is not reported by an exception: the caller gets an empty reference and
// register 0x52C goes to 3. GEV_STATUS_TIMEOUT, in contrast, throws with the display name and an
// error code in the text.
TEST_F(InterfaceTest, ACameraHeldElsewhereGivesAnEmptyReference)
{
    engine.cameras = {FakeCamera{}};
    iface->UpdateDeviceList(nullptr, 200);
    engine.initStatus = GEV_STATUS_ALREADY_OPEN;
    EXPECT_TRUE(iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_EXCLUSIVE).expired());
    EXPECT_EQ(iface->GetRegisterMap().GetValue(0x52C), 3u);
    EXPECT_EQ(iface->GetRegisterMap().GetValue(0x534), 0u);
    uint8_t number = 0;
    EXPECT_EQ(AllocateDeviceNumber(&number), 1) << "the number was given back";
    // A number kept here would stay taken after this test, and tests that expect number 1 would
    // fail.
    ReleaseDeviceNumber(&number);

    engine.initStatus = GEV_STATUS_TIMEOUT;
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_CONTROL); }),
              "Unable to open the device Vendor:M1:S123@192.168.1.20. Error C008");
    EXPECT_TRUE(iface->GetOpenDevices().empty());
}

// The device number is taken before the camera is opened, so with the pool used up the engine sees
// no open at all and the count in 0x530 stays 0.
TEST_F(InterfaceTest, NoFreeNumberRefusesTheOpen)
{
    engine.cameras = {FakeCamera{}};
    iface->UpdateDeviceList(nullptr, 200);
    std::vector<uint8_t> numbers(kMaxDeviceNumbers);
    for (uint8_t& n : numbers)
        ASSERT_GT(AllocateDeviceNumber(&n), 0);
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_CONTROL); }),
              "Unable to open the device Vendor:M1:S123@192.168.1.20. Error C006");
    EXPECT_TRUE(engine.inits.empty());
    EXPECT_EQ(iface->GetRegisterMap().GetValue(0x530), 0u);
    // The pool outlives this test; numbers left allocated would make the opens of later tests fail
    // with the same error.
    for (uint8_t& n : numbers)
        ReleaseDeviceNumber(&n);
}

// When the factory throws, the camera is already open and a device number is taken. Both have to
// be given back before the exception reaches the caller, which sees its text unchanged.
TEST_F(InterfaceTest, AFailingDeviceModuleClosesTheCameraAgain)
{
    engine.cameras = {FakeCamera{}};
    iface->UpdateDeviceList(nullptr, 200);
    // The factory is set on the class and not on iface, and it runs after the engine has opened
    // the camera.
    CInterface::SetDeviceFactory([](const DeviceModuleParams&) -> std::shared_ptr<CDeviceModule> {
        throw std::runtime_error("Unable to load Resource, Error 2");
    });
    EXPECT_EQ(ErrorText([&] { iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_CONTROL); }),
              "Unable to load Resource, Error 2");
    ASSERT_EQ(engine.closes.size(), 1u);
    EXPECT_EQ(engine.closes[0], engine.inits[0].camera);
    uint8_t number = 0;
    EXPECT_EQ(AllocateDeviceNumber(&number), 1);
    ReleaseDeviceNumber(&number);
}

// The weak references tell whether anything still holds the interface or its devices. Once Close
// has run, the fixture's iface must be the last owner, so resetting it has to expire weak.
TEST_F(InterfaceTest, CloseClosesEveryDeviceAndLeavesTheSystem)
{
    TwoCameras();
    iface->UpdateDeviceList(nullptr, 200);
    auto a = iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_CONTROL);
    auto b = iface->OpenDevice(IdOf(1).c_str(), DEVICE_ACCESS_CONTROL);
    ASSERT_EQ(StubDevice::live, 2);
    std::weak_ptr<CInterface> weak = iface;
    iface->Close();
    iface.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(b.expired());
    EXPECT_EQ(StubDevice::live, 0);
    EXPECT_EQ(engine.closes.size(), 2u);
    EXPECT_TRUE(system->GetOpenInterfaces().empty());
}

// Every listed camera has an identifier of its own that opens that camera. A camera whose serial number is its own
// keeps the plain form; one without a serial number, or one whose model, MAC, serial number and adapter another
// listed camera shares (a host claiming another's identity), is named by its camera address too, all alike, as
// which of them answered first is up to them.
TEST_F(InterfaceTest, EveryListedCameraHasAnIdentifierThatOpensItAlone)
{
    FakeCamera own = gentltest::TwoCameras()[1]; // M2, S456 at .21
    // bare keeps the default model, MAC and address .20 but has no serial number. The two copies
    // of it sit at other addresses, and of these only otherMac has a different MAC.
    FakeCamera bare;
    bare.serial.clear();
    FakeCamera otherMac = bare;
    otherMac.ip = "192.168.1.22";
    otherMac.mac[5] = 0x57;
    FakeCamera sameMac = bare;
    sameMac.ip = "192.168.1.23";
    FakeCamera claimer; // M1, S123 and the MAC of the default camera at .20
    claimer.ip = "192.168.1.19";
    // An identifier holds the adapter's address as a decimal number between the two ## marks; the
    // camera address, where it is needed, follows the second one.
    const std::string adapter = std::to_string(NetAddress("192.168.1.10"));
    const std::string plain = "M1@00-11-22-33-44-55[S123]##" + adapter + "##";
    const std::string bareID = "M1@00-11-22-33-44-55[]##" + adapter + "##";
    const struct {
        const char* name;
        std::vector<FakeCamera> cameras;
        std::vector<std::string> ids;
    } cases[] = {
        {"serial numbers of their own", {FakeCamera{}, own}, {plain, "M2@00-11-22-33-44-56[S456]##" + adapter + "##"}},
        {"no serial number, two MACs",
         {bare, otherMac},
         {bareID + "192.168.1.20", "M1@00-11-22-33-44-57[]##" + adapter + "##192.168.1.22"}},
        {"no serial number, one MAC", {bare, sameMac}, {bareID + "192.168.1.20", bareID + "192.168.1.23"}},
        {"a host claiming a camera's serial number and MAC",
         {claimer, FakeCamera{}, own},
         {plain + "192.168.1.19", plain + "192.168.1.20", "M2@00-11-22-33-44-56[S456]##" + adapter + "##"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.cameras = c.cameras;
        iface->UpdateDeviceList(nullptr, 200);
        ASSERT_EQ(iface->GetNumDevices(), c.cameras.size());
        for (size_t i = 0; i < c.cameras.size(); ++i) {
            const std::string id = IdOf(i);
            // IdOf returns the identifier with its terminating zero counted in the length, so the
            // expected text needs one too.
            EXPECT_EQ(id, c.ids[i] + std::string(1, '\0'));
            GEVDiscoveryParam record{};
            size_t size = sizeof record;
            INFO_DATATYPE type = 0;
            // The address differs between the cameras of a case even where model, MAC and serial
            // number do not, so it proves that the identifier led to camera i and not to its twin.
            iface->GetDeviceInfo(id.c_str(), 1001, &type, &record, &size);
            EXPECT_EQ(record.IP, NetAddress(c.cameras[i].ip)) << id;
            std::shared_ptr<CDeviceModule> device = iface->OpenDevice(id.c_str(), DEVICE_ACCESS_CONTROL).lock();
            ASSERT_TRUE(device) << id;
            EXPECT_EQ(engine.inits.back().param.IP_CANCam, NetAddress(c.cameras[i].ip)) << id;
            EXPECT_EQ(device->GetDeviceInfo()->GetID(), id);
            // The camera at .20 occurs in all four cases, so it has to be closed before the next
            // case opens it again.
            iface->CloseDevice(device);
        }
    }
}

// The names of an open camera follow its own entry, not that of a host claiming its MAC.
TEST_F(InterfaceTest, AHostClaimingAnOpenCamerasMacDoesNotRenameIt)
{
    FakeCamera camera;
    camera.userName = "Line A";
    engine.cameras = {camera};
    iface->UpdateDeviceList(nullptr, 200);
    std::shared_ptr<CDeviceModule> device = iface->OpenDevice(IdOf(0).c_str(), DEVICE_ACCESS_CONTROL).lock();
    ASSERT_TRUE(device);

    FakeCamera claimer = camera;
    claimer.ip = "192.168.1.19";
    claimer.userName = "Line B";
    camera.userName = "Line C";
    // The claimer answers first, so taking the first entry with a matching MAC would give Line B.
    // The entry at .20 has to be found instead, and it brings the name changed since the open.
    engine.cameras = {claimer, camera};
    iface->UpdateDeviceList(nullptr, 200);
    // An open device takes over a new user-defined name without being reopened, and its display
    // name is then that name alone.
    EXPECT_EQ(device->GetDeviceInfo()->m_strDeviceUserID, "Line C");
    EXPECT_EQ(device->GetDeviceInfo()->m_strDeviceDisplayName, "Line C");
    iface->CloseDevice(device);
}
