// Access modes driven by the description: availability, locks, implementation, register access, and the
// node properties callers list (categories, selectors, names, visibility).

#include "MemoryPort.h"

#include <gtest/gtest.h>

using namespace GenApi;
using genapitest::LoadedMap;

namespace {

// The three single-bit registers lie over the same address as Flags, so one word written at 0x0
// sets all the conditions of Guarded at once. The value of Guarded lives apart at 0x10, which lets
// a test tell a refused write from one that went through. ReadOnly states no access mode and
// depends on its register for it.
const char* kGuardedNodes = R"(
<IntReg Name="Flags"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<MaskedIntReg Name="AvailableBit"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Bit>0</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>
<MaskedIntReg Name="LockedBit"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Bit>1</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>
<MaskedIntReg Name="ImplementedBit"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Bit>2</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>
<IntReg Name="ValueReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Integer Name="Guarded"><pIsImplemented>ImplementedBit</pIsImplemented><pIsAvailable>AvailableBit</pIsAvailable>
  <pIsLocked>LockedBit</pIsLocked><pValue>ValueReg</pValue></Integer>
<IntReg Name="ReadOnlyReg"><Address>0x20</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Integer Name="ReadOnly"><pValue>ReadOnlyReg</pValue></Integer>
<IntReg Name="WriteOnly"><Address>0x24</Address><Length>4</Length><AccessMode>WO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
)";

// The word placed at address 0x0 and the access mode that Guarded must then report.
struct ModeCase {
    uint32_t flags;
    EAccessMode mode;
};

class GuardedAccess : public ::testing::TestWithParam<ModeCase> {};

// The flags go into the port's memory before the node is first asked, so no earlier state can be
// cached. With 0b111 the node is implemented, available and locked: RO, so reading gives 77 and
// writing throws. With 0b110 it is locked but not available, and NA wins over the lock. With 0b001
// the missing implementation wins over availability, giving NI.
TEST_P(GuardedAccess, FlagsDecideTheAccessMode)
{
    LoadedMap m(kGuardedNodes);
    m.port.pokeU32LE(0x0, GetParam().flags);
    m.port.pokeU32LE(0x10, 77);
    CIntegerPtr guarded = m.node("Guarded");
    // The branches below follow the expected mode and not the reported one, so a wrong report
    // cannot also change what is asked of reading and writing.
    const EAccessMode mode = GetParam().mode;
    EXPECT_EQ(guarded->GetAccessMode(), mode);
    // The arguments of GetValue turn on verification and bypass the cache, so the value has to
    // come from the port.
    if (IsReadable(mode))
        EXPECT_EQ(guarded->GetValue(true, true), 77);
    else
        EXPECT_THROW(guarded->GetValue(true, true), GenICam::AccessException);
    if (IsWritable(mode)) {
        guarded->SetValue(5);
        EXPECT_EQ(m.port.peekU32LE(0x10), 5u);
    } else {
        EXPECT_THROW(guarded->SetValue(5), GenICam::AccessException);
        // The value from before the attempt must still be there: throwing is not enough if the
        // write has already reached the port.
        EXPECT_EQ(m.port.peekU32LE(0x10), 77u);
    }
}

// Bit 0 available, bit 1 locked, bit 2 implemented.
INSTANTIATE_TEST_SUITE_P(Table, GuardedAccess,
                         ::testing::Values(ModeCase{0b101, RW}, ModeCase{0b111, RO}, ModeCase{0b100, NA},
                                           ModeCase{0b110, NA}, ModeCase{0b001, NI}, ModeCase{0b000, NI}));

