// Each embedded module description loads in the GenICam runtime, connected to the module's port, and every
// readable node of it reads through the register map behind that port.

#include "FakeGevEngine.h"
#include "Interface.h"
#include "ModuleDescriptions.h"
#include "RegisterMap.h"
#include "TL.h"

#include <genapi/GenApi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace GenTL;

namespace {

// A GenApi port over a module's port, as a GenTL consumer builds it over GCReadPort and GCWritePort.
class ModulePort : public GenApi::CPortImpl {
public:
    using Access = std::function<void(bool write, void* buffer, int64_t address, int64_t length)>;
    explicit ModulePort(Access access) : m_access(std::move(access)) {}

    void Read(void* buffer, int64_t address, int64_t length) override { Run(false, buffer, address, length); }
    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        // The one Access callback serves both directions with a plain void pointer, so the const
        // is cast away here; the PortOf callbacks only hand the buffer on to a write call when the
        // flag is true.
        Run(true, const_cast<void*>(buffer), address, length);
    }

private:
    void Run(bool write, void* buffer, int64_t address, int64_t length)
    {
        // The node map expects GenICam exceptions from a port, so a standard exception thrown by
        // the module or the map is rethrown as an AccessException with its text kept. That text is
        // what ReadEveryNode later lists as the failure of a node.
        try {
            m_access(write, buffer, address, length);
        } catch (const std::exception& e) {
            throw GenICam::AccessException(e.what());
        }
    }
    Access m_access;
};

// The callback keeps a reference to the module, not a share in its ownership, so the module has to
// outlive the port built from it.
ModulePort::Access PortOf(ICommonBase& module)
{
    return [&module](bool write, void* buffer, int64_t address, int64_t length) {
        // The port calls take the size by address, so the length GenApi passes by value is first
        // copied into a local variable.
        size_t size = static_cast<size_t>(length);
        if (write)
            module.WritePort(static_cast<uint64_t>(address), buffer, &size);
        else
            module.ReadPort(static_cast<uint64_t>(address), buffer, &size);
    };
}

// Same callback for a bare register map, which lets a description be loaded over a hand-made
// layout without opening a module. The map is held by reference and must outlive the port.
ModulePort::Access PortOf(CRegisterMap& map)
{
    return [&map](bool write, void* buffer, int64_t address, int64_t length) {
        if (write)
            map.WriteBytes(static_cast<uint64_t>(address), buffer, static_cast<uint64_t>(length));
        else
            map.ReadBytes(static_cast<uint64_t>(address), buffer, static_cast<uint64_t>(length));
    };
}

// The description as a consumer fetches it: the "Local:" URL, then the block it names, read through the port.
std::string FetchDescription(ICommonBase& module)
{
    // The first call passes no buffer and only obtains the size; the second fills a string of that
    // size.
    size_t size = 0;
    module.GetPortURL(nullptr, &size);
    std::string url(size, '\0');
    module.GetPortURL(url.data(), &size);
    char file[64] = {};
    unsigned long long address = 0;
    unsigned length = 0;
    // Address and length are both hexadecimal without a prefix: "Local:TRTL.xml;940;1750;" gives
    // 0x940 and 0x1750. The width 63 leaves room for the terminator in the 64-byte name. A
    // mismatch is recorded but does not stop the function, and a length that was not parsed stays
    // 0.
    EXPECT_EQ(std::sscanf(url.c_str(), "Local:%63[^;];%llx;%x", file, &address, &length), 3) << url;
    std::string block(length, '\0');
    size_t blockSize = length;
    module.ReadPort(address, block.data(), &blockSize);
    // The block is longer than the text because zero bytes follow it, so the XML is cut at the
    // first zero. Without one, find returns npos and the whole block is kept.
    return block.substr(0, block.find('\0'));
}

// Result of one pass over a node map. Nodes without a value, commands, and available nodes that
// cannot be read, such as write-only ones, appear in none of the three fields, so the numbers need
// not add up to the node count.
struct Walk {
    int read = 0;
    int unavailable = 0;
    std::vector<std::string> failures;
};

