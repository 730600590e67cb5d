// Node callbacks: which nodes report a change, on which thread, and in which lock phase.

#include "MemoryPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <thread>

using namespace GenApi;
using genapitest::LoadedMap;

namespace {

// Width and PayloadReg share no value, so pInvalidator is the one link between them. Unrelated
// refers to nothing and serves as the control that must stay silent.
const std::string kNodes = genapitest::kImageFormatNodes + R"(
<Integer Name="Unrelated"><Value>3</Value></Integer>
<IntReg Name="PayloadReg"><Address>0x10</Address><Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>
  <pInvalidator>Width</pInvalidator><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Integer Name="PayloadSize"><pValue>PayloadReg</pValue></Integer>
<IntReg Name="StartReg"><Address>0x14</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>
<Command Name="Start"><pValue>StartReg</pValue><CommandValue>1</CommandValue></Command>
)";

// Records which nodes reported a change, in order.
struct Recorder {
    // The registered lambdas capture this, so a Recorder must stay where it was built, and no
    // watched node may change once it is gone. The tests declare it after the map and write
    // nothing after it goes.
    explicit Recorder(LoadedMap& m, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            handles.emplace_back(m.node(name),
                                 Register(m.node(name), [this](INode* n) { changed.push_back(n->GetName()); }));
    }
    bool saw(const std::string& name) const { return std::find(changed.begin(), changed.end(), name) != changed.end(); }
    std::vector<std::pair<INode*, CallbackHandleType>> handles;
    std::vector<std::string> changed;
};

TEST(Callbacks, WriteReportsTheNodeAndEveryNodeDependingOnIt)
{
    LoadedMap m(kNodes);
    m.port.pokeU32BE(0x0, 1024);
    Recorder r(m, {"OffsetX", "OffsetXReg", "WidthMax", "Width", "Unrelated", "WidthReg"});
    // Offset 12 leaves 1024 - 12 = 1012 for WidthMax, which is how a write to one node reaches the
    // limit of another.
    CIntegerPtr(m.node("OffsetX"))->SetValue(12);
    ASSERT_FALSE(r.changed.empty());
    // The written node has to come before its dependents, so position is checked here and not just
    // presence.
    EXPECT_EQ(r.changed.front(), "OffsetX");
    EXPECT_TRUE(r.saw("OffsetXReg"));
    EXPECT_TRUE(r.saw("WidthMax"));
    EXPECT_TRUE(r.saw("Width")); // its maximum changed
    EXPECT_FALSE(r.saw("Unrelated"));
    // Width is reported for its limit alone. The register holding its value does not depend on the
    // offset, so a report here would mean that changes spread down as well as up.
    EXPECT_FALSE(r.saw("WidthReg"));
    // saw() would accept duplicates, so the count is needed to show that one write reports a
    // dependent node once.
    EXPECT_EQ(std::count(r.changed.begin(), r.changed.end(), "WidthMax"), 1);
}

TEST(Callbacks, InvalidatorsReportTheNodesTheyInvalidate)
{
    LoadedMap m(kNodes);
    m.port.pokeU32BE(0x0, 1024);
    Recorder r(m, {"PayloadReg", "PayloadSize", "Start"});
    CIntegerPtr(m.node("Width"))->SetValue(102);
    EXPECT_TRUE(r.saw("PayloadReg"));
    // PayloadSize is reached in two steps: Width invalidates PayloadReg, and PayloadSize takes its
    // value from PayloadReg.
    EXPECT_TRUE(r.saw("PayloadSize"));
    r.changed.clear();
    CCommandPtr(m.node("Start"))->Execute();
    // Comparing the whole list also shows that executing the command leaves both payload nodes
    // unreported.
    EXPECT_EQ(r.changed, std::vector<std::string>{"Start"});
    r.changed.clear();
    // Nothing is written here: invalidating a node by hand must notify its dependents just as a
    // write does.
    m.node("Width")->InvalidateNode();
    EXPECT_TRUE(r.saw("PayloadSize"));
}

