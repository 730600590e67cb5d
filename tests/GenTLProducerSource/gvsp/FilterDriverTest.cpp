// The packet filter driver path as the engine drives it. A recording backend stands in for the driver to check
// the requests the engine sends and how it treats what the driver answers; an absent one for a driver that is not
// installed, with which the camera streams through the engine's own socket. The camera is the virtual reader,
// inside the test runner's private network namespace.
#include "../ReaderSupport.h"

#include "gev/device_func.h"
#include "gev/filter_driver.h"
#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gev_settings.h"
#include "gev/image_ring.h"
#include "gev/video_func.h"

#include "qelplatform/PrivateProfile.h"
#include "qeltest/ChildProcess.h"
#include "vykreadersim/VirtualReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

// Runs the engine's filter driver calls against a scripted driver and checks both the bytes it is
// sent and the status codes the engine returns. The fixture starts a virtual reader, installs the
// RecordingDriver as backend and opens the reader as this camera number. Tests then steer the
// driver through its public fields, call the engine, and read back the recorded requests. Engine
// threads send requests of their own alongside the test, so the recording is locked and is read as
// copies.
constexpr uint8_t kCamera = 3;

// Reads a 32-bit field of a recorded request at byte offset `at`; the caller must make sure that
// `at` + 4 lies within the record.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return FilterGet32(b.data() + at);
}

// Records every request and answers like a driver that accepts everything.
class RecordingDriver : public FilterDriverBackend {
public:
    // Holds a copy of the input bytes, since the engine's buffer need not outlive the call.
    struct Request {
        uint32_t code;
        std::vector<uint8_t> in;
    };
    // One scripted answer to Read: `slot` counts when `ok` is true, `error` when it is false.
    struct Pull {
        bool ok;
        uint32_t error;
        uint16_t slot;
    };

