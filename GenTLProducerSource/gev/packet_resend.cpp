/*
 * Decides which packets of a frame to ask the camera for again and sends the requests. Gaps seen
 * on arrival, gaps left at the trailer, a missing leader and a repeated check each produce ranges
 * of packet ids, which pass through sendRequest to the sink of the grab record. Id 0 is the
 * leader, the data packets start at 1 and the trailer follows the last of them. Per frame,
 * PacketStates and RequestTimes hold what was asked for and when, and NextExpected divides the
 * gaps from the tail still to come. CheckDataThreadApp sets the interval these checks use.
 */
#include "gev/packet_resend.h"

#include "gev/filter_driver.h"
#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gev_logger.h"
#include "gev/gev_trace.h"
#include "gev/grab_func.h"
#include "gev/gev_settings.h"
#include "gev/gev_socket.h"
#include "gev/gvcp_packet.h"

#include "qelplatform/DebugOutput.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

uint32_t packetsPerFrame(const grab_parameter& grab)
{
    return grab.PacketsPerFrame;
}

bool sendRequest(grab_parameter& grab, const image_buffer& frame, uint32_t first, uint32_t last)
{
    // An empty range or a grab without a sink counts as not sent, so callers need not test for
    // either.
    if (!grab.Resend || first > last)
        return false;
    return grab.Resend->RequestResend(frame.info.BlockId, first, last, grab.IdMode == GVSP_ID_EXTENDED);
}

// Packet id of a frame's trailer: N + 1, or less once the frame showed a shorter block.
uint32_t trailerId(const image_buffer& frame)
{
    return frame.LastDataId + 1;
}

// Only the times change: nothing was asked for, so states and counters stay. The new time makes
// the periodic check wait before it tries the failed range again.
void stampTimes(image_buffer& frame, uint32_t first, uint32_t last, uint32_t top, int64_t now)
{
    for (uint32_t id = first; id <= last && id <= top; ++id)
        frame.RequestTimes[id] = now;
}

// Data packets first..last that are still missing become "requested" and count as asked for once more.
void markRequested(grab_parameter& grab, image_buffer& frame, uint32_t first, uint32_t last, int64_t now)
{
    // Held to the data packets, so leader and trailer are never counted: with 10 packets per
    // frame, a range of 0 to 12 marks 1 to 10. Packets already received get the new time but keep
    // their state.
    const uint32_t top = std::min(last, packetsPerFrame(grab));
    for (uint32_t id = std::max<uint32_t>(first, 1); id <= top; ++id) {
        frame.RequestTimes[id] = now;
        if (frame.PacketStates[id] != PACKET_RECEIVED) {
            frame.PacketStates[id] = PACKET_REQUESTED;
            ++frame.ResendRequested;
        }
    }
}

// A packet asked for less than the resend interval ago is still on its way: asking again now would only have
// the camera send it twice.
bool inFlight(const grab_parameter& grab, const image_buffer& frame, uint32_t id, int64_t now)
{
    // With an interval of 20, a packet asked for at 100 is in flight at 119 and no longer at 120.
    // An interval of 0 makes no packet count as in flight.
    return frame.PacketStates[id] == PACKET_REQUESTED && now - frame.RequestTimes[id] < grab.ResendInterval;
}

// Sends each request as one GVCP command to the camera's address. It keeps references to both
// records and a copy of the socket number, so the records must outlive it and the socket must stay
// open. It takes no lock itself.
class CameraResendSink final : public GvspResendSink {
public:
    CameraResendSink(cancam_param& cam, grab_parameter& grab, int socket) : m_cam(cam), m_grab(grab), m_socket(socket)
    {
    }
    bool RequestResend(uint64_t blockId, uint32_t first, uint32_t last, bool extendedIds) override
    {
        uint8_t command[PACKETRESEND_EXTENDED_SIZE];
        const size_t length = BuildPacketResendCmd(command, sizeof command, NextResendRequestId(m_grab.ResendRequestId),
                                                   blockId, first, last, extendedIds);
        qelplatform::debugOutputF("app resend_packet PACKETRESEND_CMD Block %ld,Packets:%d->%d\n",
                                  static_cast<long>(blockId), static_cast<int>(first), static_cast<int>(last));
        const long sent = GEVSendTo(m_socket, command, length, m_cam.IP_CANCam, GVCP_PORT);
        if (sent <= 0) {
            GEV_CAMLOG(m_cam, GEV_LOG_ERROR,
                       "resend_packet fail to send %d bytes packet resend request (%d only), error %d",
                       static_cast<int>(length), static_cast<int>(sent), errno);
            return false;
        }
        return true;
    }

private:
    cancam_param& m_cam;
    grab_parameter& m_grab;
    int m_socket;
};

} // namespace

