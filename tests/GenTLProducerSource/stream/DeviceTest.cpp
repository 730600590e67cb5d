// The device module opened through the interface over the fake engine: its register map and description, its
// information, streams, events, settings registers, text log and closing.

#include "DescriptionCheck.h"
#include "DeviceFixture.h"
#include "DeviceTextLog.h"
#include "ModuleDescriptions.h"
#include "ProducerDebug.h"

#include "gev/gev_settings.h"

#include <qeltest/TempDir.h>

#include <filesystem>

using namespace GenTL;
using namespace gentltest;

namespace {

// Each test drives one device that the fixture has opened and checks it from two sides: what the
// port and information calls return, and what the fake engine has recorded. The helpers turn those
// raw calls into plain numbers and strings. Settings that have to be in place before the device is
// opened are made in the constructor of a derived fixture, which googletest runs before SetUp. The
// log level and the engine's state steer several results, so a test that changes the level puts it
// back to 0.
uint32_t Read32(ICommonBase& module, uint64_t address)
{
    uint32_t value = 0;
    size_t size = 4;
    module.ReadPort(address, &value, &size);
    return value;
}

// Text registers have a fixed length and are padded, so the result is cut at the first null: the
// 32 bytes at 0x200 come back as the 6 characters of "Vendor". Without a null, find gives npos and
// the whole register is returned.
std::string ReadText(ICommonBase& module, uint64_t address, size_t length)
{
    std::string bytes(length, '\0');
    size_t size = length;
    module.ReadPort(address, bytes.data(), &size);
    return bytes.substr(0, bytes.find('\0'));
}

void Write32(ICommonBase& module, uint64_t address, uint32_t value)
{
    size_t size = 4;
    module.WritePort(address, &value, &size);
}

// The type check is an EXPECT, so a wrong type is reported and the text is still compared by the
// caller.
std::string InfoText(CDevice& device, DEVICE_INFO_CMD cmd)
{
    char text[256] = {};
    size_t size = sizeof text;
    INFO_DATATYPE type = 0;
    device.GetInfo(cmd, &type, text, &size);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);
    return text;
}

} // namespace

using DeviceTest = DeviceFixture;

