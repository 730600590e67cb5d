/*
 * Drives the interface module through its register map, with a fake engine standing in for the
 * network. Tests set up the engine's cameras, write to command and selector registers, and then
 * check both what the registers read back and what the engine was asked to do. Order matters: a
 * change to the cameras shows up after a write to 0x280 has run a discovery, and the device
 * registers describe the entry chosen through 0x484. The last tests cover access rules, the port
 * URL and information queries, and the refusal of events.
 */
#include "InterfaceFixture.h"

#include "GenTLException.h"
#include "ModuleDescriptions.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace GenTL;
using namespace gentltest;

namespace {

class InterfaceRegistersTest : public InterfaceFixture {
protected:
    uint32_t Read(uint64_t address)
    {
        uint32_t value = 0;
        return iface->ReadRegister(address, &value);
    }
    void Write(uint64_t address, uint32_t value) { iface->WriteRegister(address, value); }
    // Reads the whole fixed-length field and cuts it at the first zero byte. A field filled to the
    // end has no zero; find then gives npos and substr keeps all of it.
    std::string ReadString(uint64_t address, size_t length)
    {
        std::string bytes(length, '\0');
        size_t size = length;
        iface->ReadPort(address, bytes.data(), &size);
        return bytes.substr(0, bytes.find('\0'));
    }
};

} // namespace

TEST_F(InterfaceRegistersTest, SelectorLoadsTheSelectedDevice)
{
    Write(0x484, 0);
    EXPECT_EQ(ReadString(0x380, 256), "???") << "an empty list selects nothing";
    EXPECT_EQ(Read(0x4E8), 0u);

    TwoCameras();
    // Set before the discovery below, which carries it into the list. Status 3 from the engine
    // reads back as access status 2 at 0x52C.
    engine.cameras[1].status = 3; // controlled by another host
    Write(0x280, 1);              // DeviceUpdateList
    EXPECT_EQ(engine.lastDiscoveryTimeout, 200u);
    EXPECT_EQ(Read(0x480), 2u);

    Write(0x484, 1);
    EXPECT_EQ(ReadString(0x380, 256), "M2@00-11-22-33-44-56");
    EXPECT_EQ(ReadString(0x488, 32), "Vendor");
    EXPECT_EQ(ReadString(0x4A8, 32), "M2");
    EXPECT_EQ(ReadString(0x4D8, 16), "S456");
    EXPECT_EQ(Read(0x52C), 2u);
    EXPECT_EQ(Read(0x534), 1u) << "read-only access still counts as accessible";
    EXPECT_EQ(Read(0x4E8), 0xC0A80115u) << "host order: 192 in the highest byte";
    EXPECT_EQ(Read(0x4FC), 0xC0A8010Au);
    EXPECT_EQ(Read(0x4EC), 0xFFFFFF00u);

    // The list has two entries, so 1 is the last valid index; the ignored write leaves both the
    // selector and the loaded device as they were.
    Write(0x484, 7);
    EXPECT_EQ(Read(0x484), 1u) << "a selection past the end of the list is ignored";
    EXPECT_EQ(ReadString(0x4A8, 32), "M2");

    Write(0x484, 0);
    EXPECT_EQ(Read(0x534), 1u);
    // Emptying the engine's cameras does not touch the module's list; the discovery on the next
    // line does.
    engine.cameras = {};
    Write(0x280, 1);
    EXPECT_EQ(Read(0x480), 0u);
    EXPECT_EQ(Read(0x4E8), 0u) << "no entry, a defined value";
}

