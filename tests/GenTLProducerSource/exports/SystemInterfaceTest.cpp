// The system and interface functions over the fake engine's two cameras.
#include "ExportsFixture.h"
#include "Interface.h"
#include "TLIClient.h"

#include <cstring>

namespace exportstest {
namespace {

// Initialises just the library, so that a test decides itself when the system opens. Most tests
// here leave their system open and rely on GCCloseLib to clean up.
class SystemFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS); }
    void TearDown() override { GCCloseLib(); }
};

TEST_F(SystemFunctionsTest, OpenAndCloseAcceptOnlyTheHandedOutSystem)
{
    TL_HANDLE system = nullptr;
    ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
    ASSERT_NE(system, nullptr);
    // One system can be open at a time, so a second open is refused both with an empty variable
    // and with one that already holds the handle.
    TL_HANDLE second = nullptr;
    EXPECT_EQ(TLOpen(&second), GC_ERR_RESOURCE_IN_USE);
    TL_HANDLE used = system;
    EXPECT_EQ(TLOpen(&used), GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(TLOpen(nullptr), GC_ERR_INVALID_PARAMETER);

    int foreign = 0;
    EXPECT_EQ(TLClose(&foreign), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(TLClose(nullptr), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(TLClose(system), GC_ERR_SUCCESS);
    // After the close the old handle is refused like a foreign one, here and in the interface
    // count, until a new open succeeds.
    EXPECT_EQ(TLClose(system), GC_ERR_INVALID_HANDLE);
    uint32_t count = 0;
    EXPECT_EQ(TLGetNumInterfaces(system, &count), GC_ERR_INVALID_HANDLE);

    TL_HANDLE again = nullptr;
    EXPECT_EQ(TLOpen(&again), GC_ERR_SUCCESS);
}

TEST_F(SystemFunctionsTest, InterfaceListIsEmptyUntilUpdated)
{
    TL_HANDLE system = nullptr;
    ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
    // Starts at 7 so that the check proves the 0 was written by the call.
    uint32_t count = 7;
    EXPECT_EQ(TLGetNumInterfaces(system, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 0u);
    size_t size = 0;
    EXPECT_EQ(TLGetInterfaceID(system, 0, nullptr, &size), GC_ERR_INVALID_INDEX);

    // The changed flag is optional, and both a timeout of 0 and an infinite one return.
    EXPECT_EQ(TLUpdateInterfaceList(system, nullptr, 0), GC_ERR_SUCCESS);
    bool8_t changed = 1;
    EXPECT_EQ(TLUpdateInterfaceList(system, &changed, GENTL_INFINITE), GC_ERR_SUCCESS);
    EXPECT_EQ(TLGetNumInterfaces(system, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(TLGetInterfaceID(system, 0, nullptr, &size), GC_ERR_SUCCESS);
    // The size includes the terminating null: 14 characters and 1 make 15. A buffer of 14 bytes,
    // which would hold the text alone, is therefore refused below.
    EXPECT_EQ(size, 15u);
    char id[15];
    EXPECT_EQ(TLGetInterfaceID(system, 0, id, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(id, "GigE Interface");
    size = 14;
    EXPECT_EQ(TLGetInterfaceID(system, 0, id, &size), GC_ERR_BUFFER_TOO_SMALL);

    int foreign = 0;
    EXPECT_EQ(TLGetNumInterfaces(&foreign, &count), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(TLGetNumInterfaces(system, nullptr), GC_ERR_INVALID_PARAMETER);
}

// No list update comes before the open, which shows that opening by ID does not depend on the list
// that the test above found empty.
TEST_F(SystemFunctionsTest, InterfaceOpensWithoutAnUpdateAndOnlyOnce)
{
    TL_HANDLE system = nullptr;
    ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
    IF_HANDLE first = nullptr;
    ASSERT_EQ(TLOpenInterface(system, "GigE Interface", &first), GC_ERR_SUCCESS);
    IF_HANDLE second = nullptr;
    EXPECT_EQ(TLOpenInterface(system, "GigE Interface", &second), GC_ERR_RESOURCE_IN_USE);
    // The refusal still hands out the handle of the interface that is open, so the caller can go
    // on with it.
    EXPECT_EQ(second, first);
    IF_HANDLE other = nullptr;
    // The short lower-case name reaches the same interface, as the equal handle shows.
    EXPECT_EQ(TLOpenInterface(system, "gige", &other), GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(other, first);
    // Passes the interface handle itself where the address of a handle variable belongs. The call
    // must refuse it and not store a result inside the module.
    EXPECT_EQ(TLOpenInterface(system, "GigE Interface", static_cast<IF_HANDLE*>(first)), GC_ERR_INVALID_HANDLE);
    IF_HANDLE none = nullptr;
    EXPECT_EQ(TLOpenInterface(system, "USB3 Interface", &none), GC_ERR_INVALID_ID);
    EXPECT_EQ(none, nullptr);
}

TEST_F(SystemFunctionsTest, SystemInformationTakesAnyHandleForTheIDOnly)
{
    TL_HANDLE system = nullptr;
    ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
    int foreign = 0;
    INFO_DATATYPE type = 0;
    char text[256];
    size_t size = sizeof text;
    EXPECT_EQ(TLGetInfo(&foreign, TL_INFO_ID, &type, text, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);
    const std::string id = text;
    // With a null buffer the incoming size is ignored: 1 is far too small for the ID, yet the call
    // succeeds and answers the needed size, terminator included.
    size = 1;
    EXPECT_EQ(TLGetInfo(system, TL_INFO_ID, &type, nullptr, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(size, id.size() + 1);
    size = sizeof text;
    // The same foreign handle that was good enough for the ID is refused for the model.
    EXPECT_EQ(TLGetInfo(&foreign, TL_INFO_MODEL, &type, text, &size), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(TLGetInfo(system, TL_INFO_MODEL, &type, text, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(text, "GEVTLT4R");
    EXPECT_EQ(TLGetInfo(system, 11, &type, text, &size), GC_ERR_NOT_IMPLEMENTED);
}

TEST_F(SystemFunctionsTest, InterfaceInformationByIDChecksItsArgumentsFirst)
{
    TL_HANDLE system = nullptr;
    ASSERT_EQ(TLOpen(&system), GC_ERR_SUCCESS);
    ASSERT_EQ(TLUpdateInterfaceList(system, nullptr, 0), GC_ERR_SUCCESS);
    INFO_DATATYPE type = 0;
    char text[64];
    size_t size = 0;
    // The ID is unknown as well, but the size of 0 is reported first. With a real size, the same
    // call gets as far as the ID.
    EXPECT_EQ(TLGetInterfaceInfo(system, "nothing", INTERFACE_INFO_ID, &type, text, &size), GC_ERR_INVALID_PARAMETER);
    size = sizeof text;
    EXPECT_EQ(TLGetInterfaceInfo(system, "nothing", INTERFACE_INFO_ID, &type, text, &size), GC_ERR_INVALID_ID);
    EXPECT_EQ(TLGetInterfaceInfo(system, "GigE Interface", INTERFACE_INFO_DISPLAYNAME, &type, text, &size),
              GC_ERR_SUCCESS);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);
    EXPECT_STREQ(text, "GigE Interface");
}

class InterfaceFunctionsTest : public ExportsFixture {};

// The list is empty until the first discovery; after that, IDs and device information are read
// from it by index or by ID.
TEST_F(InterfaceFunctionsTest, DeviceListFollowsTheLastDiscovery)
{
    uint32_t count = 7;
    EXPECT_EQ(IFGetNumDevices(iface, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(IFUpdateDeviceList(iface, nullptr, 5000), GC_ERR_SUCCESS);
    // The engine gets 200 both for a request of 5000 and for an infinite one, so the caller's
    // longer timeout does not reach the discovery.
    EXPECT_EQ(engine.lastDiscoveryTimeout, 200u);
    EXPECT_EQ(IFUpdateDeviceList(iface, nullptr, GENTL_INFINITE), GC_ERR_SUCCESS);
    EXPECT_EQ(engine.lastDiscoveryTimeout, 200u);
    EXPECT_EQ(IFGetNumDevices(iface, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 2u);

    size_t size = 0;
    ASSERT_EQ(IFGetDeviceID(iface, 1, nullptr, &size), GC_ERR_SUCCESS);
    // Filled with 'x' so that a null at the end can only come from the call.
    std::vector<char> id(size, 'x');
    ASSERT_EQ(IFGetDeviceID(iface, 1, id.data(), &size), GC_ERR_SUCCESS);
    EXPECT_EQ(id.back(), '\0');
    // Searching backwards from position 0 can match only there, so this tests for a prefix: the ID
    // begins with the model and an @.
    EXPECT_EQ(std::string(id.data()).rfind("M2@", 0), 0u);
    size = 0;
    EXPECT_EQ(IFGetDeviceID(iface, 1, id.data(), &size), GC_ERR_INVALID_PARAMETER);
    size = id.size();
    EXPECT_EQ(IFGetDeviceID(iface, 2, id.data(), &size), GC_ERR_INVALID_INDEX);
    // The null interface is reported before the missing size pointer. IFGetInfo, tested further
    // down, answers the same pair of mistakes with an invalid parameter.
    EXPECT_EQ(IFGetDeviceID(nullptr, 0, nullptr, nullptr), GC_ERR_INVALID_HANDLE);

    INFO_DATATYPE type = 0;
    char text[128];
    size = sizeof text;
    EXPECT_EQ(IFGetDeviceInfo(iface, id.data(), DEVICE_INFO_MODEL, &type, text, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(text, "M2");
}

TEST_F(InterfaceFunctionsTest, UnknownDeviceIsAnInvalidIDWithTheModuleText)
{
    INFO_DATATYPE type = 0;
    char text[64];
    size_t size = sizeof text;
    EXPECT_EQ(IFGetDeviceInfo(iface, "M9@00-00-00-00-00-00", DEVICE_INFO_MODEL, &type, text, &size), GC_ERR_INVALID_ID);
    // Read before any further export is called, so that the record belongs to the failure above.
    const LastError error = ReadLastError();
    EXPECT_EQ(error.code, GC_ERR_INVALID_ID);
    // Compares just the beginning of the text, including its two trailing spaces.
    EXPECT_EQ(error.text.rfind("Unable to find device  ", 0), 0u);
    // An unknown ID does not make the producer search the network: the engine saw no discovery.
    EXPECT_EQ(engine.discoveries, 0);
}

TEST_F(InterfaceFunctionsTest, InterfaceInformationAndParent)
{
    const struct {
        INTERFACE_INFO_CMD command;
        const char* text;
    } cases[] = {{INTERFACE_INFO_ID, "GigE Interface"},
                 {INTERFACE_INFO_DISPLAYNAME, "GigE Interface"},
                 {INTERFACE_INFO_TLTYPE, "GEV"}};
    for (const auto& c : cases) {
        INFO_DATATYPE type = 0;
        char text[64];
        size_t size = sizeof text;
        EXPECT_EQ(IFGetInfo(iface, c.command, &type, text, &size), GC_ERR_SUCCESS);
        EXPECT_EQ(type, INFO_DATATYPE_STRING);
        EXPECT_STREQ(text, c.text);
    }
    INFO_DATATYPE type = 0;
    size_t size = 8;
    char text[8];
    // Command 3 lies outside the three that the table above covers and is reported as not
    // implemented.
    EXPECT_EQ(IFGetInfo(iface, 3, &type, text, &size), GC_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(IFGetInfo(nullptr, INTERFACE_INFO_ID, &type, text, nullptr), GC_ERR_INVALID_PARAMETER);

    TL_HANDLE parent = nullptr;
    EXPECT_EQ(IFGetParentTL(iface, &parent), GC_ERR_SUCCESS);
    EXPECT_EQ(parent, system);
    EXPECT_EQ(IFGetParentTL(iface, nullptr), GC_ERR_INVALID_PARAMETER);
    int foreign = 0;
    EXPECT_EQ(IFGetParentTL(&foreign, &parent), GC_ERR_INVALID_HANDLE);
}

TEST_F(InterfaceFunctionsTest, ClosedInterfaceIsAStaleHandleAndTakesItsDevicesAlong)
{
    // The device is left open on purpose: closing the interface must destroy its one live module
    // and close the camera in the engine once.
    OpenDevice(0);
    EXPECT_EQ(gentltest::StubDevice::live.load(), 1);
    EXPECT_EQ(IFClose(iface), GC_ERR_SUCCESS);
    EXPECT_EQ(gentltest::StubDevice::live.load(), 0);
    EXPECT_EQ(engine.closes.size(), 1u);
    // With no interface left, the state check answers first.
    EXPECT_EQ(IFClose(iface), GC_ERR_INVALID_HANDLE);
    uint32_t count = 0;
    EXPECT_EQ(IFGetNumDevices(iface, &count), GC_ERR_INVALID_HANDLE);

    // With an interface open again, the foreign handle gets past the state check and is refused by
    // the lookup itself.
    IF_HANDLE reopened = nullptr;
    ASSERT_EQ(TLOpenInterface(system, "GigE Interface", &reopened), GC_ERR_SUCCESS);
    int foreign = 0;
    EXPECT_EQ(IFClose(&foreign), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(IFGetNumDevices(&foreign, &count), GC_ERR_INVALID_HANDLE);
}

// The interface module's own cast looks the handle up among the open modules: whatever a caller passes, it answers
// the module or refuses with an invalid parameter, never reading what the handle points to.
TEST_F(InterfaceFunctionsTest, TheInterfaceCastGivesTheModuleOrRefusesWithItsTwoTexts)
{
    // Casting and turning the module back into a handle must give the same pointer.
    EXPECT_EQ(ModuleHandle(tli::CastInterfaceHandle(iface).get()), iface);
    const DEV_HANDLE device = OpenDevice(0);
    int foreign = 0;
    // The system and device are live modules of the wrong kind, so being a valid handle is not
    // enough. Null has a text of its own; the others share one that contains the refused pointer.
    const struct {
        const char* name;
        const void* handle;
        std::string text;
    } refused[] = {
        {"no handle", nullptr, " Invalid Interface Handle"},
        {"the system", system, FormatString("Specified hI is not a nullptr but invalid: hI = 0x%p.", system)},
        {"a device", device, FormatString("Specified hI is not a nullptr but invalid: hI = 0x%p.", device)},
        {"no module", &foreign, FormatString("Specified hI is not a nullptr but invalid: hI = 0x%p.", &foreign)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            tli::CastInterfaceHandle(c.handle);
            // Reached only if the cast did not throw.
            ADD_FAILURE() << "cast";
        } catch (const gentl_exception& e) {
            EXPECT_EQ(e.GetErrorCode(), GC_ERR_INVALID_PARAMETER);
            EXPECT_EQ(e.what(), c.text);
        }
    }
    // The same handle that was cast successfully at the start is refused once the interface is
    // closed.
    ASSERT_EQ(IFClose(iface), GC_ERR_SUCCESS);
    EXPECT_THROW(tli::CastInterfaceHandle(iface), invalid_parameter_exception) << "a closed interface";
}

} // namespace
} // namespace exportstest
