// What one read of a node map is: every node the engine evaluates for it is evaluated once, however many paths
// reach it; the next read, and each read that a callback makes inside the lock, evaluates afresh; and a read past
// the cache sees the device even where an earlier step of the same read went through the cache.

#include "MemoryPort.h"

#include <gtest/gtest.h>

using namespace GenApi;
using genapitest::LoadedMap;

namespace {

// An uncached register read four times over through two levels of formulas; a feature to write; and a cached
// register that is both a value and its own availability.
const std::string kNodes = R"(
<IntReg Name="LeafReg"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<IntSwissKnife Name="Twice"><pVariable Name="A">LeafReg</pVariable><pVariable Name="B">LeafReg</pVariable>
  <Formula>A+B</Formula></IntSwissKnife>
<IntSwissKnife Name="FourTimes"><pVariable Name="A">Twice</pVariable><pVariable Name="B">Twice</pVariable>
  <Formula>A+B</Formula></IntSwissKnife>
<IntReg Name="XReg"><Address>0x4</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Integer Name="X"><pValue>XReg</pValue></Integer>
<IntReg Name="CountReg"><Address>0x8</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Integer Name="Count"><pValue>CountReg</pValue><pIsAvailable>CountReg</pIsAvailable></Integer>
)";

TEST(OneRead, ASharedNodeIsEvaluatedOnceAndEachReadOfACallbackAfresh)
{
    LoadedMap m(kNodes);
    CIntegerPtr four = m.node("FourTimes");
    m.port.pokeU32BE(0x0, 3);
    EXPECT_EQ(four->GetValue(), 12);
    EXPECT_EQ(m.port.reads, 1);
    m.port.pokeU32BE(0x0, 5);
    EXPECT_EQ(four->ToString(), "20"); // the next read reads the uncached register again
    EXPECT_EQ(m.port.reads, 2);

    // Reads inside the lock, during the write of another feature: each is a read of its own.
    std::vector<int64_t> seen;
    std::vector<int> reads;
    Register(m.node("X"), [&](INode*) {
        for (uint32_t leaf : {7u, 9u}) {
            m.port.pokeU32BE(0x0, leaf);
            const int before = m.port.reads;
            seen.push_back(four->GetValue());
            reads.push_back(m.port.reads - before);
        }
    });
    CIntegerPtr(m.node("X"))->SetValue(1);
    EXPECT_EQ(seen, (std::vector<int64_t>{28, 36}));
    EXPECT_EQ(reads, (std::vector<int>{1, 1}));
}

TEST(OneRead, AReadPastTheCacheSeesTheDeviceWhereItsAccessCheckWentThroughTheCache)
{
    LoadedMap m(kNodes);
    m.map().SetCachingEnabled(true);
    CIntegerPtr count = m.node("Count");
    m.port.pokeU32BE(0x8, 1);
    EXPECT_EQ(count->GetValue(), 1);
    m.port.pokeU32BE(0x8, 7); // changed behind the map's back
    EXPECT_EQ(count->GetValue(), 1);
    // The availability is taken from the cache first; the value itself is read from the device.
    EXPECT_EQ(count->GetValue(false, true), 7);
}

} // namespace
