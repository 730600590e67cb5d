// The data stream's port: its description against the live map, the settings registers that reach the engine
// (packet size and its search, channel parameters, ring slots, packet resend, filter driver, buffer mode), and
// the port's URL and information.

#include "DescriptionCheck.h"
#include "DeviceFixture.h"
#include "ModuleDescriptions.h"

#include <cstring>

using namespace GenTL;
using namespace gentltest;

namespace {

class StreamRegistersTest : public StreamFixture {
protected:
    // Reads through the port, as a consumer does. Tests that want the stored value without the
    // port's handling ask the register map directly.
    uint32_t Read(uint64_t address)
    {
        uint32_t value = 0;
        size_t size = 4;
        stream->ReadPort(address, &value, &size);
        return value;
    }
    void Write(uint64_t address, uint32_t value)
    {
        size_t size = 4;
        stream->WritePort(address, &value, &size);
    }
    std::string Text(uint64_t address, size_t length)
    {
        std::string bytes(length, '\0');
        size_t size = length;
        stream->ReadPort(address, bytes.data(), &size);
        // Text registers have a fixed length, so the result is cut at the first zero. Without a
        // zero the whole field is returned.
        return bytes.substr(0, bytes.find('\0'));
    }
    // The next error entry of the stream ("" when none is queued).
    std::string NextError()
    {
        // Zero-filled so that the text ends even if the entry has no closing zero. The message
        // starts after the first 4 bytes. Each call takes one entry and does not wait.
        char data[512] = {};
        size_t size = sizeof data;
        if (!stream->GetErrorEvent().GetData(data, &size, 0))
            return "";
        return data + 4;
    }
    // To be called before the action whose error text a test wants to read with NextError.
    void RegisterErrors()
    {
        EVENT_HANDLE event = nullptr;
        stream->RegisterEvent(EVENT_ERROR, &event);
    }
};

} // namespace

TEST_F(StreamRegistersTest, DescriptionMatchesTheMap)
{
    const std::vector<std::string> problems =
        CheckDescriptionAgainstMap(kDataStreamDescription, stream->GetRegisterMap());
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(Read(0x008), 2u);
    EXPECT_EQ(Read(0x040), 1u);
    EXPECT_EQ(Read(0x200), 1u);
    EXPECT_EQ(Text(0x080, 64), "DS0");
    EXPECT_EQ(Text(0x100, 256), "Stream DS0");
    EXPECT_EQ(Text(0x204, 32), "Filter driver not enabled");
}

TEST_F(StreamRegistersTest, PacketSizeAndItsSearch)
{
    // 0x5DC is 1500, and the stream reports 36 less: 1464. The search result further down is
    // reduced in the same way, from 1200 to 1164.
    engine.registers[0x0D04] = 0x000005DC;
    EXPECT_EQ(Read(0x020), 1464u);

    RegisterErrors();
    // The value does not fit in 16 bits: 70000 - 65536 leaves 4464, which is then the maximum
    // handed to the search.
    Write(0x22C, 70000);
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x22C), 4464u) << "the low 16 bits";
    Write(0x024, 1); // nothing found
    EXPECT_EQ(engine.heartbeatDuringSearch, 30000u);
    EXPECT_EQ(engine.heartbeat, 3000u) << "restored after the search";
    EXPECT_EQ(Read(0x020), 1464u);
    // A search without a result does not make the write throw. The packet size stays at 1464 and
    // the failure goes to the error event.
    EXPECT_EQ(NextError(), "Error GEVTestFindMaxPacketSize.; Error Code: 0x0");
    const auto search = engine.Calls("GEVTestFindMaxPacketSize");
    ASSERT_EQ(search.size(), 1u);
    EXPECT_EQ(search[0].address, 0u);               // minimum
    EXPECT_EQ(search[0].length, (4464u << 16) | 4); // maximum, step

    engine.foundPacketSize = 1200;
    Write(0x024, 1);
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x020), 1164u);
    EXPECT_EQ(NextError(), "");

    // The consumer sets the search limits with 2-byte writes.
    const uint16_t minimum = 576;
    size_t size = 2;
    stream->WritePort(0x228, &minimum, &size);
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x228), 576u);
}

TEST_F(StreamRegistersTest, ChannelParametersRingSlotsAndResend)
{
    Write(0x01C, 2000);
    EXPECT_EQ(engine.channel.ImageTimeout, 2000u);
    Write(0x014, 40);
    EXPECT_EQ(engine.channel.PacketResendCountMax, 40u);
    Write(0x018, 50);
    EXPECT_EQ(engine.channel.ReceivePollInterval, 50u);
    // Changed in the engine behind the stream's back. The read returns 1500 and not the 2000
    // written earlier, so the port asks the engine for the current value.
    engine.channel.ImageTimeout = 1500;
    EXPECT_EQ(Read(0x01C), 1500u);

    Write(0x028, 16);
    EXPECT_EQ(engine.bufferCount, 16u);
    EXPECT_EQ(Read(0x028), 16u);

    Write(0x010, 1);
    // The last call is the one to look at, since opening the stream has already logged one with 0.
    EXPECT_EQ(engine.Calls("GEVSetPacketResend").back().length, 1u);
    EXPECT_EQ(Read(0x010), 1u);

    Write(0x034, 7);
    EXPECT_EQ(Read(0x034), 7u);
}

