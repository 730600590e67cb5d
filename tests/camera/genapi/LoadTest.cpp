// Loading descriptions: text and zip, refusals with the exception callers catch, hostile definitions,
// port failures, empty casts, the legacy register byte order and the cache switch.

#include "CriticalsFatal.h"
#include "MemoryPort.h"

#include <qeltest/TempDir.h>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <ostream>

using namespace GenApi;
using genapitest::CriticalsFatal;
using genapitest::describe;
using genapitest::LoadedMap;
using genapitest::MemoryPort;

namespace {

// A fragment, not a document: describe() has to wrap it before it can load. The port Device that
// Width refers to comes from there too, which makes three nodes with Root and Width.
const char* kSmall = R"(
<Category Name="Root"><pFeature>Width</pFeature></Category>
<IntReg Name="Width"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>)";

// A zip archive in memory with the given members.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close() gives up the archive's reference to the source. This extra one keeps the
    // finished bytes readable afterwards, and zip_source_free() at the end releases it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : members) {
        // The final 0 leaves the data with the caller. libzip reads it as late as zip_close(), so
        // members must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE);
    }
    // The archive is written into target only now, so reading the source earlier would not give
    // its bytes.
    zip_close(archive);
    zip_source_open(target);
    // The size is found by seeking to the end and asking for the position, then the source is
    // rewound for the actual read.
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string bytes(static_cast<size_t>(size), '\0');
    zip_source_read(target, bytes.data(), size);
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

TEST(Load, ZippedDescriptionGivesTheSameMap)
{
    const std::string xml = describe(kSmall);
    // The text file comes first, so a loader that simply took the first member would fail here.
    const std::string zipped = makeZip({{"readme.txt", "not this"}, {"Device.xml", xml}});
    CNodeMapRef ref;
    ref._LoadXMLFromZIPData(zipped.data(), zipped.size());
    MemoryPort port;
    // No port name is given, so this also covers the default finding the port node.
    ASSERT_TRUE(ref._Connect(&port));
    port.pokeU32BE(0x8, 321);
    EXPECT_EQ(CIntegerPtr(ref._GetNode("Width"))->GetValue(), 321);
    EXPECT_EQ(ref._GetNodeMap()->GetNumNodes(), 3u);
}

// Opens all groups and then closes them, which gives well-formed XML whose only peculiarity is its
// depth.
std::string nestedGroups(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<Group Comment=\"g\">";
        close += "</Group>";
    }
    return describe(open + close);
}

// The description declaring another encoding.
std::string declared(const std::string& encoding, const std::string& nodes)
{
    // Changes just the name in the declaration and converts nothing, so nodes must already hold
    // bytes in the sense the case needs. It relies on describe() writing encoding="utf-8" exactly
    // so: otherwise find() yields npos and replace() throws.
    std::string xml = describe(nodes);
    const std::string utf8 = "encoding=\"utf-8\"";
    return xml.replace(xml.find(utf8), utf8.size(), "encoding=\"" + encoding + "\"");
}

struct BadInput {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    std::string bytes;
    // Chooses the loader, not the kind of data: NotAZip sets it for plain XML to see the zip
    // loader refuse it.
    bool zipped;
};

// A failure names the case, not the bytes of the parameter.
void PrintTo(const BadInput& input, std::ostream* out)
{
    *out << input.name;
}

class RefusedDescriptions : public ::testing::TestWithParam<BadInput> {};

TEST_P(RefusedDescriptions, RaiseAGenICamExceptionAndLoadNothing)
{
    const BadInput& input = GetParam();
    CNodeMapRef ref;
    try {
        if (input.zipped)
            ref._LoadXMLFromZIPData(input.bytes.data(), input.bytes.size());
        else
            ref._LoadXMLFromString(input.bytes);
        // FAIL() returns from the test at once, so the checks below run only after a refusal.
        FAIL() << "loaded";
    } catch (const GenICam::GenericException& e) {
        EXPECT_GT(std::strlen(e.GetDescription()), 0u);
    }
    // A refused load must leave the reference as if nothing had been tried, and looking up a node
    // in it gives null instead of throwing.
    EXPECT_FALSE(ref._IsLoaded());
    EXPECT_EQ(ref._GetNodeMap(), nullptr);
    EXPECT_EQ(ref._GetNode("Width"), nullptr);
}

