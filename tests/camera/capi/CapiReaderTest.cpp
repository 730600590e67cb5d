// A program linked with QelCam alone, against a virtual reader through the GenTL consumer and the suite's GigE
// Vision producer: nodes and their change callback, a parameter file, device events, frames pulled and compared
// with what the reader sent, conversion, a recording and an image file read back by OpenCV, pushed payloads.

#include "CapiStack.h"

#include <mockcti/MockCti.h>
#include <vykreadersim/VirtualReader.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <arpa/inet.h>

#include <map>
#include <thread>

namespace {

using namespace capitest;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kMono8 = 0x01080001;

class CapiOverReader : public CapiStack {
protected:
    void SetUp() override
    {
        CapiStack::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(NamesOnlyQelCam());
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.7";
        config.identity.serial = "VYKCAPI07";
        config.width = kWidth;
        config.height = kHeight;
        config.frameRate = 100;
        // The reader's records reach back further than a loaded host lags.
        config.historyFrames = 256;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        reader->setChunkMode(true);
        ASSERT_NO_FATAL_FAILURE(CreateBySerial("VYKCAPI07"));
        ASSERT_EQ(QelCam_OpenDevice(handle), 0);
        ASSERT_TRUE(QelCam_IsDeviceOpen(handle));
    }
    void TearDown() override
    {
        CapiStack::TearDown();
        if (reader)
            reader->stop();
    }

