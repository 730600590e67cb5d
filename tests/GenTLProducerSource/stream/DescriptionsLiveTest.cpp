// The device's and the stream's own descriptions in the GenICam runtime, connected to the live modules as a
// consumer connects them: every readable node reads through the module's port, and the features that act
// (stream selection, buffer mode, the packet-size search) reach the module.

#include "DeviceFixture.h"
#include "GenApiPort.h"

using namespace GenTL;
using namespace gentltest;

using DescriptionsLiveTest = StreamFixture;

TEST_F(DescriptionsLiveTest, DeviceDescriptionOverTheDevicePort)
{
    // Declared before the node map so that it is destroyed after it: the map keeps using this port
    // for as long as it lives.
    ModuleGenApiPort port(*device);
    GenApi::CNodeMapRef map;
    LoadNodeMap(map, *device, port, "DevicePort");
    int read = 0;
    const std::vector<std::string> failures = ReadEveryNode(map, &read);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // An empty failure list would also result if no node had been read, so a minimum number of
    // reads is required too.
    EXPECT_GE(read, 15);
    // The cast gives null both for a node that is missing and for one of another type. Hence each
    // node is asserted before use.
    auto* model = dynamic_cast<GenApi::IString*>(map._GetNode("DeviceModelName"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(std::string(model->GetValue()), "M1");
    auto* ip = dynamic_cast<GenApi::IInteger*>(map._GetNode("GevDeviceIPAddress"));
    ASSERT_NE(ip, nullptr);
    // The address is packed into one integer with the first octet in the top byte: 0xC0 is 192.
    EXPECT_EQ(ip->GetValue(), 0xC0A80114);
    auto* streams = dynamic_cast<GenApi::IInteger*>(map._GetNode("StreamCount"));
    ASSERT_NE(streams, nullptr);
    EXPECT_EQ(streams->GetValue(), 1);
    auto* streamId = dynamic_cast<GenApi::IString*>(map._GetNode("StreamID"));
    ASSERT_NE(streamId, nullptr);
    EXPECT_EQ(std::string(streamId->GetValue()), "DS0");
    auto* retries = dynamic_cast<GenApi::IInteger*>(map._GetNode("GVCPRetryCount"));
    ASSERT_NE(retries, nullptr);
    // The write travels from the node through the port to a device register and ends in the
    // engine's channel, which is where the next line looks.
    retries->SetValue(5);
    EXPECT_EQ(engine.channel.RegRetryCount, 5u);
}

TEST_F(DescriptionsLiveTest, StreamDescriptionOverTheStreamPort)
{
    // Two buffers of 5000 bytes give the count and payload nodes values that differ from zero and
    // from each other.
    Announce(2, 5000);
    ModuleGenApiPort port(*stream);
    GenApi::CNodeMapRef map;
    LoadNodeMap(map, *stream, port, "StreamPort");
    int read = 0;
    const std::vector<std::string> failures = ReadEveryNode(map, &read);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_GE(read, 15);
    auto* announced = dynamic_cast<GenApi::IInteger*>(map._GetNode("StreamAnnouncedBufferCount"));
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->GetValue(), 2);
    auto* payload = dynamic_cast<GenApi::IInteger*>(map._GetNode("StreamPayloadSize"));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->GetValue(), 5000);
    auto* userBuffers = dynamic_cast<GenApi::IBoolean*>(map._GetNode("UseUserBuffer"));
    ASSERT_NE(userBuffers, nullptr);
    EXPECT_TRUE(userBuffers->GetValue());
    // Writes the value that was just read, so the change of mode must come from the act of writing
    // and not from a new value.
    userBuffers->SetValue(true);
    EXPECT_FALSE(stream->IsUserBufferMode()) << "any write switches to kernel buffers";

    // Set before the command runs, because the search takes its result from here. The node then
    // reports 1364, which is 36 less than the size found.
    engine.foundPacketSize = 1400;
    auto* search = dynamic_cast<GenApi::ICommand*>(map._GetNode("FindMaxPacketSize"));
    ASSERT_NE(search, nullptr);
    search->Execute();
    // Exactly one call also shows that reading all the nodes above did not start a search.
    EXPECT_EQ(engine.CountCalls("GEVTestFindMaxPacketSize"), 1u);
    auto* packetSize = dynamic_cast<GenApi::IInteger*>(map._GetNode("PacketSize"));
    ASSERT_NE(packetSize, nullptr);
    EXPECT_EQ(packetSize->GetValue(), 1364);
    auto* imageTimeout = dynamic_cast<GenApi::IInteger*>(map._GetNode("ImageTimeout"));
    ASSERT_NE(imageTimeout, nullptr);
    // Checked in the engine's channel instead of by reading the node back, which a value cached in
    // the node map could satisfy.
    imageTimeout->SetValue(2000);
    EXPECT_EQ(engine.channel.ImageTimeout, 2000u);
}
