// Parameter files over the fixture node map: the saved document, loading it back, and the reader's tolerance.

#include "FeatureFile.h"
#include "NodeFixture.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace qelsdk;
using sdktest::FixtureMap;
namespace fs = std::filesystem;

namespace {

// Saves fixture maps to text, applies text to other maps, and checks the registers behind the
// features. saveText builds a tree and prints it, document wraps node elements into a full file,
// and load parses the text and runs the job. The tests make their own maps, so the state that
// passes between them is the settle time, which is set through a static call.
class FeatureFiles : public ::testing::Test {
protected:
    // Zero takes the wait after a selector change out of the tests. The value outlives a test, so
    // TearDown sets 50 ms again for what runs next in the process.
    void SetUp() override { FeatureFile::SetSelectorSettleTimeMs(0); }
    void TearDown() override { FeatureFile::SetSelectorSettleTimeMs(50); }

    static std::string saveText(FixtureMap& m)
    {
        FeatureFile job;
        FeatureFileNode top;
        job.BuildTree(top, FeatureFile::StartNode(m.map()));
        return FeatureXml::ToText(top);
    }
    // Applies a document to a map; the number of values written.
    static int32_t load(FixtureMap& m, const std::string& text)
    {
        FeatureFileNode tree;
        // Minus one marks a document that was refused, apart from 0 for one that was read but had
        // nothing applied.
        if (!FeatureXml::Parse(tree, text.data(), text.size()))
            return -1;
        FeatureFile job;
        job.PrepareLoad(&tree, &m.map());
        return job.Run();
    }
    // The empty value attribute on Root matters: a category without one is left out together with
    // its children. Its access mode 3, read-only, does not hold the children back.
    static std::string document(const std::string& nodes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VykCamStudio Version=\"1.0\"><export_elements>"
               "<node name=\"Root\" type=\"category\" accessMode=\"3\" streamAble=\"false\" value=\"\">" +
               nodes + "</node></export_elements></VykCamStudio>";
    }
};

TEST_F(FeatureFiles, SavedDocumentMatchesTheGoldenFile)
{
    FixtureMap m;
    m.port.pokeU32LE(0x118, 1); // GainSelector on Red
    const std::string text = saveText(m);
    EXPECT_EQ(text, qeltest::readFile(qeltest::sourcePath("tests/camera/sdk/golden/fixture_save.xml"))) << text;
    EXPECT_EQ(m.port.peekU32LE(0x118), 1u); // the selector is back where it was
}

TEST_F(FeatureFiles, RoundTripIntoAnotherCamera)
{
    FixtureMap source;
    // The values differ from the start values of FixtureMap, so finding them in the target proves
    // a write. Width and offset also fit together: with OffsetX at 16 the width may go up to 1280
    // - 16 = 1264.
    source.port.pokeU32LE(0x104, 800);                     // Width
    source.port.pokeU32LE(0x10C, 16);                      // OffsetX
    // Gain sits at 0x300 + 8 * selector, so entry 0 is at 0x300 and entry 2 at 0x310. Carrying
    // both over needs the selector to be moved during the save and again during the load.
    source.setDouble(0x300, 4.25);                         // Gain[All]
    source.setDouble(0x310, 6.75);                         // Gain[Blue]
    source.port.pokeU32LE(0x130, 1);                       // ReverseX
    source.port.poke(0x200, {'c', 'a', 'm', '-', '7', 0}); // DeviceUserID
    source.port.pokeU32LE(0x170, 9000);                    // GevSCPSPacketSize
    source.port.pokeU32LE(0x174, 0x0A000063);              // GevPersistentIPAddress 10.0.0.99
    source.port.pokeU32LE(0x178, 0x1234);                  // TestHex
    source.port.pokeU32LE(0x17C, 1);                       // UserSetSelector UserSet1
    source.setDouble(0x120, 0.1);                          // ExposureTimeAbs
    const std::string text = saveText(source);

    FixtureMap target;
    target.port.poke(0x210, {'O', 'T', 'H', 'E', 'R'});
    EXPECT_GT(load(target, text), 0);
    EXPECT_EQ(target.port.peekU32LE(0x104), 800u);
    EXPECT_EQ(target.port.peekU32LE(0x10C), 16u);
    EXPECT_DOUBLE_EQ(target.getDouble(0x300), 4.25);
    EXPECT_DOUBLE_EQ(target.getDouble(0x310), 6.75);
    EXPECT_EQ(target.port.peekU32LE(0x118), 0u); // the selector ends on the entry that was current
    EXPECT_EQ(target.port.peekU32LE(0x130), 1u);
    EXPECT_EQ(target.port.peek(0x200, 6), (std::vector<uint8_t>{'c', 'a', 'm', '-', '7', 0}));
    EXPECT_EQ(target.port.peek(0x210, 5), (std::vector<uint8_t>{'O', 'T', 'H', 'E', 'R'})); // read-only
    EXPECT_EQ(target.port.peekU32LE(0x170), 1500u);                // linear "Gev" names are saved, not applied
    EXPECT_EQ(target.port.peekU32LE(0x174), 0x0A000063u);          // IPv4-shown integers are applied
    EXPECT_EQ(target.port.peekU32LE(0x178), 0x1234u);              // hex-shown integers load from their "0x" text
    // The float nearest to 0.1 is about 0.1000000015 as a double, so an exact comparison with 0.1
    // itself would fail.
    EXPECT_EQ(target.getDouble(0x120), static_cast<double>(0.1f)); // a float travels in single precision
    EXPECT_EQ(target.port.peekU32LE(0x180), 1u);                   // user set 1 is selected: it is saved
}

TEST_F(FeatureFiles, UserSetIsSavedOnlyAwayFromDefault)
{
    FixtureMap m;
    // UserSetSelector starts at 0, the Default entry, so Height is written but UserSetSave is not
    // run and its register stays 0.
    EXPECT_EQ(load(m, document(R"(<node name="Height" type="integer" accessMode="4" streamAble="false">300</node>)")),
              1);
    EXPECT_EQ(m.port.peekU32LE(0x180), 0u);
    // This map has no user set nodes and no Root either. Height is applied all the same, although
    // the document puts it below a Root category.
    genapitest::LoadedMap bare(sdktest::intReg("HeightReg", 0x108) +
                               R"(<Integer Name="Height"><pValue>HeightReg</pValue></Integer>)");
    FeatureFileNode tree;
    const std::string text = document(R"(<node name="Height" type="integer" accessMode="4">5</node>)");
    ASSERT_TRUE(FeatureXml::Parse(tree, text.data(), text.size()));
    FeatureFile job;
    job.PrepareLoad(&tree, &bare.map());
    EXPECT_EQ(job.Run(), 1); // no user set at all: nothing more happens
}

TEST_F(FeatureFiles, ItemsThatCannotBeAppliedAreSkippedOneByOne)
{
    // One row: a node element, the count that load returns, and a register with its value
    // afterwards. Rows with nothing applied expect the start value of the fixture, such as 480 for
    // Height.
    struct Case {
        const char* node;
        int32_t applied;
        unsigned address;
        uint32_t expected;
    };
    // Some texts are read loosely: 2 counts as true for a boolean, and " 300px" gives 300. An
    // address with three parts is read as 0 and still written, while a part that is not a number
    // skips the item. For GevMACAddress the register's low four bytes CC BB AA 22 read as
    // 0x22AABBCC.
    const Case cases[] = {
        {R"(<node name="ReverseX" type="bool" accessMode="4">2</node>)", 1, 0x130, 1},
        {R"(<node name="ReverseX" type="bool" accessMode="4">yes</node>)", 0, 0x130, 0},
        {R"(<node name="GevPersistentIPAddress" type="integer" accessMode="4">10.0.3</node>)", 1, 0x174, 0},
        {R"(<node name="GevPersistentIPAddress" type="integer" accessMode="4">10.x.0.1</node>)", 0, 0x174, 0x0A000001},
        {R"(<node name="Mode" type="enumeration" accessMode="4">Medium</node>)", 0, 0x13C, 1},
        {R"(<node name="Mode" type="enumeration" accessMode="4">Slow</node>)", 1, 0x13C, 0},
        {R"(<node name="Height" type="integer" accessMode="3">300</node>)", 0, 0x108, 480},
        {R"(<node name="Height" type="integer" accessMode="4"> 300px</node>)", 1, 0x108, 300},
        {R"(<node name="Height" accessMode="4">300</node>)", 0, 0x108, 480},              // no type
        {R"(<node type="integer" accessMode="4">300</node>)", 0, 0x108, 480},             // no name
        {R"(<node name="Height" type="float" accessMode="4">300</node>)", 0, 0x108, 480}, // another interface
        {R"(<node name="Missing" type="integer" accessMode="4">1</node>)", 0, 0x108, 480},
        {R"(<node name="GevMACAddress" type="integer" accessMode="4">1.2.3.4.5.6</node>)", 0, 0x168, 0x22AABBCC},
        // A read-only category still has its children applied; a category without "value" is left out.
        {R"(<node name="DeviceControl" type="category" accessMode="3" value="">
              <node name="Mode" type="enumeration" accessMode="4">Slow</node></node>)",
         1, 0x13C, 0},
        {R"(<node name="DeviceControl" type="category" accessMode="4">
              <node name="Mode" type="enumeration" accessMode="4">Slow</node></node>)",
         0, 0x13C, 1},
    };
    for (const Case& c : cases) {
        FixtureMap m;
        EXPECT_EQ(load(m, document(c.node)), c.applied) << c.node;
        EXPECT_EQ(m.port.peekU32LE(c.address), c.expected) << c.node;
    }
    // One bad item does not stop the ones after it.
    FixtureMap m;
    EXPECT_EQ(load(m, document(R"(<node name="Mode" type="enumeration" accessMode="4">Medium</node>
                                  <node name="Height" type="integer" accessMode="4">300</node>)")),
              1);
    EXPECT_EQ(m.port.peekU32LE(0x108), 300u);
}