    // The bytes the reader sent for a block: the image, then its chunk part.
    std::vector<uint8_t> Sent(uint64_t blockId)
    {
        for (const vykreadersim::SentFrame& sent : reader->recentFrames()) {
            if (sent.blockId == blockId && sent.image) {
                std::vector<uint8_t> bytes(*sent.image);
                bytes.insert(bytes.end(), sent.chunkTail.begin(), sent.chunkTail.end());
                return bytes;
            }
        }
        ADD_FAILURE() << "the reader has no record of block " << blockId;
        return {};
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

struct Updates {
    static void Changed(const char* name, int kind, int, void* user)
    {
        auto* self = static_cast<Updates*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->names.emplace_back(name);
        self->kinds.push_back(kind);
    }
    bool Saw(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    std::mutex mutex;
    std::vector<std::string> names;
    std::vector<int> kinds;
};

TEST_F(CapiOverReader, NodesTheirChangeCallbackAndAParameterFile)
{
    unsigned int count = 0;
    ASSERT_EQ(QelCam_GetNodes(handle, nullptr, &count), 0);
    ASSERT_GT(count, 100u);
    std::vector<_QEL_NODE_INFO_> nodes(count);
    ASSERT_EQ(QelCam_GetNodes(handle, nodes.data(), &count), 0);
    EXPECT_STREQ(nodes[0].strName, "Root");
    unsigned int tlCount = 0;
    EXPECT_EQ(QelCam_GetNodesEx(handle, QelCam_DeviceXml_TL, nullptr, &tlCount), 0);
    EXPECT_GT(tlCount, 0u);
    int type = 0;
    ASSERT_EQ(QelCam_GetNodeTypeEx(handle, QelCam_DeviceXml_Camera, "Gain", &type), 0);
    EXPECT_EQ(type, QelCam_NodeType_Float);

    // Values written through the API are the reader's, and each write is announced on the writing thread.
    Updates updates;
    ASSERT_EQ(QelCam_RegisterNodesUpdateCallBack(handle, &Updates::Changed, &updates), 0);
    ASSERT_EQ(QelCam_SetIntValueEx(handle, QelCam_DeviceXml_Camera, "ExposureTime", 1500), 0);
    EXPECT_TRUE(updates.Saw("ExposureTime"));
    ASSERT_EQ(QelCam_SetFloatValue(handle, "Gain", 4.5), 0);
    ASSERT_EQ(QelCam_SetEnumValueByStringEx(handle, QelCam_DeviceXml_Camera, "TriggerMode", "On"), 0);
    ASSERT_EQ(QelCam_SetStringValue(handle, "DeviceUserID", "capi"), 0);
    int64_t exposure = 0;
    double gain = 0;
    std::string entry, user;
    EXPECT_TRUE(reader->featureInt("ExposureTime", exposure));
    EXPECT_TRUE(reader->featureFloat("Gain", gain));
    EXPECT_TRUE(reader->featureEnum("TriggerMode", entry));
    EXPECT_TRUE(reader->featureString("DeviceUserID", user));
    EXPECT_EQ(exposure, 1500);
    EXPECT_DOUBLE_EQ(gain, 4.5);
    EXPECT_EQ(entry, "On");
    EXPECT_EQ(user, "capi");
    ASSERT_EQ(QelCam_RegisterNodesUpdateCallBack(handle, nullptr, nullptr), 0);

    // Saved, changed, loaded: the saved values come back, on the reader too. (Values of the reader's parameter
    // groups are left out: the load writes the current group, and the reader's group change then puts the group's
    // own stored values back a moment later.)
    ASSERT_EQ(QelCam_SetIntValue(handle, "OCRCompareScores", 61), 0);
    ASSERT_EQ(QelCam_SetFloatValue(handle, "AcquisitionFrameRate", 25.0), 0);
    const std::string file = (work / "reader.xml").string();
    ASSERT_EQ(QelCam_FeatureSave(handle, file.c_str()), 0);
    ASSERT_EQ(QelCam_SetIntValue(handle, "OCRCompareScores", 90), 0);
    ASSERT_EQ(QelCam_SetFloatValueEx(handle, QelCam_DeviceXml_Camera, "AcquisitionFrameRate", 12.5), 0);
    ASSERT_EQ(QelCam_SetEnumValueByString(handle, "TriggerMode", "Off"), 0);
    ASSERT_EQ(QelCam_SetStringValueEx(handle, QelCam_DeviceXml_Camera, "DeviceUserID", "other"), 0);
    ASSERT_EQ(QelCam_FeatureLoad(handle, file.c_str()), 0);
    _QEL_INT_VALUE_ intValue{};
    _QEL_FLOAT_VALUE_ floatValue{};
    char text[QEL_CAM_STRING_VALUE_SIZE];
    ASSERT_EQ(QelCam_GetIntValue(handle, "OCRCompareScores", &intValue), 0);
    ASSERT_EQ(QelCam_GetFloatValueEx(handle, QelCam_DeviceXml_Camera, "AcquisitionFrameRate", &floatValue), 0);
    ASSERT_EQ(QelCam_GetStringValue(handle, "DeviceUserID", text), 0);
    EXPECT_EQ(intValue.nCurValue, 61);
    EXPECT_DOUBLE_EQ(floatValue.dCurValue, 25.0);
    EXPECT_STREQ(text, "capi");
    EXPECT_TRUE(reader->featureEnum("TriggerMode", entry));
    EXPECT_EQ(entry, "On");
    int64_t scores = 0;
    EXPECT_TRUE(reader->featureInt("OCRCompareScores", scores));
    EXPECT_EQ(scores, 61);
    EXPECT_EQ(QelCam_FeatureLoadEx(handle, QelCam_DeviceXml_Camera, (work / "missing.xml").c_str()), 100100047);
}

// The shortest heartbeat timeout the reader's description offers, set through the API: the producer's heartbeat
// keeps the reader while the program makes no call for many such timeouts.
TEST_F(CapiOverReader, TheShortestHeartbeatTimeoutKeepsAnIdleReader)
{
    _QEL_INT_VALUE_ timeout{};
    ASSERT_EQ(QelCam_GetIntValue(handle, "GevHeartbeatTimeout", &timeout), 0);
    ASSERT_EQ(timeout.nCurValue, 3000);
    ASSERT_EQ(timeout.nMin, 500);
    ASSERT_EQ(QelCam_SetIntValue(handle, "GevHeartbeatTimeout", 500), 0);
    ASSERT_EQ(reader->readRegister(0x0938), 500u);

    // Idle: the reader hears only the heartbeat. Thirty more commands span ten timeouts at a third of 500 ms,
    // unless the reader drops the host first.
    const uint64_t commands = reader->stats().gvcpCommands;
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            const vykreadersim::ReaderStats stats = reader->stats();
            return stats.heartbeatExpiries > 0 || stats.gvcpCommands >= commands + 30;
        },
        60s, 10ms));
    EXPECT_EQ(reader->stats().heartbeatExpiries, 0u);
    EXPECT_NE(reader->ccp(), 0u);
    ASSERT_EQ(QelCam_GetIntValue(handle, "GevHeartbeatTimeout", &timeout), 0) << "the reader still answers the host";
    EXPECT_EQ(timeout.nCurValue, 500);
}

// Commands the reader works on for 500 ms to 1500 ms, announcing it with PENDING_ACK: the host cannot send a
// heartbeat while it waits for their acknowledge, so the reader keeps it all the while, even at the shortest
// heartbeat timeout, which each of them outlasts.
TEST_F(CapiOverReader, ACommandTheReaderWorksOnKeepsTheHost)
{
    ASSERT_EQ(QelCam_SetIntValue(handle, "GevHeartbeatTimeout", 500), 0);
    for (const char* command : {"PMSave", "PMChange", "PMCreate", "PMSaveAndChange", "PMDeleteAll", "FtpConnectTest"}) {
        ASSERT_EQ(QelCam_SetCommandValue(handle, command), 0) << command;
        // The host's heartbeat goes on after the acknowledge: a few more commands and the reader still has it.
        const uint64_t heard = reader->stats().gvcpCommands;
        EXPECT_TRUE(qeltest::waitUntil(
            [&] {
                const vykreadersim::ReaderStats stats = reader->stats();
                return stats.heartbeatExpiries > 0 || stats.gvcpCommands >= heard + 3;
            },
            10s, 10ms));
        EXPECT_EQ(reader->stats().heartbeatExpiries, 0u) << command;
        ASSERT_NE(reader->ccp(), 0u) << command;
    }
    _QEL_INT_VALUE_ held{};
    ASSERT_EQ(QelCam_GetIntValue(handle, "GevHeartbeatTimeout", &held), 0) << "the reader still answers the host";
    EXPECT_EQ(held.nCurValue, 500);
}

// The chunks of a reader frame, walked back from the end of what it sent: id, offset and length of each.
struct SentChunk {
    uint64_t offset;
    uint64_t length;
};
std::map<uint64_t, SentChunk> SentChunks(const std::vector<uint8_t>& payload)
{
    std::map<uint64_t, SentChunk> chunks;
    uint64_t end = payload.size();
    while (end >= 8) {
        uint32_t id, length;
        std::memcpy(&id, payload.data() + end - 8, 4);
        std::memcpy(&length, payload.data() + end - 4, 4);
        id = ntohl(id);
        length = ntohl(length);
        if (length > end - 8)
            break;
        chunks[id] = {end - 8 - length, length};
        end -= 8 + length;
    }
    return chunks;
}

TEST_F(CapiOverReader, HundredPulledFramesAreWhatTheReaderSent)
{
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    uint64_t lastId = 0;
    auto list = std::make_unique<_QEL_CHUNK_LIST_>();
    std::vector<uint8_t> mono(kWidth * kHeight);
    for (int frame = 0; frame < 100; ++frame) {
        SCOPED_TRACE(frame);
        Pulled pulled(handle);
        ASSERT_EQ(pulled.code, 0);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        ASSERT_EQ(QelCam_Payload_GetAttribute(pulled.payload, &attribute), 0);
        EXPECT_EQ(attribute.nPayloadMode, 1u);
        EXPECT_GT(attribute.nFrameID, lastId);
        lastId = attribute.nFrameID;
        EXPECT_TRUE(attribute.bComplete);
        EXPECT_TRUE(attribute.bHasChunkData);
        EXPECT_EQ(attribute.nWidth, kWidth);
        EXPECT_EQ(attribute.nHeight, kHeight);
        EXPECT_EQ(attribute.nPixelFormat, kMono8);

        // Pixels and chunks, byte for byte.
        const std::vector<uint8_t> sent = Sent(attribute.nFrameID);
        ASSERT_GT(sent.size(), kWidth * kHeight);
        unsigned char* pixels = nullptr;
        ASSERT_EQ(QelCam_Payload_GetImage(pulled.payload, &pixels), 0);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(std::memcmp(pixels, sent.data(), kWidth * kHeight), 0);
        ASSERT_EQ(QelCam_Payload_GetChunkList(pulled.payload, list.get()), 0);
        const auto expected = SentChunks(sent);
        ASSERT_EQ(expected.size(), 3u);
        ASSERT_EQ(list->nChunkCount, 3u);
        for (uint32_t i = 0; i < list->nChunkCount; ++i) {
            const _QEL_CHUNK_ENTRY_& chunk = list->stChunks[i];
            ASSERT_EQ(expected.count(chunk.nChunkID), 1u) << std::hex << chunk.nChunkID;
            const SentChunk& want = expected.at(chunk.nChunkID);
            EXPECT_EQ(chunk.nChunkLength, want.length);
            EXPECT_EQ(static_cast<uint64_t>(chunk.pChunkData - pixels), want.offset);
            EXPECT_EQ(std::memcmp(chunk.pChunkData, sent.data() + want.offset, want.length), 0);
        }

        // Conversion: the size first, then the pixels (a mono source stays Mono8).
        size_t size = 0;
        ASSERT_EQ(QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, 0, nullptr, &size, 1), 0);
        EXPECT_EQ(size, mono.size());
        ASSERT_EQ(QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, 0, mono.data(), &size, 1), 0);
        EXPECT_EQ(std::memcmp(mono.data(), pixels, mono.size()), 0);
    }
    EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
}

