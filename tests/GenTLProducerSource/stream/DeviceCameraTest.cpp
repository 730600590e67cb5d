// The device module and its remote port over the real engine, inside the test runner's network namespace: a
// virtual reader on 127.0.0.2 and aravis's fake camera on 127.0.0.1. The camera's GenICam file is fetched the
// way a consumer does it: the URL, then block reads of the port.

#include "CameraFixture.h"
#include "DataStream.h"
#include "DevicePort.h"

#include <cstring>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

struct LocalUrl {
    std::string file;
    uint32_t address = 0;
    uint32_t length = 0;
};

// "Local:<file>;<address>;<length>" with hexadecimal numbers.
bool ParseLocalUrl(const std::string& url, LocalUrl& out)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind("Local:", 0) != 0)
        return false;
    const size_t first = url.find(';');
    const size_t second = url.find(';', first + 1);
    // Both positions are checked before either is used. Without a first semicolon, first + 1 wraps
    // to 0 and the second search merely starts over and finds nothing as well.
    if (first == std::string::npos || second == std::string::npos)
        return false;
    // Six is the length of "Local:". With "Local:reader.zip;10000;4a0" the first semicolon is at
    // 16, which gives the ten characters "reader.zip", address 0x10000 and length 0x4a0, or 1184
    // bytes.
    out.file = url.substr(6, first - 6);
    out.address = static_cast<uint32_t>(std::stoul(url.substr(first + 1, second - first - 1), nullptr, 16));
    // std::stoul stops at the first character that is not a hexadecimal digit, so text behind the
    // length is ignored. A field without digits makes it throw instead of returning false.
    out.length = static_cast<uint32_t>(std::stoul(url.substr(second + 1), nullptr, 16));
    return true;
}

// Asks for the size first and fetches the text second. The size counts the closing zeros, so the
// result goes through c_str() to cut them off; otherwise they would become part of the string.
std::string PortUrl(CDevicePort& port)
{
    size_t size = 0;
    port.GetPortURL(nullptr, &size);
    std::string url(size, '\0');
    port.GetPortURL(url.data(), &size);
    return url.c_str();
}

class ReaderDeviceTest : public CameraFixture {
protected:
    void SetUp() override
    {
        GENTL_NEEDS_NAMESPACE();
        vykreadersim::ReaderConfig config;
        // The first URL has to lead to the uncompressed file, because the test looks for "<?xml"
        // at its start.
        config.firstUrl = vykreadersim::XmlUrl::Plain;
        OpenDevice(StartReader(config, "VYKDEV001"));
    }
};

} // namespace

TEST_F(ReaderDeviceTest, TheGenICamFileComesThroughTheRemotePort)
{
    // The reference is not an owner. It stays good because the device keeps its port, so the
    // device must remain open while it is used.
    CDevicePort& port = *device->GetPort();
    LocalUrl url;
    ASSERT_TRUE(ParseLocalUrl(PortUrl(port), url)) << PortUrl(port);
    // More than 512 bytes, the largest piece of a block read, so the file is sure to be put
    // together from several transactions.
    ASSERT_GT(url.length, 1000u);
    std::vector<uint8_t> file(url.length);
    size_t size = file.size();
    ASSERT_EQ(port.ReadPort(url.address, file.data(), &size), static_cast<int64_t>(url.length));
    EXPECT_EQ(file, reader->readMemory(url.address, url.length));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "<?xml");

    // Single registers travel big-endian; the engine's host-order value is the reader's register.
    uint8_t version[4];
    size = 4;
    ASSERT_EQ(port.ReadPort(0x0000, version, &size), 4);
    const uint32_t expected = reader->readRegister(0x0000);
    // The top byte comes first in the buffer whatever the host's byte order, so it is compared
    // with the value shifted down by 24 bits.
    EXPECT_EQ(version[0], expected >> 24);
    EXPECT_EQ(version[3], expected & 0xFF);

    const uint8_t heartbeat[4] = {0x00, 0x00, 0x13, 0x88}; // 5000 ms
    size = 4;
    ASSERT_EQ(port.WritePort(0x0938, heartbeat, &size), 4);
    EXPECT_EQ(reader->readRegister(0x0938), 5000u);

    // An address the reader does not have: minus its status, and an error entry.
    EVENT_HANDLE event = nullptr;
    // Registered before the failing read, so that the entry counted below has an event to go to.
    device->RegisterEvent(EVENT_ERROR, &event);
    uint32_t word = 0;
    size = 4;
    // The failure arrives as a negative return value and not as an exception.
    EXPECT_EQ(port.ReadPort(0xFFFFFF00, &word, &size), -static_cast<int64_t>(GEV_STATUS_INVALID_ADDRESS));
    EXPECT_EQ(device->GetErrorEvent().GetNumInQueue(), 1u);
}

TEST_F(ReaderDeviceTest, DeviceRegistersFollowTheReader)
{
    EXPECT_EQ(device->GetNumDataStreams(), reader->readRegister(0x0904));
    uint32_t value = 0;
    // The device module's register 0x284 stands for the reader's own register 0x0938: reads and
    // writes here pass through to it.
    device->ReadRegister(0x284, &value);
    EXPECT_EQ(value, reader->readRegister(0x0938));
    device->WriteRegister(0x284, 300);
    EXPECT_EQ(reader->readRegister(0x0938), 500u) << "the engine raises a heartbeat timeout below 500";
    device->ReadRegister(0x240, &value);
    EXPECT_EQ(value, 0x7F000002u);
    EXPECT_EQ(reader->ccp(), 2u);

    iface->CloseDevice(device);
    // Polled for up to five seconds, so the test does not depend on the reader having cleared its
    // control register by the time CloseDevice returns.
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ccp() == 0; }, 5s)) << "the camera was closed";
}

using FakeCameraDeviceTest = CameraFixture;

TEST_F(FakeCameraDeviceTest, TheCamerasFileComesThroughTheRemotePort)
{
    GENTL_NEEDS_NAMESPACE();
    OpenDevice(StartFakeCamera());
    CDevicePort& port = *device->GetPort();
    LocalUrl url;
    ASSERT_TRUE(ParseLocalUrl(PortUrl(port), url)) << PortUrl(port);
    std::vector<char> file(url.length);
    size_t size = file.size();
    ASSERT_EQ(port.ReadPort(url.address, file.data(), &size), static_cast<int64_t>(url.length));
    const std::string text(file.begin(), file.end());
    // The camera may deliver its file plain or zipped, and either is accepted: "PK" opens a zip
    // archive, while the element name is searched for anywhere in the text.
    const bool xml = text.find("RegisterDescription") != std::string::npos;
    const bool zip = text.rfind("PK", 0) == 0;
    EXPECT_TRUE(xml || zip) << url.file;
    EXPECT_GE(device->GetNumDataStreams(), 1u);
}