// Returns the bytes written, or 0 when `out` is null or too small. The standard form has 16 bits
// for the block id, at offset 10; the extended form puts 0 there and appends the 64-bit id, high
// half first. Block 0x100000002 is written as 1 at offset 20 and 2 at offset 24, where the
// standard form would keep only the 2.
size_t BuildPacketResendCmd(uint8_t* out, size_t capacity, uint16_t requestId, uint64_t blockId, uint32_t first,
                            uint32_t last, bool extendedIds)
{
    const size_t size = extendedIds ? PACKETRESEND_EXTENDED_SIZE : PACKETRESEND_STANDARD_SIZE;
    if (!out || capacity < size)
        return 0;
    BuildGvcpHeader(out, capacity, extendedIds ? GVCP_FLAG_EXTENDED_ID : 0x00, GVCP_PACKETRESEND_CMD,
                    static_cast<uint16_t>(size - GVCP_HEADER_SIZE), requestId);
    GvcpPut16(out + 8, 0); // stream channel index
    GvcpPut16(out + 10, extendedIds ? 0 : static_cast<uint16_t>(blockId));
    GvcpPut32(out + 12, first);
    GvcpPut32(out + 16, last);
    if (extendedIds) {
        GvcpPut32(out + 20, static_cast<uint32_t>(blockId >> 32));
        GvcpPut32(out + 24, static_cast<uint32_t>(blockId));
    }
    return size;
}

uint16_t NextResendRequestId(uint16_t& counter)
{
    // Wraps from 0xFFFF to 1, because GVCP does not allow 0 as the id of a request.
    counter = counter == 0xFFFF ? 1 : static_cast<uint16_t>(counter + 1);
    return counter;
}

// Sends a single request outside the frame checks and returns 0 or an errno value. `grab` only
// supplies the request counter; no frame's states or budget change.
int resend_packet(cancam_param* cam, grab_parameter& grab, uint64_t blockId, uint32_t first, uint32_t last,
                  uint8_t idMode)
{
    if (!cam)
        return EINVAL;
    std::lock_guard<GevControlLock> lock(cam->ControlLock);
    if (cam->ControlSocket < 0)
        return EBADF;
    CameraResendSink sink(*cam, grab, cam->ControlSocket);
    // EIO stands in when errno is 0, so that a failure is not returned as success.
    return sink.RequestResend(blockId, first, last, idMode == GVSP_ID_EXTENDED) ? 0 : (errno ? errno : EIO);
}

std::unique_ptr<GvspResendSink> GEVMakeCameraResendSink(cancam_param& cam, grab_parameter& grab, int controlSocket)
{
    return std::make_unique<CameraResendSink>(cam, grab, controlSocket);
}

GEV_STATUS GEVSetPacketResend(uint8_t camera, uint8_t enable)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    uint32_t capability = 0;
    const GEV_STATUS status = GEVReadRegister(camera, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &capability);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    // Tested for both values of `enable`, so a camera without the capability is refused even when
    // resending is to be turned off.
    if (!(capability & GVCP_CAP_PACKETRESEND))
        return GEV_STATUS_NOT_SUPPORTED;
    grab_table[camera - 1].ResendEnabled = enable != 0 ? 1 : 0;
    // On this path the driver has to know the switch too; it gets the camera number and a 0 or 1.
    if (GEVFilterPathActive(*cam)) {
        const uint8_t record[2] = {camera, static_cast<uint8_t>(enable != 0)};
        if (!GEVDriverRequest(*cam, FILTER_IOCTL_PACKET_RESEND, record, sizeof record, nullptr, 0))
            return GEV_STATUS_DRIVER_READ_ERROR;
    }
    return GEV_STATUS_SUCCESS;
}

