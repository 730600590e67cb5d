// Values of the node kinds through a memory port: registers, formulas, enumerations, commands, text forms.

#include "MemoryPort.h"

#include <gtest/gtest.h>

#include <limits>

using namespace GenApi;
using genapitest::LoadedMap;

namespace {

// One integer register layout with its raw bytes and the number they stand for. The byte count
// must equal length, as the test fills and compares exactly that many bytes.
struct IntRegCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // characters GoogleTest accepts there.
    const char* name;
    int length;
    const char* sign;
    const char* endianness;
    std::vector<uint8_t> bytes;
    int64_t value;
};

class IntRegValues : public ::testing::TestWithParam<IntRegCase> {};

// Checks both directions against the same bytes: first decoding what was placed in memory, then
// encoding the number back into cleared memory.
TEST_P(IntRegValues, ReadsAndWritesThePortBytes)
{
    const IntRegCase& c = GetParam();
    LoadedMap m(std::string("<IntReg Name=\"R\"><Address>0x100</Address><Length>") + std::to_string(c.length) +
                "</Length><AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>" + c.sign + "</Sign><Endianess>" +
                c.endianness + "</Endianess></IntReg>");
    m.port.poke(0x100, c.bytes);
    CIntegerPtr r = m.node("R");
    ASSERT_TRUE(r.IsValid());
    // The second argument makes the read ignore the cache, so the value is decoded from the bytes
    // just poked, which the node map was not told about.
    EXPECT_EQ(r->GetValue(true, true), c.value);

    // Clearing first means the final comparison can succeed only if SetValue itself puts the bytes
    // back.
    m.port.poke(0x100, std::vector<uint8_t>(c.bytes.size(), 0));
    r->SetValue(c.value, false);
    EXPECT_EQ(m.port.peek(0x100, c.bytes.size()), c.bytes);
}

