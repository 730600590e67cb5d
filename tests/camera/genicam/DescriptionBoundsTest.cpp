// A camera whose remote device serves a hostile description, through the consumer against the mock producer:
// a URL claiming more than a description may have is refused before a piece of it is read, descriptions over
// the model's bounds give no node map, and a long chain of dynamic lengths loads with its deep part refused.
#include "ConsumerFixture.h"
#include "HostileDescriptions.h"

#include <zip.h>

namespace consumertest {
namespace {

std::string lengthChain(int count)
{
    return mockcti::describe(hostilegev::lengthChainNodes(count));
}

std::string enumeration(int entries)
{
    return mockcti::describe(hostilegev::enumerationNodes(entries));
}

std::string integers(int count)
{
    return mockcti::describe(hostilegev::integerNodes(count));
}

class DescriptionBoundsTest : public CameraFixture {};

TEST_F(DescriptionBoundsTest, HostileDescriptionsOfTheRemoteDevice)
{
    struct Case {
        const char* what;
        std::string xml;
        bool zip;
        const char* url;
        bool loads;
    };
    const Case cases[] = {
        {"a URL claiming one byte more than 16 MiB", mockcti::describe(mockcti::kCameraNodes), false,
         "Local:Mock.xml;100000;1000001", false},
        {"40,000 entries in one enumeration, zipped", enumeration(40000), true, nullptr, false},
        {"400,000 nodes (23 MB plain), zipped", integers(400000), true, nullptr, false},
        {"a chain of 32,000 registers each taking its length from the one before", lengthChain(32000), false, nullptr,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value dev = device("d", "S1");
        dev["xml"] = c.xml;
        dev["zip"] = c.zip;
        if (c.url)
            dev["url"] = c.url;
        dev["registers"]["0x0"] = "00000004";
        make("P.cti", script("U3V", {dev}), false);
        // Whether a refused description fails the open or leaves it without a node map, it is never read in
        // part nor believed.
        const int32_t opened = camera->Open(1);
        IXml* remote = opened == 0 ? camera->GetCameraXml() : nullptr;
        GenApi::INodeMap* map = remote ? remote->GetNodeMap() : nullptr;
        EXPECT_EQ(map != nullptr, c.loads);
        if (c.url) {
            EXPECT_EQ(countCalls(mock->calls(), "GCReadPort(remote:d, 0x100000,"), 0u) << "no piece read";
        }
        if (map) {
            GenApi::CIntegerPtr head = map->GetNode("R10");
            ASSERT_TRUE(head.IsValid());
            EXPECT_EQ(head->GetValue(), 4);
            EXPECT_EQ(map->GetNode("R31999")->GetAccessMode(), GenApi::NI) << "deeper than an evaluation may run";
        }
        close();
    }
}

} // namespace
} // namespace consumertest