// Observes one phase: the thread it runs on and whether another thread could take the map's lock then.
class PhaseProbe : public CNodeCallback {
public:
    PhaseProbe(INode* node, ECallbackType type, int* destroyed) : CNodeCallback(node, type), m_destroyed(destroyed) {}
    void operator()(ECallbackType type) const override
    {
        // Calls for the other phase are dropped before any field is touched, so calls and the lock
        // result belong to the one phase the probe was built for.
        if (type != m_CallbackType)
            return;
        thread = std::this_thread::get_id();
        CLock& lock = m_pNode->GetNodeMap()->GetLock();
        // The attempt runs on a helper thread because a lock that lets its owner in again would
        // tell the notifying thread nothing. It must be TryLock: get() waits for the helper, so a
        // blocking Lock inside the locked phase would never return.
        otherThreadCouldLock = std::async(std::launch::async, [&lock] {
                                   if (!lock.TryLock())
                                       return false;
                                   lock.Unlock();
                                   return true;
                               }).get();
        ++calls;
    }
    void Destroy() override
    {
        // The counter lives outside the probe, so it can still be read after the delete. Probes
        // must come from new, and none may be used after its Destroy has run.
        ++*m_destroyed;
        delete this;
    }
    mutable std::thread::id thread;
    mutable bool otherThreadCouldLock = false;
    mutable int calls = 0;

private:
    int* m_destroyed;
};

TEST(Callbacks, RunOnTheChangingThreadInsideThenOutsideTheLock)
{
    LoadedMap m(kNodes);
    m.port.pokeU32BE(0x0, 1024);
    int destroyed = 0;
    INode* width = m.node("Width");
    auto* inside = new PhaseProbe(width, cbPostInsideLock, &destroyed);
    auto* outside = new PhaseProbe(width, cbPostOutsideLock, &destroyed);
    const CallbackHandleType insideHandle = width->RegisterCallback(inside);
    const CallbackHandleType outsideHandle = width->RegisterCallback(outside);

    std::thread writer([&] { CIntegerPtr(width)->SetValue(66); });
    // The id has to be taken before join(), which resets the thread object to the id of no thread.
    const std::thread::id writerId = writer.get_id();
    writer.join();
    EXPECT_EQ(inside->calls, 1);
    EXPECT_EQ(inside->thread, writerId);
    EXPECT_FALSE(inside->otherThreadCouldLock);
    EXPECT_EQ(outside->calls, 1);
    EXPECT_EQ(outside->thread, writerId);
    EXPECT_TRUE(outside->otherThreadCouldLock);

    EXPECT_TRUE(width->DeregisterCallback(insideHandle));
    EXPECT_EQ(destroyed, 1);
    // A spent handle is refused. A second Destroy on the same probe would also push the final
    // count past 2.
    EXPECT_FALSE(width->DeregisterCallback(insideHandle));
    CIntegerPtr(width)->SetValue(70);
    EXPECT_EQ(outside->calls, 2);
    (void)outsideHandle;
    m.ref._Destroy(); // the node map releases what is still registered
    EXPECT_EQ(destroyed, 2);
}

TEST(Callbacks, ACallbackMayUseTheNodeMapAndAThrowingOneDoesNotStopOthers)
{
    LoadedMap m(kNodes);
    m.port.pokeU32BE(0x0, 1024);
    int64_t seenMax = 0;
    int laterCalls = 0;
    // An exception that escaped the notification would come out of SetValue below and fail the
    // test.
    Register(m.node("WidthMax"), [](INode*) { throw GenICam::RuntimeException("observer failed"); });
    Register(m.node("WidthMax"), [&](INode* n) {
        seenMax = CIntegerPtr(n)->GetValue();
        ++laterCalls;
    });
    CIntegerPtr(m.node("OffsetX"))->SetValue(24);
    EXPECT_EQ(laterCalls, 1);
    // 1024 - 24 = 1000: the observer already reads the limit that follows from the new offset, not
    // the earlier one.
    EXPECT_EQ(seenMax, 1000);
}

TEST(Callbacks, SelectorChangeReportsTheSelectedFeature)
{
    // Level holds a constant of its own, so pSelected is the only reason for a selector change to
    // reach it.
    LoadedMap m(R"(
<IntReg Name="SelReg"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>
  <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Enumeration Name="Sel"><EnumEntry Name="A"><Value>0</Value></EnumEntry><EnumEntry Name="B"><Value>1</Value></EnumEntry>
  <pValue>SelReg</pValue><pSelected>Level</pSelected></Enumeration>
<Integer Name="Level"><Value>5</Value></Integer>)");
    Recorder r(m, {"Level"});
    CEnumerationPtr(m.node("Sel"))->FromString("B");
    EXPECT_TRUE(r.saw("Level"));
}

} // namespace
