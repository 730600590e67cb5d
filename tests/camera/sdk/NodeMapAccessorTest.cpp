// The node access layer over a fixture node map: typed reads and writes with their reasons and codes, ranges and
// their invalidation, legacy names, properties, and the node-change notifications.

#include "NodeFixture.h"
#include "NodeMapAccessor.h"

#include <QelCamDefines.h>

#include <gtest/gtest.h>

#include <qeltest/ChildProcess.h>

#include <atomic>
#include <algorithm>
#include <limits>
#include <thread>

using namespace qelsdk;
using sdktest::FixtureMap;

namespace {

// Binds a new NodeMapAccessor to one map and records what it reports, so that a test can act
// through the accessor, or on the nodes behind its back, and then look at the changes. The
// callback holds a pointer to this object, so it has to stay where it was built until Unbind.
struct Accessor {
    explicit Accessor(GenApi::INodeMap& map, int32_t kind = 0) : accessor(NodeMapAccessor::Create())
    {
        accessor->Bind({{kind, &map}}, [this](const NodeChangedEventArgs& args) {
            // The callback runs on whichever thread wrote, hence the lock. The two vectors grow
            // together, so an index fits both until taken empties one of them.
            std::lock_guard<std::mutex> lock(mutex);
            changes.push_back(args);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Unbind comes before the members go, because a callback after that would touch a destroyed
    // mutex and vector.
    ~Accessor() { accessor->Unbind(); }
    std::vector<NodeChangedEventArgs> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Moving out leaves changes empty, so the next call returns later changes only. The
        // threads stay as they are.
        return std::move(changes);
    }
    std::shared_ptr<NodeMapAccessor> accessor;
    std::mutex mutex;
    std::vector<NodeChangedEventArgs> changes;
    std::vector<std::thread::id> threads;
};

void expectFailure(const NodeResult& r, const std::string& message, int32_t code)
{
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, message);
    EXPECT_EQ(r.code, code);
}

TEST(SdkNodeAccess, TypedRoundTripsThroughThePort)
{
    FixtureMap m;
    Accessor a(m.map());
    NodeMapAccessor& n = *a.accessor;

    // The register is checked before the read-back, so a value that the accessor merely kept would
    // not pass.
    ASSERT_TRUE(n.SetInt(0, "Height", 200).ok);
    EXPECT_EQ(m.port.peekU32LE(0x108), 200u);
    int64_t i = 0;
    ASSERT_TRUE(n.GetInt(0, "Height", &i).ok);
    EXPECT_EQ(i, 200);

    ASSERT_TRUE(n.SetFloat(0, "ExposureTimeAbs", 250.5).ok);
    EXPECT_DOUBLE_EQ(m.getDouble(0x120), 250.5);
    double f = 0;
    ASSERT_TRUE(n.GetFloat(0, "ExposureTimeAbs", &f).ok);
    EXPECT_DOUBLE_EQ(f, 250.5);

    ASSERT_TRUE(n.SetBool(0, "ReverseX", true).ok);
    bool b = false;
    ASSERT_TRUE(n.GetBool(0, "ReverseX", &b).ok);
    EXPECT_TRUE(b);

    ASSERT_TRUE(n.SetString(0, "DeviceUserID", "line-3").ok);
    std::string s;
    ASSERT_TRUE(n.GetString(0, "DeviceUserID", &s).ok);
    EXPECT_EQ(s, "line-3");

    ASSERT_TRUE(n.SetEnumByString(0, "PixelFormat", "BayerRG8").ok);
    EXPECT_EQ(m.port.peekU32LE(0x114), 0x01080009u);
    ASSERT_TRUE(n.SetEnum(0, "PixelFormat", 0x01080001).ok);
    int64_t e = 0;
    EnumEntryList entries;
    ASSERT_TRUE(n.GetEnum(0, "PixelFormat", &e, &entries).ok);
    EXPECT_EQ(e, 0x01080001);
    // RGB8 is not available (its flag is clear): left out.
    EXPECT_EQ(entries, (EnumEntryList{{0x01080001, "Mono8"}, {0x01080009, "BayerRG8"}}));

    ASSERT_TRUE(n.ExecuteCommand(0, "AcquisitionStart").ok);
    EXPECT_EQ(m.port.peekU32LE(0x12C), 1u);
}

TEST(SdkNodeAccess, FailureReasonsAndCodes)
{
    FixtureMap m;
    Accessor a(m.map());
    NodeMapAccessor& n = *a.accessor;
    int64_t i;
    double f;
    bool b;
    std::string s;
    expectFailure(n.GetInt(0, "ExposureTimeAbs", &i), "Node is not an integer type: ExposureTimeAbs", 100100045);
    expectFailure(n.GetFloat(0, "Height", &f), "Node is not a float type: Height", 100100045);
    expectFailure(n.GetBool(0, "Height", &b), "Node is not a boolean type: Height", 100100045);
    expectFailure(n.GetString(0, "Height", &s), "Node is not a string type: Height", 100100045);
    expectFailure(n.GetEnum(0, "Height", &i), "Node is not an enumeration type: Height", 100100045);
    expectFailure(n.ExecuteCommand(0, "Height"), "Node is not a command type: Height", 100100045);
    expectFailure(n.GetInt(0, "Missing", &i), "Node not found: Missing", 100100041);
    expectFailure(n.GetInt(1, "Height", &i), "Node not found: Height", 100100041); // another kind
    expectFailure(n.GetInt(0, "Guarded", &i), "Node is not readable: Guarded", 100100042);
    // The register holds 7 and can be read, but no entry has that number, so the read fails as a
    // camera error and not as a wrong type or missing access.
    expectFailure(n.GetEnum(0, "NoEntry", &i), "Failed to read value from camera: NoEntry", 100100031);
    expectFailure(n.SetEnumByString(0, "Mode", "Medium"), "Failed to set enum string value for node: Mode", 100100030);
    expectFailure(n.SetString(0, "DeviceSerialNumber", "x"), "Failed to set string value for node: DeviceSerialNumber",
                  100100030);
    // Above the Max of 1024. Range errors, read-only nodes and unknown entries share one code for
    // writes; the message names the kind of value, not the cause.
    expectFailure(n.SetInt(0, "Height", 5000), "Failed to set integer value for node: Height", 100100030);
    // Both arguments are bad here, and the result names the callback: it is checked before the
    // node is looked up.
    expectFailure(n.AddChangeCallback(0, "Missing", nullptr), "Callback function is null", 100100002);
    expectFailure(n.AddChangeCallback(0, "Missing", [](const NodeChangedEventArgs&) {}), "Node not found: Missing",
                  100100041);
}

TEST(SdkNodeAccess, NodeThatBecomesReadableIsReadAtOnce)
{
    FixtureMap m;
    Accessor a(m.map());
    int64_t i = 0;
    EXPECT_EQ(a.accessor->GetInt(0, "Guarded", &i).code, 100100042);
    // Sets bit 0, which GuardAvailable reads. The poke goes past the map, so InvalidateNodes has
    // to drop what the nodes have kept; the earlier failure must not stick in the accessor either.
    m.port.pokeU32LE(0x134, 1);
    m.port.pokeU32LE(0x138, 99);
    m.map().InvalidateNodes();
    const NodeResult r = a.accessor->GetInt(0, "Guarded", &i);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(i, 99);
}

TEST(SdkNodeAccess, RangesAreKeptUntilTheyMayHaveChanged)
{
    FixtureMap m;
    Accessor a(m.map());
    NodeMapAccessor& n = *a.accessor;
    int64_t value, min, max, inc;
    ASSERT_TRUE(n.GetInt(0, "Width", &value, &min, &max, &inc).ok);
    EXPECT_EQ(std::vector<int64_t>({value, min, max, inc}), std::vector<int64_t>({640, 16, 1280, 4}));

    // The width's maximum follows the offset: a write of the offset (through the accessor or not) reaches the
    // width's range through the change notification.
    ASSERT_TRUE(n.SetInt(0, "OffsetX", 200).ok);
    // Outputs that are not wanted may be null or left out. The new maximum is 1280 - 200 = 1080.
    ASSERT_TRUE(n.GetInt(0, "Width", &value, nullptr, &max).ok);
    EXPECT_EQ(max, 1080);
    // Written on the node itself, so the accessor learns of it through the notification alone; the
    // maximum falls to 1280 - 400 = 880.
    GenApi::CIntegerPtr(m.node("OffsetX"))->SetValue(400);
    ASSERT_TRUE(n.GetInt(0, "Width", nullptr, nullptr, &max).ok);
    EXPECT_EQ(max, 880);

    double fv, fmin, fmax, finc;
    ASSERT_TRUE(n.GetFloat(0, "Gain", &fv, &fmin, &fmax, &finc).ok);
    EXPECT_DOUBLE_EQ(fv, 1.5);
    EXPECT_DOUBLE_EQ(finc, 0.01); // no increment given
    ASSERT_TRUE(n.GetFloat(0, "ExposureTimeAbs", &fv, &fmin, &fmax, &finc).ok);
    EXPECT_EQ(std::vector<double>({fmin, fmax, finc}), std::vector<double>({10, 100000, 0.5}));
}

TEST(SdkNodeAccess, FormulaNodesReadWithTheRangeOfTheirType)
{
    genapitest::LoadedMap m(sdktest::intReg("WidthReg", 0x0) + R"(
<IntSwissKnife Name="Payload"><pVariable Name="W">WidthReg</pVariable><Formula>W*3</Formula></IntSwissKnife>
<SwissKnife Name="Ratio"><pVariable Name="W">WidthReg</pVariable><Formula>W/8</Formula></SwissKnife>)");
    m.port.pokeU32LE(0x0, 100);
    Accessor a(m.map());
    int64_t value = 0, min = 0, max = 0, inc = 0;
    const NodeResult integer = a.accessor->GetInt(0, "Payload", &value, &min, &max, &inc);
    ASSERT_TRUE(integer.ok) << integer.message;
    // 100 * 3 = 300, and a formula without limits gets the whole 64-bit range with a step of 1.
    EXPECT_EQ(std::vector<int64_t>({value, min, max, inc}),
              std::vector<int64_t>({300, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 1}));
    double fv = 0, fmin = 0, fmax = 0, finc = 0;
    const NodeResult real = a.accessor->GetFloat(0, "Ratio", &fv, &fmin, &fmax, &finc);
    ASSERT_TRUE(real.ok) << real.message;
    // 100 / 8 = 12.5. The lower limit is lowest(), because min() of a double is the smallest
    // positive normal value. The step 0.01 is the one that Gain, without an increment, gets too.
    EXPECT_EQ(
        std::vector<double>({fv, fmin, fmax, finc}),
        std::vector<double>({12.5, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.01}));
}

TEST(SdkNodeAccess, LegacyNamesOfFourFeatures)
{
    struct Case {
        std::string nodes;
        std::string asked;
        bool found;
        std::string answered;
    };
    auto floatNode = [](const char* name) {
        return std::string("<Float Name=\"") + name + "\"><Value>1.0</Value></Float>";
    };
    // The plain name wins, then the one with Abs, then Raw. The match minds upper and lower case,
    // and a name outside the four, such as Width, gets no substitute.
    const Case cases[] = {
        {floatNode("ExposureTimeRaw"), "ExposureTime", true, "ExposureTimeRaw"},
        {floatNode("ExposureTimeAbs") + floatNode("ExposureTimeRaw"), "ExposureTime", true, "ExposureTimeAbs"},
        {floatNode("ExposureTime") + floatNode("ExposureTimeAbs"), "ExposureTime", true, "ExposureTime"},
        {floatNode("GainRaw"), "Gain", true, "GainRaw"},
        {floatNode("GainRaw"), "gain", false, "gain"},
        {floatNode("WidthRaw"), "Width", false, "Width"},
        {floatNode("AcquisitionFrameRateAbs"), "AcquisitionFrameRate", true, "AcquisitionFrameRateAbs"},
    };
    for (const Case& c : cases) {
        genapitest::LoadedMap m(c.nodes);
        Accessor a(m.map());
        // A copy, because IsAvailable rewrites the string it is given with the name it found.
        std::string name = c.asked;
        EXPECT_EQ(a.accessor->IsAvailable(0, name), c.found) << c.nodes;
        EXPECT_EQ(name, c.answered);
    }
    // A legacy node keeps its own type, and the messages name it.
    FixtureMap m;
    Accessor a(m.map());
    std::string name = "TriggerDelay";
    ASSERT_TRUE(a.accessor->IsAvailable(0, name));
    double f;
    // IsAvailable has already changed name to TriggerDelayRaw, an Integer node, so asking for a
    // float fails on the type and not on the name.
    expectFailure(a.accessor->GetFloat(0, name, &f), "Node is not a float type: TriggerDelayRaw", 100100045);
}

TEST(SdkNodeAccess, PropertiesAndTheirDefaults)
{
    FixtureMap m;
    Accessor a(m.map());
    NodeMapAccessor& n = *a.accessor;
    EXPECT_EQ(n.GetInterfaceType(0, "PixelFormat"), GenApi::intfIEnumeration);
    EXPECT_EQ(n.GetAccessMode(0, "DeviceSerialNumber"), GenApi::RO);
    EXPECT_EQ(n.GetVisibility(0, "Hidden"), GenApi::Invisible);
    EXPECT_EQ(n.GetNameSpace(0, "Width"), GenApi::Standard);
    EXPECT_EQ(n.GetNameSpace(0, "Mode"), GenApi::Custom);
    EXPECT_EQ(n.GetAccessMode(0, "Guarded"), GenApi::NA);
    m.port.pokeU32LE(0x134, 1);
    m.map().InvalidateNodes();
    EXPECT_EQ(n.GetAccessMode(0, "Guarded"), GenApi::RW); // read again on every call
    // These getters return the property itself and no NodeResult, so a missing or empty name
    // yields a fixed number instead of a reason.
    for (const char* missing : {"Missing", ""}) {
        EXPECT_EQ(n.GetInterfaceType(0, missing), 1);
        EXPECT_EQ(n.GetAccessMode(0, missing), 1);
        EXPECT_EQ(n.GetVisibility(0, missing), 3);
        EXPECT_EQ(n.GetNameSpace(0, missing), 2);
    }
}

TEST(SdkNodeChange, WriteNotifiesOnTheWritingThreadBeforeItReturns)
{
    FixtureMap m;
    // Kind 1 instead of the usual 0, to see that a change carries the kind under which its map was
    // bound.
    Accessor a(m.map(), 1);
    ASSERT_TRUE(a.accessor->SetInt(1, "Height", 300).ok);
    auto changes = a.taken();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].name, "Height");
    EXPECT_EQ(changes[0].nodeMapKind, 1);
    EXPECT_EQ(changes[0].interfaceType, GenApi::intfIInteger);
    // 16e15 ticks of 100 ns are 1.6e9 seconds, which is in September 2020; a time in seconds or
    // milliseconds would fall far below.
    EXPECT_GT(changes[0].time, int64_t(16000000000000000)); // 100-ns ticks since 1970: after 2020
    EXPECT_EQ(a.threads[0], std::this_thread::get_id());
    // Exactly one notification per node and change, also after a second Bind.
    a.accessor->Bind({{1, &m.map()}}, [&](const NodeChangedEventArgs& args) {
        // Writes to the same list as the first callback, so if that one were still registered,
        // Height would be counted twice.
        std::lock_guard<std::mutex> lock(a.mutex);
        a.changes.push_back(args);
    });
    ASSERT_TRUE(a.accessor->SetInt(1, "Height", 301).ok);
    changes = a.taken();
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(), [](const auto& c) { return c.name == "Height"; }), 1);
}