// Each row breaks one thing. DuplicateNames repeats the whole fragment, so Root and Width both
// occur twice. DeepGroups nests 300 levels. OverlongUtf8 spells "A" in two bytes: 0xC1 0x81
// carries the bits of 0x41, which UTF-8 allows only as a single byte.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDescriptions,
    ::testing::Values(
        BadInput{"Truncated", describe(kSmall).substr(0, 300), false},
        BadInput{"NotXml", "this is no description", false}, BadInput{"Empty", "", false},
        BadInput{"DocumentType",
                 "<?xml version=\"1.0\"?><!DOCTYPE RegisterDescription [<!ENTITY a \"aaaa\">]>"
                 "<RegisterDescription>&a;</RegisterDescription>",
                 false},
        BadInput{"WrongRoot", "<Camera><Integer Name=\"A\"><Value>1</Value></Integer></Camera>", false},
        BadInput{"DuplicateNames", describe(std::string(kSmall) + kSmall), false},
        BadInput{"PrefixedNode", describe("<x:IntSwissKnife xmlns:x=\"urn:x\" Name=\"L\"/>"), false},
        BadInput{"DeepGroups", nestedGroups(300), false},
        BadInput{"NestedNode",
                 describe("<IntReg Name=\"R\"><Length>4</Length><IntSwissKnife Name=\"Loop\">"
                          "<pVariable Name=\"A\">Loop</pVariable><Formula>A</Formula></IntSwissKnife>"
                          "</IntReg>"),
                 false},
        // Read as UTF-8 the value names "W\xFF", no node; the engine's reader stops at the bad byte
        // and keeps "W": a node that is its own value.
        BadInput{"SelfReferenceHiddenByAnEncoding",
                 declared("UTF-7", "<Integer Name=\"W\"><pValue>W\xFF</pValue></Integer>"), false},
        BadInput{"BytesThatAreNoUtf8", describe("<Integer Name=\"W\xFF\"><pValue>W</pValue></Integer>"), false},
        BadInput{"OverlongUtf8", describe("<Integer Name=\"W\xC1\x81\"><Value>1</Value></Integer>"), false},
        BadInput{"AsciiWithAHighByte", declared("US-ASCII", "<Integer Name=\"W\xE9\"/>"), false},
        BadInput{"Utf16Mark", "\xFF\xFE<\0R\0", false},
        BadInput{"ZipWithoutXml", makeZip({{"a.txt", "x"}, {"b.txt", "y"}}), true},
        BadInput{"NotAZip", describe(kSmall), true}, BadInput{"ZipOfGarbage", makeZip({{"Device.xml", "<<<"}}), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Stricter than the table above: the type and the message must both match, which shows that the
// check for well-formed XML refused the text and not some later step. ADD_FAILURE does not return,
// so the check for a missing map still runs if a text loads by mistake.
void expectRefused(const std::string& xml)
{
    CNodeMapRef ref;
    try {
        ref._LoadXMLFromString(xml);
        ADD_FAILURE() << "loaded";
    } catch (const GenICam::RuntimeException& e) {
        EXPECT_NE(std::strstr(e.GetDescription(), "not well-formed XML"), nullptr) << e.GetDescription();
    }
    EXPECT_EQ(ref._GetNodeMap(), nullptr);
}

// A complete good reading with a value fetched through the port. Run between refusals, it shows
// that the refused text left nothing behind that harms the next load.
void expectLoadsAndReads()
{
    LoadedMap m(kSmall);
    m.port.pokeU32BE(0x8, 640);
    EXPECT_EQ(CIntegerPtr(m.node("Width"))->GetValue(), 640);
}

// The engine's XML reader keeps its state for the whole process. A declaration it cannot read makes it skip the
// start of the document but not its end, where it releases the table the previous reading released already.
// Descriptions the engine's reader finds broken in any way are refused before the engine sees them, and the
// engine reads the next good one as before.
TEST(Load, BrokenDescriptionsOneAfterAnotherNeverReachTheEngine)
{
    // Has to outlive all the loads below: it turns a critical from the engine, which would
    // otherwise just be logged, into an abort of the test.
    CriticalsFatal fatal;
    // Two descriptions a device served, one after the other: the second one's declaration cannot be read.
    expectRefused("<?xml version=\"1.0\"?><RegisterDescription Mno=\"-ion_0_1\">"
                  "<Port Name=\"DevIIIIIIIIIIIIIIIIIIII\"/>scr><Port Name=\"Dev)\x04"
                  "ec\"/>=\"-ion_0_1\"><Port Name=\"Dev)\x04"
                  "ce\"/>scription Mnoion_0_1\"><Port Name=\"Dev)\x04"
                  "e1c\"/></RegisterDescription>egisterDescription>$");
    expectRefused("<?xml versi2n=\"1.0\"?><RegisterDescription Mno=\"-ion_0_\"><Node Name=\"\x04\"/>"
                  "</RegisterDescription>$");
    expectLoadsAndReads();

    const std::string good = describe(kSmall);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // Hides the function of the same name: this one swaps the whole declaration for other text,
    // while that one changes only the encoding name. It cuts by length, so it is right only if the
    // good text starts with exactly that declaration.
    const auto declared = [&](const std::string& other) { return other + good.substr(declaration.size()); };
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"VersionMisspelt", declared("<?xml versi2n=\"1.0\"?>")},
        {"VersionMissing", declared("<?xml encoding=\"utf-8\"?>")},
        {"VersionTwo", declared("<?xml version=\"2.0\"?>")},
        {"NoBlankBeforeTheEncoding", declared("<?xml version=\"1.0\"encoding=\"utf-8\"?>")},
        {"StandaloneMaybe", declared("<?xml version=\"1.0\" standalone=\"maybe\"?>")},
        {"ControlCharacterInAName", describe("<Integer Name=\"A\x04\"><Value>1</Value></Integer>")},
        {"TextBehindTheRoot", good + "RegisterDescription>"},
        {"UndeclaredEntity", describe("<Integer Name=\"A\"><ToolTip>&nbsp;</ToolTip><Value>1</Value></Integer>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the cut made by the lambda. With another declaration in front, the cases would be
        // cut in the wrong place and could be refused for the wrong reason.
        ASSERT_EQ(good.compare(0, declaration.size(), declaration), 0);
        // A good load directly before each bad one gives the engine a finished reading to trip
        // over. The next round, or the call after the loop, then checks that it still works.
        expectLoadsAndReads();
        expectRefused(c.xml);
    }
    expectLoadsAndReads();
}

TEST(Load, EncodingsBothReadersReadAlikeLoad)
{
    // The same word is stored in different bytes: "ä" is 0xE4 in Latin-1 and 0xC3 0xA4 in UTF-8.
    // US-ASCII has no such letter, so that case spells it "ae".
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"ISO-8859-1", declared("ISO-8859-1", "<Integer Name=\"Gain\"><ToolTip>Verst\xE4rkung</ToolTip>"
                                              "<Value>1</Value></Integer>")},
        {"latin1", declared("latin1", "<Integer Name=\"Gain\"><ToolTip>Verst\xE4rkung</ToolTip>"
                                      "<Value>1</Value></Integer>")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + describe("<Integer Name=\"Gain\"><ToolTip>Verst\xC3\xA4rkung</ToolTip>"
                                                          "<Value>1</Value></Integer>")},
        {"US-ASCII", declared("US-ASCII", "<Integer Name=\"Gain\"><ToolTip>Verstaerkung</ToolTip>"
                                          "<Value>1</Value></Integer>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNodeMapRef ref;
        ASSERT_NO_THROW(ref._LoadXMLFromString(c.xml));
        INode* gain = ref._GetNode("Gain");
        ASSERT_NE(gain, nullptr);
        // Tooltips come out as UTF-8 whatever the document declared, so the Latin-1 cases expect
        // two bytes where the file had one.
        EXPECT_STREQ(gain->GetToolTip().c_str(),
                     std::string(c.name) == "US-ASCII" ? "Verstaerkung" : "Verst\xC3\xA4rkung");
    }
}

TEST(Load, ASecondLoadIsALogicalError)
{
    CNodeMapRef ref;
    ref._LoadXMLFromString(describe(kSmall));
    // The reference stays bound to its first map, so even the identical text is refused. Loading
    // again needs a fresh CNodeMapRef.
    EXPECT_THROW(ref._LoadXMLFromString(describe(kSmall)), GenICam::LogicalErrorException);
    // Connecting reports failure by its result, not by an exception, both for a name that does not
    // exist and for a node that is not a port.
    EXPECT_FALSE(ref._Connect(nullptr, "NoSuchPort"));
    EXPECT_FALSE(ref._Connect(nullptr, "Width"));
}

TEST(Load, EmptyCastRaisesNullPointerDereferenced)
{
    LoadedMap m(kSmall);
    // A cast to an interface the node lacks does not throw. It gives an empty pointer, and the
    // error appears at the first use, so callers who want to avoid it ask IsValid().
    CFloatPtr notAFloat = m.node("Width");
    EXPECT_FALSE(notAFloat.IsValid());
    try {
        notAFloat->GetValue();
        FAIL();
    } catch (const GenICam::LogicalErrorException& e) {
        EXPECT_STREQ(e.GetDescription(), "NULL pointer dereferenced");
    }
    CIntegerPtr missing = m.node("Missing");
    EXPECT_THROW(missing->GetValue(), GenICam::LogicalErrorException);
}

TEST(Load, CircularAndDeepDefinitionsAreRefusedNotEvaluated)
{
    std::string deep;
    // Each ChainN takes its value from the next one, up to Chain300 with the constant 7. Chain0 is
    // 300 steps away from it and is refused, while Chain200 is 100 steps away and must still work,
    // so the permitted depth lies between the two.
    for (int i = 0; i < 300; ++i)
        deep += "<Integer Name=\"Chain" + std::to_string(i) + "\"><pValue>Chain" + std::to_string(i + 1) +
                "</pValue></Integer>\n";
    deep += "<Integer Name=\"Chain300\"><Value>7</Value></Integer>\n";
    // The cycles differ in kind: Loop reads itself, and PingA and PingB meet through a value on
    // one side and a maximum on the other. UsesLoop is in no cycle but has a minimum that depends
    // on one. Loading succeeds all the same, as only the nodes concerned are refused.
    LoadedMap m(std::string(R"(
<IntSwissKnife Name="Loop"><pVariable Name="A">Loop</pVariable><Formula>A+1</Formula></IntSwissKnife>
<Integer Name="PingA"><pValue>PingB</pValue></Integer>
<Integer Name="PingB"><pMax>PingA</pMax><Value>1</Value></Integer>
<Integer Name="UsesLoop"><pMin>Loop</pMin><Value>1</Value></Integer>)") +
                deep);
    for (const char* name : {"Loop", "PingA", "PingB", "UsesLoop", "Chain0"}) {
        EXPECT_EQ(m.node(name)->GetAccessMode(), NI) << name;
        EXPECT_THROW(CIntegerPtr(m.node(name))->GetValue(), GenICam::LogicalErrorException) << name;
    }
    EXPECT_EQ(CIntegerPtr(m.node("Chain200"))->GetValue(), 7);
}

// The engine takes some parts of a node for granted: evaluated without them, its nodes fail their own checks.
// Such nodes, and the nodes that read them, are not evaluated; the rest of the map works.
TEST(Load, NodesLackingAPartTheEngineNeedsAreNotEvaluated)
{
    CriticalsFatal fatal;
    // Most entries lack a port, a command value or a variable name. The others show how this
    // spreads: ReadsNoPort is complete but takes its value from a broken node, and CappedBySwiss
    // has a good value with a broken maximum. In SwissUnnamedVariable the attribute is misspelt,
    // so the variable has no name.
    LoadedMap m(R"(
<IntReg Name="Width"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<IntReg Name="NoPort"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode></IntReg>
<FloatReg Name="FloatNoPort"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode></FloatReg>
<StringReg Name="TextNoPort"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode></StringReg>
<StructReg Comment="NoPort"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <StructEntry Name="Low"><LSB>0</LSB><MSB>7</MSB></StructEntry></StructReg>
<Integer Name="ReadsNoPort"><pValue>NoPort</pValue></Integer>
<Command Name="NoCommandValue"><pValue>Width</pValue></Command>
<Converter Name="UnnamedVariable"><pVariable>Width</pVariable><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom>
  <pValue>Width</pValue></Converter>
<IntConverter Name="IntUnnamedVariable"><pVariable>Width</pVariable><FormulaTo>FROM</FormulaTo>
  <FormulaFrom>TO</FormulaFrom><pValue>Width</pValue></IntConverter>
<IntSwissKnife Name="SwissUnnamedVariable"><pVariable Nme="W">Width</pVariable><Formula>W-4</Formula></IntSwissKnife>
<Integer Name="CappedBySwiss"><pValue>Width</pValue><pMax>SwissUnnamedVariable</pMax></Integer>
<Enumeration Name="EntryWithoutAName"><EnumEntry Name="A"><Value>0</Value></EnumEntry>
  <EnumEntry><pIsAvailable>NoPort</pIsAvailable><Value>1</Value></EnumEntry><pValue>Width</pValue></Enumeration>)");
    m.port.pokeU32BE(0x8, 12);
    for (const char* name :
         {"NoPort", "FloatNoPort", "TextNoPort", "Low", "ReadsNoPort", "NoCommandValue", "UnnamedVariable",
          "IntUnnamedVariable", "SwissUnnamedVariable", "CappedBySwiss", "EntryWithoutAName"}) {
        SCOPED_TRACE(name);
        INode* node = m.node(name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetAccessMode(), NI);
        EXPECT_THROW(CValuePtr(node)->ToString(), GenICam::LogicalErrorException);
    }
    // Each kind of access is tried, since a refusal in ToString() alone would leave executing,
    // uncached reading and selecting an entry open.
    EXPECT_THROW(CCommandPtr(m.node("NoCommandValue"))->Execute(), GenICam::LogicalErrorException);
    EXPECT_THROW(CIntegerPtr(m.node("NoPort"))->GetValue(true, true), GenICam::LogicalErrorException);
    // Entry A is complete in itself, but one bad entry takes the whole enumeration out of use.
    EXPECT_THROW(CEnumerationPtr(m.node("EntryWithoutAName"))->FromString("A"), GenICam::LogicalErrorException);
    // Several refused nodes refer to Width. The refusal spreads to the nodes that read a broken
    // one, never to the nodes it reads.
    EXPECT_EQ(CIntegerPtr(m.node("Width"))->GetValue(), 12);
}

TEST(Load, PortFailuresSurfaceAsThePortRaisedThem)
{
    LoadedMap m(kSmall);
    CIntegerPtr width = m.node("Width");
    m.port.failReads = true;
    try {
        width->GetValue();
        FAIL();
    } catch (const GenICam::GenericException& e) {
        // The text and the source name are those the port gave, so callers can tell a transport
        // failure from an error of the map.
        EXPECT_STREQ(e.GetDescription(), "Read address 0x8 failure");
        EXPECT_STREQ(e.GetSourceFileName(), "CtiPort");
    }
    // Reads are allowed again before writes are blocked, so the next exception can come only from
    // the write.
    m.port.failReads = false;
    m.port.failWrites = true;
    EXPECT_THROW(width->SetValue(5), GenICam::GenericException);
    m.port.failWrites = false;
    // One failed access must not stick: the same node takes the next write without reloading or
    // reconnecting.
    width->SetValue(5);
    EXPECT_EQ(width->GetValue(), 5);
}

TEST(Load, WithoutAPortRegisterAccessFails)
{
    CNodeMapRef ref;
    ref._LoadXMLFromString(describe(kSmall));
    EXPECT_THROW(CIntegerPtr(ref._GetNode("Width"))->GetValue(), GenICam::AccessException);
    // The port node is reported as not available (NA), unlike nodes with a broken definition,
    // which are not implemented (NI).
    EXPECT_EQ(ref._GetNode("Device")->GetAccessMode(), NA);
}

TEST(Load, OlderSchemaKeepsThePortBytes)
{
    LoadedMap m(R"(<IntReg Name="R"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>)",
                0);
    // The lowest address holds the lowest byte, so 78 56 34 12 reads as 0x12345678. Writing
    // 0x0a0b0c0d must put 0d first in the same way, which shows that reading and writing agree on
    // the order.
    m.port.poke(0x0, {0x78, 0x56, 0x34, 0x12});
    CIntegerPtr r = m.node("R");
    EXPECT_EQ(r->GetValue(), 0x12345678);
    r->SetValue(0x0a0b0c0d);
    EXPECT_EQ(m.port.peek(0x0, 4), (std::vector<uint8_t>{0x0d, 0x0c, 0x0b, 0x0a}));
}

TEST(Load, CacheSwitchAndIgnoreCache)
{
    LoadedMap m(kSmall);
    CIntegerPtr width = m.node("Width");
    EXPECT_FALSE(m.map().IsCachingEnabled());
    m.port.pokeU32BE(0x8, 1);
    width->GetValue();
    width->GetValue();
    EXPECT_EQ(m.port.reads.load(), 2); // no cache: every read reaches the port

    m.map().SetCachingEnabled(true);
    // Counting starts afresh, so the numbers below cover only accesses made with the cache on.
    m.port.reads = 0;
    EXPECT_EQ(width->GetValue(), 1);
    m.port.pokeU32BE(0x8, 2); // changed behind the map's back
    // The poke went around the map, so nothing invalidated the cached 1, and the read count stays
    // at 1.
    EXPECT_EQ(width->GetValue(), 1);
    EXPECT_EQ(m.port.reads.load(), 1);
    // The second argument bypasses the cache: the port is read again, the count goes to 2 and the
    // new value appears.
    EXPECT_EQ(width->GetValue(false, true), 2);
    EXPECT_EQ(m.port.reads.load(), 2);
    m.port.pokeU32BE(0x8, 3);
    // Drops the cached values without reading anything. The port is asked again only at the next
    // GetValue(), which also makes the cache valid again.
    m.map().InvalidateNodes();
    EXPECT_FALSE(width->IsValueCacheValid());
    EXPECT_EQ(width->GetValue(), 3);
    EXPECT_TRUE(width->IsValueCacheValid());
    width->SetValue(4);
    EXPECT_EQ(width->GetValue(), 4);
}

} // namespace

namespace {

TEST(Load, RegisterLengthsOutsideTheirRangeAreRefused)
{
    CriticalsFatal fatal;
    // An integer register holds at most 8 bytes, so 9 is refused. If Length is repeated the last
    // one counts, which is why a valid 4 followed by 0 or by a word does not help. Label takes its
    // length from another node, so its length can go wrong after loading.
    LoadedMap m(R"(
<StringReg Name="Negative"><Address>0x0</Address><Length>-2</Length><AccessMode>RO</AccessMode><pPort>Device</pPort></StringReg>
<IntReg Name="TooWide"><Address>0x0</Address><Length>9</Length><AccessMode>RO</AccessMode><pPort>Device</pPort></IntReg>
<Integer Name="ViaTooWide"><pValue>TooWide</pValue></Integer>
<StringReg Name="LastLengthZero"><Address>0x0</Address><Length>4</Length><Length>0</Length><AccessMode>RO</AccessMode>
  <pPort>Device</pPort></StringReg>
<IntReg Name="LastLengthNoNumber"><Address>0x0</Address><Length>4</Length><Length>four</Length><AccessMode>RO</AccessMode>
  <pPort>Device</pPort></IntReg>
<Integer Name="LabelLength"><Value>16</Value></Integer>
<StringReg Name="Label"><Address>0x0</Address><pLength>LabelLength</pLength><AccessMode>RW</AccessMode><pPort>Device</pPort></StringReg>
<String Name="LabelValue"><pValue>Label</pValue></String>)");
    for (const char* name : {"Negative", "TooWide", "ViaTooWide", "LastLengthZero", "LastLengthNoNumber"}) {
        EXPECT_EQ(m.node(name)->GetAccessMode(), NI) << name;
        EXPECT_THROW(CValuePtr(m.node(name))->ToString(), GenICam::LogicalErrorException) << name;
    }
    // The register is 16 bytes long, but the text ends at the zero byte, so the result is "ok"
    // without the rest.
    m.port.poke(0x0, {'o', 'k', 0});
    EXPECT_EQ(CStringPtr(m.node("Label"))->GetValue(), "ok");
    // The length was fine at load time, so the range has to be checked again whenever the register
    // is evaluated. The refusal also reaches LabelValue, which reads through Label.
    CIntegerPtr(m.node("LabelLength"))->SetValue(-2);
    EXPECT_EQ(m.node("Label")->GetAccessMode(), NI);
    EXPECT_EQ(m.node("LabelValue")->GetAccessMode(), NI);
    // A length that turns bad at run time raises OutOfRangeException, while the fixed bad lengths
    // above raise LogicalErrorException.
    EXPECT_THROW(CStringPtr(m.node("LabelValue"))->GetValue(), GenICam::OutOfRangeException);
}

} // namespace

namespace {

TEST(Load, FromAFileAsTextOrZip)
{
    qeltest::TempDir dir("genapi");
    const std::string xml = describe(kSmall);
    qeltest::writeFile(dir / "Device.xml", xml);
    qeltest::writeFile(dir / "Device.zip", makeZip({{"Device.xml", xml}}));
    for (const char* name : {"Device.xml", "Device.zip"}) {
        // A new reference for each file, because a second load into the same one is an error.
        CNodeMapRef ref;
        ref._LoadXMLFromFile((dir / name).string());
        EXPECT_NE(ref._GetNode("Width"), nullptr) << name;
    }
    CNodeMapRef missing;
    // A file that cannot be opened raises the same exception type as text that is not well-formed,
    // so callers can handle both in one place.
    EXPECT_THROW(missing._LoadXMLFromFile((dir / "absent.xml").string()), GenICam::RuntimeException);
}

} // namespace
