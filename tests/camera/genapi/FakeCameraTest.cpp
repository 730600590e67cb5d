// A GenICam description that nobody here wrote: the one aravis's fake GigE Vision camera serves. The test
// starts the camera on loopback (inside the test's private network namespace), reads the description from
// the camera's memory through the first URL register, loads it, and runs every node against the camera
// itself over GVCP.

#include "FeatureWalk.h"
#include "GvcpDevice.h"

#include <gtest/gtest.h>

#include <memory>

using namespace GenApi;

namespace {

TEST(FakeCamera, EveryFeatureOfItsDescriptionWorksOverGvcp)
{
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    qeltest::ChildProcess camera({"arv-fake-gv-camera-0.8", "-i", "127.0.0.1", "-s", "QELGENAPI"});
    // The camera announces nothing when it is ready; it is ready once it answers.
    genapitest::GvcpPort port("127.0.0.1");
    ASSERT_TRUE(port.connected()) << camera.output();

    CNodeMapRef ref;
    port.loadDescription(ref);
    INodeMap& map = *ref._GetNodeMap();
    EXPECT_GT(map.GetNumNodes(), 50u);

    genapitest::WalkReport floors;
    floors.read = 20;
    floors.written = 5;
    floors.categories = 2;
    floors.enumerationEntries = 3;
    genapitest::expectFullWalk(map, floors);

    // Values that the camera itself defines.
    EXPECT_EQ(CStringPtr(ref._GetNode("DeviceID"))->GetValue(true, true), "QELGENAPI");
    CIntegerPtr width = ref._GetNode("Width");
    const int64_t inc = width->GetInc();
    const int64_t target = width->GetMin() + inc * ((width->GetMax() - width->GetMin()) / inc / 2);
    width->SetValue(target);
    EXPECT_EQ(width->GetValue(true, true), target);
    EXPECT_THROW(width->SetValue(width->GetMax() + inc), GenICam::OutOfRangeException);
}

} // namespace