// The rows {0xfe, 0xff} little-endian and {0xff, 0xfe} big-endian both form 0xfffe; signed it is
// 65534 - 65536 = -2, unsigned it stays 65534. In the 64-bit row the leading 0xff bytes are sign
// extension, and the last byte gives 0x85 - 0x100 = -123.
INSTANTIATE_TEST_SUITE_P(
    Table, IntRegValues,
    ::testing::Values(IntRegCase{"u32be", 4, "Unsigned", "BigEndian", {1, 2, 3, 4}, 0x01020304},
                      IntRegCase{"u32le", 4, "Unsigned", "LittleEndian", {1, 2, 3, 4}, 0x04030201},
                      IntRegCase{"s16le", 2, "Signed", "LittleEndian", {0xfe, 0xff}, -2},
                      IntRegCase{"u16be", 2, "Unsigned", "BigEndian", {0xff, 0xfe}, 0xfffe},
                      IntRegCase{
                          "s64be", 8, "Signed", "BigEndian", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x85}, -123},
                      IntRegCase{"u8", 1, "Unsigned", "LittleEndian", {0xc8}, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// Both nodes share the word at 0x10, so a write to one has to read the word, replace its own bits
// and store the rest unchanged.
TEST(NodeValues, MaskedIntRegReadsAndWritesOnlyItsBits)
{
    LoadedMap m(R"(
<MaskedIntReg Name="Nibble"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><LSB>4</LSB><MSB>7</MSB><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></MaskedIntReg>
<MaskedIntReg Name="Flag"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Bit>9</Bit><Endianess>LittleEndian</Endianess></MaskedIntReg>)");
    // In 0x2a5, bits 4 to 7 hold 0xa and bit 9 is set, which gives the two values expected below.
    m.port.pokeU32LE(0x10, 0x2a5);
    CIntegerPtr nibble = m.node("Nibble");
    CIntegerPtr flag = m.node("Flag");
    EXPECT_EQ(nibble->GetValue(), 0xa);
    EXPECT_EQ(flag->GetValue(), 1);
    // Four unsigned bits bound the value at 2^4 - 1 = 15.
    EXPECT_EQ(nibble->GetMax(), 15);
    nibble->SetValue(3);
    // Only the middle digit changes, 0x2a5 to 0x235; clearing bit 9 afterwards takes away 0x200
    // and leaves 0x035.
    EXPECT_EQ(m.port.peekU32LE(0x10), 0x235u);
    flag->SetValue(0);
    EXPECT_EQ(m.port.peekU32LE(0x10), 0x035u);
}

// Uses 1.5 and -2.25 because both are exact in binary, so the narrower format loses nothing.
TEST(NodeValues, FloatRegInBothWidthsAndByteOrders)
{
    LoadedMap m(R"(
<FloatReg Name="F4"><Address>0x20</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Endianess>BigEndian</Endianess></FloatReg>
<FloatReg Name="F8"><Address>0x28</Address><Length>8</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Endianess>LittleEndian</Endianess></FloatReg>)");
    m.port.poke(0x20, {0x3f, 0xc0, 0, 0}); // 1.5f
    CFloatPtr f4 = m.node("F4");
    CFloatPtr f8 = m.node("F8");
    EXPECT_DOUBLE_EQ(f4->GetValue(), 1.5);
    f8->SetValue(-2.25);
    const double expected = -2.25;
    std::vector<uint8_t> bytes(8);
    // The expected bytes are in the host's own order, so matching them against the LittleEndian
    // register presumes a little-endian host.
    std::memcpy(bytes.data(), &expected, 8);
    EXPECT_EQ(m.port.peek(0x28, 8), bytes);
    EXPECT_DOUBLE_EQ(f8->GetValue(true, true), -2.25);
}

TEST(NodeValues, StringRegHoldsTextUpToItsLength)
{
    LoadedMap m(R"(
<StringReg Name="Label"><Address>0x40</Address><Length>16</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort></StringReg>)");
    // The zero after the five letters ends the text; the bytes behind it are not part of the
    // value.
    m.port.poke(0x40, {'h', 'e', 'l', 'l', 'o', 0});
    CStringPtr label = m.node("Label");
    EXPECT_EQ(label->GetValue(), "hello");
    EXPECT_EQ(label->GetMaxLength(), 16);
    label->SetValue("reader-01");
    EXPECT_EQ(label->GetValue(true, true), "reader-01");
    // The text has 34 characters for 16 bytes, so the write is refused, and the earlier label must
    // still be there afterwards.
    EXPECT_THROW(label->SetValue("a text that is far too long for it", true), GenICam::OutOfRangeException);
    EXPECT_EQ(label->GetValue(), "reader-01");
}

// Extends the shared image nodes, whose registers take 0x0 to 0xb, with a raw gain at 0xc. In the
// converter, FormulaFrom turns the raw value into the node's value and FormulaTo goes the other
// way: raw 25 reads as 2.5, and writing 3.0 stores 30.
const std::string kFormulaNodes = genapitest::kImageFormatNodes + R"(
<IntReg Name="RawGain"><Address>0xc</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Signed</Sign><Endianess>BigEndian</Endianess></IntReg>
<SwissKnife Name="HalfWidth"><pVariable Name="W">WidthReg</pVariable><Formula>W/2</Formula></SwissKnife>
<Converter Name="Gain"><pVariable Name="R">RawGain</pVariable><FormulaTo>FROM*10</FormulaTo>
  <FormulaFrom>TO/10</FormulaFrom><pValue>RawGain</pValue><Slope>Increasing</Slope></Converter>
)";

TEST(NodeValues, FormulasFollowTheirVariables)
{
    LoadedMap m(kFormulaNodes);
    m.port.pokeU32BE(0x0, 1024);
    m.port.pokeU32BE(0x8, 102);
    m.port.pokeU32BE(0xc, 25);
    CIntegerPtr width = m.node("Width");
    CFloatPtr half = m.node("HalfWidth");
    CFloatPtr gain = m.node("Gain");
    // OffsetXReg was not poked and the memory starts zeroed, so the formula S-O gives 1024 - 0.
    EXPECT_EQ(width->GetMax(), 1024);
    EXPECT_DOUBLE_EQ(half->GetValue(), 51.0);
    EXPECT_DOUBLE_EQ(gain->GetValue(), 2.5);
    gain->SetValue(3.0);
    EXPECT_EQ(m.port.peekU32BE(0xc), 30u);
    EXPECT_EQ(m.node("HalfWidth")->GetAccessMode(), RO);

    // The offset reaches WidthMax through its register variable, so writing it must also renew the
    // maximum already read above: 1024 - 100 = 924.
    CIntegerPtr(m.node("OffsetX"))->SetValue(100);
    EXPECT_EQ(width->GetMax(), 924);
}

// Accepted widths are 2, 6, 10 and so on up to the maximum, which is 1024 here because the offset
// is zero.
TEST(NodeValues, VerifiedWritesCheckRangeAndIncrementFromTheMinimum)
{
    LoadedMap m(kFormulaNodes);
    m.port.pokeU32BE(0x0, 1024);
    CIntegerPtr width = m.node("Width");
    width->SetValue(6); // 2 + 4: on the grid that starts at the minimum
    EXPECT_EQ(m.port.peekU32BE(0x8), 6u);
    // Within the range but off the grid: 8 - 2 = 6 is not a multiple of 4.
    EXPECT_THROW(width->SetValue(8), GenICam::OutOfRangeException);
    // 1026 is on the grid (2 + 256 * 4), so only the maximum can reject it; likewise -2 is one
    // step below the minimum and tests that bound alone.
    EXPECT_THROW(width->SetValue(1026), GenICam::OutOfRangeException);
    EXPECT_THROW(width->SetValue(-2), GenICam::OutOfRangeException);
    // The three refused writes must not have reached the register.
    EXPECT_EQ(m.port.peekU32BE(0x8), 6u);
    width->SetValue(8, false); // without verify the engine writes what it is given
    EXPECT_EQ(m.port.peekU32BE(0x8), 8u);
}

// These nodes hold their values in the node map itself, so no register or port access is involved.
TEST(NodeValues, FloatIncrementAndItsAbsence)
{
    LoadedMap m(R"(
<Float Name="Stepped"><Value>1.0</Value><Min>0.5</Min><Max>10</Max><Inc>0.25</Inc></Float>
<Float Name="Free"><Value>1.0</Value><Min>0</Min><Max>10</Max></Float>)");
    CFloatPtr stepped = m.node("Stepped");
    CFloatPtr free = m.node("Free");
    EXPECT_TRUE(stepped->HasInc());
    EXPECT_EQ(stepped->GetIncMode(), fixedIncrement);
    EXPECT_DOUBLE_EQ(stepped->GetInc(), 0.25);
    EXPECT_FALSE(free->HasInc());
    EXPECT_EQ(free->GetIncMode(), noIncrement);
    // Five steps above the minimum: 0.5 + 5 * 0.25. The next value, 1.8, would need 5.2 steps.
    stepped->SetValue(1.75);
    EXPECT_THROW(stepped->SetValue(1.8), GenICam::OutOfRangeException);
    // 11.0 is on the grid (0.5 + 42 * 0.25), so it is the maximum of 10 that refuses it.
    EXPECT_THROW(stepped->SetValue(11.0), GenICam::OutOfRangeException);
    free->SetValue(3.3);
    EXPECT_DOUBLE_EQ(free->GetValue(), 3.3);
}

// Formula nodes have no bounds; nodes taking their value from one have the formula's, unless they give their own.
const char* kRangeNodes = R"(
<IntReg Name="WidthReg"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<IntReg Name="SensorReg"><Address>0x4</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Integer Name="Width"><pValue>WidthReg</pValue><Min>16</Min><pMax>SensorReg</pMax><Inc>4</Inc></Integer>
<IntSwissKnife Name="Payload"><pVariable Name="W">WidthReg</pVariable><Formula>W*3</Formula></IntSwissKnife>
<Integer Name="PayloadCopy"><pValue>Payload</pValue></Integer>
<Integer Name="PayloadAtLeast"><pValue>Payload</pValue><Min>1</Min></Integer>
<Integer Name="AbovePayload"><Value>1000</Value><pMin>Payload</pMin></Integer>
<IntConverter Name="Doubled"><FormulaTo>FROM/2</FormulaTo><FormulaFrom>TO*2</FormulaFrom><pValue>Payload</pValue>
  </IntConverter>
<SwissKnife Name="Ratio"><pVariable Name="W">WidthReg</pVariable><Formula>W/8</Formula></SwissKnife>
<Float Name="RatioCopy"><pValue>Ratio</pValue></Float>
<Float Name="RatioAtMost"><pValue>Ratio</pValue><Max>100</Max></Float>
<Converter Name="Scaled"><FormulaTo>FROM*2</FormulaTo><FormulaFrom>TO/2</FormulaFrom><pValue>Ratio</pValue>
  </Converter>)";