// Checks that a register's access mode holds for the register itself and for an Integer that
// reaches it through pValue.
TEST(AccessModes, RegisterAccessModesReachTheirValueNodes)
{
    LoadedMap m(kGuardedNodes);
    EXPECT_EQ(m.node("ReadOnly")->GetAccessMode(), RO);
    // Verification is switched off here, and the write must be refused all the same. The port's
    // write counter then shows that nothing was sent before the exception.
    EXPECT_THROW(CIntegerPtr(m.node("ReadOnly"))->SetValue(1, false), GenICam::AccessException);
    EXPECT_EQ(m.port.writes.load(), 0);
    EXPECT_EQ(m.node("WriteOnly")->GetAccessMode(), WO);
    EXPECT_THROW(CIntegerPtr(m.node("WriteOnly"))->GetValue(), GenICam::AccessException);
    // Writing must work although the node cannot be read, so setting a value may not depend on
    // reading the old one first.
    CIntegerPtr(m.node("WriteOnly"))->SetValue(9);
    EXPECT_EQ(m.port.peekU32LE(0x24), 9u);
}

// Gain is listed under both categories and is selected by GainSelector. Its address comes from the
// formula 0x100 + S*4, where S is the selector's register: Red has the value 1, so Gain then lies
// at 0x104. Hidden and Plain are referenced by no other node, and the tests for features and
// document order rely on that. The Device port named by the registers is not declared in this
// text.
const char* kTreeNodes = R"(
<Category Name="Root" NameSpace="Standard"><pFeature>ImageFormatControl</pFeature><pFeature>Gain</pFeature></Category>
<Category Name="ImageFormatControl" NameSpace="Standard">
  <Description>Image format</Description><pFeature>Width</pFeature><pFeature>GainSelector</pFeature>
  <pFeature>Gain</pFeature></Category>
<Integer Name="Width" NameSpace="Standard">
  <ToolTip>Width of the image</ToolTip><Description>Width of the image in pixels.</Description>
  <DisplayName>Image Width</DisplayName><Visibility>Beginner</Visibility><Streamable>Yes</Streamable>
  <Value>640</Value><Min>16</Min><Max>1280</Max></Integer>
<Enumeration Name="GainSelector" NameSpace="Standard"><Visibility>Expert</Visibility>
  <EnumEntry Name="All"><Value>0</Value></EnumEntry>
  <EnumEntry Name="Red"><Value>1</Value></EnumEntry>
  <EnumEntry Name="Blue"><Value>2</Value></EnumEntry>
  <pValue>GainSelectorReg</pValue>
  <pSelected>Gain</pSelected>
</Enumeration>
<IntReg Name="GainSelectorReg"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntSwissKnife Name="GainAddress"><pVariable Name="S">GainSelectorReg</pVariable><Formula>0x100 + S*4</Formula></IntSwissKnife>
<IntReg Name="Gain"><Visibility>Guru</Visibility><pAddress>GainAddress</pAddress><Length>4</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Integer Name="Hidden"><Visibility>Invisible</Visibility><Value>1</Value></Integer>
<Node Name="Plain"/>
)";

TEST(NodeProperties, NamesTextsAndFlags)
{
    LoadedMap m(kTreeNodes);
    INode* width = m.node("Width");
    EXPECT_EQ(width->GetName(), "Width");
    // Asking for the qualified name puts the namespace in front, shortened to Std.
    EXPECT_EQ(width->GetName(true), "Std::Width");
    EXPECT_EQ(width->GetNameSpace(), Standard);
    // A node without a NameSpace attribute counts as Custom.
    EXPECT_EQ(m.node("Hidden")->GetNameSpace(), Custom);
    EXPECT_EQ(width->GetToolTip(), "Width of the image");
    EXPECT_EQ(width->GetDescription(), "Width of the image in pixels.");
    EXPECT_EQ(width->GetDisplayName(), "Image Width");
    // Without a DisplayName element the node's own name is used.
    EXPECT_EQ(m.node("Hidden")->GetDisplayName(), "Hidden");
    EXPECT_EQ(width->GetVisibility(), Beginner);
    EXPECT_EQ(m.node("GainSelector")->GetVisibility(), Expert);
    EXPECT_EQ(m.node("Gain")->GetVisibility(), Guru);
    EXPECT_EQ(m.node("Hidden")->GetVisibility(), Invisible);
    EXPECT_TRUE(width->IsStreamable());
    // Gain has no Streamable element, and a node that does not say so is not streamable.
    EXPECT_FALSE(m.node("Gain")->IsStreamable());
    // A feature is a node that can be reached from Root through categories, Root included.
    // GainAddress is used by Gain as its address but listed in no category, and Hidden is not
    // referenced at all, so neither is one.
    EXPECT_TRUE(width->IsFeature());
    EXPECT_TRUE(m.node("Root")->IsFeature());
    EXPECT_FALSE(m.node("GainAddress")->IsFeature());
    EXPECT_FALSE(m.node("Hidden")->IsFeature());
    EXPECT_EQ(m.node("Root")->GetAccessMode(), RO);
    // A bare Node element has no value or other specific interface, so the base interface is what
    // remains.
    EXPECT_EQ(m.node("Plain")->GetPrincipalInterfaceType(), intfIBase);
}