TEST_F(FeatureFiles, ReaderAcceptsOtherRootsAndRefusesOtherShapes)
{
    FeatureFileNode tree;
    const std::string otherRoot = R"(<Other><export_elements><node name="Root" type="category" value="">
        <node name="Height" type="integer" accessMode="4">300</node></node></export_elements></Other>)";
    ASSERT_TRUE(FeatureXml::Parse(tree, otherRoot.data(), otherRoot.size()));
    EXPECT_EQ(tree.children.size(), 1u);
    // Refused are a root without export_elements, an export_elements without a node, text that is
    // not XML, and no text at all.
    for (const std::string& text : {std::string("<VykCamStudio/>"), std::string("<a><export_elements/></a>"),
                                    std::string("not xml"), std::string("")}) {
        FeatureFileNode empty;
        EXPECT_FALSE(FeatureXml::Parse(empty, text.data(), text.size())) << text;
    }
    FeatureFileNode none;
    EXPECT_FALSE(FeatureXml::Read(none, "/nonexistent/params.xml"));
}

TEST_F(FeatureFiles, SaveStartsAtRootWhenTheFirstNodeCannotBeSaved)
{
    genapitest::LoadedMap m(R"(<Integer Name="Secret"><Visibility>Invisible</Visibility><Value>1</Value></Integer>
<Category Name="Root"><pFeature>Height</pFeature></Category>
<Integer Name="Height"><Value>5</Value></Integer>)");
    GenApi::INode* start = FeatureFile::StartNode(m.map());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetName(), "Root");
}

