// The virtual reader serving a hostile description at its first URL, opened through the consumer and the
// suite's GigE Vision producer: a description of 50 MiB is refused without the 100,000 READMEM round trips
// reading it would take, an enumeration over the bound gives no node map, and a chain of 32,000 dynamic lengths loads
// with its deep part refused.
#include "PeerFixture.h"
#include "HostileDescriptions.h"

#include <vykreadersim/VirtualReader.h>

#include <zip.h>

namespace consumertest {
namespace {

std::string zipOf(const std::string& name, const std::string& content)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0),
                 ZIP_FL_OVERWRITE);
    zip_close(archive);
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string bytes(static_cast<size_t>(size), '\0');
    zip_source_read(target, bytes.data(), size);
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

std::string lengthChain(int count)
{
    return mockcti::describe(hostilegev::lengthChainNodes(count));
}

std::string enumeration(int entries)
{
    return mockcti::describe(hostilegev::enumerationNodes(entries));
}

struct Served {
    const char* name;
    std::string (*zipped)();
    bool loads;
};

void PrintTo(const Served& served, std::ostream* out)
{
    *out << served.name;
}

class ReaderDescriptionTest : public PeerTest, public ::testing::WithParamInterface<Served> {
protected:
    void StartPeer() override
    {
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.2";
        config.identity.serial = "VYKHOSTILE01";
        config.firstUrlDescription = GetParam().zipped();
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }
    std::string PeerIp() const override { return "127.0.0.2"; }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

TEST_P(ReaderDescriptionTest, IsRefusedOrLoadsWithItsWorkBounded)
{
    const Served& served = GetParam();
    const uint64_t before = reader->stats().gvcpCommands;
    // Whether a refused description fails the open or leaves it without a node map, it is not believed.
    const int32_t opened = camera->Open(1);
    IXml* remote = opened == 0 ? camera->GetCameraXml() : nullptr;
    GenApi::INodeMap* map = remote ? remote->GetNodeMap() : nullptr;
    EXPECT_EQ(map != nullptr, served.loads);
    if (map) {
        ASSERT_NE(map->GetNode("R31999"), nullptr);
        EXPECT_EQ(map->GetNode("R31999")->GetAccessMode(), GenApi::NI) << "deeper than an evaluation may run";
    }
    // The open's commands: its registers and at most the pieces of a description of some hundred KB, never the
    // claimed length's worth.
    EXPECT_LT(reader->stats().gvcpCommands - before, 5000u);
    camera->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderDescriptionTest,
    ::testing::Values(
        // The reader's own archive followed by zeros up to 50 MiB, all of it served.
        Served{"FiftyMiB", [] { return vykreadersim::VirtualReader::genicamZip().append(50u << 20, '\0'); }, false},
        Served{"FortyThousandEntries", [] { return zipOf("Hostile.xml", enumeration(40000)); }, false},
        Served{"LengthChain", [] { return zipOf("Hostile.xml", lengthChain(32000)); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace consumertest
