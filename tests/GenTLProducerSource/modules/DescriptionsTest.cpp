// The five embedded module descriptions: their blocks, attributes and URLs, and a cross-check of every register
// node against the register map it describes.

#include "FakeGevEngine.h"
#include "GenTLException.h"
#include "Interface.h"
#include "ModuleDescriptions.h"
#include "RegisterMap.h"
#include "TL.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

using namespace GenTL;

namespace {

// The order matters: RootAttributesMatchTheVersionsTheModulesAnswer pairs these entries by index
// with its list of model names.
const ModuleDescription* const kAll[] = {&kSystemDescription, &kInterfaceDescription, &kDeviceDescription,
                                         &kDataStreamDescription, &kBufferDescription};

uint64_t Number(const pugi::xml_node& node, const char* child)
{
    // Base 0 lets the prefix decide, so "0x80" gives 128 and "128" gives the same. A missing child
    // yields an empty text, on which stoull throws, and the test fails.
    return std::stoull(node.child_value(child), nullptr, 0);
}

// The register layout the device, data stream and buffer modules build (their maps, value-free). The buffer
// module serves TimestampReg at address 0 so that every node of its description can be read.
void AddLayout(CRegisterMap& map, const ModuleDescription& d)
{
    // A longer field becomes a row of 4-byte registers: add(0x80, 1, 128) makes 32 of them, from
    // 0x80 to 0xFC. That suits CrossCheck, which asks for the access at every fourth byte and
    // never looks at these values.
    const auto add = [&](uint64_t address, uint32_t access, uint64_t length = 4) {
        for (uint64_t at = address; at < address + length; at += 4)
            map.AddRegister(at, access, 0);
    };
    // Descriptions are told apart by address, so the caller has to pass the global objects
    // themselves; a copy would get no registers here, only its text block.
    if (&d == &kDeviceDescription) {
        add(0x4, 1), add(0x8, 3), add(0x80, 1, 128), add(0x100, 1, 256), add(0x200, 1, 32), add(0x220, 1, 32);
        add(0x240, 1), add(0x244, 1), add(0x248, 1), add(0x24C, 1, 8), add(0x280, 1), add(0x284, 3);
        add(0x288, 3), add(0x28C, 3), add(0x300, 1, 256), add(0x400, 1, 256);
    } else if (&d == &kDataStreamDescription) {
        add(0x0, 2), add(0x4, 1), add(0x8, 1), add(0xC, 1), add(0x10, 3), add(0x14, 3), add(0x18, 3), add(0x1C, 3);
        add(0x20, 1), add(0x24, 2), add(0x28, 3), add(0x2C, 3), add(0x34, 3), add(0x38, 1), add(0x40, 1);
        add(0x50, 1), add(0x80, 1, 64), add(0x100, 1, 256), add(0x200, 1), add(0x204, 1, 32), add(0x224, 3);
        add(0x228, 2), add(0x22C, 2), add(0x230, 2);
    } else if (&d == &kBufferDescription) {
        add(0x0, 1), add(0x4, 1, 8), add(0xC, 1), add(0x10, 1, 8);
    }
    // The text block has to be in the map too, because CrossCheck reads it back at the end.
    AddModuleDescription(map, d);
}

// Every register node lies on registers of the map with at least the node's access; every node a node names
// exists; all register nodes use the document's one port.
void CrossCheck(const ModuleDescription& d, const CRegisterMap& map)
{
    pugi::xml_document doc;
    const std::string text = DescriptionText(d);
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size())) << d.fileName;
    const pugi::xml_node root = doc.child("RegisterDescription");
    std::set<std::string> names;
    std::string portName;
    // The names are gathered in a pass of their own because a node may refer to one that stands
    // further down. Enum entries sit one level deeper and are added separately.
    for (const pugi::xml_node& node : root.children()) {
        names.insert(node.attribute("Name").value());
        for (const pugi::xml_node& entry : node.children("EnumEntry"))
            names.insert(entry.attribute("Name").value());
        if (std::strcmp(node.name(), "Port") == 0) {
            EXPECT_TRUE(portName.empty()) << "one port per description";
            portName = node.attribute("Name").value();
        }
    }
    for (const pugi::xml_node& node : root.children()) {
        const std::string name = node.attribute("Name").value();
        for (const pugi::xml_node& reference : node.children()) {
            const std::string element = reference.name();
            // A child element counts as a reference when its name is a small p followed by a
            // capital, as in pPort; Address or Length do not match. The set holds a name once at
            // most, so a count of 1 means the target exists.
            if (element.size() > 1 && element[0] == 'p' && std::isupper(static_cast<unsigned char>(element[1]))) {
                EXPECT_EQ(names.count(reference.child_value()), 1u) << name << " names " << reference.child_value();
            }
        }
        const std::string kind = node.name();
        // Only these three kinds are compared with the map; for other nodes the check of their
        // references is enough.
        if (kind != "IntReg" && kind != "MaskedIntReg" && kind != "StringReg")
            continue;
        EXPECT_EQ(std::string(node.child_value("pPort")), portName) << name;
        const uint64_t address = Number(node, "Address");
        const uint64_t length = Number(node, "Length");
        const std::string mode = node.child_value("AccessMode");
        // The same bits as in the map: 1 read, 2 write, 3 both. Any other text is treated as 3 and
        // reported by the next check. The map may allow more than the node asks for: a read-only
        // node on a register with access 3 passes, while a read-write node on one with access 1
        // fails.
        const uint32_t needed = mode == "RO" ? 1 : mode == "WO" ? 2 : 3;
        EXPECT_TRUE(mode == "RO" || mode == "WO" || mode == "RW") << name;
        // The loop below moves in steps of 4 bytes, so a length of whole registers is needed for
        // it to end exactly at the node's end.
        EXPECT_EQ(length % 4, 0u) << name;
        // A node of 8 bytes at 0x24C, for instance, is checked at 0x24C and at 0x250.
        for (uint64_t at = address; at < address + length; at += 4)
            EXPECT_EQ(map.GetAccess(at) & needed, needed) << d.fileName << ": " << name << " at 0x" << std::hex << at;
    }
    // The block holds the text itself, followed by zero bytes.
    std::vector<uint8_t> block;
    const uint32_t length = LoadXmlResource(d.resourceNumber, d.typeName, block);
    std::vector<uint8_t> stored(length);
    // Reads the block from the address the description gives, so a block stored at another place,
    // or overlaid by registers with other contents, shows up as a difference.
    map.GetValues(d.address, stored.data(), length);
    EXPECT_EQ(stored, block);
}

} // namespace