TEST_F(DeviceTest, RegistersDescribeTheCamera)
{
    const struct {
        uint64_t address;
        uint32_t value;
    } numbers[] = {
        {0x004, 1},          {0x008, 0},          {0x240, 0xC0A80114}, {0x244, 0xFFFFFF00},
        {0x248, 0xC0A80101}, {0x24C, 0x22334455}, {0x250, 0x00000011}, {0x280, 2},
        {0x284, 3000},       {0x288, 200},        {0x28C, 3},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(Read32(*device, n.address), n.value) << std::hex << n.address;
    const struct {
        uint64_t address;
        size_t length;
        const char* text;
    } texts[] = {
        {0x100, 256, "M1@00-11-22-33-44-55"},        {0x200, 32, "Vendor"}, {0x220, 32, "M1"},
        {0x300, 256, "Vendor:M1:S123@192.168.1.20"}, {0x080, 128, "DS0"},   {0x400, 256, "Stream DS0"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(ReadText(*device, t.address, t.length), t.text) << std::hex << t.address;

    // The check returns a list of problems, which is printed whole on failure so that one run
    // shows every mismatch between description and map.
    const std::vector<std::string> problems = CheckDescriptionAgainstMap(kDeviceDescription, device->GetRegisterMap());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    // Six bytes from 0x4 would run through the register there and end in the middle of the one at
    // 0x8; such a read is refused instead of being cut short.
    uint8_t six[6];
    size_t size = sizeof six;
    EXPECT_THROW(device->ReadPort(0x4, six, &size), invalid_address_exception);
}

TEST_F(DeviceTest, InformationTable)
{
    EXPECT_EQ(InfoText(*device, DEVICE_INFO_ID), deviceID.c_str());
    EXPECT_EQ(InfoText(*device, DEVICE_INFO_VENDOR), "Vendor");
    EXPECT_EQ(InfoText(*device, DEVICE_INFO_MODEL), "M1");
    EXPECT_EQ(InfoText(*device, DEVICE_INFO_DISPLAYNAME), "Vendor:M1:S123@192.168.1.20");

    // A null buffer asks for the size alone. The 4 counts the terminating null as well as the
    // text.
    size_t size = 0;
    INFO_DATATYPE type = 0;
    device->GetInfo(DEVICE_INFO_TLTYPE, &type, nullptr, &size);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);

    int32_t value = -1;
    size = sizeof value;
    device->GetInfo(DEVICE_INFO_ACCESS_STATUS, &type, &value, &size);
    EXPECT_EQ(type, INFO_DATATYPE_INT32);
    EXPECT_EQ(value, DEVICE_ACCESS_CONTROL);
    // The status is changed after the device was opened, so reading 2 shows that command 1002 asks
    // the engine at each call and keeps no copy from the opening.
    engine.connectStatus = 2;
    device->GetInfo(1002, &type, &value, &size);
    EXPECT_EQ(value, 2);
    // The serial number has no command of its own here, although it is part of the display name.
    EXPECT_THROW(device->GetInfo(DEVICE_INFO_SERIAL_NUMBER, &type, &value, &size), implementation_exception);
}

TEST_F(DeviceTest, StreamsAreListedOpenedOnceAndSelected)
{
    char id[8] = {};
    size_t size = 0;
    device->GetDataStreamID(0, nullptr, &size);
    EXPECT_EQ(size, 4u);
    // "DS0" needs 4 bytes with its null, so 3 is one too few and must be refused rather than
    // truncated.
    size = 3;
    EXPECT_THROW(device->GetDataStreamID(0, id, &size), buffer_too_small_exception);
    size = 4;
    device->GetDataStreamID(0, id, &size);
    EXPECT_STREQ(id, "DS0");
    EXPECT_THROW(device->GetDataStreamID(1, id, &size), invalid_index_exception);
    EXPECT_EQ(device->GetNumDataStreams(), 1u);

    EXPECT_THROW(device->OpenDataStream("DS1"), invalid_id_exception);
    EXPECT_THROW(device->OpenDataStream("stream"), invalid_id_exception);
    std::shared_ptr<CDataStream> stream = device->OpenDataStream("DS0");
    // The first stream is still open, so a second open under the same ID fails; only the text
    // tells this case from other errors.
    EXPECT_EQ(ErrorText([&] { device->OpenDataStream("DS0"); }), "Data stream already open");
    EXPECT_EQ(Read32(*device, 0x004), 1u);
    EXPECT_EQ(Read32(*device, 0x008), 0u);
    EXPECT_EQ(ReadText(*device, 0x080, 128), "DS0");
    EXPECT_EQ(device->GetDataStream(0), stream);
    // Beyond the list this call returns null, whereas GetDataStreamID throws for the same index.
    EXPECT_EQ(device->GetDataStream(1), nullptr);

    // A selector value beyond the list leaves the selected texts as they are.
    Write32(*device, 0x008, 5);
    EXPECT_EQ(Read32(*device, 0x008), 5u);
    EXPECT_EQ(ReadText(*device, 0x080, 128), "DS0");
    EXPECT_EQ(ReadText(*device, 0x400, 256), "Stream DS0");
}

TEST_F(DeviceTest, SettingsRegistersReachTheEngine)
{
    Write32(*device, 0x284, 300); // the engine raises a heartbeat timeout below 500
    EXPECT_EQ(engine.heartbeat, 500u);
    EXPECT_EQ(Read32(*device, 0x284), 500u);
    // The engine's field keeps only the low byte of the register value: 300 - 256 = 44.
    Write32(*device, 0x28C, 300);
    EXPECT_EQ(engine.channel.RegRetryCount, 44u);
    Write32(*device, 0x288, 1000);
    EXPECT_EQ(engine.channel.AckTimeout, 1000u);
    EXPECT_EQ(Read32(*device, 0x288), 1000u);
    engine.channel.AckTimeout = 400; // changed behind the device's back
    // The new value shows up without a write through the port, so the register must be read from
    // the engine and not from a cached copy.
    EXPECT_EQ(Read32(*device, 0x288), 400u);
}

TEST_F(DeviceTest, EventsOfTheDevice)
{
    EVENT_HANDLE event = nullptr;
    EXPECT_THROW(device->RegisterEvent(EVENT_NEW_BUFFER, &event), implementation_exception);
    // The requested type is recorded before it is checked, so even the refused registration leaves
    // it here.
    EXPECT_EQ(device->GetRegisteredEventType(), static_cast<uint32_t>(EVENT_NEW_BUFFER));
    device->RegisterEvent(EVENT_ERROR, &event);
    // The handle is the address of the CEventObj base. The cast is needed because a plain pointer
    // to the derived event could differ from it once both are compared as untyped addresses.
    EXPECT_EQ(event, static_cast<CEventObj*>(&device->GetErrorEvent()));
    EXPECT_THROW(device->RegisterEvent(EVENT_ERROR, &event), resource_in_use_exception);
    device->RegisterEvent(EVENT_REMOTE_DEVICE, &event);
    EXPECT_EQ(event, static_cast<CEventObj*>(&device->GetRemoteDeviceEvent()));
    device->UnregisterEvent(EVENT_ERROR);
    EXPECT_THROW(device->UnregisterEvent(EVENT_MODULE), implementation_exception);
}

TEST_F(DeviceTest, PortUrlAndInformation)
{
    const std::string text = DescriptionText(kDeviceDescription);
    char hex[16];
    // The length in the URL is rounded down to a multiple of 4 and then raised by 4, so it always
    // exceeds the text: 10 bytes give 12, and 12 give 16. The address 500 is hexadecimal too,
    // directly behind the 256-byte text at 0x400.
    std::snprintf(hex, sizeof hex, "%zx", (text.size() & ~size_t(3)) + 4);
    const std::string expected = std::string("Local:TRDEVTL.xml;500;") + hex;
    size_t size = 0;
    device->GetPortURL(nullptr, &size);
    EXPECT_EQ(size, expected.size() + 2);
    // Filling with 'x' makes the last check meaningful: the size covers two bytes beyond the text,
    // and the final one must really have been written as null.
    std::vector<char> url(size, 'x');
    device->GetPortURL(url.data(), &size);
    EXPECT_STREQ(url.data(), expected.c_str());
    EXPECT_EQ(url.back(), '\0');
    size = expected.size();
    EXPECT_THROW(device->GetPortURL(url.data(), &size), buffer_too_small_exception);

    char value[256] = {};
    size = sizeof value;
    device->GetPortInfo(PORT_INFO_ID, nullptr, value, &size);
    EXPECT_EQ(std::string(value), "TLDEV::" + std::string(deviceID.c_str()));
    size = sizeof value;
    device->GetPortInfo(PORT_INFO_MODULE, nullptr, value, &size);
    EXPECT_STREQ(value, "TLDevice");
    size = sizeof value;
    device->GetPortInfo(PORT_INFO_PORTNAME, nullptr, value, &size);
    EXPECT_STREQ(value, "DevicePort");
    EXPECT_THROW(device->GetPortInfo(13, nullptr, value, &size), invalid_parameter_exception);
    EXPECT_THROW(device->GetPortURLInfo(1, URL_INFO_URL, nullptr, value, &size), invalid_parameter_exception);
}

TEST_F(DeviceTest, ClosingStopsTheStreamBeforeTheCamera)
{
    std::shared_ptr<CDataStream> stream = device->OpenDataStream("DS0");
    ASSERT_TRUE(engine.streamOpen);
    // The number has to be read before closing, because the device reports 0 afterwards.
    const uint8_t camera = device->GetDeviceNumber();
    iface->CloseDevice(device);
    EXPECT_FALSE(engine.streamOpen);
    EXPECT_EQ(engine.closes, std::vector<uint8_t>{camera});
    EXPECT_EQ(device->GetDeviceNumber(), 0);
    // The stream no longer reaches the engine.
    EXPECT_THROW(stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 1), invalid_handle_exception);
}

// The engine refuses the message callback and the register read at 0x0000. Both are set in the
// constructor so that they already apply while the device is being opened.
class DeviceWithoutMessageChannel : public DeviceFixture {
protected:
    DeviceWithoutMessageChannel()
    {
        engine.messageCallbackStatus = GEV_STATUS_NOT_SUPPORTED;
        engine.registerFailures[0x0000] = GEV_STATUS_INVALID_ADDRESS;
    }
};

TEST_F(DeviceWithoutMessageChannel, IsBuiltAllTheSame)
{
    // One call means the refusal is accepted and not retried.
    EXPECT_EQ(engine.CountCalls("GEVSetMessageCallback"), 1u);
    EXPECT_EQ(Read32(*device, 0x280), 2u);
}

TEST_F(DeviceTest, TextLogRotatesBySize)
{
    SetCtiShowLogLevel(0);
    GEVWriteDriverSetting("ctilog_file_max_size", 100);
    GEVWriteDriverSetting("ctilog_file_max_counts", 20);
    CDeviceTextLog& log = *device->GetTextLog();
    namespace fs = std::filesystem;
    // Each line has at least 44 characters plus the line end, 46 bytes, so three lines come to 138
    // and pass the limit of 100 whatever the log adds to them.
    for (int i = 0; i < 3; ++i)
        log.WriteLog("frame note %d with some text to fill the file", i);
    EXPECT_TRUE(fs::exists(log.Path()));
    EXPECT_TRUE(fs::exists(log.RotatedPath(1))) << "rotated once the file passed 100 bytes";
    for (int i = 0; i < 3; ++i)
        log.WriteLog("more frame notes %d with some text to fill the file", i);
    EXPECT_TRUE(fs::exists(log.RotatedPath(2)));
    const std::string line = qeltest::readFile(log.Path());
    EXPECT_NE(line.find("frame note"), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");

    // At the producer's own log level the device writes its logger instead, not the text log.
    SetCtiShowLogLevel(10);
    const auto before = fs::file_size(log.Path());
    log.WriteLog("not written");
    EXPECT_EQ(fs::file_size(log.Path()), before);
    SetCtiShowLogLevel(0);
}

// The level must be 10 before the device is opened for it to get a logger. The destructor resets
// it even when a test ends early at a failed assertion.
class DeviceWithLogger : public DeviceFixture {
protected:
    DeviceWithLogger() { SetCtiShowLogLevel(10); }
    ~DeviceWithLogger() override { SetCtiShowLogLevel(0); }
};

TEST_F(DeviceWithLogger, LogsBelowTheProducerFolder)
{
    ASSERT_NE(device->GetLogger(), nullptr);
    // The folder name is built from the serial number and the IP address, with the dots replaced
    // by underscores.
    EXPECT_TRUE(std::filesystem::exists("./SystemLog/DrvLog/GEVCti/cti_sn_S123&ip_192_168_1_20_log"));
}