// Follows open bounds through chains of nodes: from a formula to the nodes that take their value
// from it, with one bound replaced where the node states its own.
TEST(NodeValues, NodesWithoutBoundsRangeOverTheirType)
{
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    // lowest() is the most negative double; min() would be the smallest positive normal one.
    constexpr double flo = std::numeric_limits<double>::lowest(), fhi = std::numeric_limits<double>::max();
    LoadedMap m(kRangeNodes);
    m.port.pokeU32BE(0x0, 100);
    m.port.pokeU32BE(0x4, 640);
    // With WidthReg at 100, Payload is 100 * 3 = 300 and Doubled is 300 * 2 = 600. AbovePayload
    // keeps its own value of 1000 and takes only its minimum, 300, from the formula.
    const struct {
        const char* name;
        int64_t value, min, max, inc;
    } integers[] = {
        {"Width", 100, 16, 640, 4},        {"Payload", 300, lo, hi, 1},        {"PayloadCopy", 300, lo, hi, 1},
        {"PayloadAtLeast", 300, 1, hi, 1}, {"AbovePayload", 1000, 300, hi, 1}, {"Doubled", 600, lo, hi, 1},
    };
    for (const auto& c : integers) {
        // Adds the node's name to a failure message, since the rows all run through the same
        // assertions.
        SCOPED_TRACE(c.name);
        CIntegerPtr p = m.node(c.name);
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(p->GetValue(true, true), c.value);
        // Compared as one vector so that a failure shows minimum, maximum and increment together.
        EXPECT_EQ(std::vector<int64_t>({p->GetMin(), p->GetMax(), p->GetInc()}),
                  std::vector<int64_t>({c.min, c.max, c.inc}));
        // Integers report a fixed increment even with an open range, where it is 1; the floats
        // below report none and an increment of 0.
        EXPECT_EQ(p->GetIncMode(), fixedIncrement);
    }
    // Ratio is 100 / 8 = 12.5 and Scaled halves it to 6.25. RatioAtMost replaces only the upper
    // bound, so its lower one stays open.
    const struct {
        const char* name;
        double value, min, max;
    } floats[] = {
        {"Ratio", 12.5, flo, fhi},
        {"RatioCopy", 12.5, flo, fhi},
        {"RatioAtMost", 12.5, flo, 100},
        {"Scaled", 6.25, flo, fhi},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.name);
        CFloatPtr p = m.node(c.name);
        ASSERT_TRUE(p.IsValid());
        EXPECT_DOUBLE_EQ(p->GetValue(true, true), c.value);
        EXPECT_EQ(p->GetMin(), c.min);
        EXPECT_EQ(p->GetMax(), c.max);
        EXPECT_FALSE(p->HasInc());
        EXPECT_EQ(p->GetIncMode(), noIncrement);
        EXPECT_EQ(p->GetInc(), 0.0);
    }

    // Real bounds still rule the verified write.
    CIntegerPtr width = m.node("Width");
    // Each write breaks one rule only: 644 is on the grid but above 640, 12 is one step below 16,
    // and 102 is in range but 86 above the minimum, not a multiple of 4.
    EXPECT_THROW(width->SetValue(644), GenICam::OutOfRangeException);
    EXPECT_THROW(width->SetValue(12), GenICam::OutOfRangeException);
    EXPECT_THROW(width->SetValue(102), GenICam::OutOfRangeException);
    // 120 is 16 + 26 * 4, so it passes, and both Payload and the minimum built on it move to 120 *
    // 3 = 360.
    width->SetValue(120);
    EXPECT_EQ(CIntegerPtr(m.node("Payload"))->GetValue(true, true), 360);
    EXPECT_EQ(CIntegerPtr(m.node("AbovePayload"))->GetMin(), 360);
    // A plain formula node cannot be written, so this fails on access and not on range.
    EXPECT_THROW(CIntegerPtr(m.node("Payload"))->SetValue(0), GenICam::AccessException);
}