Walk ReadEveryNode(GenApi::CNodeMapRef& ref)
{
    Walk walk;
    GenApi::NodeList_t nodes;
    ref._GetNodeMap()->GetNodes(nodes);
    for (GenApi::INode* node : nodes) {
        auto* value = dynamic_cast<GenApi::IValue*>(node);
        if (!value || node->GetPrincipalInterfaceType() == GenApi::intfICommand)
            continue;
        // Finding the access mode can itself need a register read, so it stands inside the try
        // together with ToString. A node that throws is noted by name and the walk goes on, so one
        // run shows every failing node.
        try {
            const GenApi::EAccessMode mode = value->GetAccessMode();
            if (!GenApi::IsAvailable(mode)) {
                ++walk.unavailable;
                continue;
            }
            if (!GenApi::IsReadable(mode))
                continue;
            (void)value->ToString(false, true);
            // Reached only when ToString returned. Its second argument tells GenApi to ignore
            // cached values, so a register node is read through the port again on a repeated walk.
            ++walk.read;
        } catch (const std::exception& e) {
            walk.failures.push_back(node->GetName() + ": " + e.what());
        }
    }
    return walk;
}

// The node map keeps a pointer to the port, which is why the tests declare the port before the
// map: it is then destroyed after it. The port name must be that of the Port node in the XML, or
// connecting fails. A failed ASSERT leaves this helper only, not the calling test.
void Load(GenApi::CNodeMapRef& ref, const std::string& xml, ModulePort& port, const char* portName)
{
    ref._LoadXMLFromString(xml);
    ASSERT_TRUE(ref._Connect(&port, portName));
}

std::string Value(GenApi::CNodeMapRef& ref, const char* name)
{
    // A name the description lacks gives a marker text, so the comparison in the test fails with a
    // readable message instead of following a null pointer.
    auto* value = dynamic_cast<GenApi::IValue*>(ref._GetNode(name));
    return value ? std::string(value->ToString(false, true)) : std::string("(no node)");
}

} // namespace

TEST(DescriptionsGenApiTest, SystemDescriptionThroughTheSystemPort)
{
    gentltest::FakeGevEngine engine;
    std::shared_ptr<CTL> system = CTL::Create();
    system->Open(nullptr);
    // The interface list is updated before the walk, which then expects no node to be unavailable
    // and InterfaceCount to read 1.
    system->UpdateInterfaceList(nullptr, 200);
    ModulePort port(PortOf(*system));
    GenApi::CNodeMapRef ref;
    Load(ref, FetchDescription(*system), port, "TLPort");
    const Walk walk = ReadEveryNode(ref);
    EXPECT_TRUE(walk.failures.empty()) << ::testing::PrintToString(walk.failures);
    EXPECT_EQ(walk.unavailable, 0);
    // A lower bound, so further readable features can join the description without changing this
    // test.
    EXPECT_GE(walk.read, 14);
    EXPECT_EQ(Value(ref, "InterfaceCount"), "1");
    EXPECT_EQ(Value(ref, "InterfaceID"), "GigE");
    EXPECT_EQ(Value(ref, "TLModelName"), "GEVTLT4R");
    EXPECT_EQ(Value(ref, "TLType"), "GEV");
    EXPECT_EQ(Value(ref, "GenTLVersionMajor"), "1");
}

TEST(DescriptionsGenApiTest, InterfaceDescriptionWithAndWithoutDevices)
{
    gentltest::FakeGevEngine engine;
    engine.cameras = gentltest::TwoCameras();
    engine.cameras[1].status = 2; // in another subnet than its adapter
    std::shared_ptr<CTL> system = CTL::Create();
    system->Open(nullptr);
    std::shared_ptr<CInterface> iface = system->OpenInterface("GigE");
    ModulePort port(PortOf(*iface));
    GenApi::CNodeMapRef ref;
    Load(ref, FetchDescription(*iface), port, "InterfacePort");

    // First pass, before the device list is updated through the node map: nothing may throw, but
    // some features must report themselves unavailable.
    Walk walk = ReadEveryNode(ref);
    EXPECT_TRUE(walk.failures.empty()) << ::testing::PrintToString(walk.failures);
    EXPECT_GT(walk.unavailable, 0) << "the per-device features wait for a device";

    // Executing the command goes through the port like any other write, so this also covers the
    // path from the description to the interface's update.
    dynamic_cast<GenApi::ICommand*>(ref._GetNode("DeviceUpdateList"))->Execute();
    EXPECT_EQ(Value(ref, "DeviceCount"), "2");
    // The selector counts from 0, so 1 picks the second camera, whose status was set to 2 above
    // and must read as OtherSubnet.
    dynamic_cast<GenApi::IInteger*>(ref._GetNode("DeviceSelector"))->SetValue(1);
    walk = ReadEveryNode(ref);
    EXPECT_TRUE(walk.failures.empty()) << ::testing::PrintToString(walk.failures);
    EXPECT_EQ(walk.unavailable, 0);
    EXPECT_GE(walk.read, 25);
    EXPECT_EQ(Value(ref, "DeviceSerialNumber"), "S456");
    EXPECT_EQ(Value(ref, "GevDeviceIPAddress"), "192.168.1.21");
    EXPECT_EQ(Value(ref, "DeviceAccessStatus"), "OtherSubnet");
    // Going back to the first camera shows that the per-device registers follow the selector: the
    // same node now reads ReadWrite.
    dynamic_cast<GenApi::IInteger*>(ref._GetNode("DeviceSelector"))->SetValue(0);
    EXPECT_EQ(Value(ref, "DeviceAccessStatus"), "ReadWrite");
    EXPECT_EQ(Value(ref, "DeviceIsAccessible"), "1");
}