TEST_F(StreamRegistersTest, RefreshAndBufferMode)
{
    const auto buffers = Announce(2, 1000);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    EXPECT_EQ(Read(0x004), 2u);
    EXPECT_EQ(Read(0x00C), 0u) << "follows only writes of 0x000";
    // The write makes the stream update its delivery count at 0x00C. Before it, the register still
    // says 0 although one buffer is waiting.
    Write(0x000, 1);
    EXPECT_EQ(Read(0x00C), 1u);
    uint32_t value = 0;
    // 0x000 can be written but not read, and 0x004 the reverse. The two refusals have different
    // exception types.
    EXPECT_THROW(stream->ReadRegister(0x000, &value), access_exception);
    EXPECT_THROW(stream->WriteRegister(0x004, 1), access_denied_exception);

    EXPECT_EQ(Read(0x224), 1u);
    // The value itself does not count: 1 is written and 0 is read back.
    Write(0x224, 1); // any write switches to kernel buffers
    EXPECT_EQ(Read(0x224), 0u);
    EXPECT_FALSE(stream->IsUserBufferMode());
}

TEST_F(StreamRegistersTest, FilterDriverWithoutAndWithADriver)
{
    RegisterErrors();
    // Without a driver the write does not throw. The register falls back to 0, and the reason
    // appears in the status text and the error event.
    Write(0x02C, 1);
    EXPECT_EQ(Read(0x02C), 0u);
    EXPECT_EQ(Text(0x204, 32), "Can't open VykGEVFilter driver.");
    EXPECT_FALSE(CDataStream::FilterDriverEnabled());
    EXPECT_EQ(NextError(), "Can't open t4rGEVFilter driver. Check if driver is installed or you don't have "
                           "administrator privileges.; Error Code: 0xc00d");

    engine.filterInitStatus = GEV_STATUS_SUCCESS;
    Write(0x02C, 1);
    EXPECT_EQ(Read(0x02C), 1u);
    EXPECT_EQ(Text(0x204, 32), "Use Filter Driver V2.7.3");
    EXPECT_TRUE(CDataStream::FilterDriverEnabled());
    // Besides checking the close, this turns off a state that belongs to the class and not to one
    // stream, so it is not left on for later tests. The single close call shows that the failed
    // attempt above closed nothing.
    Write(0x02C, 0);
    EXPECT_EQ(Text(0x204, 32), "Filter driver not enabled.");
    EXPECT_FALSE(CDataStream::FilterDriverEnabled());
    EXPECT_EQ(engine.CountCalls("GEVCloseFilterDriver"), 1u);
}

TEST_F(StreamRegistersTest, UrlAndPortInformation)
{
    const std::string text = DescriptionText(kDataStreamDescription);
    char hex[16];
    // Rounds the length down to a multiple of 4 and adds 4, so at least one byte of padding is
    // counted: both 100 and 103 give 104.
    std::snprintf(hex, sizeof hex, "%zx", (text.size() & ~size_t(3)) + 4);
    const std::string expected = std::string("Local:TRDS.xml;300;") + hex;
    size_t size = 0;
    stream->GetPortURL(nullptr, &size);
    // The two extra bytes are the closing zero and one further zero, as with the port's ID below,
    // where "DS0" takes 5.
    EXPECT_EQ(size, expected.size() + 2);
    // Filled with a nonzero character, so that a missing closing zero would spoil the comparison.
    std::vector<char> url(size, 'x');
    stream->GetPortURL(url.data(), &size);
    EXPECT_STREQ(url.data(), expected.c_str());
    size = 4;
    EXPECT_EQ(ErrorText([&] { stream->GetPortURL(url.data(), &size); }),
              "Invalid Buffer Size; Rquired = " + std::to_string(expected.size() + 2) + ", Prepared = 4.");
    EXPECT_THROW(stream->GetPortURL(url.data(), nullptr), invalid_parameter_exception);

    char value[64] = {};
    size = sizeof value;
    INFO_DATATYPE type = 0;
    stream->GetPortInfo(PORT_INFO_ID, &type, value, &size);
    EXPECT_STREQ(value, "DS0");
    EXPECT_EQ(size, 5u) << "the ID carries one further zero";
    size = sizeof value;
    stream->GetPortInfo(PORT_INFO_MODULE, &type, value, &size);
    EXPECT_STREQ(value, "TLDataStream");
    size = sizeof value;
    stream->GetPortInfo(PORT_INFO_PORTNAME, &type, value, &size);
    EXPECT_STREQ(value, "StreamPort");
    int32_t version = 0;
    size = sizeof version;
    stream->GetPortURLInfo(0, URL_INFO_FILE_VER_SUBMINOR, &type, &version, &size);
    EXPECT_EQ(version, 8);
    EXPECT_THROW(stream->GetPortInfo(13, &type, value, &size), invalid_parameter_exception);
}