TEST(NodeValues, ABoundThatCannotBeReadIsAFailureNotAnOpenRange)
{
    LoadedMap m(kRangeNodes);
    // Set before any value is read, so no cached bound can stand in for the failing port.
    m.port.failReads = true;
    EXPECT_THROW(CIntegerPtr(m.node("Width"))->GetMax(), GenICam::GenericException);
    // This minimum depends on the port indirectly: pMin leads to Payload, whose formula needs
    // WidthReg.
    EXPECT_THROW(CIntegerPtr(m.node("AbovePayload"))->GetMin(), GenICam::GenericException);
    EXPECT_EQ(CIntegerPtr(m.node("Payload"))->GetMin(), std::numeric_limits<int64_t>::min()) << "reads nothing";
}

// Fast can be chosen only while the FastAllowed register is nonzero. Slow carries a numeric value
// of 0.5 besides the integer 1 that is stored in ModeReg.
const char* kEnumNodes = R"(
<IntReg Name="ModeReg"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntReg Name="FastAllowed"><Address>0x4</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Enumeration Name="Mode">
  <EnumEntry Name="Off"><Value>0</Value></EnumEntry>
  <EnumEntry Name="Slow"><Value>1</Value><NumericValue>0.5</NumericValue></EnumEntry>
  <EnumEntry Name="Fast"><pIsAvailable>FastAllowed</pIsAvailable><Value>2</Value></EnumEntry>
  <pValue>ModeReg</pValue>