TEST(NodeProperties, PrincipalInterfaceTypesAndCasts)
{
    LoadedMap m(kTreeNodes);
    // Entries become nodes of their own, named EnumEntry_, the enumeration, an underscore and the
    // entry, since entry names such as Red need not be unique in a map. Gain is a register but
    // reports the integer interface as its principal one.
    struct Row {
        const char* name;
        EInterfaceType type;
    } rows[] = {{"Root", intfICategory},
                {"Width", intfIInteger},
                {"GainSelector", intfIEnumeration},
                {"EnumEntry_GainSelector_Red", intfIEnumEntry},
                {"Gain", intfIInteger},
                {"Device", intfIPort}};
    for (const Row& row : rows) {
        INode* node = m.node(row.name);
        // Stops the test here, because the next line would dereference a null pointer.
        ASSERT_NE(node, nullptr) << row.name;
        EXPECT_EQ(node->GetPrincipalInterfaceType(), row.type) << row.name;
    }
    EXPECT_TRUE(CCategoryPtr(m.node("Root")).IsValid());
    EXPECT_TRUE(CEnumEntryPtr(m.node("EnumEntry_GainSelector_Red")).IsValid());
    EXPECT_TRUE(CPortPtr(m.node("Device")).IsValid());
    // Asking for an interface the node lacks gives an invalid pointer and does not throw, so
    // callers have to test IsValid before use. A name that is not in the map gives null in the
    // same quiet way.
    EXPECT_FALSE(CFloatPtr(m.node("Width")).IsValid());
    EXPECT_EQ(m.node("Nothing"), nullptr);
}

// Children and features follow the order of the pFeature elements, which callers show as it comes.
TEST(NodeProperties, CategoriesListTheirFeaturesInOrder)
{
    LoadedMap m(kTreeNodes);
    NodeList_t children;
    m.node("ImageFormatControl")->GetChildren(children);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->GetName(), "Width");
    EXPECT_EQ(children[1]->GetName(), "GainSelector");
    EXPECT_EQ(children[2]->GetName(), "Gain");
    FeatureList_t features;
    CCategoryPtr(m.node("Root"))->GetFeatures(features);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[1]->GetNode()->GetName(), "Gain");
    NodeList_t parents;
    m.node("Gain")->GetParents(parents);
    // The selector that names Gain in pSelected does not add a third parent.
    EXPECT_EQ(parents.size(), 2u); // listed under two categories
}