TEST_F(InterfaceRegistersTest, MacAddressRoundTripsIntoForceIp)
{
    engine.cameras = {FakeCamera{}};
    Write(0x280, 1);
    uint8_t mac[8];
    size_t size = sizeof mac;
    iface->ReadPort(0x4F4, mac, &size);
    const uint8_t expected[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    EXPECT_EQ(std::memcmp(mac, expected, 8), 0) << "transmission order, then two zero bytes";

    // The bytes go back exactly as they were read, padding included, so a client can copy the
    // address from one register to the other without reordering it.
    iface->WritePort(0x550, mac, &size);
    Write(0x544, 0xC0A80132); // 192.168.1.50
    Write(0x548, 0xFFFFFF00);
    Write(0x558, 0xC0A8010A);
    // The engine's answer to the next request. It has to appear unchanged at 0x55C, although the
    // request itself was sent.
    engine.forceIpStatus = 0x8006;
    // Writing 1 sends the request from the values stored so far, so the address registers have to
    // be filled first.
    Write(0x540, 1);
    ASSERT_EQ(engine.forceIps.size(), 1u);
    const auto& call = engine.forceIps[0];
    EXPECT_EQ(std::memcmp(call.mac, expected, 6), 0);
    EXPECT_EQ(call.ip, NetAddress("192.168.1.50"));
    EXPECT_EQ(call.mask, NetAddress("255.255.255.0"));
    // No gateway was written, and the request goes out with 0: unlike the address, a gateway is
    // not required.
    EXPECT_EQ(call.gateway, 0u);
    EXPECT_EQ(call.adapterIp, NetAddress("192.168.1.10"));
    EXPECT_EQ(Read(0x55C), 0x8006u);

    // An address of 0 counts as not set. The engine's count stays at 1, and the status changes
    // from the engine's 0x8006 to the module's own error.
    Write(0x544, 0);
    Write(0x540, 1);
    EXPECT_EQ(engine.forceIps.size(), 1u) << "incomplete values send nothing";
    EXPECT_EQ(static_cast<int32_t>(Read(0x55C)), GC_ERR_INVALID_PARAMETER);

    // Addresses no camera can take are refused the same way.
    const struct {
        uint32_t ip;
        uint32_t mask;
    } refused[] = {
        {0xFFFFFFFF, 0xFFFFFF00}, // limited broadcast
        {0xE0000001, 0xFFFFFF00}, // multicast 224.0.0.1
        {0xC0A801FF, 0xFFFFFF00}, // 192.168.1.255, its subnet's broadcast
        {0xC0A80100, 0xFFFFFF00}, // 192.168.1.0, its subnet's own number
        {0xC0A80132, 0xFF00FF00}, // a mask with a hole
    };
    for (const auto& r : refused) {
        // Each round first sends a valid request, which puts 0x8006 back into the status. Without
        // it, the error checked below could be left over from the round before.
        Write(0x544, 0xC0A80132);
        Write(0x548, 0xFFFFFF00);
        Write(0x540, 1);
        const size_t sent = engine.forceIps.size();
        ASSERT_EQ(Read(0x55C), 0x8006u);
        Write(0x544, r.ip);
        Write(0x548, r.mask);
        Write(0x540, 1);
        EXPECT_EQ(engine.forceIps.size(), sent) << std::hex << r.ip;
        EXPECT_EQ(static_cast<int32_t>(Read(0x55C)), GC_ERR_INVALID_PARAMETER) << std::hex << r.ip;
    }
}

TEST_F(InterfaceRegistersTest, AccessErrorsComeFromTheMap)
{
    // Caught by hand because the message and the error code are checked too; FAIL covers the case
    // where nothing is thrown.
    try {
        Read(0x280);
        FAIL();
    } catch (const access_exception& e) {
        EXPECT_STREQ(e.what(), "Register 280 is not readable.");
        EXPECT_EQ(e.GetErrorCode(), GC_ERR_ACCESS_DENIED);
    }
    // The opposite direction: 0x480 can be read, as the selector test does, but not written.
    EXPECT_THROW(Write(0x480, 1), access_denied_exception);
    EXPECT_EQ(ReadString(0x0, 256), "GigE Interface");
    EXPECT_EQ(ReadString(0x100, 256), "GigE Interface");
    EXPECT_EQ(ReadString(0x200, 32), "GigE Vision");
    EXPECT_EQ(Read(0x538), 2u);
}

TEST_F(InterfaceRegistersTest, PortUrlAndInformation)
{
    size_t size = 0;
    iface->GetPortURL(nullptr, &size);
    // This form of the URL ends in ';'. The text handed out leaves that character off, but the
    // required size still counts it along with the closing zero.
    const std::string url = FormatLocalUrl(kInterfaceDescription, iface->GetXmlLength());
    EXPECT_EQ(size, url.size() + 1) << "the size counts the final ';'";
    std::vector<char> text(size);
    size_t visible = url.size(); // the visible URL and its zero: one byte short of the requirement
    try {
        iface->GetPortURL(text.data(), &visible);
        FAIL();
    } catch (const invalid_parameter_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid Buffer Size; Required = " + std::to_string(url.size() + 1) +
                                             ", Prepared = " + std::to_string(url.size()) + ".");
    }
    iface->GetPortURL(text.data(), &size);
    EXPECT_EQ(std::string(text.data()), url.substr(0, url.size() - 1));
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // check.
    EXPECT_EQ(url.rfind("Local:TRTLI.xml;700;", 0), 0u);

    char buffer[64];
    size = sizeof buffer;
    INFO_DATATYPE type = 0;
    iface->GetPortInfo(PORT_INFO_MODULE, &type, buffer, &size);
    EXPECT_STREQ(buffer, "TLInterface");
    size = sizeof buffer;
    iface->GetPortInfo(PORT_INFO_PORTNAME, &type, buffer, &size);
    EXPECT_STREQ(buffer, "InterfacePort");
    // Starts as 9, neither true nor false, so the 0 below proves that the call wrote it.
    bool8_t flag = 9;
    size = sizeof flag;
    iface->GetPortInfo(PORT_INFO_BIG_ENDIAN, &type, &flag, &size);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(type, INFO_DATATYPE_BOOL8);
    EXPECT_THROW(iface->GetPortInfo(13, &type, buffer, &size), invalid_parameter_exception);
    // URL indexes start at 0 and the interface has one URL, so index 1 is already out of range.
    EXPECT_THROW(iface->GetPortURLInfo(1, URL_INFO_URL, &type, buffer, &size), invalid_parameter_exception);
    uint32_t count = 0;
    iface->GetNumPortURLs(&count);
    EXPECT_EQ(count, 1u);

    try {
        iface->RegisterEvent(EVENT_ERROR, nullptr);
        FAIL();
    } catch (const gentl_exception& e) {
        EXPECT_EQ(e.GetErrorCode(), GC_ERR_NOT_IMPLEMENTED);
    }
    // Registering was refused above, so there is nothing to undo, and the error is "not yet
    // registered" rather than "not implemented".
    try {
        iface->UnregisterEvent(EVENT_ERROR);
        FAIL();
    } catch (const not_initialized_exception& e) {
        EXPECT_STREQ(e.what(), "Event not yet registered");
    }
    EXPECT_EQ(iface->GetParent(), system.get());
}
