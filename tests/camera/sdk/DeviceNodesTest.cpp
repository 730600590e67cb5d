// Node access through the device: typed values and their records, codes of missing nodes and node maps, the
// node-tree listing, the nodes-update callback, and what the log shows of failed writes.

#include "Device.h"
#include "FakeCamera.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qelsdk;
using namespace sdktest;

namespace {

// Owns a fake camera and a device already opened on it. The camera is declared before the device,
// so the device is destroyed first, while the camera it points to still exists. The factory lambda
// captures this, so an OpenDevice has to stay where it was constructed.
struct OpenDevice {
    explicit OpenDevice(GenApi::INodeMap* cameraMap = nullptr, _QEL_DEVICE_INFO_ info = DeviceRecord(1))
    {
        // The map has to be in place before Open, which attaches the node map. With a null
        // argument the fake camera keeps its own map.
        if (cameraMap)
            camera.UseCameraMap(cameraMap);
        // The factory hands out the address of the member and ignores both of its arguments, which
        // is why a null camera info is enough here.
        device = std::make_unique<CDevice>(info, nullptr, [this](const _QEL_DEVICE_INFO_&, VYKGENICAM::ICameraInfo*) {
            return static_cast<VYKGENICAM::ICamera*>(&camera);
        });
        // An ASSERT macro returns from the function and cannot be used in a constructor. A failed
        // open is therefore recorded, but the test body still runs.
        EXPECT_EQ(device->Open(), 0);
    }
    FakeCamera camera;
    std::unique_ptr<CDevice> device;
};

TEST(SdkDeviceNodes, TypedValuesFillTheRecords)
{
    OpenDevice o;
    CDevice& d = *o.device;
    _QEL_INT_VALUE_ i{};
    ASSERT_EQ(d.GetIntValue(0, "Width", &i), 0);
    // Comparing the four fields as one vector shows all of them in a failure message. The order is
    // current, maximum, minimum, increment.
    EXPECT_EQ(std::vector<int64_t>({i.nCurValue, i.nMax, i.nMin, i.nInc}), std::vector<int64_t>({640, 1280, 16, 4}));
    _QEL_FLOAT_VALUE_ f{};
    ASSERT_EQ(d.GetFloatValue(0, "ExposureTime", &f), 0); // served by ExposureTimeAbs
    EXPECT_EQ(std::vector<double>({f.dCurValue, f.dMax, f.dMin, f.dInc}), std::vector<double>({5000, 100000, 10, 0.5}));
    ASSERT_EQ(d.GetFloatValue(0, "Gain", &f), 0);
    EXPECT_DOUBLE_EQ(f.dInc, 0.01); // no increment given
    // Starts as true so that the false expected below can only come from the call.
    bool b = true;
    ASSERT_EQ(d.GetBoolValue(0, "ReverseX", &b), 0);
    EXPECT_FALSE(b);
    char text[QEL_CAM_STRING_VALUE_SIZE];
    ASSERT_EQ(d.GetStringValue(0, "DeviceSerialNumber", text), 0);
    EXPECT_STREQ(text, "SN42");
    // On the heap because the record is large: 64 entries with names of 256 bytes already make 16
    // KB.
    auto e = std::make_unique<_QEL_ENUM_VALUE_>();
    ASSERT_EQ(d.GetEnumValue(0, "PixelFormat", e.get()), 0);
    EXPECT_EQ(e->nCurValue, 0x01080001);
    ASSERT_EQ(e->nSupportedNum, 2u);
    EXPECT_STREQ(e->stSupportValue[1].strSymbolic, "BayerRG8");

    EXPECT_EQ(d.SetIntValue(0, "Height", 200), 0);
    // Looks into the register memory behind the node map instead of reading back through the
    // device, so the write must have reached the port.
    EXPECT_EQ(o.camera.map.port.peekU32LE(0x108), 200u);
    EXPECT_EQ(d.SetFloatValue(0, "Gain", 7.5), 0);
    EXPECT_EQ(d.SetBoolValue(0, "ReverseX", true), 0);
    EXPECT_EQ(d.SetEnumValue(0, "Mode", 0), 0);
    EXPECT_EQ(d.SetEnumValueByString(0, "PixelFormat", "BayerRG8"), 0);
    EXPECT_EQ(d.SetStringValue(0, "DeviceUserID", "left"), 0);
    EXPECT_EQ(d.SetCommandValue(0, "AcquisitionStart"), 0);
    // Executing the command shows up as the value 1 in its register.
    EXPECT_EQ(o.camera.map.port.peekU32LE(0x12C), 1u);
}

// Builds nodes that are larger than the fixed arrays of the records: 70 entries for 64 places, a
// name of 300 characters for 255, and a text of 2000 bytes for 1023. The calls still succeed and
// cut what does not fit.
TEST(SdkDeviceNodes, LongListsAndTextsAreCut)
{
    std::string nodes = "<Enumeration Name=\"Big\">";
    // Entry 1 gets the overlong name and the others are called E0, E2, E3 and so on. E63 in the
    // last place then shows that the first 64 entries were kept in their order.
    for (int k = 0; k < 70; ++k)
        nodes += "<EnumEntry Name=\"" + (k == 1 ? std::string(300, 'n') : "E" + std::to_string(k)) + "\"><Value>" +
                 std::to_string(k) + "</Value></EnumEntry>";
    nodes += "<pValue>BigReg</pValue></Enumeration>" + intReg("BigReg", 0x0) +
             "<StringReg Name=\"Long\"><Address>0x100</Address><Length>2000</Length><AccessMode>RW</AccessMode>"
             "<pPort>Device</pPort></StringReg>"
             "<Float Name=\"Stepless\"><Value>1.5</Value><Inc>0</Inc></Float>"
             "<Category Name=\"Root\"><pFeature>Big</pFeature><pFeature>Long</pFeature></Category>";
    // Declared before the OpenDevice so that the map outlives the device that uses it.
    genapitest::LoadedMap m(nodes);
    // The register is filled to its end without a terminating zero, so the end of the text has to
    // come from the device.
    m.port.poke(0x100, std::vector<uint8_t>(2000, 'x'));
    OpenDevice o(&m.map());
    auto e = std::make_unique<_QEL_ENUM_VALUE_>();
    ASSERT_EQ(o.device->GetEnumValue(0, "Big", e.get()), 0);
    EXPECT_EQ(e->nSupportedNum, 64u);
    EXPECT_STREQ(e->stSupportValue[63].strSymbolic, "E63");
    // 255 characters and the terminator fill the name field; the other 45 are dropped.
    EXPECT_EQ(std::string(e->stSupportValue[1].strSymbolic), std::string(255, 'n'));
    char text[QEL_CAM_STRING_VALUE_SIZE];
    ASSERT_EQ(o.device->GetStringValue(0, "Long", text), 0);
    EXPECT_EQ(std::string(text), std::string(1023, 'x'));
    _QEL_FLOAT_VALUE_ f{};
    ASSERT_EQ(o.device->GetFloatValue(0, "Stepless", &f), 0);
    EXPECT_DOUBLE_EQ(f.dInc, 0.1); // an increment of 0 is not a step
}

TEST(SdkDeviceNodes, CodesOfMissingNodesAndNodeMaps)
{
    OpenDevice o;
    CDevice& d = *o.device;
    // Created after the open so that the lines of the opening are not captured and the indexes
    // below count from the first refused call.
    LogCapture log(300);
    // Nonzero fields make it visible that a refused typed read clears the record.
    _QEL_INT_VALUE_ i{1, 2, 3, 4};
    int out = -5, a, b, c;
    struct Case {
        const char* what;
        int32_t result;
        int32_t expected;
    };
    // The calls run while the array is initialised, from top to bottom. The checks after the loop
    // therefore see what all six left behind in i, out and the log.
    const Case cases[] = {
        {"typed, missing node", d.GetIntValue(0, "Missing", &i), 100100047},
        {"typed, TL map", d.GetIntValue(2, "Width", &i), 100100047},
        {"typed, DS map has no accessor", d.GetIntValue(4, "Width", &i), 100100047},
        {"setter, missing node", d.SetIntValue(0, "Missing", 1), 100100047},
        {"property, missing node", d.GetNodeType(0, "Missing", &out), 100100001},
        {"all properties, missing node", d.EnumNode(0, "Missing", &out, &a, &b, &c), 100100049},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(std::vector<int64_t>({i.nCurValue, i.nMax, i.nMin, i.nInc}), std::vector<int64_t>({0, 0, 0, 0}));
    // The property calls leave their output alone when the node is missing, unlike the typed read,
    // which zeroes its record.
    EXPECT_EQ(out, -5);
    EXPECT_TRUE(log.lines().empty()); // quiet refusals
    // Same code as the refused setter in the table, but a command on a missing node does write a
    // log line.
    EXPECT_EQ(d.SetCommandValue(0, "Missing"), 100100047);
    EXPECT_EQ(log.texts().at(0), "[SER1] CDevice::SetCommandValue(0, Missing)No such node");
    log.clear();
    // A null name or a null output is an argument error with its own code, and the log prints the
    // name as null.
    EXPECT_EQ(d.GetIntValue(0, nullptr, &i), 100100002);
    EXPECT_EQ(log.texts().at(0), "[SER1] CDevice::GetIntValue(0, null)");
    EXPECT_EQ(d.GetNodeType(0, "Width", nullptr), 100100002);
    ASSERT_EQ(d.GetNodeType(0, "PixelFormat", &out), 0);
    EXPECT_EQ(out, QelCam_NodeType_Enum);
    ASSERT_EQ(d.EnumNode(0, "DeviceSerialNumber", &out, &a, &b, &c), 0);
    EXPECT_EQ(std::vector<int>({out, a, b, c}), std::vector<int>({QelCam_NodeType_String, 1, 0, 3}));
}

TEST(SdkDeviceNodes, FailedReadsNameTheirReason)
{
    OpenDevice o;
    LogCapture log(300);
    _QEL_INT_VALUE_ i{};
    // Gain is a float node, so the integer read finds it but refuses its type. Two lines follow:
    // the reason first, then the returned code with its text.
    EXPECT_EQ(o.device->GetIntValue(0, "Gain", &i), 100100045);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "[SER1] CDevice::GetIntValue(0, Gain)Node is not an integer type: Gain",
                               "[SER1] CDevice::GetIntValue(0, Gain) Return: 100100045: Node type is unmatched"}));
}

