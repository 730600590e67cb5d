// A program linked with QelCam alone grabs from the hostile test device through the GenTL consumer and the suite's
// GigE Vision producer. Stream leaders that claim a far larger image than the data that follows (a second leader
// for each coming block id from the device's address, in the 16-bit and the 64-bit block id form) give frames
// that are dropped and counted, never handed out; the same device's honest frames pass whole, and a device found by
// its full 16-character serial number opens. And a virtual reader that streams while stray datagrams come from its
// address: its frames keep coming, and nothing else is handed out as a frame.

#include "CapiStack.h"
#include "StrayDatagrams.h"

#include <mockcti/MockCti.h>
#include <vykreadersim/GevProtocol.h>
#include <vykreadersim/VirtualReader.h>

#include <cstdlib>

namespace {

using namespace capitest;

constexpr uint64_t kWidth = 64;
constexpr uint64_t kHeight = 48;

struct StreamCase {
    const char* name;
    std::vector<std::string> arguments;
    // Every how many frames one comes with a false leader (0: none).
    int claimEvery;
};

const StreamCase kCases[] = {
    {"Honest16", {"--block-id", "16"}, 0},
    {"Honest64", {"--block-id", "64"}, 0},
    {"Oversized16", {"--block-id", "16", "--claim", "65535x65535"}, 1},
    {"Oversized64", {"--block-id", "64", "--claim", "65535x65535"}, 1},
    {"OneColumnTooMany", {"--block-id", "16", "--claim", "65x48"}, 1},
    {"EveryOtherOversized", {"--block-id", "64", "--claim", "65535x65535", "--claim-every", "2"}, 2},
    // The description read piece by piece behind pending acknowledges, then honest frames.
    {"PendingAckedDescription", {"--pending-ack-ms", "100", "--delay-only", "readmem", "--xml-form", "plain"}, 0},
};

class CapiOverHostileDevice : public CapiStack, public ::testing::WithParamInterface<StreamCase> {
protected:
    void SetUp() override
    {
        CapiStack::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(NamesOnlyQelCam());
        std::vector<std::string> argv = {"python3", HOSTILE_GEV_SCRIPT, "--serial", "HGEV0123456789AB", "--fps",
                                         "100"};
        for (const std::string& a : GetParam().arguments)
            argv.push_back(a);
        device = std::make_unique<qeltest::ChildProcess>(argv);
        ASSERT_TRUE(device->waitForOutput("ready", 20s)) << device->output();
        // The full 16 characters: the record keeps the whole field, and the handle is made by it.
        ASSERT_NO_FATAL_FAILURE(CreateBySerial("HGEV0123456789AB"));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
    }
    void TearDown() override
    {
        CapiStack::TearDown();
        if (device)
            device->stop();
    }

    std::unique_ptr<qeltest::ChildProcess> device;
};

TEST_P(CapiOverHostileDevice, FramesThatDoNotFitTheirBytesAreDroppedAndCounted)
{
    const StreamCase& c = GetParam();
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    int passed = 0, dropped = 0, other = 0;
    // Enough frames for every kind of frame to come many times.
    for (int i = 0; i < 60; ++i) {
        Pulled pulled(handle);
        if (pulled.code == QelCam_ErrImageOutOfBounds) {
            EXPECT_EQ(pulled.payload, nullptr) << "a dropped frame is never handed out";
            ++dropped;
            continue;
        }
        if (pulled.code != 0) {
            ++other;
            continue;
        }
        ASSERT_NE(pulled.payload, nullptr);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        ASSERT_EQ(QelCam_Payload_GetAttribute(pulled.payload, &attribute), 0);
        EXPECT_EQ(attribute.nWidth, kWidth);
        EXPECT_EQ(attribute.nHeight, kHeight);
        unsigned char* pixels = nullptr;
        uint64_t size = 0;
        ASSERT_EQ(QelCam_Payload_GetImage(pulled.payload, &pixels), 0);
        ASSERT_EQ(QelCam_Payload_GetImageSize(pulled.payload, &size), 0);
        EXPECT_GE(size, kWidth * kHeight);
        // The device's ramp: each byte one above its left neighbour, each row one above the row before.
        bool ramp = true;
        for (uint64_t y = 0; y < kHeight; ++y)
            for (uint64_t x = 0; x < kWidth; ++x)
                ramp = ramp && pixels[y * kWidth + x] == uint8_t(pixels[0] + x + y);
        EXPECT_TRUE(ramp) << "frame " << attribute.nFrameID;
        // Converted as far as the frame brought: the whole image fits, so it converts.
        std::vector<uint8_t> converted(kWidth * kHeight);
        size_t convertedSize = converted.size();
        EXPECT_EQ(QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, 0, converted.data(), &convertedSize, 0), 0);
        // A description that claims one row more than the frame brought is refused unread.
        _QEL_PAYLOAD_ATTRIBUTE_ taller = attribute;
        ++taller.nHeight;
        std::vector<uint8_t> larger(kWidth * (kHeight + 1));
        size_t largerSize = larger.size();
        EXPECT_EQ(QelCam_Payload_ConvertImage(&taller.nWidth, pixels, 0, larger.data(), &largerSize, 0),
                  QelCam_ErrConvertImage);
        ++passed;
    }
    ASSERT_EQ(QelCam_StopGrabbing(handle), 0);
    EXPECT_TRUE(device->running()) << device->output();
    EXPECT_EQ(other, 0);
    if (c.claimEvery == 0) {
        EXPECT_EQ(passed, 60);
        EXPECT_EQ(dropped, 0);
    } else if (c.claimEvery == 1) {
        EXPECT_EQ(passed, 0);
        EXPECT_EQ(dropped, 60);
    } else {
        EXPECT_GT(passed, 0);
        EXPECT_GT(dropped, 0);
    }
    _QEL_NET_TRANS_INFO_ statistics{};
    ASSERT_EQ(QelCam_GetNetTransInfo(handle, &statistics), 0);
    EXPECT_GE(statistics.nIncompleteFrames, uint32_t(dropped)) << "every dropped frame is counted";
}

