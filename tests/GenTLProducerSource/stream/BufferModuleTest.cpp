// The buffer module on its own: memory kinds, its read-only port with the description, and the information its
// port answers.

#include "BufferInfo.h"
#include "DescriptionCheck.h"
#include "FakeGevEngine.h"
#include "GenTLException.h"
#include "ModuleDescriptions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace GenTL;
using gentltest::ErrorText;

namespace {

// Copies the four bytes because an address such as bytes + 4 promises no alignment for a uint32_t.
// The result is in host order, so the comparisons below also pin the byte order within each word.
uint32_t Word(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

class BufferModuleTest : public ::testing::Test {
protected:
    // Must stay declared ahead of the buffer: members are initialised in this order, so
    // memory.data() is valid when Announce takes it, and they are destroyed in reverse, so the
    // buffer goes before its storage.
    std::vector<uint8_t> memory = std::vector<uint8_t>(4096);
    std::shared_ptr<CBufferInfo> buffer = CBufferInfo::Announce(nullptr, memory.data(), memory.size(), &memory);
};

} // namespace

TEST_F(BufferModuleTest, RegistersHoldAddressSizeAndTimestamp)
{
    // All eight bytes differ, so swapped halves or swapped bytes would show in the words read
    // back.
    buffer->SetTimestamp(0x1122334455667788ULL);
    const auto address = reinterpret_cast<uint64_t>(memory.data());
    const struct {
        uint64_t at;
        size_t size;
        // A 64-bit register reads as two words with the upper half at the lower address: the
        // timestamp gives 0x11223344 at 0x10 and 0x55667788 at 0x14. The 32-bit register at 0x0
        // holds the lower half only.
        std::vector<uint32_t> words;
    } cases[] = {
        {0x4, 8, {static_cast<uint32_t>(address >> 32), static_cast<uint32_t>(address)}},
        {0xC, 4, {4096}},
        {0x10, 8, {0x11223344, 0x55667788}},
        {0x0, 4, {0x55667788}}, // TimestampReg of the description
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        uint8_t bytes[8] = {};
        size_t size = c.size;
        // The return value is the number of bytes read, 4 or 8 here, not a status.
        EXPECT_EQ(buffer->ReadPort(c.at, bytes, &size), static_cast<int64_t>(c.size));
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(Word(bytes + 4 * i), c.words[i]);
    }
}

TEST_F(BufferModuleTest, PortRefusesWritesGapsAndMisalignment)
{
    uint32_t value = 1;
    size_t size = 4;
    // 0xC is a register that reads without trouble, so the exception comes from the write itself
    // and not from the address.
    EXPECT_THROW(buffer->WritePort(0xC, &value, &size), access_denied_exception);
    // The last register is 64 bits wide at 0x10 and ends at 0x17, which makes 0x18 the first
    // address behind the map. The message prints it in hexadecimal without a prefix.
    EXPECT_EQ(ErrorText([&] { buffer->ReadPort(0x18, &value, &size); }), "Register 18 is not available.");
    // Six bytes from 0x4 would end in the middle of the word at 0x8. Such a read is refused as a
    // whole, while the two-byte read inside a single register further down is accepted.
    size = 6;
    uint8_t bytes[8];
    EXPECT_THROW(buffer->ReadPort(0x4, bytes, &size), invalid_address_exception);
    // A short read writes exactly the bytes asked for.
    uint8_t canary[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size = 2;
    buffer->ReadPort(0xC, canary, &size);
    // The size register holds 4096, or 0x1000, which lies in memory as 00 10 00 00 on a
    // little-endian host. Two bytes give 00 10, and the rest of the canary must keep its 0xEE.
    EXPECT_EQ(canary[0], 0x00);
    EXPECT_EQ(canary[1], 0x10);
    EXPECT_EQ(canary[2], 0xEE);
    EXPECT_EQ(canary[3], 0xEE);
}

TEST_F(BufferModuleTest, UrlNamesTheDescriptionBlock)
{
    const std::string text = DescriptionText(kBufferDescription);
    // Rounds down to a multiple of four and then adds four, so at least one zero follows the text:
    // 10 characters give 8 + 4 = 12, and 12 characters give 16, not 12.
    const size_t length = (text.size() & ~size_t(3)) + 4;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%zx", length);
    const std::string expected = std::string("Local:TRGEVTLBuf.xml;100;") + hex;

    size_t size = 0;
    buffer->GetPortURL(nullptr, &size);
    // Two bytes more than the text: its own terminator and a second zero that ends the list of
    // URLs.
    EXPECT_EQ(size, expected.size() + 2);
    // Filled with 'x' so that a terminator the port did not write cannot be there by chance.
    std::vector<char> url(size, 'x');
    buffer->GetPortURL(url.data(), &size);
    EXPECT_STREQ(url.data(), expected.c_str());
    // Room for the characters but for neither zero. The buffer's port answers with an invalid
    // parameter here, whereas the remote device port has its own exception for a short buffer.
    size = expected.size();
    EXPECT_THROW(buffer->GetPortURL(url.data(), &size), invalid_parameter_exception);

    // The block at the URL's address is the text followed by its zero padding.
    std::vector<uint8_t> block(length);
    size = length;
    // 0x100 is the URL's middle field, "100", read as hexadecimal. Address and length in the URL
    // must both fit what the port serves, since a consumer has nothing else to go by.
    buffer->ReadPort(0x100, block.data(), &size);
    EXPECT_EQ(std::string(block.begin(), block.begin() + text.size()), text);
    for (size_t i = text.size(); i < length; ++i)
        EXPECT_EQ(block[i], 0);
}

TEST_F(BufferModuleTest, PortAndUrlInformation)
{
    // Each row uses one of the last two fields, chosen by its type: text is compared for strings,
    // flag for BOOL8. The other one is a filler.
    const struct {
        PORT_INFO_CMD cmd;
        INFO_DATATYPE type;
        std::string text; // for strings
        uint8_t flag;     // for BOOL8
    } cases[] = {
        {PORT_INFO_ID, INFO_DATATYPE_STRING, "0", 0},
        {PORT_INFO_VENDOR, INFO_DATATYPE_STRING, "Vyk", 0},
        {PORT_INFO_MODEL, INFO_DATATYPE_STRING, "GEVTLT4R", 0},
        {PORT_INFO_TLTYPE, INFO_DATATYPE_STRING, "GEV", 0},
        {PORT_INFO_MODULE, INFO_DATATYPE_STRING, "TLBuffer", 0},
        {PORT_INFO_LITTLE_ENDIAN, INFO_DATATYPE_BOOL8, "", 1},
        {PORT_INFO_BIG_ENDIAN, INFO_DATATYPE_BOOL8, "", 0},
        {PORT_INFO_ACCESS_READ, INFO_DATATYPE_BOOL8, "", 1},
        {PORT_INFO_ACCESS_WRITE, INFO_DATATYPE_BOOL8, "", 1},
        {PORT_INFO_ACCESS_NA, INFO_DATATYPE_BOOL8, "", 0},
        {PORT_INFO_ACCESS_NI, INFO_DATATYPE_BOOL8, "", 0},
        {PORT_INFO_VERSION, INFO_DATATYPE_STRING, "0.0", 0},
        {PORT_INFO_PORTNAME, INFO_DATATYPE_STRING, "BufferPort", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        char value[64] = {};
        size_t size = sizeof value;
        INFO_DATATYPE type = 0;
        buffer->GetPortInfo(c.cmd, &type, value, &size);
        EXPECT_EQ(type, c.type);
        if (c.type == INFO_DATATYPE_STRING)
            EXPECT_EQ(std::string(value), c.text);
        else
            EXPECT_EQ(static_cast<uint8_t>(value[0]), c.flag);
    }
    size_t size = 8;
    char value[8];
    // The commands in the table run from 0 to 12, so 13 is the first number behind them.
    EXPECT_THROW(buffer->GetPortInfo(13, nullptr, value, &size), invalid_parameter_exception);

    // Indexed by cmd - 1, because URL_INFO_URL is command 0 and the schema's major version is 1.
    // The order is schema major and minor, then file major, minor and subminor: schema 1.0, file
    // 1.0.3.
    const int32_t versions[] = {1, 0, 1, 0, 3};
    for (int cmd = URL_INFO_SCHEMA_VER_MAJOR; cmd <= URL_INFO_FILE_VER_SUBMINOR; ++cmd) {
        int32_t number = -1;
        size = sizeof number;
        buffer->GetPortURLInfo(0, cmd, nullptr, &number, &size);
        EXPECT_EQ(number, versions[cmd - 1]) << cmd;
    }
    // There is a single URL, so index 0 is the only one accepted.
    EXPECT_THROW(buffer->GetPortURLInfo(1, URL_INFO_URL, nullptr, value, &size), invalid_parameter_exception);
    EVENT_HANDLE event = nullptr;
    // The buffer module refuses event registration, even for the event that announces new buffers.
    EXPECT_THROW(buffer->RegisterEvent(EVENT_NEW_BUFFER, &event), implementation_exception);
}

TEST_F(BufferModuleTest, DescriptionMatchesTheMap)
{
    // The buffer map is private; the description is read back through the port, registers through the checker's
    // view of an identical map built the way the buffer builds its own.
    const std::vector<std::string> problems = [&] {
        // Must be changed by hand together with the buffer's own registers. A 64-bit entry takes
        // two words, so the one at 0x4 also covers 0x8 and the next free address is 0xC; likewise
        // 0x10 covers 0x14. That makes the six addresses read below.
        CRegisterMap map;
        map.AddRegister(0x0, REGISTER_ACCESS_RO, 0);
        map.AddRegister64(0x4, REGISTER_ACCESS_RO, 0);
        map.AddRegister(0xC, REGISTER_ACCESS_RO, 0);
        map.AddRegister64(0x10, REGISTER_ACCESS_RO, 0);
        return gentltest::CheckDescriptionAgainstMap(kBufferDescription, map);
    }();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // And the buffer answers every one of those registers.
    for (uint64_t at : {0x0, 0x4, 0x8, 0xC, 0x10, 0x14}) {
        uint32_t value = 0;
        size_t size = 4;
        EXPECT_NO_THROW(buffer->ReadPort(at, &value, &size)) << at;
    }
}

TEST(BufferKindsTest, AllocatedAndCompositeBuffersOwnTheirMemory)
{
    // An allocated buffer counts as a single segment and is not composite, although it owns its
    // memory just as a composite one does.
    std::shared_ptr<CBufferInfo> allocated = CBufferInfo::Allocate(nullptr, 1000, nullptr);
    EXPECT_TRUE(allocated->IsOwned());
    EXPECT_NE(allocated->GetDataPtr(), nullptr);
    EXPECT_EQ(allocated->GetSize(), 1000u);
    EXPECT_FALSE(allocated->IsComposite());
    EXPECT_EQ(allocated->GetSegmentCount(), 1u);

    // Two segments of unequal size, 100 + 28 = 128 bytes, so that an offset computed from the
    // wrong segment's size would show.
    std::vector<uint8_t> first(100), second(28);
    void* segments[] = {first.data(), second.data()};
    size_t sizes[] = {100, 28};
    std::shared_ptr<CBufferInfo> composite = CBufferInfo::Composite(nullptr, 2, segments, sizes, nullptr);
    EXPECT_EQ(composite->GetSize(), 128u);
    EXPECT_EQ(composite->GetSegmentCount(), 2u);
    EXPECT_TRUE(composite->IsComposite());
    EXPECT_TRUE(composite->IsOwned());
    EXPECT_EQ(composite->GetSegmentSize(1), 28u);
    // Each byte holds its own offset in the joined block, so a value found in a segment tells
    // where it came from.
    for (int i = 0; i < 128; ++i)
        composite->GetDataPtr()[i] = static_cast<uint8_t>(i);
    // Data written to the joined block is expected in the segments after this call. Offset 99 is
    // the last byte of the first segment, offset 100 starts the second, and offset 127 lands at
    // its index 27.
    composite->CopyToSegments();
    EXPECT_EQ(first[99], 99);
    EXPECT_EQ(second[0], 100);
    EXPECT_EQ(second[27], 127);

    // A segment without memory, or sizes that overflow, are refused before anything is built.
    void* missing[] = {first.data(), nullptr};
    EXPECT_THROW(CBufferInfo::Composite(nullptr, 2, missing, sizes, nullptr), invalid_parameter_exception);
    // SIZE_MAX + 2 wraps to 1, so an unchecked sum would pass for a tiny buffer.
    size_t huge[] = {SIZE_MAX, 2};
    EXPECT_THROW(CBufferInfo::Composite(nullptr, 2, segments, huge, nullptr), invalid_parameter_exception);
}

TEST(BufferKindsTest, ABufferWithoutMemoryReportsIt)
{
    // Announcing without memory succeeds even with a size of 16. The error comes later, when the
    // data pointer is asked for.
    std::shared_ptr<CBufferInfo> announced = CBufferInfo::Announce(nullptr, nullptr, 16, nullptr);
    EXPECT_EQ(ErrorText([&] { announced->GetDataPtr(); }), "Invalid Memory Buffer");
}