TEST(SdkDeviceNodes, SecretValuesNeverReachTheLog)
{
    OpenDevice o;
    // Both writes must fail, because the values would show up in the log lines of failed calls.
    o.camera.map.port.failWrites = true;
    LogCapture log(300);
    EXPECT_EQ(o.device->SetStringValue(0, "FtpPassword", "hunter2"), 100100030);
    EXPECT_EQ(o.device->SetStringValue(0, "DeviceUserID", "plain"), 100100030);
    const auto lines = log.texts();
    // Searches every captured line, since the value could also leak through the line with the
    // return code.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_EQ(lines.at(0),
              "[SER1] CDevice::SetStringValue(0, FtpPassword, ***)Failed to set string value for node: FtpPassword");
    EXPECT_EQ(lines.at(2), "[SER1] CDevice::SetStringValue(0, DeviceUserID, plain)Failed to set string value for node: "
                           "DeviceUserID");
}

TEST(SdkDeviceNodes, NodeTreeListing)
{
    OpenDevice o;
    CDevice& d = *o.device;
    // With a null array the call only reports the number of nodes; the odd start value shows that
    // the count passed in plays no part.
    uint32_t count = 12345;
    ASSERT_EQ(d.EnumAllNodes(0, nullptr, &count), 0);
    std::vector<_QEL_NODE_INFO_> nodes(count);
    // Goes in as the number of places in the array and comes back as the number of entries
    // written.
    uint32_t capacity = count;
    ASSERT_EQ(d.EnumAllNodes(0, nodes.data(), &capacity), 0);
    EXPECT_EQ(capacity, count);
    // The listing goes depth first: a category comes before its features, and the level grows by
    // one with each step down.
    EXPECT_STREQ(nodes[0].strName, "Root");
    EXPECT_EQ(nodes[0].nNodeType, QelCam_NodeType_Category);
    EXPECT_EQ(nodes[0].nLevel, 0);
    EXPECT_STREQ(nodes[1].strName, "ImageFormatControl");
    EXPECT_EQ(nodes[1].nLevel, 1);
    EXPECT_STREQ(nodes[2].strName, "SensorWidth");
    EXPECT_EQ(nodes[2].nLevel, 2);
    EXPECT_STREQ(nodes[3].strDescription, "Width of the image in pixels.");
    // Width is listed under both categories that name it.
    EXPECT_EQ(
        std::count_if(nodes.begin(), nodes.end(), [](const auto& n) { return std::string(n.strName) == "Width"; }), 2);

    // A short array is no error. It receives the first ten entries in the same order as the full
    // listing.
    std::vector<_QEL_NODE_INFO_> ten(10);
    uint32_t tenCount = 10;
    ASSERT_EQ(d.EnumAllNodes(0, ten.data(), &tenCount), 0);
    EXPECT_EQ(tenCount, 10u);
    EXPECT_STREQ(ten[9].strName, nodes[9].strName);
    // Zero places with a real array is not a question for the total: nothing is listed and the
    // count stays 0.
    uint32_t zero = 0;
    ASSERT_EQ(d.EnumAllNodes(0, ten.data(), &zero), 0);
    EXPECT_EQ(zero, 0u);

    uint32_t dsCount = 0;
    EXPECT_EQ(d.EnumAllNodes(4, nullptr, &dsCount), 0); // listed without an accessor
    EXPECT_EQ(dsCount, count);
    EXPECT_EQ(d.EnumAllNodes(2, nullptr, &dsCount), 100100040);
    LogCapture log(300);
    EXPECT_EQ(d.EnumAllNodes(5, nullptr, &dsCount), 100100040);
    EXPECT_EQ(log.texts().at(0), "[SER1] CDevice::GetXML()Unknow xml type");
    EXPECT_EQ(d.EnumAllNodes(0, nullptr, nullptr), 100100002);
}

