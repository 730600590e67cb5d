// The stream side against the virtual reader with stray datagrams from the reader's own address (the hostile test
// device's injector, from another source port), inside the test runner's private network namespace: the reader's
// frames reach the consumer whole and in order, whatever the strays announce.
#include "../ReaderSupport.h"

#include "gev/general_func.h"
#include "gev/image_ring.h"
#include "gev/video_func.h"

#include "StrayDatagrams.h"
#include "vykreadersim/GevProtocol.h"
#include "vykreadersim/VirtualReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

// Streams images from a virtual reader into a ring of caller-owned buffers while a second thread
// sends the receiver forged packets for blocks still to come. The fixture brings the stream up
// first and reads the destination from the reader's registers, then connects the injector to it.
// The test body pulls frames, compares each with the reader's own record of that block and queues
// the slot again. Both threads query the reader, and they share only atomics for stopping, failure
// and progress, so the sender must be joined before the results are judged.
constexpr uint8_t kCamera = 1;
constexpr const char* kReaderIp = "127.0.0.2";
constexpr uint32_t kWidth = 320, kHeight = 240;
// At 50 frames a second, 32 slots let the test fall about 640 ms behind before no slot is free.
constexpr uint16_t kSlots = 32;
constexpr int kFrames = 300;

struct StrayLossCase {
    const char* name;
    // Parts per thousand: 10 means one packet in a hundred.
    uint32_t lossPerMille;
};