// Handles the arrival of packetId: the ids from the expected one up to it are missing and are
// asked for at once. In a frame of 100 data packets with 5 expected, the arrival of 8 requests 5
// to 7 and makes 9 the next expected. A packet below the expected id is only noted as late and
// never moves the expectation back.
void GvspResendInFlightGap(grab_parameter& grab, image_buffer& frame, uint32_t packetId, int64_t now)
{
    uint32_t& expected = frame.NextExpected;
    if (packetId <= expected) {
        if (packetId < expected)
            frame.LatePacket = 1;
        expected = std::max(expected, packetId + 1);
        return;
    }
    const uint32_t budget = grab.PacketResendCountMax;
    // With the budget used up the gap is not asked for, but the expectation still moves on;
    // otherwise each following packet would look like the end of the same gap.
    if (frame.BudgetUsed >= budget) {
        expected = packetId + 1;
        return;
    }
    const uint32_t first = std::min(frame.LastDataId, expected);
    // Set before the send and kept if that fails: GEVCheckResend looks at the gaps before the
    // expected packet only in frames with this flag.
    frame.ResendIssued = 1;
    const uint32_t available = budget - frame.BudgetUsed;
    // `end` is exclusive. With 5 expected, 20 arriving and 4 left in the budget, the gap of 15 is
    // too large, so end becomes 9 and 5 to 8 are requested.
    uint32_t end = packetId - expected <= available ? packetId : first + available;
    end = std::min(frame.LastDataId, end);
    if (end > first) {
        if (!sendRequest(grab, frame, first, end - 1)) {
            expected = std::max(expected, packetId + 1);
            return;
        }
        frame.BudgetUsed += end - first;
        markRequested(grab, frame, first, end - 1, now);
    }
    expected = packetId + 1;
}

// Collects neighbouring missing packets into runs and sends one request per run. A packet that was
// received or is still in flight closes the run before it.
void GvspResendTrailerGaps(grab_parameter& grab, image_buffer& frame, int64_t now)
{
    const uint32_t budget = grab.PacketResendCountMax;
    bool open = false;
    uint32_t start = 0;
    uint32_t end = 0;
    auto closeRun = [&] {
        open = false;
        frame.ResendIssued = 1;
        if (frame.BudgetUsed < budget && sendRequest(grab, frame, start, end)) {
            // Here `end` is inclusive, hence the + 1. A run whose request did not go out costs no
            // budget.
            frame.BudgetUsed += end - start + 1;
            markRequested(grab, frame, start, end, now);
        }
    };
    for (uint32_t id = 1; id <= frame.LastDataId; ++id) {
        if (frame.PacketStates[id] != PACKET_RECEIVED && !inFlight(grab, frame, id, now)) {
            if (!open) {
                open = true;
                start = end = id;
                frame.PacketStates[id] = PACKET_REQUESTED;
            } else if (frame.BudgetUsed + (end - start + 1) < budget) {
                // The run grows only while the budget covers it. With a budget of 10 and 7 used,
                // missing packets 1 to 6 give a run of 1 to 3, which brings the count to 10; the
                // others are passed over.
                end = id;
                frame.PacketStates[id] = PACKET_REQUESTED;
            }
        } else if (open) {
            closeRun();
        }
    }
    // A run that reaches the last data packet has no later packet to close it.
    if (open)
        closeRun();
}