TEST(SdkNodeChange, UnusedNodeReportsBaseTypeAndNonFeaturesNeverNotify)
{
    FixtureMap m;
    Accessor a(m.map());
    // OffsetY has not been asked for through this accessor, so its type is reported as 1; in the
    // test before, Height went through the accessor and came with its real type.
    GenApi::CIntegerPtr(m.node("OffsetY"))->SetValue(8); // written around the accessor
    // In no category, so it is no feature; the size check below would find a second change.
    GenApi::CIntegerPtr(m.node("SpareReg"))->SetValue(8);
    auto changes = a.taken();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "OffsetY");
    EXPECT_EQ(changes[0].interfaceType, 1);
}

TEST(SdkNodeChange, NothingArrivesAfterUnbind)
{
    FixtureMap m;
    Accessor a(m.map());
    // Unbind runs again in the destructor, so a second call has to be harmless.
    a.accessor->Unbind();
    GenApi::CIntegerPtr(m.node("OffsetY"))->SetValue(8);
    EXPECT_TRUE(a.taken().empty());
    int64_t i;
    EXPECT_EQ(a.accessor->GetInt(0, "OffsetY", &i).code, 100100041);
}

// Readers, writers and notifications on the same nodes, and an Unbind while they still run: no range is mixed
// with another call's, and nothing is used after it was freed (the sanitizer builds check the latter).
TEST(SdkNodeAccess, ConcurrentUseAndUnbind)
{
    FixtureMap m;
    auto accessor = NodeMapAccessor::Create();
    std::atomic<int> notified{0};
    accessor->Bind({{0, &m.map()}}, [&](const NodeChangedEventArgs&) { ++notified; });
    std::atomic<int> mixed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 300; ++k) {
                // Gives 16 to 412 in steps of 4, inside the 1 to 1024 of Height.
                accessor->SetInt(0, "Height", 16 + 4 * ((t * 1000 + k) % 100));
                int64_t max = 0;
                const NodeResult r = accessor->GetInt(0, "Width", nullptr, nullptr, &max);
                // OffsetX is 0 or 200, so a maximum other than 1280 or 1080 would be pieced
                // together from two calls. Reads after Unbind fail and are not counted.
                if (r.ok && max != 1280 && max != 1080)
                    ++mixed;
                accessor->SetInt(0, "OffsetX", k % 2 ? 200 : 0);
            }
        });
    threads.emplace_back([&] {
        // Waits for 100 changes, so that Unbind comes after the other threads have got going.
        qeltest::waitUntil([&] { return notified >= 100; }, std::chrono::seconds(30));
        accessor->Unbind();
    });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
