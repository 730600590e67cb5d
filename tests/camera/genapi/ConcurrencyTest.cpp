// Two threads on one node map: one writes, one reads, callbacks fire on the writer. The map's lock keeps
// the engine (which is not thread-safe) consistent; run under ThreadSanitizer in the tsan build. Two threads
// loading node maps at once.

#include "CriticalsFatal.h"
#include "MemoryPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace GenApi;
using genapitest::LoadedMap;

namespace {

const std::string kNodes = genapitest::kImageFormatNodes + R"(
<SwissKnife Name="Area"><pVariable Name="W">WidthReg</pVariable><Formula>W*2</Formula></SwissKnife>
<Enumeration Name="Mode"><EnumEntry Name="A"><Value>0</Value></EnumEntry><EnumEntry Name="B"><Value>1</Value></EnumEntry>
  <pValue>ModeReg</pValue></Enumeration>
<IntReg Name="ModeReg"><Address>0xc</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
)";

TEST(Concurrency, AWriterAndAReaderShareOneMap)
{
    LoadedMap m(kNodes);
    m.port.pokeU32BE(0x0, 1024);
    m.map().SetCachingEnabled(true);
    CIntegerPtr width = m.node("Width");
    CIntegerPtr offset = m.node("OffsetX");
    CFloatPtr area = m.node("Area");
    CEnumerationPtr mode = m.node("Mode");

    std::atomic<int> widthChanges{0};
    std::thread::id writerId;
    std::atomic<bool> callbackOnOtherThread{false};
    Register(m.node("Width"), [&](INode*) {
        ++widthChanges;
        if (std::this_thread::get_id() != writerId)
            callbackOnOtherThread = true;
    });

    constexpr int kRounds = 400;
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        writerId = std::this_thread::get_id(); // read only by the callbacks, which run on this thread
        try {
            for (int i = 0; i < kRounds; ++i) {
                offset->SetValue(4 * (i % 64));
                width->SetValue(2 + 4 * (i % 128));
                mode->FromString(i % 2 ? "B" : "A");
            }
        } catch (const std::exception&) {
            failed = true;
        }
    });
    std::thread reader([&] {
        try {
            for (int i = 0; i < kRounds; ++i) {
                AutoLock lock(m.map().GetLock()); // a consistent snapshot of several nodes
                const int64_t w = width->GetValue(true, i % 2 == 0);
                const int64_t max = width->GetMax();
                if (w > max || area->GetValue() != 2.0 * static_cast<double>(w))
                    failed = true;
                mode->ToString();
            }
        } catch (const std::exception&) {
            failed = true;
        }
    });
    writer.join();
    reader.join();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(callbackOnOtherThread);
    EXPECT_GE(widthChanges.load(), 2 * kRounds); // Width itself and through OffsetX (its maximum)
    EXPECT_EQ(width->GetValue(true, true), 2 + 4 * ((kRounds - 1) % 128));
}

// The engine's XML reader keeps its state in one place for the whole process: two readings at once share it.
TEST(Concurrency, TwoThreadsLoadMapsAtOnce)
{
    genapitest::CriticalsFatal fatal;
    std::atomic<bool> failed{false};
    const auto load = [&] {
        try {
            for (int i = 0; i < 200; ++i) {
                LoadedMap m(kNodes);
                m.port.pokeU32BE(0x8, 100 + i);
                if (CIntegerPtr(m.node("WidthReg"))->GetValue() != 100 + i)
                    failed = true;
            }
        } catch (const std::exception&) {
            failed = true;
        }
    };
    std::thread first(load);
    std::thread second(load);
    first.join();
    second.join();
    EXPECT_FALSE(failed);
}

} // namespace