TEST_F(FeatureFiles, FailedWriteLeavesNoPartialFile)
{
    qeltest::TempDir dir("featurefile");
    FeatureFileNode top;
    top.name = "Root";
    top.type = FeatureCategory;
    const fs::path existing = dir / "kept.xml";
    qeltest::writeFile(existing, "old");
    EXPECT_NE(FeatureXml::Write(top, (dir / "missing" / "x.xml").string()), 0);
    // The directory can be listed but takes no new entries. Overwriting kept.xml in place would
    // still work, since the file's own mode decides that, so the failure expected below shows that
    // Write needs to create or replace an entry in the directory.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool canStillWrite = ::access(dir.path().c_str(), W_OK) == 0; // root ignores the mode
    if (!canStillWrite) {
        EXPECT_NE(FeatureXml::Write(top, existing.string()), 0);
        EXPECT_EQ(qeltest::readFile(existing), "old");
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(FeatureXml::Write(top, existing.string()), 0);
    EXPECT_NE(qeltest::readFile(existing).find("<VykCamStudio Version=\"1.0\">"), std::string::npos);
    // kept.xml is the one entry left: a temporary file from a failed or a finished write would
    // raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(FeatureAddresses, TextForms)
{
    // 3232235786 is 0xC0A8010A, and its bytes from the highest down are 192, 168, 1 and 10. The
    // MAC form uses decimal parts with dots as well: 0x11 is 17 and 0xCC is 204.
    EXPECT_EQ(FeatureFile::FormatIPv4(3232235786u), "192.168.1.10");
    EXPECT_EQ(FeatureFile::FormatMAC(0x001122AABBCCull), "0.17.34.170.187.204");
    EXPECT_EQ(FeatureFile::ParseIPv4("192.168.1.10"), 3232235786u);
    // Too few or too many parts give 0, but an empty part after a trailing dot throws. The caller
    // must be ready for both.
    EXPECT_EQ(FeatureFile::ParseIPv4("1.2.3"), 0u);
    EXPECT_EQ(FeatureFile::ParseIPv4("1.2.3.4.5"), 0u);
    EXPECT_THROW(FeatureFile::ParseIPv4("1.2.3."), std::invalid_argument);
}

} // namespace