class StrayStream : public ::testing::TestWithParam<StrayLossCase> {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        vykreadersim::ReaderConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.frameRate = 50;
        config.extendedIds = true;
        // 256 records span about 5 s at this rate. A frame whose record has already gone cannot be
        // compared and counts as a fault.
        config.historyFrames = 256; // its records of the frames reach back further than a loaded host lags
        m_reader = startReader(kReaderIp, config);
        ASSERT_TRUE(m_reader->running());
        m_reader->setChunkMode(false);
        m_reader->setStreamFaults({GetParam().lossPerMille, 0, 0});
        const GEVConnectParam c = loopbackConnect(kReaderIp);
        ASSERT_EQ(GEVInit(kCamera, &c, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
        ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
        int64_t payload = 0;
        ASSERT_TRUE(m_reader->featureInt("PayloadSize", payload));
        // The engine is given the raw addresses of these buffers, so the vectors must not be
        // resized or freed until the stream is closed.
        m_buffers.assign(kSlots, std::vector<uint8_t>(static_cast<size_t>(payload)));
        for (uint16_t i = 0; i < kSlots; ++i)
            ASSERT_EQ(GEVSetRingBuffer(kCamera, i, reinterpret_cast<uintptr_t>(m_buffers[i].data())),
                      GEV_STATUS_SUCCESS);
        ASSERT_EQ(AcquisitionStart(kCamera, 0, static_cast<int32_t>(payload), 0, 0, 0), GEV_STATUS_SUCCESS);
        const uint32_t one = 1;
        // The reader is told to stream only once the ring and the engine's acquisition are set up
        // to receive.
        ASSERT_EQ(GEVWriteRegister(kCamera, m_reader->featureAddress("AcquisitionStart"), 1, &one), GEV_STATUS_SUCCESS);
        namespace reg = vykreadersim::gev::reg;
        const uint16_t port = static_cast<uint16_t>(m_reader->readRegister(reg::Scp0) & 0xFFFF);
        m_strays = std::make_unique<hostilegev::StrayDatagrams>(
            HOSTILE_GEV_SCRIPT, kReaderIp, vykreadersim::formatIp(m_reader->readRegister(reg::Scda0)), port);
        ASSERT_TRUE(m_strays->ready()) << m_strays->output();
    }
    // Runs after a skipped or half-finished SetUp too, so the sender may never have started. It is
    // stopped first because it uses the reader and the injector.
    void TearDown() override
    {
        stopSending();
        GEVAcquisitionStop(kCamera);
        GEVCloseStreamChannel(kCamera);
        GEVClose(kCamera);
    }

    // Until stopSending: each time the reader sent another block, for each of the coming blocks a data packet, then
    // the leader of an empty image for it, all in one burst.
    void sendDataThenEmptyLeaderForEachComingBlock()
    {
        m_sender = std::thread([this] {
            uint64_t newest = 0;
            while (!m_stop) {
                std::vector<std::string> burst;
                // With newest at 10 the burst covers blocks 13 to 50. Successive ranges overlap,
                // so a block is usually announced in many bursts before its real packets arrive.
                for (uint64_t block = newest + 3; block <= newest + 40; ++block) {
                    const std::string id = std::to_string(block);
                    burst.push_back("data 64 " + id + " 1 1");
                    burst.push_back("leader 64 " + id + " 0x0");
                }
                if (!m_strays->send(burst)) {
                    m_sendFailed = true;
                    return;
                }
                m_covered = newest + 40;
                // Testing m_stop here keeps stopSending from waiting out the 5 s.
                qeltest::waitUntil([&] { return m_stop || newestBlock() != newest; }, 5s, 1ms);
                newest = newestBlock();
            }
        });
    }
    // Gives 0 until the first frame is recorded, which matches the sender's starting value, so its
    // first wait lasts until a frame goes out.
    uint64_t newestBlock() const
    {
        const std::vector<vykreadersim::SentFrame> sent = m_reader->recentFrames();
        return sent.empty() ? 0 : sent.back().blockId;
    }
    // May be called twice, by the test and by TearDown: after the first join the thread is no
    // longer joinable. m_stop stays set, so a sender started later would end at once.
    void stopSending()
    {
        m_stop = true;
        if (m_sender.joinable())
            m_sender.join();
    }

    WorkDir m_dir;
    std::unique_ptr<vykreadersim::VirtualReader> m_reader;
    std::unique_ptr<hostilegev::StrayDatagrams> m_strays;
    std::vector<std::vector<uint8_t>> m_buffers;
    std::thread m_sender;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sendFailed{false};
    // Highest block id announced by a burst that was sent successfully.
    std::atomic<uint64_t> m_covered{0};
};

// Each of the reader's frames arrives, complete, with the bytes the reader sent, in block order; nothing else is
// handed out.
TEST_P(StrayStream, DataThenAnEmptyLeaderForEachComingBlockLeaveEveryFrameWhole)
{
    sendDataThenEmptyLeaderForEachComingBlock();
    uint64_t lastBlock = 0;
    int whole = 0;
    std::vector<std::string> faults;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    // 300 frames take at least 6 s; the deadline leaves room for a slow machine, and ten faults
    // end a broken run early.
    while (whole < kFrames && faults.size() < 10 && std::chrono::steady_clock::now() < deadline) {
        image_info info{};
        uint16_t slot = 0;
        const GEV_STATUS status = GEVGetImageRingBuffer(kCamera, &info, &slot);
        if (status == GEV_STATUS_TIMEOUT)
            continue;
        const std::string frame = "block " + std::to_string(info.BlockId) + " status " + std::to_string(status) + " " +
                                  std::to_string(info.SizeX) + " x " + std::to_string(info.SizeY) + " missing " +
                                  std::to_string(info.MissingPackets);
        // Stays false when the block has no record, the slot is out of range or the image would
        // not fit. Only the image's length is compared, as the buffer may be longer.
        bool same = false;
        for (const vykreadersim::SentFrame& sent : m_reader->recentFrames()) {
            if (sent.blockId == info.BlockId && sent.image && slot < kSlots &&
                sent.image->size() <= m_buffers[slot].size())
                same = std::equal(sent.image->begin(), sent.image->end(), m_buffers[slot].begin());
        }
        if (status != GEV_STATUS_SUCCESS || info.SizeX != kWidth || info.SizeY != kHeight || !same)
            faults.push_back(frame + (same ? "" : ", not the bytes the reader sent"));
        else if (lastBlock != 0 && info.BlockId != lastBlock + 1)
            faults.push_back(frame + " after block " + std::to_string(lastBlock));
        else
            ++whole;
        // Updated after a fault as well, so one gap is reported once: blocks 7, 9, 10 give a
        // single fault, at 9.
        lastBlock = info.BlockId;
        // The slot goes back only after the comparison, since the engine may then overwrite it.
        if (slot < kSlots) {
            ASSERT_EQ(GEVQueueRingBuffer(kCamera, slot), GEV_STATUS_SUCCESS);
        }
    }
    stopSending();
    EXPECT_FALSE(m_sendFailed) << m_strays->output();
    EXPECT_GE(m_covered, lastBlock) << "strays went out for every block the reader sent";
    EXPECT_EQ(whole, kFrames);
    // Comparing with an empty list prints each fault's description on failure.
    EXPECT_EQ(faults, std::vector<std::string>{});
}

const StrayLossCase kLosses[] = {{"NoLoss", 0}, {"OnePercentLoss", 10}, {"FivePercentLoss", 50}};
INSTANTIATE_TEST_SUITE_P(Losses, StrayStream, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<StrayLossCase>& info) { return info.param.name; });

} // namespace