    bool Open(intptr_t& handle, uint32_t& error) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Counted before the failure check, so refused opens count too; the test for a failed open
        // relies on this.
        ++opens;
        if (openFails) {
            error = FILTER_ERROR_FILE_NOT_FOUND;
            return false;
        }
        // An arbitrary handle that Control checks for, so a request sent with any other handle is
        // refused.
        handle = 42;
        return true;
    }
    void Close(intptr_t) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++closes;
    }
    bool Control(intptr_t handle, uint32_t code, const void* in, uint32_t inLength, void* out, uint32_t outLength,
                 uint32_t& returned, uint32_t& error) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto* bytes = static_cast<const uint8_t*>(in);
        // Recorded before any check, so refused requests show up in the log as well.
        m_requests.push_back({code, std::vector<uint8_t>(bytes, bytes + inLength)});
        returned = 0;
        if (handle != 42) {
            error = FILTER_ERROR_INVALID_HANDLE;
            return false;
        }
        // Fails only the request code a test has picked, leaving the others to succeed.
        if (code == failCode) {
            error = failError;
            return false;
        }
        auto* o = static_cast<uint8_t*>(out);
        if (code == FILTER_IOCTL_BIND_ADAPTER && inLength == FILTER_BIND_RECORD_SIZE) {
            // The field at offset 516 selects the operation: 2 asks for the state and gets one
            // byte back, while bind (1) and unbind (0) get four zero bytes.
            if (FilterGet32(bytes + 516) == 2) {
                o[0] = bindState;
                returned = 1;
            } else {
                std::memset(o, 0, 4);
                returned = 4;
            }
        } else if (code == FILTER_IOCTL_VERSION && outLength >= 2) {
            o[0] = 3;
            o[1] = 1;
            returned = 2;
        } else if (code == FILTER_IOCTL_IMAGE_HEADER && outLength >= FILTER_IMAGE_HEADER_SIZE) {
            std::memset(o, 0, FILTER_IMAGE_HEADER_SIZE);
            // The image header sits 8 bytes into the reply, after a part left at zero.
            std::memcpy(o + 8, &header, sizeof header);
            returned = FILTER_IMAGE_HEADER_SIZE;
        } else if (code == FILTER_IOCTL_STATISTICS && outLength >= FILTER_STATISTICS_SIZE) {
            std::memset(o, 0, FILTER_STATISTICS_SIZE);
            // Fixed counters: the acquisition test expects the 10 back as frames and the 1 as lost
            // frames.
            FilterPut32(o + 4, 10);
            FilterPut32(o + 8, 1);
            FilterPut32(o + 12, 7);
            FilterPut32(o + 32, 2);
            returned = FILTER_STATISTICS_SIZE;
        }
        return true;
    }
    bool Read(intptr_t, void* buffer, uint32_t length, uint32_t& returned, uint32_t& error) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // With nothing scripted, a read looks like a driver that has no frame yet, not like a
        // broken one.
        if (pulls.empty()) {
            error = FILTER_ERROR_SEM_TIMEOUT;
            return false;
        }
        const Pull p = pulls.front();
        pulls.pop_front();
        if (!p.ok) {
            error = p.error;
            return false;
        }
        auto* b = static_cast<uint8_t*>(buffer);
        // A two-byte read is a request for the next slot number; any other length is filled with a
        // recognisable pattern.
        if (length == 2) {
            FilterPut16(b, p.slot);
        } else {
            std::memset(b, 0x5A, length);
        }
        returned = length;
        return true;
    }
    bool FileVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) override
    {
        // A major version of 0 makes the driver file look as if it had no version.
        if (!version[0])
            return false;
        major = version[0];
        minor = version[1];
        build = version[2];
        revision = version[3];
        return true;
    }

    std::vector<Request> requests()
    {
        // Returns a copy made under the lock, so callers can walk it while engine threads go on
        // recording. The two filters below build on this copy and must not take the lock
        // themselves, as std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    // The requests of the engine's calls, without those the heartbeat sends on its own every period.
    std::vector<Request> callRequests()
    {
        std::vector<Request> out;
        for (const Request& r : requests()) {
            // These codes are dropped whoever sent them, so a test that looks for either must use
            // requestsOf.
            if (r.code != IOCTL_CMD_SETSHOWLOGLEVEL && r.code != FILTER_IOCTL_REV_SP_DATA)
                out.push_back(r);
        }
        return out;
    }
    std::vector<Request> requestsOf(uint32_t code)
    {
        std::vector<Request> out;
        for (const Request& r : requests()) {
            if (r.code == code)
                out.push_back(r);
        }
        return out;
    }
    // Forgets the requests so far, so that a test sees only those of the step it is about to
    // check.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.clear();
    }

    int opens = 0;
    int closes = 0;
    bool openFails = false;
    uint16_t version[4] = {2, 7, 3, 5};
    uint8_t bindState = FILTER_STATE_READY;
    uint32_t failCode = 0;
    uint32_t failError = 0;
    // Answers for Read, used up from the front, one per call.
    std::deque<Pull> pulls;
    image_info header{};

private:
    // Held by each driver entry point except FileVersion, and by the accessors that touch
    // m_requests.
    std::mutex m_lock;
    std::vector<Request> m_requests;
};

// Gives each test a running reader of 160 x 120 pixels, opened as kCamera, with a fresh recording
// driver behind the engine.
class FilterDriverPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        vykreadersim::ReaderConfig config;
        config.width = 160;
        config.height = 120;
        config.frameRate = 50;
        m_reader = startReader("127.0.0.3", config);
        ASSERT_TRUE(m_reader->running());
        m_driver = std::make_shared<RecordingDriver>();
        // The backend is in place before the camera is opened, so the engine has no chance to
        // reach another driver.
        GEVSetFilterDriverBackend(m_driver);
        const GEVConnectParam c = loopbackConnect("127.0.0.3");
        ASSERT_EQ(GEVInit(kCamera, &c, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
    }
    // GoogleTest calls this even when SetUp skipped or failed, so the camera may never have been
    // opened. The backend and the version number are set without a camera number and so would
    // carry over into the next test; both are put back here.
    void TearDown() override
    {
        GEVAcquisitionStop(kCamera);
        GEVClose(kCamera);
        GEVSetFilterDriverBackend(nullptr);
        GEVSetFilterDriverVersionNumber(0);
    }
    // Camera numbers start at 1 and table entries at 0, so camera 3 is entry 2.
    cancam_param& cam() { return cancam_table[kCamera - 1]; }

    WorkDir m_dir;
    std::unique_ptr<vykreadersim::VirtualReader> m_reader;
    std::shared_ptr<RecordingDriver> m_driver;
};

