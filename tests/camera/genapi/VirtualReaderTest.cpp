// The virtual reader's description, read from the reader over GVCP through its first URL register (zipped)
// and run against the reader: every feature read, writable ones written and read back, categories walked,
// enumerations listed.

#include "FeatureWalk.h"
#include "GvcpDevice.h"

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

using namespace GenApi;

namespace {

TEST(VirtualReader, EveryFeatureOfItsDescriptionWorksOverGvcp)
{
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    vykreadersim::VirtualReader reader;
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    genapitest::GvcpPort port("127.0.0.1");
    ASSERT_TRUE(port.connected());

    CNodeMapRef ref;
    const std::string fileName = port.loadDescription(ref);
    EXPECT_NE(fileName.find(".zip"), std::string::npos) << fileName;
    INodeMap& map = *ref._GetNodeMap();
    EXPECT_GT(map.GetNumNodes(), 1000u);

    genapitest::WalkReport floors;
    floors.read = 500;
    floors.written = 100;
    floors.categories = 5;
    floors.enumerationEntries = 100;
    genapitest::expectFullWalk(map, floors);

    // The same description as text gives the same nodes.
    CNodeMapRef plain;
    plain._LoadXMLFromString(vykreadersim::VirtualReader::genicamXml());
    EXPECT_EQ(plain._GetNodeMap()->GetNumNodes(), map.GetNumNodes());

    // A value the reader holds, seen through the description.
    CStringPtr serial = ref._GetNode("DeviceSerialNumber");
    ASSERT_TRUE(serial.IsValid());
    EXPECT_EQ(serial->GetValue(true, true), reader.config().identity.serial);
}

} // namespace