// Deals with a packet of `next` whose leader has not been seen. The rest of `current`, which may
// be null, is asked for first, then the start of `next`. These requests are neither limited by the
// budget nor charged to it.
void GvspResendLeaderless(grab_parameter& grab, image_buffer* current, image_buffer& next, uint32_t packetId,
                          int64_t now)
{
    if (!grab.ResendEnabled)
        return;
    const uint32_t n = packetsPerFrame(grab);
    if (current) {
        current->ResendIssued = 1;
        const uint32_t expected = current->NextExpected;
        if (expected <= current->LastDataId && sendRequest(grab, *current, expected, current->LastDataId))
            markRequested(grab, *current, expected, current->LastDataId, now);
        if (current->TrailerCount == 0 && sendRequest(grab, *current, trailerId(*current), trailerId(*current)))
            current->RequestTimes[n + 1] = now;
    }
    if (!next.LeaderSeen && !next.NoSlot) {
        next.ResendIssued = 1;
        if (sendRequest(grab, next, 0, 0))
            next.RequestTimes[0] = now;
        // The ids in front of the packet that arrived: if 3 came first, 1 and 2 are requested,
        // after the leader above.
        if (packetId > 1 && sendRequest(grab, next, 1, packetId - 1))
            markRequested(grab, next, 1, packetId - 1, now);
    }
}

// Asks again for what one frame still lacks: gaps, tail, trailer and leader. With `periodic` each
// part waits for its time; without it they are asked for at once, except gaps that are entirely in
// flight.
void GEVCheckResend(grab_parameter& grab, image_buffer* frame, bool periodic, int64_t now)
{
    if (!frame || frame->NoSlot || frame->Finished)
        return;
    image_buffer& f = *frame;
    const uint32_t n = packetsPerFrame(grab);
    if (f.NextExpected > n + 1)
        return;
    const int64_t interval = periodic ? grab.ResendInterval : 0;
    // Due: asked for no sooner than the interval after the last request, and not once the reference is 5 s old.
    auto due = [&](int64_t lastRequest, int64_t age, int64_t wait) {
        return !periodic || (now - lastRequest >= wait && now - age < GVSP_RESEND_GIVE_UP_MS);
    };
    int64_t leaderWait = interval;

    if (f.info.MissingPackets > 0) {
        bool gap = false;
        if (f.ResendIssued) {
            // Runs of missing packets before the next expected one, each closed by a packet that did arrive.
            const uint32_t top = std::min(f.NextExpected - 1, f.LastDataId);
            bool open = false;
            bool recent = false; // every packet of the run is still on its way
            uint32_t start = 0;
            // With 1, 2 and 5 received and 6 expected, ids 3 and 4 open a run and 5 closes it, so
            // 3 to 4 is one request.
            for (uint32_t id = 1; id <= top; ++id) {
                if (f.PacketStates[id] != PACKET_RECEIVED) {
                    if (!open) {
                        open = true;
                        recent = true;
                        start = id;
                    }
                    // One packet that is not in flight is enough to have the whole run asked for.
                    recent = recent && inFlight(grab, f, id, now);
                    // Must follow the inFlight call, which reads the state: set earlier, a packet
                    // never asked for could pass as on its way.
                    f.PacketStates[id] = PACKET_REQUESTED;
                    continue;
                }
                if (!open)
                    continue;
                open = false;
                gap = true;
                const uint32_t end = id - 1;
                // The wait is measured from the last packet of the run, the age from the packet
                // that closed it.
                if (periodic ? due(f.RequestTimes[end], f.RequestTimes[id], interval) : !recent) {
                    if (sendRequest(grab, f, start, end)) {
                        // Charged but not checked against the limit here, so these requests reduce
                        // what the gap and trailer checks may still ask for.
                        f.BudgetUsed += end - start + 1;
                        markRequested(grab, f, start, end, now);
                    } else {
                        stampTimes(f, start, end, n + 1, now);
                    }
                }
            }
        }
        // A periodic round that met a gap leaves the tail to a later round, even if the gap was
        // not due yet.
        if (!(periodic && gap)) {
            // The tail: packets from the next expected one on, asked for after 20 ms without arrivals.
            const uint32_t expected = f.NextExpected;
            if (expected <= f.LastDataId) {
                bool ask = true;
                if (periodic) {
                    int64_t& lastArrival = f.RequestTimes[expected];
                    // 0 means that no time was noted yet. The wait starts now, and returning also
                    // leaves the leader to the next round.
                    if (lastArrival == 0) {
                        lastArrival = now;
                        return;
                    }
                    ask = now - lastArrival >= GVSP_TAIL_WAIT_MS;
                }
                if (ask) {
                    if (sendRequest(grab, f, expected, f.LastDataId))
                        markRequested(grab, f, expected, f.LastDataId, now);
                    else
                        stampTimes(f, expected, f.LastDataId, n + 1, now);
                }
                leaderWait = GVSP_TAIL_WAIT_MS;
            }
        }
    } else if (!f.Finished && f.TrailerCount == 0 &&
               due(f.RequestTimes[trailerId(f)], f.RequestTimes[trailerId(f)], interval)) {
        // The trailer's time is that of the last data packet until the trailer is asked for.
        sendRequest(grab, f, trailerId(f), trailerId(f));
        // Stamped whatever the send returned, so the periodic check waits the interval after a
        // failure as well.
        f.RequestTimes[trailerId(f)] = now;
    }

    if (!f.LeaderSeen && due(f.RequestTimes[0], f.RequestTimes[0], leaderWait)) {
        sendRequest(grab, f, 0, 0);
        f.RequestTimes[0] = now;
    }
}