TEST_F(FilterDriverPath, AbsentDriverLeavesTheStreamOnTheSocket)
{
    GEVSetFilterDriverBackend(GEVMakeAbsentFilterDriver()); // a driver that is not installed
    // Starting from 9 shows that the failing call itself sets both numbers to 0.
    uint8_t major = 9, minor = 9;
    EXPECT_EQ(GEVGetFilterDriverVersion(kCamera, &major, &minor), GEV_STATUS_DRIVER_OPEN_ERROR);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_DRIVER_OPEN_ERROR);
    EXPECT_EQ(cam().FilterHandle, -1);
    EXPECT_EQ(cam().FilterEnabled, 0u);
    // Closing a driver path that never opened counts as success.
    EXPECT_EQ(GEVCloseFilterDriver(kCamera), GEV_STATUS_SUCCESS);

    // The camera streams through the engine's socket all the same.
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    int64_t payload = 0;
    ASSERT_TRUE(m_reader->featureInt("PayloadSize", payload));
    ASSERT_EQ(AcquisitionStart(kCamera, 0, static_cast<int32_t>(payload), 0, 0, 0), GEV_STATUS_SUCCESS);
    const uint32_t one = 1;
    // Writing 1 to the feature's register starts the reader, after AcquisitionStart has made the
    // engine ready to receive.
    ASSERT_EQ(GEVWriteRegister(kCamera, m_reader->featureAddress("AcquisitionStart"), 1, &one), GEV_STATUS_SUCCESS);
    std::vector<uint8_t> image(static_cast<size_t>(payload));
    image_info info{};
    GEV_STATUS status = GEV_STATUS_TIMEOUT;
    // Allows up to 50 time-outs for the first frame; any other status ends the loop and is judged
    // below.
    for (int i = 0; i < 50 && status == GEV_STATUS_TIMEOUT; ++i)
        status = GEVGetImageBuffer(kCamera, &info, image.data());
    EXPECT_EQ(status, GEV_STATUS_SUCCESS);
}

// Both calls report the open error, but the driver's counter stays at 1, so the second was
// answered without another Open.
TEST_F(FilterDriverPath, AFailedOpenIsNotTriedAgainUntilTheCameraIsReopened)
{
    m_driver->openFails = true;
    EXPECT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_DRIVER_OPEN_ERROR);
    EXPECT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_DRIVER_OPEN_ERROR);
    EXPECT_EQ(m_driver->opens, 1);
}

// A driver file version, the text the engine must store for it (the four numbers run together, so
// 2, 7, 3, 5 gives "2735"), and whether the capture data request is expected.
struct VersionCase {
    uint16_t version[4];
    const char* setting;
    bool captureRequest;
};

// Each pass goes through a full start and close, because a start on an open path sends nothing and
// would leave the second version untested.
TEST_F(FilterDriverPath, VersionDecidesTheCaptureDataRequest)
{
    const VersionCase cases[] = {{{2, 7, 3, 5}, "2735", true}, {{2, 7, 4, 0}, "2740", false}};
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.setting);
        // The value 3 is expected back as the first field of the capture data request.
        GEVWriteDriverSetting("DriverRevSPData", 3);
        std::copy(std::begin(c.version), std::end(c.version), m_driver->version);
        m_driver->clear();
        ASSERT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
        EXPECT_EQ(qelplatform::GetPrivateProfileString("Set", "DriverVersion", "", GEV_DRIVER_SET_INI), c.setting);
        const auto capture = m_driver->requestsOf(FILTER_IOCTL_REV_SP_DATA);
        ASSERT_EQ(!capture.empty(), c.captureRequest);
        if (c.captureRequest) {
            EXPECT_EQ(le32(capture[0].in, 0), 3u);
        }
        // Bind: the adapter's device name in UTF-16, its byte length and mode 1, then the state query.
        const auto binds = m_driver->requestsOf(FILTER_IOCTL_BIND_ADAPTER);
        ASSERT_EQ(binds.size(), 2u);
        const std::string name = "\\DEVICE\\lo";
        for (size_t i = 0; i < name.size(); ++i)
            EXPECT_EQ(binds[0].in[2 * i], static_cast<uint8_t>(name[i]));
        // The name has 10 characters, so the length field holds 20 bytes.
        EXPECT_EQ(le32(binds[0].in, 512), 2 * name.size());
        EXPECT_EQ(le32(binds[0].in, 516), 1u);
        EXPECT_EQ(le32(binds[1].in, 516), 2u);
        // A second start changes nothing.
        m_driver->clear();
        EXPECT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
        // Uses callRequests because a heartbeat may fall between the clear and this check.
        EXPECT_TRUE(m_driver->callRequests().empty());
        ASSERT_EQ(GEVCloseFilterDriver(kCamera), GEV_STATUS_SUCCESS);
        EXPECT_EQ(le32(m_driver->requestsOf(FILTER_IOCTL_BIND_ADAPTER).front().in, 516), 0u); // unbind
    }
}

