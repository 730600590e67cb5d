// The port functions on the system and interface ports, on devices and on a device's remote port.
#include "ExportsFixture.h"

#include <cstring>

namespace exportstest {
namespace {

// One answer of GCGetPortInfo or GCGetPortURLInfo: a text or a number of the given type.
struct Answer {
    // Only one of text and number is filled, depending on the type. The number starts at zero
    // because a shorter value overwrites just some of its bytes.
    INFO_DATATYPE type = 0;
    std::string text;
    int64_t number = 0;
};

// Asks once with a fixed buffer of 512 bytes. EXPECT is used because the fatal ASSERT macros need
// a function that returns void; after a failure the caller still gets an Answer, perhaps an empty
// one.
Answer PortInfo(PORT_HANDLE port, PORT_INFO_CMD command)
{
    Answer answer;
    char buffer[512] = {};
    size_t size = sizeof buffer;
    EXPECT_EQ(GCGetPortInfo(port, command, &answer.type, buffer, &size), GC_ERR_SUCCESS) << command;
    // The copy is limited to the smaller of the reported size and 8 bytes. A one-byte BOOL8 of 1
    // lands in the lowest byte on a little-endian machine and so reads as 1.
    if (answer.type == INFO_DATATYPE_STRING)
        answer.text = buffer;
    else
        std::memcpy(&answer.number, buffer, std::min(size, sizeof answer.number));
    return answer;
}

class PortExportsTest : public ExportsFixture {};

TEST_F(PortExportsTest, SystemAndInterfacePortsDescribeThemselves)
{
    // A null system text marks a row as a number row, so text rows need both texts and number rows
    // leave both null.
    const struct {
        PORT_INFO_CMD command;
        const char* system;
        const char* iface;
        int64_t number; // BOOL8 commands: the same on both ports
    } cases[] = {
        {PORT_INFO_ID, "0", "GigE Interface", 0},
        {PORT_INFO_MODEL, "GEVTLT4R", "GEVTLT4R", 0},
        {PORT_INFO_TLTYPE, "GEV", "GEV", 0},
        {PORT_INFO_MODULE, "TLSystem", "TLInterface", 0},
        {PORT_INFO_PORTNAME, "TLPort", "InterfacePort", 0},
        {PORT_INFO_LITTLE_ENDIAN, nullptr, nullptr, 1},
        {PORT_INFO_BIG_ENDIAN, nullptr, nullptr, 0},
        {PORT_INFO_ACCESS_READ, nullptr, nullptr, 1},
        {PORT_INFO_ACCESS_WRITE, nullptr, nullptr, 1},
        {PORT_INFO_ACCESS_NA, nullptr, nullptr, 0},
        {PORT_INFO_ACCESS_NI, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        // The local answers hide the fixture's handles of the same names, hence the explicit this.
        const Answer system = PortInfo(this->system, c.command);
        const Answer iface = PortInfo(this->iface, c.command);
        if (c.system) {
            EXPECT_EQ(system.type, INFO_DATATYPE_STRING) << c.command;
            EXPECT_EQ(system.text, c.system) << c.command;
            EXPECT_EQ(iface.text, c.iface) << c.command;
        } else {
            EXPECT_EQ(system.type, INFO_DATATYPE_BOOL8) << c.command;
            EXPECT_EQ(system.number, c.number) << c.command;
            EXPECT_EQ(iface.number, c.number) << c.command;
        }
    }
    // Outside the loop the names mean the fixture's handles again.
    EXPECT_FALSE(PortInfo(system, PORT_INFO_VENDOR).text.empty());
    EXPECT_EQ(PortInfo(system, PORT_INFO_VERSION).text, PortInfo(iface, PORT_INFO_VERSION).text);

    INFO_DATATYPE type = 0;
    char buffer[8];
    size_t size = sizeof buffer;
    EXPECT_EQ(GCGetPortInfo(system, 13, &type, buffer, &size), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GCGetPortInfo(iface, 13, &type, buffer, &size), GC_ERR_INVALID_PARAMETER);
}

TEST_F(PortExportsTest, EachPortHasOneDescriptionUrl)
{
    for (PORT_HANDLE port : {system, iface}) {
        uint32_t count = 0;
        EXPECT_EQ(GCGetNumPortURLs(port, &count), GC_ERR_SUCCESS);
        EXPECT_EQ(count, 1u);
        size_t size = 0;
        // The null buffer asks for the length, and the second call fills a vector of just that
        // length.
        ASSERT_EQ(GCGetPortURL(port, nullptr, &size), GC_ERR_SUCCESS);
        std::vector<char> url(size);
        ASSERT_EQ(GCGetPortURL(port, url.data(), &size), GC_ERR_SUCCESS);
        EXPECT_EQ(std::string(url.data()).rfind("Local:", 0), 0u);

        INFO_DATATYPE type = 0;
        char text[512];
        size = sizeof text;
        // Index 0 has to give the same text as GCGetPortURL.
        ASSERT_EQ(GCGetPortURLInfo(port, 0, URL_INFO_URL, &type, text, &size), GC_ERR_SUCCESS);
        EXPECT_EQ(std::string(text), std::string(url.data()));
        int32_t major = 0;
        // The call above used size for the text, so it is set again to the room in major.
        size = sizeof major;
        EXPECT_EQ(GCGetPortURLInfo(port, 0, URL_INFO_SCHEMA_VER_MAJOR, &type, &major, &size), GC_ERR_SUCCESS);
        EXPECT_EQ(type, INFO_DATATYPE_INT32);
        EXPECT_EQ(major, 1);
    }
    INFO_DATATYPE type = 0;
    int32_t value = 0;
    size_t size = sizeof value;
    // Each port has one URL, so index 1 is the first one out of range. The two ports refuse it
    // with different codes, and the test holds both.
    EXPECT_EQ(GCGetPortURLInfo(system, 1, URL_INFO_SCHEMA_VER_MAJOR, &type, &value, &size), GC_ERR_INVALID_INDEX);
    EXPECT_EQ(GCGetPortURLInfo(iface, 1, URL_INFO_SCHEMA_VER_MAJOR, &type, &value, &size), GC_ERR_INVALID_PARAMETER);
}

TEST_F(PortExportsTest, RegisterReadsOfAModuleMap)
{
    uint32_t major = 0;
    size_t size = sizeof major;
    ASSERT_EQ(GCReadPort(system, 0xDC, &major, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(major, 1u);

    // None of the refusals that follow may replace this marker, which the last line checks.
    MarkLastError();
    // The size is both input and output, so it is set again before it is reused.
    size = sizeof major;
    EXPECT_EQ(GCReadPort(system, 0x10, &major, &size), GC_ERR_ERROR);
    EXPECT_EQ(GCReadPort(system, 0xDC, nullptr, &size), GC_ERR_INVALID_PARAMETER);
    size = 0;
    EXPECT_EQ(GCReadPort(system, 0xDC, &major, &size), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GCReadPort(system, 0xDC, &major, nullptr), GC_ERR_INVALID_PARAMETER);
    size = 4;
    EXPECT_EQ(GCReadPort(nullptr, 0xDC, &major, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(ReadLastError().text, "marker");
}

TEST_F(PortExportsTest, StackedAccessCountsTheEntriesDone)
{
    // The first entry succeeds and the second fails, as offset 0x10 did in the single read. Of
    // three requested entries the count therefore comes back as 1, and the value already read is
    // kept.
    uint32_t values[3] = {};
    PORT_REGISTER_STACK_ENTRY entries[3] = {
        {0xDC, &values[0], 4},
        {0x10, &values[1], 4},
        {0xD8, &values[2], 4},
    };
    size_t count = 3;
    EXPECT_EQ(GCReadPortStacked(system, entries, &count), GC_ERR_ERROR);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(values[0], 1u);

    // An empty stack succeeds without touching an entry, even on a write.
    count = 0;
    EXPECT_EQ(GCWritePortStacked(system, entries, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 0u);
    // A null entry list resets the count from 3 to 0, unlike the refusals for access or handle in
    // the next test, which leave it alone.
    count = 3;
    EXPECT_EQ(GCReadPortStacked(system, nullptr, &count), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(count, 0u);
}

TEST_F(PortExportsTest, WritesToADeviceOpenedReadOnlyAreRefusedBeforeAnyEntry)
{
    DEV_HANDLE device = OpenDevice(0, DEVICE_ACCESS_READONLY);
    // The remote port is registered under the device before its handle is used, so that the
    // read-only access of the device can be checked through either handle.
    auto remotePort = StubOf(device)->port;
    CLibraryController::Instance().AddDevicePort(device, remotePort);
    uint32_t value = 0;
    PORT_REGISTER_STACK_ENTRY entry{0x0A00, &value, 4};
    for (PORT_HANDLE port : {device, static_cast<PORT_HANDLE>(ModuleHandle(remotePort.get()))}) {
        // The count stays at 1 because the refusal comes before the stack is processed; a run that
        // failed on its first entry would report 0.
        size_t count = 1;
        EXPECT_EQ(GCWritePortStacked(port, &entry, &count), GC_ERR_ACCESS_DENIED);
        EXPECT_EQ(count, 1u);
    }
    // The address of a local is a readable pointer that the library did not hand out, so only a
    // lookup can tell that it is no module.
    int foreign = 0;
    size_t count = 1;
    EXPECT_EQ(GCWritePortStacked(&foreign, &entry, &count), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(count, 1u);
}

TEST_F(PortExportsTest, StaleAndForeignHandlesAreRefusedWithoutBeingTouched)
{
    uint32_t value = 0;
    size_t size = sizeof value;
    int foreign = 0;
    EXPECT_EQ(GCReadPort(&foreign, 0, &value, &size), GC_ERR_INVALID_HANDLE);
    DEV_HANDLE device = OpenDevice(1);
    // From here the modules are closed from the inside out, and each old handle is tried after its
    // close. Closing the interface must leave the system's handle valid.
    ASSERT_EQ(DevClose(device), GC_ERR_SUCCESS);
    EXPECT_EQ(GCReadPort(device, 0, &value, &size), GC_ERR_INVALID_HANDLE);
    ASSERT_EQ(IFClose(iface), GC_ERR_SUCCESS);
    uint32_t count = 0;
    EXPECT_EQ(GCGetNumPortURLs(iface, &count), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCGetNumPortURLs(system, &count), GC_ERR_SUCCESS);
    ASSERT_EQ(TLClose(system), GC_ERR_SUCCESS);
    EXPECT_EQ(GCGetNumPortURLs(system, &count), GC_ERR_INVALID_HANDLE);
}

// The library is initialised but no system is opened, which separates the checks on the library
// from those on the system.
class PortStateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GCInitLib(), GC_ERR_SUCCESS); }
    void TearDown() override { GCCloseLib(); }
};

TEST_F(PortStateTest, ReadsNeedTheSystemOpenWhileWritesOnlyNeedTheLibrary)
{
    uint32_t count = 0;
    // The other arguments are null too, so the answer shows that the handle or state is judged
    // before the parameters.
    EXPECT_EQ(GCReadPort(nullptr, 0, nullptr, nullptr), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCGetPortURL(nullptr, nullptr, nullptr), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCGetPortInfo(nullptr, 0, nullptr, nullptr, nullptr), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCGetNumPortURLs(nullptr, &count), GC_ERR_INVALID_HANDLE);
    // With the same nulls the write gets as far as the parameter check, which answers first.
    EXPECT_EQ(GCWritePort(nullptr, 0, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GCGetPortURLInfo(nullptr, 0, 0, nullptr, nullptr, nullptr), GC_ERR_INVALID_HANDLE);
    int value = 0;
    size_t size = 0;
    // A non-null pointer gets past the check that refused null above, and the null outputs are
    // then refused before the unknown handle is.
    EXPECT_EQ(GCGetPortURLInfo(&value, 0, 0, nullptr, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GCReadPortStacked(&value, nullptr, &size), GC_ERR_INVALID_PARAMETER);
}

} // namespace
} // namespace exportstest