// CurrentFrame and NextFrame may be null; GEVCheckResend returns at once for those.
void GEVCheckResendAll(grab_parameter& grab, bool periodic, int64_t now)
{
    for (image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext)
        GEVCheckResend(grab, f, periodic, now);
    GEVCheckResend(grab, grab.CurrentFrame, periodic, now);
    GEVCheckResend(grab, grab.NextFrame, periodic, now);
}

void CheckDataThreadApp(cancam_param* camPtr)
{
    cancam_param& cam = *camPtr;
    grab_parameter& grab = grab_table[cam.CameraNumber - 1];
    int interval = GEVReadDriverSetting("CorvidResendInterval", 20, true);
    GEVReadDriverSetting("CorvidShowLogLevel", 0, true);
    GEVReadDriverSetting("TriggerCMD", 268439592, true);
    const int64_t frameTransfer = cam.ExposureTime + static_cast<int64_t>(cam.SCPD.load());
    // The interval is in milliseconds, the transfer time in microseconds. With an interval of 20,
    // an exposure of 15000 and an SCPD of 6000 make 21000, which is above 20000 and turns the
    // periodic check off.
    if (cam.ScanType == 1 && frameTransfer > static_cast<int64_t>(interval) * 1000) {
        qelplatform::debugOutputF("cam_nr:%d iResendInterval:%dms < ExposureTime:%dus SCPD:%dus", cam.CameraNumber,
                                  interval, static_cast<int>(cam.ExposureTime.load()),
                                  static_cast<int>(cam.SCPD.load()));
        interval = 0;
    }
    GEV_CAMLOG(cam, GEV_LOG_INFO,
               "CheckDataThreadApp->Appver cam_nr : % d, AppverResendInterval : % d FrameTransTime : % lld ScanType "
               ": % d",
               cam.CameraNumber, interval, static_cast<long long>(frameTransfer), cam.ScanType.load());
    if (interval <= 0) {
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Appver cam_nr:%d, AppverResendInterval:%d, stop reresend and return",
                   cam.CameraNumber, interval);
        std::lock_guard<std::mutex> lock(cam.AssemblyLock);
        grab.ResendInterval = 0; // no periodic check during this acquisition
        return;
    }
    {
        std::lock_guard<std::mutex> lock(cam.AssemblyLock);
        // The field has 16 bits: a setting of 70000 is held at 65535, where a plain cast would
        // leave 4464.
        grab.ResendInterval = static_cast<uint16_t>(std::min(interval, 0xFFFF));
    }
    // The receive thread runs the periodic check itself, between its batches and every few milliseconds while frames
    // are open in a quiet stream, and skips it while the camera is offline; this thread tells when it is.
    auto waitMs = [&](int ms) {
        std::unique_lock<std::mutex> lock(grab.StopLock);
        // The predicate ends the wait early once KillGrab is set and StopWake is notified, and
        // ignores wake-ups without a stop.
        grab.StopWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return cam.KillGrab != 0; });
    };
    while (!cam.KillGrab) {
        if (cam.ConnectStatus != CONNECTION_STATUS_OK)
            GEV_CAMLOG(cam, GEV_LOG_INFO, "Camera:%d is offline", cam.CameraNumber);
        // Also limits the offline entry in the log to about one per second.
        waitMs(1000);
    }
}