// Follows one acquisition from start to statistics: the order and content of the start requests,
// the check thread, the outcomes of a pull, the return of a slot, and the stop.
TEST_F(FilterDriverPath, AcquisitionThroughTheDriver)
{
    SetCameraScanType(ip("127.0.0.3"), 1);
    SetCameraExposureTime(ip("127.0.0.3"), 30000.0f);
    SetCameraSCPD(ip("127.0.0.3"), 10000);
    ASSERT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVSetBufferCount(kCamera, 3), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVSetRingBuffer(kCamera, 0, 0x1122334455667788ull), GEV_STATUS_SUCCESS);
    // Drops the requests of the setup calls, so that index 0 below is the first one
    // AcquisitionStart makes.
    m_driver->clear();
    ASSERT_EQ(AcquisitionStart(kCamera, 0, 19200, 0, 0, 0), GEV_STATUS_SUCCESS);

    const std::vector<uint32_t> order = {
        FILTER_IOCTL_OUT_OF_ORDER,     FILTER_IOCTL_SLOT_COUNT,   IOCTL_CMD_START_GRAB,
        FILTER_IOCTL_TRIGGER_SELECTOR, FILTER_IOCTL_FRAME_PERIOD, FILTER_IOCTL_EXPOSURE_TIME,
        FILTER_IOCTL_PACKET_DELAY,     FILTER_IOCTL_SCAN_TYPE,    FILTER_IOCTL_LOSS_SIMULATION};
    const auto requests = m_driver->callRequests();
    // Only the first nine requests are fixed; the check thread may already have added more.
    ASSERT_GE(requests.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(requests[i].code, order[i]) << "request " << i;
    const std::vector<uint8_t>& start = requests[2].in;
    ASSERT_EQ(start.size(), FILTER_START_RECORD_SIZE);
    uint32_t cameraIp = 0;
    // The address is compared in its in-memory byte order, unlike the other fields, which are read
    // through FilterGet32.
    std::memcpy(&cameraIp, start.data() + 8, 4);
    EXPECT_EQ(cameraIp, ip("127.0.0.3"));
    EXPECT_EQ(le32(start, 24), 19200u);
    EXPECT_EQ(start[30], 1);
    EXPECT_EQ(start[36], kCamera);
    // The payload size is the low half of the field at 28; byte 30, checked above, lies in the
    // high half and is masked off.
    const uint32_t packetPayload = FilterGet32(start.data() + 28) & 0xFFFF;
    // The division rounds up: with a payload of 1000, for example, 19200 bytes need 20 packets,
    // giving a budget of 22.
    EXPECT_EQ(le32(start, 32), (19200 + packetPayload - 1) / packetPayload + 2); // resend budget N + 2

    // The check thread: the resend interval grows to 1.5 times exposure and packet delay, then the periodic nudge.
    ASSERT_TRUE(
        qeltest::waitUntil([&] { return m_driver->requestsOf(IOCTL_CMD_CHECKDATATHREAD).size() >= 3; }, 10s, 5ms));
    const auto interval = m_driver->requestsOf(FILTER_IOCTL_RESEND_INTERVAL);
    // Three rounds of the check thread have passed, yet the interval was sent just once.
    ASSERT_EQ(interval.size(), 1u);
    // 1.5 * (30000 + 10000) = 60000, which reaches the driver as 60 in a little-endian 16-bit
    // field at offset 2.
    EXPECT_EQ(interval[0].in[2] | interval[0].in[3] << 8, 60);

    // Pulls: a frame, a time-out, and a failure of the driver, which hands out nothing.
    m_driver->header.BlockId = 7;
    m_driver->header.SizeX = 160;
    m_driver->pulls = {{true, 0, 2}, {false, FILTER_ERROR_SEM_TIMEOUT, 0}, {false, 31, 0}};
    image_info info{};
    uint16_t slot = 0;
    EXPECT_EQ(GEVGetImageRingBuffer(kCamera, &info, &slot), GEV_STATUS_SUCCESS);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(info.BlockId, 7u);
    // The 99 here and the 77 below are markers: a time-out must clear the header, while a driver
    // failure must leave both header and slot as they were.
    info.BlockId = 99;
    EXPECT_EQ(GEVGetImageRingBuffer(kCamera, &info, &slot), GEV_STATUS_TIMEOUT);
    EXPECT_EQ(info.BlockId, 0u);
    slot = 77;
    info.BlockId = 99;
    EXPECT_EQ(GEVGetImageRingBuffer(kCamera, &info, &slot), GEV_STATUS_DRIVER_READ_ERROR);
    EXPECT_EQ(slot, 77);
    EXPECT_EQ(info.BlockId, 99u);
    image_info header{};
    EXPECT_EQ(get_image_header(kCamera, &header), GEV_STATUS_SUCCESS);
    EXPECT_EQ(header.BlockId, 7u);

    ASSERT_EQ(GEVQueueRingBuffer(kCamera, 2), GEV_STATUS_SUCCESS);
    const auto queued = m_driver->requestsOf(FILTER_IOCTL_QUEUE_SLOT);
    ASSERT_EQ(queued.size(), 1u);
    // The returned slot number is at offset 16 of the record.
    EXPECT_EQ(queued[0].in[16], 2);

    ASSERT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
    EXPECT_EQ(m_driver->requestsOf(FILTER_IOCTL_STOP_GRAB).size(), 1u);
    uint32_t frames = 0, lost = 0;
    ASSERT_EQ(GEVGetStreamStatistics(kCamera, &frames, &lost, nullptr), GEV_STATUS_SUCCESS);
    // These are the fixed counters from the driver's statistics reply, not frames counted by the
    // engine.
    EXPECT_EQ(frames, 10u);
    EXPECT_EQ(lost, 1u);
    // The scan type is set by address and TearDown does not reset it, so the test does so itself.
    SetCameraScanType(ip("127.0.0.3"), 0);
}

