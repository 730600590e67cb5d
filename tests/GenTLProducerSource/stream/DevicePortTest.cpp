// The remote device port over the fake engine: how requests become GVCP transactions, byte order, the pieces of
// block access, failures, the URL and the port's information.

#include "DeviceFixture.h"
#include "DevicePort.h"

#include <cstring>

using namespace GenTL;
using namespace gentltest;

namespace {

class DevicePortTest : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // next line would use a device that was perhaps not opened.
        if (HasFatalFailure())
            return;
        port = device->GetPort();
        // Forgets the transactions that opening the device caused, so the tests count only their
        // own.
        engine.ClearCalls();
    }
    // The address and length of each call to one engine function, in the order they were made.
    // Comparing the whole list catches extra, missing and reordered transactions alike.
    std::vector<std::pair<uint32_t, uint32_t>> Pieces(const char* function)
    {
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
        for (const EngineCall& call : engine.Calls(function))
            pieces.emplace_back(call.address, call.length);
        return pieces;
    }
    std::shared_ptr<CDevicePort> port;
};

// Starts 1, 8, 15, 22 and depends only on the index, so a short pattern equals the beginning of a
// longer one. The block read test relies on that when it compares a partial read.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

} // namespace

TEST_F(DevicePortTest, FourBytesAreOneRegisterBigEndian)
{
    engine.registers[0x0000] = 0x00010002;
    uint8_t bytes[4] = {};
    size_t size = 4;
    EXPECT_EQ(port->ReadPort(0x0000, bytes, &size), 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x02}));

    const uint8_t one[4] = {0x00, 0x00, 0x00, 0x01};
    // The caller's bytes are compared again after the write: converting them to host order in
    // place would leave 01 00 00 00 here.
    uint8_t copy[4];
    std::memcpy(copy, one, 4);
    EXPECT_EQ(port->WritePort(0x0A00, copy, &size), 4);
    EXPECT_EQ(engine.registers[0x0A00], 1u);
    EXPECT_EQ(std::memcmp(copy, one, 4), 0);
    // An access of exactly four bytes must take the register path; the memory functions are for
    // other sizes.
    EXPECT_EQ(engine.CountCalls("GEVReadMemory") + engine.CountCalls("GEVWriteMemory"), 0u);
}