INSTANTIATE_TEST_SUITE_P(Streams, CapiOverHostileDevice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

constexpr uint64_t kReaderWidth = hostilegev::kStrayReaderWidth, kReaderHeight = hostilegev::kStrayReaderHeight;

// A virtual reader streaming 640 x 480 at 10 frames a second with 64-bit block ids, and the injector on its address.
class CapiReaderWithStrays : public CapiStack, public ::testing::WithParamInterface<hostilegev::StrayCase> {
protected:
    void SetUp() override
    {
        CapiStack::SetUp();
        if (IsSkipped())
            return;
        reader = std::make_unique<vykreadersim::VirtualReader>(
            hostilegev::strayReaderConfig("127.0.0.32", "CAPISTRAY32", 0x32, GetParam()));
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_NO_FATAL_FAILURE(CreateBySerial("CAPISTRAY32"));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        ASSERT_EQ(QelCam_SetGrabTimeout(handle, 1000), 0);
        ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
        ASSERT_TRUE(reader->acquiring());
        namespace reg = vykreadersim::gev::reg;
        const uint16_t port = static_cast<uint16_t>(reader->readRegister(reg::Scp0) & 0xFFFF);
        strays = std::make_unique<hostilegev::StrayDatagrams>(
            HOSTILE_GEV_SCRIPT, reader->ip(), vykreadersim::formatIp(reader->readRegister(reg::Scda0)), port);
        ASSERT_TRUE(strays->ready()) << strays->output();
    }
    void TearDown() override
    {
        if (handle && QelCam_IsGrabbing(handle)) {
            EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
        }
        CapiStack::TearDown();
        strays.reset();
        if (reader)
            reader->stop();
    }

    void SendRound()
    {
        const std::vector<vykreadersim::SentFrame> sent = reader->recentFrames();
        for (const std::string& command : GetParam().round(sent.empty() ? 0 : sent.back().blockId))
            ASSERT_TRUE(strays->send(command)) << command << "\n" << strays->output();
    }

    // Grabs until `more` of the reader's frames came (false when they do not come in time); every payload handed
    // out meanwhile that is not one of the reader's frames is counted in `others`.
    bool MoreReaderFrames(int more)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (int got = 0; got < more;) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pulled pulled(handle);
            if (!pulled.payload)
                continue;
            _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
            EXPECT_EQ(QelCam_Payload_GetAttribute(pulled.payload, &attribute), 0);
            if (pulled.code == 0 && attribute.nWidth == kReaderWidth && attribute.nHeight == kReaderHeight) {
                ++got;
                ++readerFrames;
            } else {
                others.push_back(std::to_string(pulled.code) + ": " + std::to_string(attribute.nWidth) + " x " +
                                 std::to_string(attribute.nHeight));
            }
        }
        return true;
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
    std::unique_ptr<hostilegev::StrayDatagrams> strays;
    int readerFrames = 0;
    std::vector<std::string> others;
};

TEST_P(CapiReaderWithStrays, ReaderFramesKeepComingAndNothingElseIsHandedOut)
{
    if (GetParam().beforeFirstPacket) {
        ASSERT_NO_FATAL_FAILURE(SendRound());
        ASSERT_EQ(QelCam_SetEnumValueByString(handle, "TriggerMode", "Off"), 0);
    }
    EXPECT_TRUE(MoreReaderFrames(3)) << "before: " << readerFrames;
    for (int round = 0; round < 5 && !HasFailure(); ++round) {
        ASSERT_NO_FATAL_FAILURE(SendRound());
        EXPECT_TRUE(MoreReaderFrames(1)) << "during, round " << round << ": " << readerFrames;
    }
    EXPECT_TRUE(MoreReaderFrames(3)) << "after: " << readerFrames;
    ASSERT_EQ(QelCam_StopGrabbing(handle), 0);
    EXPECT_EQ(others, std::vector<std::string>{}) << "payloads handed out that are not the reader's frames";
}

INSTANTIATE_TEST_SUITE_P(Strays, CapiReaderWithStrays, ::testing::ValuesIn(hostilegev::kStrayCases),
                         [](const ::testing::TestParamInfo<hostilegev::StrayCase>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