// A reader of GigE Vision 2 whose GVSP capability reads 0 does not say its block id form; it streams 16-bit ids. The
// stream takes the form of its first packet, and the frames are what the reader sent.
TEST_F(CapiOverReader, FramesOfAReaderThatDoesNotSayItsBlockIdForm)
{
    reader->writeRegister(0x092C, 0); // GVSP capability
    reader->writeRegister(0x0960, 0); // GVSP configuration: 16-bit block ids
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    uint64_t lastId = 0;
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        Pulled pulled(handle);
        ASSERT_EQ(pulled.code, 0);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        ASSERT_EQ(QelCam_Payload_GetAttribute(pulled.payload, &attribute), 0);
        EXPECT_GT(attribute.nFrameID, lastId);
        EXPECT_LE(attribute.nFrameID, 0xFFFFu);
        lastId = attribute.nFrameID;
        EXPECT_TRUE(attribute.bComplete);
        EXPECT_EQ(attribute.nWidth, kWidth);
        EXPECT_EQ(attribute.nHeight, kHeight);
        const std::vector<uint8_t> sent = Sent(attribute.nFrameID);
        ASSERT_GT(sent.size(), kWidth * kHeight);
        unsigned char* pixels = nullptr;
        ASSERT_EQ(QelCam_Payload_GetImage(pulled.payload, &pixels), 0);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(std::memcmp(pixels, sent.data(), kWidth * kHeight), 0);
    }
    EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
}

