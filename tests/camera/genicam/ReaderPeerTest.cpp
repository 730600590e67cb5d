// The consumer over the suite's GigE Vision producer and the virtual reader: the information a discovery
// gives, opening with the five node maps and the packet-size search, a hundred frames per grab strategy with the
// reader's result chunks, resend counters under packet loss, the reader's events, and an unplugged reader.
#include "PeerFixture.h"

#include <vykreadersim/VirtualReader.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <future>

namespace consumertest {
namespace {

constexpr uint64_t kForever = ~0ull;

class ReaderPeerTest : public PeerTest {
protected:
    void StartPeer() override
    {
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.2";
        config.identity.serial = "VYKPEER00001";
        config.identity.model = "LxD2-M05";
        config.identity.userName = "station 4";
        config.width = 320;
        config.height = 240;
        config.frameRate = 200;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }
    std::string PeerIp() const override { return "127.0.0.2"; }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

TEST_F(ReaderPeerTest, DiscoveryOpenAndNodeMaps)
{
    EXPECT_EQ(info->GetTLType(), TLType_GEV);
    EXPECT_STREQ(info->GetSerialNumber(), "VYKPEER00001");
    EXPECT_STREQ(info->GetModelName(), "LxD2-M05");
    EXPECT_STREQ(info->GetUserDefinedName(), "station 4");
    EXPECT_EQ(info->GetAccessStatus(), 1) << "read-write, as the producer reports it";
    const struct {
        int32_t key;
        const char* text;
    } keys[] = {{InfoKey_CameraMac, "02:56:59:4B:00:01"},
                {InfoKey_CameraSubnetMask, "255.0.0.0"},
                {InfoKey_AdapterName, "lo"},
                {InfoKey_AdapterIp, "127.0.0.1"},
                {InfoKey_AdapterSubnetMask, "255.0.0.0"}};
    for (const auto& k : keys)
        EXPECT_STREQ(info->GetExtInfo(k.key), k.text) << k.key;
    EXPECT_NE(info->GetExtInfo(InfoKey_CameraGateway), nullptr);
    // The identifier the camera opens by: model, MAC, serial and the adapter's address as a number.
    char id[128];
    std::snprintf(id, sizeof id, "LxD2-M05@02-56-59-4B-00-01[VYKPEER00001]##%u##", inet_addr("127.0.0.1"));
    EXPECT_STREQ(info->GetDeviceIdentifier(), id);

    // A second discovery names the same camera.
    ICamera* again = CreateCameraBySN("VYKPEER00001");
    EXPECT_EQ(again, camera);
    again->Release();

    reader->clearWrites();
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_TRUE(camera->IsConnected());
    for (IXml* xml :
         {camera->GetTLXml(), camera->GetIFXml(), camera->GetCardXml(), camera->GetCameraXml(), camera->GetDSXml()}) {
        ASSERT_NE(xml, nullptr);
        EXPECT_NE(xml->GetNodeMap(), nullptr) << xml->GetFileName();
    }
    GenApi::CStringPtr serial = camera->GetCameraXml()->GetNodeMap()->GetNode("DeviceSerialNumber");
    ASSERT_TRUE(serial.IsValid());
    EXPECT_EQ(serial->GetValue(), "VYKPEER00001");
    // The packet-size search ends by setting the packet size on the reader.
    EXPECT_TRUE(reader->waitForWrite(0x0D04, 10s));
    GenApi::CBooleanPtr resend = camera->GetDSXml()->GetNodeMap()->GetNode("EnablePacketResend");
    ASSERT_TRUE(resend.IsValid());
    EXPECT_TRUE(resend->GetValue());
    EXPECT_EQ(camera->Close(), 0);
    EXPECT_FALSE(camera->IsConnected());
}

// A reader that answers each READMEM of its description late but inside the acknowledge time-out, or holds each one
// with PENDING_ACKs for nearly the 30 s a command may be held, is refused at the open's overall deadline (shortened
// to 3 s here) instead of keeping the open going for minutes. Meanwhile IsOpen answers without waiting for the open,
// and once the reader answers promptly again it opens as before.
TEST_F(ReaderPeerTest, ASlowOrStallingDescriptionIsRefusedAtTheOpenDeadline)
{
    using vykreadersim::AckRule;
    constexpr uint16_t kReadMem = 0x0084;
    constexpr uint32_t kControlPrivilege = 0x0A00;
    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", "3000", 1), 0);
    const struct {
        const char* what;
        AckRule rule;
    } cases[] = {
        {"each piece answered after 80 ms", {kReadMem, AckRule::kAnyAddress, AckRule::Action::Late, 80, 0, -1}},
        {"each piece pending for 29 s", {kReadMem, AckRule::kAnyAddress, AckRule::Action::Pending, 29000, 29000, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reader->clearWrites();
        reader->addAckRule(c.rule);
        std::atomic<bool> returned{false};
        auto opened = std::async(std::launch::async, [&] {
            const int32_t result = camera->Open(1);
            returned = true;
            return result;
        });
        // The open holds the reader now and reads its description for seconds.
        ASSERT_TRUE(reader->waitForWrite(kControlPrivilege, 20s));
        EXPECT_FALSE(camera->IsOpen());
        EXPECT_FALSE(returned.load()) << "IsOpen waited for the open";
        ASSERT_EQ(opened.wait_for(60s), std::future_status::ready);
        EXPECT_EQ(opened.get(), -9) << "refused for its deadline";
        EXPECT_FALSE(camera->IsOpen());
        EXPECT_EQ(camera->GetCameraXml(), nullptr);
        reader->clearAckRules();
    }
    ASSERT_EQ(unsetenv("VYK_OPEN_DEADLINE_MS"), 0);
    ASSERT_EQ(camera->Open(1), 0);
    ASSERT_NE(camera->GetCameraXml(), nullptr);
    EXPECT_NE(camera->GetCameraXml()->GetNodeMap(), nullptr);
    EXPECT_EQ(camera->Close(), 0);
}

// The deadline bounds the whole open, the close of what a refused open had opened included: a reader whose
// description pieces come late runs the open into its deadline, and its writes come so late that closing it takes
// a second and more; the refusal still comes at the deadline, give or take the few ticks a last command may take.
TEST_F(ReaderPeerTest, ARefusedOpenEndsAtItsDeadlineItsCloseIncluded)
{
    using vykreadersim::AckRule;
    constexpr uint16_t kReadMem = 0x0084;
    constexpr uint16_t kWriteReg = 0x0082;
    constexpr auto kDeadline = 3000ms;
    constexpr auto kSlack = 500ms;
    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", "3000", 1), 0);
    reader->addAckRule({kReadMem, AckRule::kAnyAddress, AckRule::Action::Late, 80, 0, -1});
    // Inside the acknowledge time-out's first retry, so each write is taken, late.
    reader->addAckRule({kWriteReg, AckRule::kAnyAddress, AckRule::Action::Late, 350, 0, -1});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(camera->Open(1), -9) << "refused for its deadline";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LE(took.count(), (kDeadline + kSlack).count());
    EXPECT_FALSE(camera->IsOpen());
    reader->clearAckRules();
    ASSERT_EQ(unsetenv("VYK_OPEN_DEADLINE_MS"), 0);
    // A close cut short at the deadline may leave the reader held until its heartbeat runs out: it lets go at once
    // here, and the reader opens again.
    reader->dropPrivilege();
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_EQ(camera->Close(), 0);
}

TEST_F(ReaderPeerTest, HundredFramesPerStrategyWithResultChunks)
{
    ASSERT_EQ(camera->Open(1), 0);
    for (int strategy : {GrabStrategy_OneByOne, GrabStrategy_Latest, GrabStrategy_Upcoming}) {
        SCOPED_TRACE(strategy);
        ASSERT_EQ(camera->StartGrab(strategy, kForever), 0);
        uint64_t lastId = 0;
        for (int i = 0; i < 100; ++i) {
            IImage* image = nullptr;
            ASSERT_EQ(camera->GetImage(&image, 5000), 0) << "frame " << i;
            EXPECT_GT(image->GetFrameId(), lastId);
            lastId = image->GetFrameId();
            EXPECT_EQ(image->GetWidth(), 320u);
            EXPECT_EQ(image->GetHeight(), 240u);
            EXPECT_EQ(image->GetImageOffset(), 0u);
            const std::vector<IChunk*> chunks = image->GetChunkList();
            ASSERT_EQ(chunks.size(), 3u);
            std::vector<uint64_t> ids;
            for (IChunk* chunk : chunks) {
                ids.push_back(chunk->GetId());
                EXPECT_GE(static_cast<uint8_t*>(chunk->GetData()), static_cast<uint8_t*>(image->GetBase()));
            }
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, (std::vector<uint64_t>{0x1, 0x0A000001, 0x0A000002}));
            for (IChunk* chunk : chunks) {
                const uint64_t expected = chunk->GetId() == 0x0A000001 ? 256u
                                          : chunk->GetId() == 0x1      ? 320u * 240u
                                                                       : chunk->GetLength();
                EXPECT_EQ(chunk->GetLength(), expected) << chunk->GetId();
            }
            EXPECT_NE(image->GetDisplayData(), nullptr);
            image->Release();
        }
        EXPECT_EQ(camera->StopGrab(), 0);
    }
}

TEST_F(ReaderPeerTest, ResendCountersUnderPacketLoss)
{
    ASSERT_EQ(camera->Open(1), 0);
    reader->setStreamFaults({10, 0, 0});
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    int complete = 0;
    for (int i = 0; i < 100; ++i) {
        IImage* image = nullptr;
        const int32_t result = camera->GetImage(&image, 5000);
        ASSERT_TRUE(result == 0 || result == -23) << result;
        complete += result == 0 ? 1 : 0;
        image->Release();
    }
    const NetTransInfo stats = camera->GetNetTransInfo();
    EXPECT_EQ(stats.completeFrames, static_cast<uint64_t>(complete));
    EXPECT_EQ(stats.completeFrames + stats.incompleteFrames, 100u);
    EXPECT_GT(stats.resendRequests, 0u);
    EXPECT_GT(stats.resentPackets, 0u);
    EXPECT_FALSE(reader->resendRequests().empty());
    EXPECT_GE(stats.bytesDelivered, 100u * 320u * 240u);
}

TEST_F(ReaderPeerTest, ReaderEventsReachTheSinkAndUnplugIsReportedOnce)
{
    ASSERT_EQ(camera->Open(1), 0);
    NotifySink events;
    EventSink status;
    camera->SetEventSink(&status);
    ASSERT_EQ(camera->RegisterEvent(EventModule_LocalDevice, 4, &events), 0);
    ASSERT_TRUE(reader->sendEventData(0x9001, {1, 2, 3, 4}));
    ASSERT_TRUE(reader->sendEvent(0x0003));
    ASSERT_TRUE(events.waitFor(2));
    const auto records = events.received();
    EXPECT_EQ(records[0].eventId, 0x9001);
    EXPECT_EQ(records[1].eventId, 0x0003);

    reader->setUnplugged(true);
    ASSERT_TRUE(status.waitFor(1, 30s));
    EXPECT_FALSE(camera->IsConnected());
    EXPECT_EQ(camera->Close(), 0);
    camera->SetEventSink(nullptr);
    EXPECT_EQ(status.received(), std::vector<int32_t>{CameraEvent_Lost});
}

} // namespace
} // namespace consumertest