TEST_F(DevicePortTest, BlockReadsGoInPiecesOfAtMost512Bytes)
{
    const uint32_t base = 0x10000;
    engine.SetMemory(base, Pattern(2048));
    // The last piece is rounded up to a multiple of four: 513 bytes become 512 and 4, and 2 bytes
    // become 4. A request for nothing causes no transaction at all.
    const struct {
        size_t size;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    } cases[] = {
        {1000, {{base, 512}, {base + 512, 488}}},
        {513, {{base, 512}, {base + 512, 4}}},
        {8, {{base, 8}}},
        {2, {{base, 4}}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        engine.ClearCalls();
        // One byte of canary after the request: the port writes exactly the bytes asked for.
        std::vector<uint8_t> buffer(c.size + 1, 0xEE);
        size_t size = c.size;
        EXPECT_EQ(port->ReadPort(base, buffer.data(), &size), static_cast<int64_t>(c.size));
        // The engine sees the rounded lengths, while the return value above and the canary below
        // hold to the size that was asked for.
        EXPECT_EQ(Pieces("GEVReadMemory"), c.pieces);
        EXPECT_EQ(buffer.back(), 0xEE);
        const std::vector<uint8_t> expected = Pattern(c.size);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    }
}

TEST_F(DevicePortTest, BlockWritesRoundTheLastPieceWithZeros)
{
    const uint32_t base = 0x20000;
    // Filled with 0xFF so that the zeros added by rounding can be told from memory the write did
    // not touch.
    engine.SetMemory(base, std::vector<uint8_t>(16, 0xFF));
    const std::vector<uint8_t> data = Pattern(6);
    size_t size = data.size();
    EXPECT_EQ(port->WritePort(base, data.data(), &size), 6);
    EXPECT_EQ(Pieces("GEVWriteMemory"), (std::vector<std::pair<uint32_t, uint32_t>>{{base, 8}}));
    std::vector<uint8_t> expected = data;
    // Six bytes are written as eight, so offsets 6 and 7 become zero: rounding overwrites what was
    // there. Offsets 8 and 9 keep their 0xFF.
    expected.insert(expected.end(), {0, 0, 0xFF, 0xFF});
    EXPECT_EQ(engine.Memory(base, 10), expected);

    // 1030 is 512 + 512 + 6, and the final 6 are rounded up to 8.
    const std::vector<uint8_t> large = Pattern(1030);
    size = large.size();
    engine.ClearCalls();
    port->WritePort(base, large.data(), &size);
    EXPECT_EQ(Pieces("GEVWriteMemory"),
              (std::vector<std::pair<uint32_t, uint32_t>>{{base, 512}, {base + 512, 512}, {base + 1024, 8}}));
    EXPECT_EQ(engine.Memory(base, 1030), large);
}

TEST_F(DevicePortTest, AFailedPieceEndsTheAccessWithMinusTheStatus)
{
    EVENT_HANDLE event = nullptr;
    device->RegisterEvent(EVENT_ERROR, &event);
    // The count starts at zero, so the first piece succeeds and the second one fails.
    engine.failMemoryCall = 1;
    std::vector<uint8_t> buffer(1000);
    size_t size = buffer.size();
    EXPECT_EQ(port->ReadPort(0x10000, buffer.data(), &size), -0x8003);
    // On failure the size tells how much arrived before it: the first piece of 512 bytes. This is
    // why the message names 0x10200, the start of the second piece.
    EXPECT_EQ(size, 512u);

    char data[256] = {};
    size_t dataSize = sizeof data;
    ASSERT_TRUE(device->GetErrorEvent().GetData(data, &dataSize, 0));
    int32_t code = 0;
    // The event data is a 32-bit error code followed directly by the message, which therefore
    // starts at offset 4.
    std::memcpy(&code, data, 4);
    EXPECT_EQ(code, GC_ERR_CUSTOM_ID);
    EXPECT_STREQ(data + 4, "Error GEVReadMemory at address 0x10200; Error Code: 0x8003");

    engine.registerFailures[0x0A00] = GEV_STATUS_ACCESS_DENIED;
    uint32_t word = 0;
    size = 4;
    EXPECT_EQ(port->ReadPort(0x0A00, &word, &size), -0x8006);
    // A single register has no partial result, so the size drops to 0.
    EXPECT_EQ(size, 0u);
    // The single-register forms report only through the error event.
    EXPECT_EQ(port->ReadRegister(0x0A00, &word), 0u);
    EXPECT_NO_THROW(port->WriteRegister(0x0A00, 1));
    // The block read's entry was taken out by GetData above. The three left are from ReadPort,
    // ReadRegister and WriteRegister.
    EXPECT_EQ(device->GetErrorEvent().GetNumInQueue(), 3u);
}

TEST_F(DevicePortTest, UrlIsTheFirstUrlRegisterReadEachTime)
{
    const std::string text = "Local:reader.zip;10000;4a0"; // 26 characters
    engine.SetUrl(text);
    size_t size = 0;
    port->GetPortURL(nullptr, &size);
    // 26 characters and two zeros.
    EXPECT_EQ(size, 28u);
    std::vector<char> url(28, 'x');
    // One byte short: room for the text and one zero is still refused, so the second zero is not
    // optional.
    size = 27;
    EXPECT_THROW(port->GetPortURL(url.data(), &size), buffer_too_small_exception);
    size = 28;
    port->GetPortURL(url.data(), &size);
    EXPECT_EQ(std::string(url.data()), text);
    EXPECT_EQ(url[26], '\0');
    EXPECT_EQ(url[27], '\0');
    // The full 512 bytes at 0x200 are read even though the URL is much shorter.
    EXPECT_EQ(Pieces("GEVReadMemory").back(), (std::pair<uint32_t, uint32_t>{0x200, 512}));

    // Changed while the port is in use. The new text must come back without reopening the device,
    // which rules out a copy kept from the first read.
    engine.SetUrl("http://example/camera.xml");
    char info[512] = {};
    size = sizeof info;
    INFO_DATATYPE type = 0;
    port->GetPortURLInfo(0, URL_INFO_URL, &type, info, &size);
    EXPECT_STREQ(info, "http://example/camera.xml");
    EXPECT_EQ(type, INFO_DATATYPE_STRING);
    EXPECT_EQ(ErrorText([&] { port->GetPortURLInfo(1, URL_INFO_URL, &type, info, &size); }),
              "URL Index 1 is out of range");
    // The same failing call again, because a caller may also catch it by the standard exception
    // type.
    EXPECT_THROW(port->GetPortURLInfo(1, URL_INFO_URL, &type, info, &size), std::invalid_argument);
    int32_t version = 0;
    size = sizeof version;
    port->GetPortURLInfo(0, URL_INFO_FILE_VER_SUBMINOR, &type, &version, &size);
    EXPECT_EQ(version, 2);

    engine.failMemoryCall = static_cast<int>(engine.CountCalls("GEVReadMemory")) + 1000; // none
    engine.registerFailures.clear();
}

TEST_F(DevicePortTest, PortInformation)
{
    const struct {
        PORT_INFO_CMD cmd;
        const char* text; // null for BOOL8
        uint8_t flag;
    } cases[] = {
        {PORT_INFO_ID, "bla", 0},           {PORT_INFO_MODULE, "Device", 0}, {PORT_INFO_PORTNAME, "Device", 0},
        {PORT_INFO_VERSION, "1.0", 0},      {PORT_INFO_TLTYPE, "GEV", 0},    {PORT_INFO_LITTLE_ENDIAN, nullptr, 0},
        {PORT_INFO_BIG_ENDIAN, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        char value[64] = {};
        size_t size = sizeof value;
        INFO_DATATYPE type = 0;
        port->GetPortInfo(c.cmd, &type, value, &size);
        // A null text marks a BOOL8 row, for which the port must also reduce the size from 64 to
        // 1.
        if (c.text) {
            EXPECT_EQ(type, INFO_DATATYPE_STRING);
            EXPECT_STREQ(value, c.text);
        } else {
            EXPECT_EQ(type, INFO_DATATYPE_BOOL8);
            EXPECT_EQ(size, 1u);
            EXPECT_EQ(value[0], c.flag);
        }
    }
    char value[8];
    size_t size = sizeof value;
    EXPECT_THROW(port->GetPortInfo(13, nullptr, value, &size), invalid_parameter_exception);
    EVENT_HANDLE event = nullptr;
    // The error event belongs to the device module, where the other tests register it; the port
    // itself takes no events.
    EXPECT_THROW(port->RegisterEvent(EVENT_ERROR, &event), implementation_exception);
    // The cast brings both sides to the same base class, so the comparison is one of object
    // identity.
    EXPECT_EQ(port->GetParent(), static_cast<ICommonBase*>(device.get()));
}

TEST_F(DevicePortTest, APortOutlivingItsDeviceRefuses)
{
    iface->CloseDevice(device);
    // Drops the fixture's own reference after the interface has closed the device. The port must
    // not keep its device alive: its parent becomes null, and an access throws instead of reaching
    // a device that is gone.
    device.reset();
    uint32_t word = 0;
    size_t size = 4;
    EXPECT_THROW(port->ReadPort(0, &word, &size), invalid_handle_exception);
    EXPECT_EQ(port->GetParent(), nullptr);
}