TEST(DescriptionsTest, BlocksAreTheTextPaddedToFourBytesPlusFour)
{
    for (const ModuleDescription* d : kAll) {
        SCOPED_TRACE(d->fileName);
        const std::string text = DescriptionText(*d);
        ASSERT_FALSE(text.empty());
        std::vector<uint8_t> block;
        const uint32_t length = LoadXmlResource(d->resourceNumber, d->typeName, block);
        // Rounding down to 4 and adding 4 leaves one to four zero bytes after the text: 5
        // characters give 8 bytes, and 8 characters give 12. A reader that stops at the first zero
        // therefore finds one even when the text already fills whole words.
        EXPECT_EQ(length, (text.size() & ~size_t(3)) + 4);
        EXPECT_EQ(block.size(), length);
        EXPECT_EQ(std::memcmp(block.data(), text.data(), text.size()), 0);
        for (size_t i = text.size(); i < length; ++i)
            EXPECT_EQ(block[i], 0) << "byte " << i;
        EXPECT_EQ(FormatLocalUrl(*d, length).back(), ';');
    }
    std::vector<uint8_t> block;
    try {
        // No resource is expected under this number and type name, so the call has to throw;
        // reaching FAIL means that it returned.
        LoadXmlResource(119, "DEVTLREGS", block);
        FAIL();
    } catch (const invalid_parameter_exception& e) {
        EXPECT_STREQ(e.what(), "Unable to find Resource, Error 2");
    }
    // The length is written in hexadecimal without a prefix, so 0x1750 appears as 1750.
    EXPECT_EQ(FormatLocalUrl(kSystemDescription, 0x1750), "Local:TRTL.xml;940;1750;");
}