// Collects node notifications. The names and threads vectors grow together under the mutex, so
// equal indexes belong to the same call.
struct UpdateLog {
    static void callback(const char* name, int kind, int interfaceType, void* user)
    {
        auto* self = static_cast<UpdateLog*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->names.push_back(std::string(name) + "/" + std::to_string(kind) + "/" + std::to_string(interfaceType));
        self->threads.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
};

TEST(SdkDeviceNodes, NodesUpdateOnTheWritersThread)
{
    OpenDevice o;
    UpdateLog updates;
    o.device->RegisterNodesUpdateCallBack(&UpdateLog::callback, &updates);
    _QEL_INT_VALUE_ i{};
    ASSERT_EQ(o.device->GetIntValue(0, "Height", &i), 0);
    std::thread writer([&] { EXPECT_EQ(o.device->SetIntValue(0, "Height", 64), 0); });
    // Taken before the join, because a joined thread object no longer has an id.
    const auto writerId = writer.get_id();
    // After the join the writer's entries can be read without the mutex.
    writer.join();
    ASSERT_FALSE(updates.names.empty());
    EXPECT_EQ(updates.names[0], "Height/0/2");
    EXPECT_EQ(updates.threads[0], writerId);
    // A null callback ends the notifications, so writing 65 leaves the single entry from the write
    // of 64.
    o.device->RegisterNodesUpdateCallBack(nullptr, nullptr);
    ASSERT_EQ(o.device->SetIntValue(0, "Height", 65), 0);
    EXPECT_EQ(updates.names.size(), 1u);
    ASSERT_EQ(o.device->Close(), 0); // the node map is withdrawn: no notification after the close
    o.device->RegisterNodesUpdateCallBack(&UpdateLog::callback, &updates);
    // Writes straight to the camera's node, as the closed device would refuse. Registering on a
    // closed device must not bring the notifications back.
    GenApi::CIntegerPtr(o.camera.map.node("Height"))->SetValue(66);
    EXPECT_EQ(updates.names.size(), 1u);
}

// Notifications arrive while the callback and its user pointer are replaced: every call sees a matching pair.
TEST(SdkDeviceNodes, CallbackAndUserPointerSwapAsOnePair)
{
    OpenDevice o;
    struct Tagged {
        int tag;
        std::atomic<int> mismatches{0};
        std::atomic<int> calls{0};
    };
    // Static storage keeps the user pointers valid whenever a callback runs.
    static Tagged first{1}, second{2};
    // Without captures the lambda converts to a plain function pointer. It knows its partner only
    // by the tag, so a pointer registered with the other callback counts as a mismatch.
    auto one = [](const char*, int, int, void* user) {
        auto* t = static_cast<Tagged*>(user);
        ++t->calls;
        if (t->tag != 1)
            ++t->mismatches;
    };
    auto two = [](const char*, int, int, void* user) {
        auto* t = static_cast<Tagged*>(user);
        ++t->calls;
        if (t->tag != 2)
            ++t->mismatches;
    };
    std::atomic<bool> stop{false};
    // The heights run from 16 to 115 and start over, so each write in the loop differs from the
    // one before it.
    std::thread writer([&] {
        for (int k = 0; !stop; ++k)
            o.device->SetIntValue(0, "Height", 16 + k % 100);
    });
    for (int k = 0; k < 2000; ++k) {
        if (k % 2)
            o.device->RegisterNodesUpdateCallBack(one, &first);
        else
            o.device->RegisterNodesUpdateCallBack(two, &second);
    }
    // The writer loops until this flag is set, so it must come before the join.
    stop = true;
    writer.join();
    EXPECT_EQ(first.mismatches + second.mismatches, 0);
}

} // namespace