</Enumeration>)";

TEST(NodeValues, EnumerationEntriesSymbolicsAndCurrentEntry)
{
    LoadedMap m(kEnumNodes);
    CEnumerationPtr mode = m.node("Mode");
    NodeList_t entries;
    mode->GetEntries(entries);
    ASSERT_EQ(entries.size(), 3u);
    // An entry's node name joins a prefix, the enumeration's name and the entry's name; the short
    // form "Fast" is its symbolic.
    EXPECT_EQ(entries[2]->GetName(), "EnumEntry_Mode_Fast");
    // FastAllowed still reads zero from fresh memory. GetEntries lists the entry all the same,
    // whereas GetSymbolics below leaves it out.
    EXPECT_EQ(entries[2]->GetAccessMode(), NA);
    StringList_t symbolics;
    mode->GetSymbolics(symbolics);
    EXPECT_EQ(symbolics, (StringList_t{"Off", "Slow"}));

    mode->FromString("Slow");
    EXPECT_EQ(m.port.peekU32LE(0x0), 1u);
    EXPECT_EQ(mode->GetCurrentEntry()->GetSymbolic(), "Slow");
    EXPECT_DOUBLE_EQ(mode->GetEntryByName("Slow")->GetNumericValue(), 0.5);
    // Three refusals with three exception types: an entry that exists but is not available, a name
    // that no entry has, and an integer that no entry has.
    EXPECT_THROW(mode->FromString("Fast"), GenICam::AccessException);
    EXPECT_THROW(mode->FromString("Turbo"), GenICam::InvalidArgumentException);
    EXPECT_THROW(mode->SetIntValue(7), GenICam::OutOfRangeException);

    // The device now permits Fast. The same list object is filled again and must hold 3 names, not
    // 2 + 3, so GetSymbolics has to replace its contents.
    m.port.pokeU32LE(0x4, 1);
    mode->GetSymbolics(symbolics);
    EXPECT_EQ(symbolics.size(), 3u);
    mode->SetIntValue(2);
    EXPECT_EQ(mode->ToString(), "Fast");

    m.port.pokeU32LE(0x0, 9); // a value no entry has
    // The poke bypassed the node map, which last wrote 2, so the cache is ignored. Without
    // verification an unmatched value gives a null entry; with it the call throws.
    EXPECT_EQ(mode->GetCurrentEntry(false, true), nullptr);
    EXPECT_THROW(mode->GetCurrentEntry(true, true), GenICam::GenericException);
}

// The test plays the device: Execute leaves the command value 1 in the register, and the command
// counts as running until a poke sets it back to 0.
TEST(NodeValues, CommandExecutesAndIsDoneWhenTheDeviceClearsIt)
{
    LoadedMap m(R"(
<IntReg Name="StartReg"><Address>0x30</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Command Name="Start"><pValue>StartReg</pValue><CommandValue>1</CommandValue></Command>)");
    CCommandPtr start = m.node("Start");
    start->Execute();
    EXPECT_EQ(m.port.peekU32BE(0x30), 1u);
    EXPECT_FALSE(start->IsDone());
    m.port.pokeU32BE(0x30, 0);
    // No cache flag is passed here, so IsDone itself has to notice the register's change.
    EXPECT_TRUE(start->IsDone());
}