TEST_F(CapiOverReader, FiftyFramesRecordedAndOneSavedReadBackByOpenCV)
{
    const std::string video = (work / "record.avi").string();
    const std::string image = (work / "frame.png").string();
    const _QEL_RECORD_PARAM_ record{kMono8, kWidth, kHeight, 25.0f, 90, 1, video.c_str()};
    ASSERT_EQ(QelCam_StartRecord(handle, record), 0);
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    std::vector<uint8_t> saved;
    for (int frame = 0; frame < 50; ++frame) {
        Pulled pulled(handle);
        ASSERT_EQ(pulled.code, 0);
        ASSERT_EQ(QelCam_InputOneFrame(handle, pulled.payload), 0);
        if (frame == 0) {
            unsigned char* pixels = nullptr;
            ASSERT_EQ(QelCam_Payload_GetImage(pulled.payload, &pixels), 0);
            ASSERT_EQ(QelCam_Payload_SaveImage(pixels, kMono8, image.c_str(), kWidth, kHeight), 0);
            saved.assign(pixels, pixels + kWidth * kHeight);
        }
    }
    EXPECT_EQ(QelCam_StopGrabbing(handle), 0);
    ASSERT_EQ(QelCam_StopRecord(handle), 0);
    EXPECT_EQ(QelCam_StopRecord(handle), 100100001);

    cv::VideoCapture capture(video);
    ASSERT_TRUE(capture.isOpened());
    int frames = 0;
    cv::Mat decoded;
    while (capture.read(decoded)) {
        EXPECT_EQ(decoded.cols, static_cast<int>(kWidth));
        EXPECT_EQ(decoded.rows, static_cast<int>(kHeight));
        ++frames;
    }
    EXPECT_EQ(frames, 50);

    const cv::Mat file = cv::imread(image, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(file.type(), CV_8UC1);
    ASSERT_EQ(file.total(), saved.size());
    EXPECT_EQ(std::memcmp(file.data, saved.data(), saved.size()), 0) << "a PNG keeps every grey value";
}

TEST_F(CapiOverReader, PushedPayloadsDeviceEventsAndTheEnd)
{
    Callbacks callbacks;
    ASSERT_EQ(QelCam_RegisterEventCallback(handle, &Callbacks::Event, &callbacks), 0);
    ASSERT_EQ(QelCam_RegisterPayloadCallBack(handle, &Callbacks::Payload, &callbacks, 1), 0);
    ASSERT_EQ(QelCam_StartGrabbing(handle), 0);
    ASSERT_TRUE(callbacks.WaitFor([&] { return callbacks.payloadCodes.size() >= 10; }));
    ASSERT_TRUE(reader->sendEvent(0x9001));
    ASSERT_TRUE(callbacks.WaitFor([&] {
        return std::find(callbacks.events.begin(), callbacks.events.end(), 0x9001u) != callbacks.events.end();
    }));
    ASSERT_EQ(QelCam_StopGrabbing(handle), 0);
    {
        std::lock_guard<std::mutex> lock(callbacks.mutex);
        EXPECT_EQ(std::count(callbacks.payloadCodes.begin(), callbacks.payloadCodes.end(), 0),
                  static_cast<long>(callbacks.payloadCodes.size()))
            << "each payload readable while it is lent";
        EXPECT_TRUE(std::is_sorted(callbacks.frameIds.begin(), callbacks.frameIds.end()));
    }
    EXPECT_EQ(QelCam_RegisterPayloadCallBack(handle, nullptr, nullptr, 0), 0);
    EXPECT_EQ(QelCam_RegisterEventCallback(handle, nullptr, nullptr), 0);

    EXPECT_EQ(QelCam_CloseDevice(handle), 0);
    EXPECT_FALSE(QelCam_IsDeviceOpen(handle));
    EXPECT_EQ(QelCam_DeleteDevice(handle), 0);
    EXPECT_EQ(QelCam_OpenDevice(handle), 100100002) << "the handle is gone";
    handle = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    return mockcti::consumerTestMain(argc, argv, {"libVykGeniCam.so", "GEVTLVYK.cti"});
}
