// The consumer over the suite's GigE Vision producer and aravis's fake camera: discovery, its description,
// frames, and the acquisition parameters handed to the producer at the start (seen in the producer's log).
#include "PeerFixture.h"

#include <fstream>
#include <sstream>

namespace consumertest {
namespace {

class FakeCameraPeerTest : public PeerTest {
protected:
    void StartPeer() override
    {
        // The producer's export log at every level, written synchronously, so the hand-over shows in it.
        std::filesystem::create_directories(work() / "System/Config");
        std::ofstream(work() / "System/Config/VykDriverSet.ini")
            << "[Set]\nCtiShowLogLevel=10\nLogLevel=0\nFlushLevel=0\nAsyncMode=0\n";
        m_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
    }
    std::string PeerIp() const override { return "127.0.0.1"; }

    std::string producerLog()
    {
        std::string text;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(work() / "SystemLog", error))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path());
                std::ostringstream content;
                content << in.rdbuf();
                text += content.str();
            }
        return text;
    }

private:
    std::unique_ptr<qeltest::ChildProcess> m_camera;
};

TEST_F(FakeCameraPeerTest, OpensGrabsAndHandsTheParametersOver)
{
    EXPECT_EQ(info->GetTLType(), TLType_GEV);
    EXPECT_STREQ(info->GetExtInfo(InfoKey_CameraIp), "127.0.0.1");
    ASSERT_EQ(camera->Open(1), 0);
    IXml* remote = camera->GetCameraXml();
    ASSERT_NE(remote, nullptr);
    EXPECT_FALSE(remote->GetXml().empty());
    GenApi::INodeMap* map = remote->GetNodeMap();
    ASSERT_NE(map, nullptr);
    GenApi::CIntegerPtr width = map->GetNode("Width");
    ASSERT_TRUE(width.IsValid());
    GenApi::CFloatPtr exposure = map->GetNode("ExposureTimeAbs");
    ASSERT_TRUE(exposure.IsValid());
    exposure->SetValue(2500.0);

    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, ~0ull), 0);
    for (int i = 0; i < 20; ++i) {
        IImage* image = nullptr;
        ASSERT_EQ(camera->GetImage(&image, 10000), 0) << "frame " << i;
        EXPECT_EQ(image->GetWidth(), static_cast<uint64_t>(width->GetValue()));
        EXPECT_NE(image->GetDisplayData(), nullptr);
        image->Release();
    }
    EXPECT_EQ(camera->StopGrab(), 0);
    const std::string log = producerLog();
    EXPECT_NE(log.find("ExposureTime:2500.0"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("scanType:0"), std::string::npos);
}

} // namespace
} // namespace consumertest