TEST(DescriptionsGenApiTest, DeviceStreamAndBufferDescriptionsOverTheirLayouts)
{
    // Each row pairs a description with its port name and a function that fills an empty map. The
    // second argument of the register calls is the access: 1 for read, 2 for write, 3 for both.
    const struct {
        const ModuleDescription* description;
        const char* port;
        std::function<void(CRegisterMap&)> layout;
    } modules[] = {
        {&kDeviceDescription, "DevicePort",
         [](CRegisterMap& m) {
             m.AddRegister(0x4, 1, 1), m.AddRegister(0x8, 3, 0), m.AddStringRegister(0x80, 1, "DS0", 128);
             m.AddStringRegister(0x100, 1, "M1@00-11-22-33-44-55", 256), m.AddStringRegister(0x200, 1, "Vendor", 32);
             // 0xC0A80114 holds the bytes 192, 168, 1 and 20, the same address that ends the text
             // at 0x300.
             m.AddStringRegister(0x220, 1, "M1", 32), m.AddRegister(0x240, 1, 0xC0A80114);
             m.AddRegister(0x244, 1, 0xFFFFFF00), m.AddRegister(0x248, 1, 0),
                 m.AddRegister64(0x24C, 1, 0x112233, 0, true);
             m.AddRegister(0x280, 1, 2), m.AddRegister(0x284, 3, 3000), m.AddRegister(0x288, 3, 200);
             m.AddRegister(0x28C, 3, 3), m.AddStringRegister(0x300, 1, "Vendor:M1:S123@192.168.1.20", 256);
             m.AddStringRegister(0x400, 1, "Stream DS0", 256);
         }},
        {&kDataStreamDescription, "StreamPort",
         [](CRegisterMap& m) {
             // Write-only registers: their nodes are available but not readable, so the walk
             // passes over them without counting them.
             for (uint64_t a : {0x0, 0x24, 0x228, 0x22C, 0x230})
                 m.AddRegister(a, 2, 0);
             for (uint64_t a : {0x4, 0xC, 0x20, 0x38, 0x50})
                 m.AddRegister(a, 1, 0);
             for (uint64_t a : {0x10, 0x14, 0x18, 0x1C, 0x28, 0x2C, 0x34, 0x224})
                 m.AddRegister(a, 3, 1);
             m.AddRegister(0x8, 1, 2), m.AddRegister(0x40, 1, 1), m.AddRegister(0x200, 1, 1);
             m.AddStringRegister(0x80, 1, "DS0", 64), m.AddStringRegister(0x100, 1, "Stream DS0", 256);
             m.AddStringRegister(0x204, 1, "Filter driver not enabled", 32);
         }},
        {&kBufferDescription, "BufferPort",
         [](CRegisterMap& m) {
             // The 64-bit register at 0x4 fills 0x4 to 0xB, so the next one starts at 0xC.
             m.AddRegister(0x0, 1, 0), m.AddRegister64(0x4, 1, 0x7F0000001000ULL), m.AddRegister(0xC, 1, 4096);
             m.AddRegister64(0x10, 1, 0);
         }},
    };
    for (const auto& module : modules) {
        SCOPED_TRACE(module.description->fileName);
        // The layouts reuse the same addresses, 0x4 for example, so each description gets a map of
        // its own.
        CRegisterMap map;
        module.layout(map);
        AddModuleDescription(map, *module.description);
        ModulePort port(PortOf(map));
        GenApi::CNodeMapRef ref;
        // A bare map has no URL to ask for, so the text comes straight from the description and
        // not through FetchDescription.
        Load(ref, DescriptionText(*module.description), port, module.port);
        const Walk walk = ReadEveryNode(ref);
        EXPECT_TRUE(walk.failures.empty()) << ::testing::PrintToString(walk.failures);
        EXPECT_EQ(walk.unavailable, 0);
        EXPECT_GT(walk.read, 0);
    }
}