TEST(DescriptionsTest, RootAttributesMatchTheVersionsTheModulesAnswer)
{
    // In the order of kAll; only the buffer description, the last one, carries a different model
    // name.
    const char* const models[] = {"GEVTLT4R", "GEVTLT4R", "GEVTLT4R", "GEVTLT4R", "GEVTLT4R_Buffer"};
    std::string vendor;
    for (size_t i = 0; i < 5; ++i) {
        const ModuleDescription& d = *kAll[i];
        SCOPED_TRACE(d.fileName);
        const std::string text = DescriptionText(d);
        EXPECT_EQ(text.rfind("<?xml", 0), 0u);
        // The first line feed must be the second half of the first CRLF pair. If the text had no
        // such pair, npos + 1 wraps to 0 and the comparison fails as well.
        EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CRLF line ends";
        EXPECT_NE(text.back(), '\n') << "no final line end";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
        const pugi::xml_node root = doc.child("RegisterDescription");
        EXPECT_STREQ(root.attribute("ModelName").value(), models[i]);
        EXPECT_STREQ(root.attribute("StandardNameSpace").value(), "None");
        EXPECT_STREQ(root.attribute("ProductGuid").value(), "1F3C6A72-7842-4edd-9130-E2E90A2058BA");
        EXPECT_STREQ(root.attribute("VersionGuid").value(), "7645D2A1-A41E-4ac6-B486-1531FB7BECE6");
        EXPECT_EQ(root.attribute("SchemaMajorVersion").as_uint(), d.schemaMajor);
        EXPECT_EQ(root.attribute("SchemaMinorVersion").as_uint(), d.schemaMinor);
        EXPECT_EQ(root.attribute("SchemaSubMinorVersion").as_uint(), d.schemaSubMinor);
        EXPECT_EQ(root.attribute("MajorVersion").as_uint(), d.fileMajor);
        EXPECT_EQ(root.attribute("MinorVersion").as_uint(), d.fileMinor);
        EXPECT_EQ(root.attribute("SubMinorVersion").as_uint(), d.fileSubMinor);
        // The namespace ends in the schema version without its third part: major 1 and minor 1
        // give Version_1_1.
        const std::string ns = "http://www.genicam.org/GenApi/Version_" + std::to_string(d.schemaMajor) + "_" +
                               std::to_string(d.schemaMinor);
        EXPECT_EQ(root.attribute("xmlns").value(), ns);
        // The first description sets the word and the others are compared with it, so the vendor
        // name itself is not fixed here.
        if (vendor.empty())
            vendor = root.attribute("VendorName").value();
        EXPECT_EQ(vendor, root.attribute("VendorName").value()) << "one vendor word in all five";
        // pugixml returns the first child of that name, so Root has to come before the other
        // categories.
        EXPECT_TRUE(root.child("Category").attribute("Name").value() == std::string("Root"));
    }
}

TEST(DescriptionsTest, SystemAndInterfaceDescriptionsMatchTheirLiveMaps)
{
    gentltest::FakeGevEngine engine;
    std::shared_ptr<CTL> system = CTL::Create();
    system->Open(nullptr);
    // The list is updated before the map is checked and the interface is opened by its ID.
    system->UpdateInterfaceList(nullptr, 200);
    CrossCheck(kSystemDescription, system->GetRegisterMap());
    std::shared_ptr<CInterface> iface = system->OpenInterface("GigE");
    CrossCheck(kInterfaceDescription, iface->GetRegisterMap());
}

TEST(DescriptionsTest, DeviceStreamAndBufferDescriptionsMatchTheirLayouts)
{
    // AddLayout keeps its own table of addresses, so a register node added to one of these
    // descriptions needs its register there too, or the access check fails.
    for (const ModuleDescription* d : {&kDeviceDescription, &kDataStreamDescription, &kBufferDescription}) {
        SCOPED_TRACE(d->fileName);
        CRegisterMap map;
        AddLayout(map, *d);
        CrossCheck(*d, map);
    }
}