// Follows one selection from the enumeration to the port: setting the entry writes the selector's
// register, the formula gives a new address, and Gain reads or writes there.
TEST(NodeProperties, SelectorSwitchesTheSelectedFeature)
{
    LoadedMap m(kTreeNodes);
    // One gain for each entry, at the three addresses the formula can give: 0x100 for All, 0x104
    // for Red and 0x108 for Blue.
    m.port.pokeU32LE(0x100, 10);
    m.port.pokeU32LE(0x104, 11);
    m.port.pokeU32LE(0x108, 12);
    CEnumerationPtr selector = m.node("GainSelector");
    CIntegerPtr gain = m.node("Gain");
    // The same node as above through another interface; enumeration and selector are two views of
    // it.
    CSelectorPtr asSelector = m.node("GainSelector");
    EXPECT_TRUE(asSelector->IsSelector());
    FeatureList_t selected;
    asSelector->GetSelectedFeatures(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->GetNode()->GetName(), "Gain");
    NodeList_t depending;
    m.node("GainSelector")->GetChildren(depending, ctDependingNodes);
    ASSERT_FALSE(depending.empty());
    EXPECT_EQ(depending[0]->GetName(), "Gain");
    FeatureList_t selecting;
    // The link is also known from the selected side, although the description states it only at
    // the selector.
    CSelectorPtr(m.node("Gain"))->GetSelectingFeatures(selecting);
    ASSERT_EQ(selecting.size(), 1u);

    const char* names[] = {"All", "Red", "Blue"};
    for (int i = 0; i < 3; ++i) {
        selector->FromString(names[i]);
        // For Blue the selector's register holds 2, so the address is 0x100 + 2*4 = 0x108 and the
        // value 12. The read bypasses the cache, so it cannot return the gain of the entry before.
        EXPECT_EQ(gain->GetValue(true, true), 10 + i);
    }
    // The loop ended on Blue, so Red is chosen again before writing. The write must change 0x104
    // and leave the gain of All at 0x100 as it was.
    selector->FromString("Red");
    gain->SetValue(99);
    EXPECT_EQ(m.port.peekU32LE(0x104), 99u);
    EXPECT_EQ(m.port.peekU32LE(0x100), 10u);
}

// Entries stand directly behind their enumeration, in their own order, and the Device port comes
// last. The names are copied into strings so that a mismatch prints both lists in readable form.
TEST(NodeProperties, NodesComeInDocumentOrder)
{
    LoadedMap m(kTreeNodes);
    NodeList_t nodes;
    m.map().GetNodes(nodes);
    std::vector<std::string> names;
    for (INode* n : nodes)
        names.push_back(n->GetName());
    const std::vector<std::string> expected = {"Root",
                                               "ImageFormatControl",
                                               "Width",
                                               "GainSelector",
                                               "EnumEntry_GainSelector_All",
                                               "EnumEntry_GainSelector_Red",
                                               "EnumEntry_GainSelector_Blue",
                                               "GainSelectorReg",
                                               "GainAddress",
                                               "Gain",
                                               "Hidden",
                                               "Plain",
                                               "Device"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m.map().GetNumNodes(), expected.size());
    EXPECT_EQ(m.map().GetDeviceName(), "Device");
}

} // namespace

namespace {

// ChunkWidth reaches ChunkPort through ChunkWidthReg, and the port has no chunk data behind it, so
// NA passes up the whole chain. Plain has the same address and layout on the Device port and stays
// readable, which shows that the port makes the difference.
TEST(AccessModes, NodesOnAChunkPortAreNotAvailableWithoutChunkData)
{
    LoadedMap m(R"(
<Port Name="ChunkPort"><ChunkID>0A000001</ChunkID></Port>
<IntReg Name="ChunkWidthReg"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>ChunkPort</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Integer Name="ChunkWidth"><pValue>ChunkWidthReg</pValue></Integer>
<IntReg Name="Plain"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>)");
    for (const char* name : {"ChunkPort", "ChunkWidthReg", "ChunkWidth"})
        EXPECT_EQ(m.node(name)->GetAccessMode(), NA) << name;
    EXPECT_THROW(CIntegerPtr(m.node("ChunkWidth"))->GetValue(), GenICam::AccessException);
    EXPECT_EQ(m.node("Plain")->GetAccessMode(), RO);
    // A port with a ChunkID does not accept an ordinary port: _Connect reports false instead of
    // throwing, so the caller has to look at the result.
    genapitest::MemoryPort other;
    EXPECT_FALSE(m.ref._Connect(&other, "ChunkPort"));
}

} // namespace