TEST(NodeValues, RegisterBytesAndTheirText)
{
    LoadedMap m(R"(
<Register Name="Blob"><Address>0x50</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort></Register>)");
    m.port.poke(0x50, {0xde, 0xad, 0xbe, 0xef});
    CRegisterPtr blob = m.node("Blob");
    EXPECT_EQ(blob->GetLength(), 4);
    EXPECT_EQ(blob->GetAddress(), 0x50);
    uint8_t bytes[4] = {};
    blob->Get(bytes, 4);
    EXPECT_EQ(bytes[0], 0xde);
    // Bytes are printed in address order with a 0x prefix; the prefix is optional on input, as the
    // next call shows.
    EXPECT_EQ(blob->ToString(), "0xdeadbeef");
    blob->FromString("01020304");
    EXPECT_EQ(m.port.peek(0x50, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Ten digits make five bytes for a four-byte register; the text after it fails because it is
    // not hexadecimal.
    EXPECT_THROW(blob->FromString("0102030405"), GenICam::InvalidArgumentException);
    EXPECT_THROW(blob->FromString("xyz"), GenICam::InvalidArgumentException);
}

// The on and off values are 5 and 3, so a node that simply stored 1 and 0 would fail.
TEST(NodeValues, BooleanOverOnAndOffValues)
{
    LoadedMap m(R"(
<IntReg Name="EnableReg"><Address>0x60</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Boolean Name="Enable"><pValue>EnableReg</pValue><OnValue>5</OnValue><OffValue>3</OffValue></Boolean>)");
    CBooleanPtr enable = m.node("Enable");
    enable->SetValue(true);
    EXPECT_EQ(m.port.peekU32BE(0x60), 5u);
    enable->FromString("false");
    EXPECT_EQ(m.port.peekU32BE(0x60), 3u);
    // The text shows the logical state, not the stored 3, and is "0" although "false" was accepted
    // as input.
    EXPECT_EQ(enable->ToString(), "0");
    EXPECT_THROW(enable->FromString("maybe"), GenICam::InvalidArgumentException);
}

// A number and its text under one representation; the pair must hold in both directions.
struct TextCase {
    const char* representation;
    int64_t value;
    const char* text;
};

class IntegerText : public ::testing::TestWithParam<TextCase> {};

TEST_P(IntegerText, ToStringAndFromStringFollowTheRepresentation)
{
    const TextCase& c = GetParam();
    // Eight signed bytes have room for each row: -42 needs the sign, the IPv4 value exceeds 31
    // bits and the MAC address takes 48.
    LoadedMap m(std::string(R"(<IntReg Name="R"><Address>0x0</Address><Length>8</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Signed</Sign><Endianess>LittleEndian</Endianess><Representation>)") +
                c.representation + "</Representation></IntReg>");
    CIntegerPtr r = m.node("R");
    r->SetValue(c.value);
    EXPECT_EQ(r->ToString(), c.text);
    // Resetting to 0 ensures that the last check sees what FromString wrote and not the value set
    // earlier.
    r->SetValue(0);
    r->FromString(c.text);
    EXPECT_EQ(r->GetValue(), c.value);
}

// The IPv4 row is 192 * 2^24 + 168 * 2^16 + 1 * 2^8 + 10 = 3232235786. The MAC row begins with a
// zero byte, so its text must keep the leading "00".
INSTANTIATE_TEST_SUITE_P(Table, IntegerText,
                         ::testing::Values(TextCase{"Linear", -42, "-42"}, TextCase{"PureNumber", 1234, "1234"},
                                           TextCase{"HexNumber", 0x1f, "0x1f"},
                                           TextCase{"IPV4Address", 3232235786, "192.168.1.10"},
                                           TextCase{"MACAddress", 0x001122aabbcc, "00:11:22:aa:bb:cc"}));

TEST(NodeValues, RepresentationComesFromTheValueNodeWhenTheNodeHasNone)
{
    LoadedMap m(R"(
<IntReg Name="IpReg"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess><Representation>IPV4Address</Representation></IntReg>
<Integer Name="Ip"><pValue>IpReg</pValue></Integer>
<IntReg Name="Plain"><Address>0x4</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>)");
    // Ip states no representation and takes the one of IpReg behind its pValue; Plain has neither,
    // which leaves the default, PureNumber.
    EXPECT_EQ(CIntegerPtr(m.node("Ip"))->GetRepresentation(), IPV4Address);
    EXPECT_EQ(CIntegerPtr(m.node("Plain"))->GetRepresentation(), PureNumber);
}

} // namespace