// An error the driver gives for the start request, and the status the caller must see for it.
struct StartFailure {
    uint32_t error;
    GEV_STATUS status;
};

// The start is repeated with no stop in between, so a refused start must leave the camera able to
// try again. Error 31 stands for those without a mapping of their own and ends as a read error.
TEST_F(FilterDriverPath, RefusedStartIsMappedFromTheDriversError)
{
    const StartFailure cases[] = {{FILTER_ERROR_INVALID_HANDLE, GEV_STATUS_DRIVER_HANDLE_ERROR},
                                  {FILTER_ERROR_NOT_ENOUGH_MEMORY, GEV_STATUS_CANNOT_ALLOC_MEMORY},
                                  {FILTER_ERROR_BUSY, GEV_STATUS_BUSY},
                                  {31, GEV_STATUS_DRIVER_READ_ERROR}};
    ASSERT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
    // Set only after the driver path is open, so that just the start request is refused.
    m_driver->failCode = IOCTL_CMD_START_GRAB;
    for (const StartFailure& c : cases) {
        m_driver->failError = c.error;
        EXPECT_EQ(AcquisitionStart(kCamera, 0, 19200, 0, 0, 0), c.status) << "error " << c.error;
    }
}

// While the driver path is open, the heartbeat keeps the driver's log level in step with the settings file.
TEST_F(FilterDriverPath, HeartbeatRefreshesTheDriversLogLevel)
{
    // Written before the driver path opens, so the first refresh already carries the 4 checked
    // below.
    GEVWriteDriverSetting("DriverShowLogLevel", 4);
    ASSERT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
    // The refresh comes from the heartbeat in its own time, hence the wait instead of an immediate
    // check.
    ASSERT_TRUE(
        qeltest::waitUntil([&] { return !m_driver->requestsOf(IOCTL_CMD_SETSHOWLOGLEVEL).empty(); }, 10s, 10ms));
    EXPECT_EQ(le32(m_driver->requestsOf(IOCTL_CMD_SETSHOWLOGLEVEL).front().in, 0), 4u);
}

} // namespace
