/*
 * Runs a camera's stream channel and its image acquisition. Opening the channel sets up the UDP
 * socket and tells the camera where to send; a start works out the packet layout from the camera's
 * registers, prepares the stream record and hands reception to the filter driver or to a ring, a
 * receiver and two threads. A stop, a channel close and the shutdown for closing share one
 * teardown, which joins the threads before it frees what they use. The acquisition lock keeps
 * starts, stops, channel opening and channel closing apart, and a smaller lock guards the stream
 * socket number. Test packets use the open stream socket or a temporary one.
 */
#include "gev/video_func.h"

#include "gev/filter_driver.h"
#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gev_logger.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/grab_func.h"
#include "gev/gvcp_packet.h"
#include "gev/gvsp_packet.h"
#include "gev/gvsp_receiver.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"

#include "qelplatform/SocketUtil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ctime>
#include <netinet/in.h>
#include <new>
#include <sys/socket.h>
#include <system_error>

namespace {

// Receive buffer asked for on the stream socket: a full second of a busy gigabit stream would not fit, but tens
// of milliseconds of a faster one do, which rides out scheduling hiccups. The system may grant less.
constexpr int GEV_STREAM_RECEIVE_BUFFER = 64 << 20;
// The limit is compared before a read, so the total can pass it by the last datagram.
constexpr uint32_t GEV_DRAIN_LIMIT = 0xA00000;

// localtime_r fills the caller's own structure, so threads logging for different cameras at once
// do not share the static buffer that localtime uses.
void logTime(cancam_param& cam, const char* what)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "%s time: %02d:%02d:%02d", what, local.tm_hour, local.tm_min, local.tm_sec);
}

// The address must be in host byte order: multicast addresses have the top four bits 1110, so
// 0xE0000000 to 0xEFFFFFFF give 0xE after the shift, while 0xC0A80001 gives 0xC and is unicast.
bool isMulticast(uint32_t hostOrderIp)
{
    return (hostOrderIp >> 28) == 0xE;
}

// The stream socket. A multicast stream is bound to its group (on this platform a socket bound to a unicast
// address does not see the group's datagrams); a unicast one to the adapter.
int openStreamSocket(cancam_param& cam, uint32_t group)
{
    // The group is kept in host order and is converted here; AdapterIP is already in network
    // order. A StreamPort of 0 leaves the choice to the system, and GEVOpenStreamChannel reads the
    // chosen port back.
    const int fd = group ? GEVOpenSocket(htonl(group), cam.StreamPort, 1, 1, 0)
                         : GEVOpenSocket(cam.AdapterIP, cam.StreamPort, 1, 0, 0);
    if (fd < 0)
        return fd;
    const int granted = qelplatform::setReceiveBuffer(fd, GEV_STREAM_RECEIVE_BUFFER);
    // Below 1 MiB the socket is still used and a warning is logged, because a small buffer makes
    // packet loss likelier but does not prevent reception.
    if (granted < 0x100000)
        GEV_CAMLOG(cam, GEV_LOG_WARN, "stream socket receive buffer is %d bytes only", granted);
    return fd;
}

// Naming the adapter makes the group arrive through the interface that leads to the camera, not
// through one picked by the routing table. Membership ends when the socket closes, so a socket
// opened again has to join again.
bool joinGroup(cancam_param& cam, int fd, uint32_t group)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_interface.s_addr = cam.AdapterIP;
    return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

// Overwrites the stored number without closing the old socket. Callers first close it or make sure
// that none is stored.
void setStreamSocket(cancam_param& cam, int fd)
{
    std::lock_guard<std::mutex> lock(cam.StreamSocketLock);
    cam.StreamSocket = fd;
}

// The lock covers the reading of the number and does not keep the descriptor open afterwards. Code
// that goes on using it relies on nobody closing the socket in the meantime.
int streamSocket(cancam_param& cam)
{
    std::lock_guard<std::mutex> lock(cam.StreamSocketLock);
    return cam.StreamSocket;
}

// Storing -1 makes a second call harmless: without it, a later close could hit an unrelated
// descriptor that was given the same number.
void closeStreamSocket(cancam_param& cam)
{
    std::lock_guard<std::mutex> lock(cam.StreamSocketLock);
    if (cam.StreamSocket >= 0)
        GEVCloseSocket(cam.StreamSocket);
    cam.StreamSocket = -1;
}

// The 4-byte datagram to the camera's stream source port that lets a host firewall pass the stream.
void openingDatagram(uint8_t camera, cancam_param& cam, int fd, GEV_STATUS& status)
{
    // Cleared first, so that a non-zero port means this camera reported one in this call. `status`
    // changes only when the source port register is read, so callers must pass it in as success.
    cam.DeviceStreamSourcePort = 0;
    uint32_t capability = 0;
    if (GEVReadRegister(camera, GEV_REG_GVSP_CAPABILITY, 1, &capability) != GEV_STATUS_SUCCESS)
        return;
    // A camera without the top capability bit is not asked for its source port. That is no error:
    // the channel opens without the datagram.
    if (!(capability & 0x80000000u))
        return;
    uint32_t sourcePort = 0;
    status = GEVReadRegister(camera, GEV_REG_SCSP0, 1, &sourcePort);
    if (status != GEV_STATUS_SUCCESS)
        return;
    cam.DeviceStreamSourcePort = static_cast<uint16_t>(sourcePort);
    cam.StreamSourceLastTick = static_cast<uint64_t>(GEVTickCount());
    if (cam.DeviceStreamSourcePort != 0) {
        static const uint8_t zeros[4] = {};
        // The send result is ignored: a lost datagram does not fail the opening.
        GEVSendTo(fd, zeros, sizeof zeros, cam.IP_CANCam, cam.DeviceStreamSourcePort);
    }
}

// Drops what an earlier acquisition left in the socket: until 10 ms pass without data or 10 MiB were read.
void drainSocket(int fd, uint32_t bufferSize)
{
    std::vector<uint8_t> buffer(bufferSize);
    uint32_t total = 0;
    // Two ends are needed: the 10 ms silence covers a quiet socket, and the byte limit covers a
    // camera that is still sending and would keep the socket readable without end.
    while (total <= GEV_DRAIN_LIMIT && qelplatform::waitReadable(fd, 10) > 0) {
        uint32_t ip = 0;
        uint16_t port = 0;
        const long n = GEVRecvFrom(fd, buffer.data(), buffer.size(), ip, port);
        // Would-block and interrupted reads are passing conditions and lead to another wait; a
        // different error ends the draining. An empty datagram adds nothing to the total.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (n > 0)
            total += static_cast<uint32_t>(n);
        std::this_thread::yield();
    }
}

// KillGrab must be set before this call, or a woken thread finds no reason to end and may go back
// to waiting.
void wakeStreamThreads(grab_parameter& grab)
{
    if (grab.Receiver)
        grab.Receiver->Wake();
    {
        // The empty locked block waits out a thread that holds StopLock between testing for the
        // stop and beginning its wait. Without it the notification could fall into that gap and be
        // lost.
        std::lock_guard<std::mutex> lock(grab.StopLock);
    }
    grab.StopWake.notify_all();
}

void logStatistics(cancam_param& cam, grab_parameter& grab)
{
    // The product is formed in 64 bits, since frames times packets per frame can exceed 32 bits in
    // a long acquisition.
    const uint64_t packets = static_cast<uint64_t>(grab.FramesCounted) * grab.PacketsPerFrame;
    const uint32_t errors = grab.LostPackets;
    uint64_t hundredths = 0;
    // The loss is counted in hundredths of a percent to avoid floating point: 37 errors in 12000
    // packets give 370000 / 12000 = 30, printed as 0.30 %. With no packets the division is skipped
    // and the loss stays 0.
    if (packets != 0 && errors != 0)
        hundredths = static_cast<uint64_t>(errors) * 10000 / packets;
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Packets: %llu Errors: %d Lost: %d.%02d %%", static_cast<unsigned long long>(packets),
               static_cast<int>(errors), static_cast<int>(hundredths / 100), static_cast<int>(hundredths % 100));
    if (grab.BlocksDiscardedOnDevice)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "GEVAcquisitionStop:Data blocks discarded on device side: %d",
                   static_cast<int>(grab.BlocksDiscardedOnDevice.load()));
    if (grab.OtherIdFormDropped)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "GVSP datagrams with the other block id form dropped: %u",
                   static_cast<unsigned>(grab.OtherIdFormDropped.load()));
}

// Everything a stop undoes; the caller holds the acquisition lock. Also used by a start that finds leftovers.
GEV_STATUS stopLocked(uint8_t camera, cancam_param& cam, grab_parameter& grab)
{
    // Set before the threads are woken, so that they see the stop as soon as they run.
    cam.KillGrab = 1;
    wakeStreamThreads(grab);
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    // The driver's stop is the one step whose status is returned; stopping the socket path yields
    // success.
    if (grab.DriverStarted) {
        status = GEVDriverStopGrab(camera, cam, grab);
        grab.DriverStarted = false;
    }
    // joinable() is false for a thread that was not started, as when the check thread could not be
    // created, so the same teardown also serves a start that failed halfway.
    if (grab.CheckDataThread.joinable())
        grab.CheckDataThread.join();
    cam.KillGrab = 1;
    if (grab.ThreadGrab.joinable())
        grab.ThreadGrab.join();
    // Both threads must be joined by now, because the buffers, the ring and the receiver freed
    // from here on are what they work with.
    gev_free_extra_buffers(grab);
    FreeImageBuffer(grab);
    grab.Receiver.reset();
    // Resend is a plain pointer to the object that CameraResend owns, so it is cleared before the
    // owner destroys that object.
    grab.Resend = nullptr;
    grab.CameraResend.reset();
    // A read-only multicast listener holds its socket just for the length of an acquisition, and
    // AcquisitionStart opens it again. Other streams keep theirs from one acquisition to the next.
    if (cam.OpenMode == GEV_OPEN_READONLY && grab.MulticastGroup)
        closeStreamSocket(cam);
    return status;
}

// A thread that has ended by itself stays joinable until it is joined, so it still counts here.
// Assigning a new thread to such an object would end the process, hence the check before a start.
// The caller holds the acquisition lock.
bool acquisitionLeftovers(const grab_parameter& grab)
{
    return grab.ThreadGrab.joinable() || grab.CheckDataThread.joinable() || grab.DriverCheckThread.joinable() ||
           grab.RingReady || grab.DriverStarted;
}

// IP, UDP and GVSP header bytes in front of each packet's payload, with 16-bit and with 64-bit block ids.
constexpr uint32_t GEV_STREAM_HEADER_STANDARD = 36;
// The sums are 20 (IP) + 8 (UDP) + 8 (GVSP) = 36 and 20 + 8 + 20 = 48.
constexpr uint32_t GEV_STREAM_HEADER_EXTENDED = 48;

// Header bytes in front of each packet's payload: IP, UDP and the GVSP header of the camera's id mode. A version 2
// camera says its form when its GVSP capability reads with the 16-bit id bit and its GVSP configuration reads too;
// one that does not say (a read fails, or the capability lacks the bit) gets the 64-bit form's size, and its stream
// takes the form of its first packet. A version 1 camera knows 16-bit ids only.
uint32_t streamHeaderSize(uint8_t camera, const cancam_param& cam, bool& formSaid)
{
    // These are the answers for a camera that does not say its form: version 1 counts as having
    // said 16-bit ids, version 2 starts with the larger header and formSaid false.
    formSaid = cam.GevVersionMajor <= 1;
    uint32_t header = cam.GevVersionMajor <= 1 ? GEV_STREAM_HEADER_STANDARD : GEV_STREAM_HEADER_EXTENDED;
    uint32_t capability = 0;
    uint32_t configuration = 0;
    if (GEVReadRegister(camera, GEV_REG_GVSP_CAPABILITY, 1, &capability) == GEV_STATUS_SUCCESS &&
        (capability & 0x40000002u) &&
        GEVReadRegister(camera, GEV_REG_GVSP_CONFIGURATION, 1, &configuration) == GEV_STATUS_SUCCESS &&
        cam.GevVersionMajor >= 2) {
        // For a version 2 camera with capability 0x40000000, a configuration of 0x40000000 gives
        // 48 and a configuration of 0 gives 36.
        header = (configuration & 0x40000000u) ? GEV_STREAM_HEADER_EXTENDED : GEV_STREAM_HEADER_STANDARD;
        formSaid = true;
    }
    return header;
}

// 16-bit Galois LFSR of the test packet's generator data (start 0xFFFF, taps 0x8016).
bool lfsrMatches(const uint8_t* data, size_t length)
{
    // The register advances one bit per byte, and its low byte is the expected value. From 0xFFFF
    // it goes to 0xFFE9, 0xFFE2 and 0x7FF1, so the data begins FF E9 E2 F1. Empty data matches.
    uint16_t r = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        if (data[i] != static_cast<uint8_t>(r))
            return false;
        // The low bit has to be taken before the shift discards it, because it decides whether the
        // taps are applied.
        const bool out = r & 1;
        r >>= 1;
        if (out)
            r ^= 0x8016;
    }
    return true;
}

} // namespace

// With control access, the port and destination come from the caller: a non-zero destination is a
// multicast group in host byte order, 0 means unicast to the adapter. A read-only open ignores
// both and follows what the controlling application has set on the camera. `hostIp` is in network
// order, and 0 keeps the adapter already known.
GEV_STATUS GEVOpenStreamChannel(uint8_t camera, uint32_t hostIp, uint16_t port, uint32_t destination)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    cancam_param& cam = *camPtr;
    // Camera numbers count from 1 and the table from 0, so camera 1 uses entry 0.
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> acquisition(cam.AcquisitionLock);
    // The running acquisition reads the stream socket that a new open would replace.
    if (acquisitionLeftovers(grab))
        return GEV_STATUS_BUSY;
    GEV_STATUS status;
    if (cam.OpenMode != GEV_OPEN_READONLY) {
        cam.StreamPort = port;
        grab.MulticastGroup = destination;
    } else {
        uint32_t value = 0;
        status = GEVReadRegister(camera, GEV_REG_SCP0, 1, &value);
        if (status != GEV_STATUS_SUCCESS)
            return status;
        cam.StreamPort = static_cast<uint16_t>(value);
        status = GEVReadRegister(camera, GEV_REG_SCDA0, 1, &value);
        if (status != GEV_STATUS_SUCCESS)
            return status;
        // A unicast destination is stored as 0, which makes the socket bind to the adapter instead
        // of to a group.
        grab.MulticastGroup = isMulticast(value) ? value : 0;
    }
    if (hostIp != 0)
        cam.AdapterIP = hostIp;

    // The old socket goes first, since it may hold the very port that is about to be bound. An
    // open that fails after this point leaves no stream socket stored.
    closeStreamSocket(cam);
    const int fd = openStreamSocket(cam, grab.MulticastGroup);
    if (fd < 0) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "stream socket on port %d: error %d", cam.StreamPort, errno);
        return GEV_STATUS_SOCKET_CREATE_ERROR;
    }
    // Until setStreamSocket the new descriptor is known only to this function, so each failure
    // from here on has to close it.
    auto fail = [&](GEV_STATUS s) {
        GEVCloseSocket(fd);
        return s;
    };
    if (grab.MulticastGroup) {
        if (!joinGroup(cam, fd, grab.MulticastGroup))
            return fail(GEV_STATUS_SOCKET_JOIN_ERROR);
        const uint32_t group = grab.MulticastGroup;
        GEVWriteRegister(camera, GEV_REG_SCDA0, 1, &group);
    } else {
        // The register value is in host order, while AdapterIP is kept in network order.
        const uint32_t adapter = ntohl(cam.AdapterIP);
        GEVWriteRegister(camera, GEV_REG_SCDA0, 1, &adapter);
    }
    // The camera needs the real port number: a 0 in SCP0 would close the channel, as
    // GEVCloseStreamChannel does on purpose.
    if (cam.StreamPort == 0) {
        cam.StreamPort = GEVSocketPort(fd);
        if (cam.StreamPort == 0)
            return fail(GEV_STATUS_SOCKET_CREATE_ERROR);
    }
    const uint32_t scp = cam.StreamPort;
    // The destination is written before the port, because a non-zero port opens the channel and
    // the camera must not stream to an earlier address.
    status = GEVWriteRegister(camera, GEV_REG_SCP0, 1, &scp);
    if (status != GEV_STATUS_SUCCESS)
        return fail(status);
    status = GEV_STATUS_SUCCESS;
    openingDatagram(camera, cam, fd, status);
    if (status != GEV_STATUS_SUCCESS)
        return fail(status);
    if (cam.OpenMode == GEV_OPEN_READONLY && grab.MulticastGroup) {
        GEVCloseSocket(fd); // acquisition start opens it again
        return GEV_STATUS_SUCCESS;
    }
    // From here the camera record owns the descriptor, and closeStreamSocket is what closes it.
    setStreamSocket(cam, fd);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "stream channel open on port %d", cam.StreamPort);
    return GEV_STATUS_SUCCESS;
}

GEV_STATUS GEVCloseStreamChannel(uint8_t camera)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    std::lock_guard<std::mutex> acquisition(cam->AcquisitionLock);
    // A running acquisition ends first: its receive thread must not read a socket that is closed (or reused).
    grab_parameter& grab = grab_table[camera - 1];
    // The stop's own status is dropped here; the caller gets the result of the register write.
    if (acquisitionLeftovers(grab)) {
        stopLocked(camera, *cam, grab);
        GEVCameraLogDeactivate(*cam);
    }
    const uint32_t zero = 0;
    // Port 0 tells the camera to close the channel before the host gives up the socket. The socket
    // is closed even when this write fails.
    const GEV_STATUS status = GEVWriteRegister(camera, GEV_REG_SCP0, 1, &zero);
    cam->DeviceStreamSourcePort = 0;
    closeStreamSocket(*cam);
    return status;
}

GEV_STATUS AcquisitionStart(uint8_t camera, uint32_t framesToAcquire, int32_t payloadSize, uint32_t width,
                            uint32_t height, uint32_t pixelFormat)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    cancam_param& cam = *camPtr;
    grab_parameter& grab = grab_table[camera - 1];
    // Checked before the conversion to unsigned, which would turn -1 into a request for about 4
    // GiB.
    if (payloadSize < 0)
        return GEV_STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> acquisition(cam.AcquisitionLock);
    // A start without a stop: the earlier acquisition ends first (its threads joined), so nothing is overwritten
    // under a running thread.
    if (acquisitionLeftovers(grab))
        stopLocked(camera, cam, grab);
    GEVCameraLogActivate(cam);
    GEV_STATUS status = GEV_STATUS_SUCCESS;
    // The returns below go through this helper, so the log shows the time and the status of failed
    // starts too.
    auto finish = [&](GEV_STATUS s) {
        logTime(cam, "Start acquisition");
        GEV_CAMLOG(cam, GEV_LOG_INFO, "end return status:0x%x", s);
        return s;
    };

    // The engine's own copy buffer follows the payload: a larger payload than at an earlier start gets a larger
    // buffer.
    const uint32_t payload = static_cast<uint32_t>(payloadSize);
    // The buffer grows here and does not shrink; GEVStreamReleaseForClose gives the memory back.
    if (grab.InternalImage.size() < payload) {
        try {
            grab.InternalImage.resize(payload);
        } catch (const std::bad_alloc&) {
            GEV_CAMLOG(cam, GEV_LOG_ERROR, "Can't alloc memory. PayloadSize = %d return 0x%x", payloadSize,
                       GEV_STATUS_CANNOT_ALLOC_MEMORY);
            return finish(GEV_STATUS_CANNOT_ALLOC_MEMORY);
        }
    }
    grab.FramesToAcquire = framesToAcquire;
    grab.ExpectedPixelFormat = pixelFormat;

    bool idFormSaid = true;
    const uint32_t header = streamHeaderSize(camera, cam, idFormSaid);
    if (!idFormSaid)
        GEV_CAMLOG(cam, GEV_LOG_INFO, "the camera does not say its GVSP block id form: the first packet decides");
    uint32_t value = 0;
    // A failed read counts as no extra header, so a camera without this register can still start.
    const bool payloadHeader16 =
        GEVReadRegister(camera, GEV_REG_SCCFG0, 1, &value) == GEV_STATUS_SUCCESS && (value & 0x80);
    status = GEVReadRegister(camera, GEV_REG_SCPS0, 1, &value);
    if (status != GEV_STATUS_SUCCESS)
        return finish(status);
    // Signed arithmetic lets a size that is too small come out negative and be refused below,
    // where unsigned values would wrap. A size of 1500 leaves 1464 bytes with the 36-byte header,
    // 1452 with the 48-byte one, and 16 fewer when the extra payload header is on.
    const int32_t packetPayload =
        static_cast<int32_t>(value & 0xFFFF) - static_cast<int32_t>(header) - (payloadHeader16 ? 16 : 0);
    status = GEVReadRegister(camera, GEV_REG_SCPD0, 1, &value);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVReadRegister  GEV_REG_SCPD(0) return error:0x%x", status);
        return finish(status);
    }
    if (packetPayload <= 0) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "packet size leaves no payload (header %u)", header);
        return finish(GEV_STATUS_INVALID_PARAMETER);
    }

    // Decided once, so that all later steps of this start follow the same path.
    const bool driverPath = GEVFilterPathActive(cam);
    // While the driver receives the stream, the stream socket only keeps the port taken (so the system does not
    // answer the camera that nobody listens): it is not read, and holds as little as the system allows.
    if (streamSocket(cam) >= 0)
        qelplatform::setReceiveBuffer(streamSocket(cam), driverPath ? 1 : GEV_STREAM_RECEIVE_BUFFER);
    if (cam.OpenMode == GEV_OPEN_READONLY && grab.MulticastGroup) {
        // The stop before this start normally closed the socket; one that is still open is used as
        // it is.
        if (streamSocket(cam) < 0) {
            const int fd = openStreamSocket(cam, grab.MulticastGroup);
            if (fd < 0) {
                GEV_CAMLOG(cam, GEV_LOG_ERROR, "CreateSocket return INVALID_SOCKET and return :0x%0x",
                           GEV_STATUS_SOCKET_CREATE_ERROR);
                return finish(GEV_STATUS_SOCKET_CREATE_ERROR);
            }
            if (!joinGroup(cam, fd, grab.MulticastGroup)) {
                GEVCloseSocket(fd);
                GEV_CAMLOG(cam, GEV_LOG_ERROR, "setsockopt SOCKET_ERROR and return:0x%x", GEV_STATUS_SOCKET_JOIN_ERROR);
                return finish(GEV_STATUS_SOCKET_JOIN_ERROR);
            }
            setStreamSocket(cam, fd);
        }
    } else if (streamSocket(cam) >= 0) {
        // This socket may have been open since an earlier acquisition, and old packets in it would
        // be taken for the new stream. The buffer holds a whole packet as the camera counts it,
        // for example 1464 + 36 = 1500 bytes.
        drainSocket(streamSocket(cam), static_cast<uint32_t>(packetPayload) + header);
    } else if (!driverPath) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "the stream channel is not open");
        return finish(GEV_STATUS_SOCKET_CREATE_ERROR);
    }

    // The block id form chosen with the header size is the one set on the camera: the stream is read in it. Where
    // the camera does not say it, the stream's first packet decides.
    GvspInitStreamRecord(grab, payload, static_cast<uint16_t>(packetPayload), width, height, pixelFormat,
                         payloadHeader16, header == GEV_STREAM_HEADER_EXTENDED, idFormSaid);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "cam_nr:%d,payload_size:%d PacketSize:%d packetNum:%d", camera, payloadSize,
               packetPayload, static_cast<int>(grab.PacketsPerFrame));
    grab.Camera = &cam;

    if (driverPath) {
        GEV_CAMLOG(cam, GEV_LOG_INFO, "use filter");
        return finish(GEVDriverStartGrab(camera, cam, grab, width, height, pixelFormat));
    }

    GEV_CAMLOG(cam, GEV_LOG_INFO, "not use filter");
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Allocate ring buffer for images.");
    if (!InitImageBuffer(grab)) {
        FreeImageBuffer(grab);
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "InitImageBuffer fail and return GEV_STATUS_CANNOT_ALLOC_MEMORY");
        return finish(GEV_STATUS_CANNOT_ALLOC_MEMORY);
    }
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Allocate index buffer for images.");
    if (!gev_init_extra_buffers(grab)) {
        // Released in the same order as in stopLocked: the extra buffers first, then the ring.
        gev_free_extra_buffers(grab);
        FreeImageBuffer(grab);
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "gev_init_extra_buffers fail and return GEV_STATUS_CANNOT_ALLOC_MEMORY");
        return finish(GEV_STATUS_CANNOT_ALLOC_MEMORY);
    }
    // The 100 spare bytes cover the longest GVSP header (20) and the 16-byte payload header
    // together. IP and UDP headers are not delivered by the socket.
    grab.Receiver = GvspOpenSocketReceiver(streamSocket(cam), static_cast<uint32_t>(packetPayload) + 100);
    int controlSocket;
    {
        // The control lock is held just long enough to copy the socket number and is free again
        // before the resend object is made.
        std::lock_guard<GevControlLock> lock(cam.ControlLock);
        controlSocket = cam.ControlSocket;
    }
    grab.CameraResend = GEVMakeCameraResendSink(cam, grab, controlSocket);
    grab.Resend = grab.CameraResend.get();
    // Checked after the ring and the resend object exist, so stopLocked has to undo all of it.
    if (!grab.Receiver) {
        stopLocked(camera, cam, grab);
        return finish(GEV_STATUS_CANNOT_ALLOC_MEMORY);
    }

    // Must be cleared before the threads start: stopping and opening leave the flag set, and a
    // thread that finds it set would take it for a stop request.
    cam.KillGrab = 0;
    try {
        grab.ThreadGrab = std::thread(ThreadGrab, &cam);
    } catch (const std::system_error&) {
        // Sets KillGrab again and frees the ring, the receiver and the resend object, so that the
        // next start finds nothing left over.
        stopLocked(camera, cam, grab);
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "create ThreadGrab fail and return GEV_STATUS_CANNOT_START_THREAD");
        return finish(GEV_STATUS_CANNOT_START_THREAD);
    }
    try {
        grab.CheckDataThread = std::thread(CheckDataThreadApp, &cam);
    } catch (const std::system_error&) {
        // Reception works without the periodic resend check.
    }
    return finish(GEV_STATUS_SUCCESS);
}

GEV_STATUS GEVAcquisitionStop(uint8_t camera)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr)
        return GEV_STATUS_CAMERA_NOT_INIT;
    cancam_param& cam = *camPtr;
    // Set before waiting for the lock, and even for a camera that is no longer open, so that
    // running threads learn of the stop early. A start that holds the lock may still clear it;
    // stopLocked sets it again under the lock.
    cam.KillGrab = 1;
    if (!GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    grab_parameter& grab = grab_table[camera - 1];
    std::lock_guard<std::mutex> acquisition(cam.AcquisitionLock);
    const GEV_STATUS status = stopLocked(camera, cam, grab);
    // Logged after the teardown, when the receive and check threads no longer change the counters.
    logStatistics(cam, grab);
    logTime(cam, "Stop acquisition");
    GEVCameraLogDeactivate(cam);
    GEV_CAMLOG(cam, GEV_LOG_INFO, "End return status: 0x%x", status);
    return status;
}

// Any of the three result pointers may be null. The call takes the acquisition lock, so it waits
// for a start or stop in progress.
GEV_STATUS GEVGetStreamStatistics(uint8_t camera, uint32_t* framesCounted, uint32_t* lostFrames, uint32_t* lostPackets)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    const grab_parameter& grab = grab_table[camera - 1];
    // The three counters are read one after another, so they may belong to slightly different
    // moments while frames arrive.
    uint32_t frames = grab.FramesCounted;
    uint32_t lost = grab.LostFrames;
    uint32_t packets = grab.LostPackets;
    {
        // While the driver receives, its own counters are the stream's.
        std::lock_guard<std::mutex> acquisition(cam->AcquisitionLock);
        // One buffer serves as request and answer: byte 0 carries the camera number in, and the
        // counters come back at offsets 4, 8 and 12.
        uint8_t stats[FILTER_STATISTICS_SIZE] = {};
        stats[0] = camera;
        uint32_t returned = 0;
        // If the driver is not receiving, the request fails or the answer has another length, the
        // engine's counters read above stand.
        if (grab.DriverStarted && GEVFilterPathActive(*cam) &&
            GEVDriverRequest(*cam, FILTER_IOCTL_STATISTICS, stats, sizeof stats, stats, sizeof stats, &returned) &&
            returned == FILTER_STATISTICS_SIZE) {
            frames = FilterGet32(stats + 4);
            lost = FilterGet32(stats + 8);
            packets = FilterGet32(stats + 12);
        }
    }
    if (framesCounted)
        *framesCounted = frames;
    if (lostFrames)
        *lostFrames = lost;
    if (lostPackets)
        *lostPackets = packets;
    return GEV_STATUS_SUCCESS;
}

// Success has two forms: a descriptor in `socket` is a temporary socket that the caller passes to
// GEVCloseTestPacketSocket, and -1 means the open stream socket serves for the test.
GEV_STATUS GEVOpenTestPacketSocket(uint8_t camera, int* socket)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!socket)
        return GEV_STATUS_INVALID_PARAMETER;
    cancam_param& cam = *camPtr;
    *socket = -1;
    if (cam.StreamPort != 0 && streamSocket(cam) >= 0)
        return GEV_STATUS_SUCCESS;
    // Port 0 lets the system pick a free port, which is read back and given to the camera.
    const int fd = GEVOpenSocket(cam.AdapterIP, 0, 0, 0, 0);
    if (fd < 0)
        return GEV_STATUS_SOCKET_CREATE_ERROR;
    const uint32_t port = GEVSocketPort(fd);
    if (port == 0) {
        GEVCloseSocket(fd);
        return GEV_STATUS_SOCKET_JOIN_ERROR;
    }
    uint32_t destination = 0;
    // This replaces the stream port on the camera until GEVCloseTestPacketSocket writes the
    // recorded one back.
    GEV_STATUS status = GEVWriteRegister(camera, GEV_REG_SCP0, 1, &port);
    if (status == GEV_STATUS_SUCCESS)
        status = GEVReadRegister(camera, GEV_REG_SCDA0, 1, &destination);
    // A destination that is already set stays as it is; the adapter's address is filled in only
    // where the camera has none.
    if (status == GEV_STATUS_SUCCESS && destination == 0) {
        destination = ntohl(cam.AdapterIP);
        status = GEVWriteRegister(camera, GEV_REG_SCDA0, 1, &destination);
    }
    if (status == GEV_STATUS_SUCCESS)
        openingDatagram(camera, cam, fd, status);
    if (status != GEV_STATUS_SUCCESS) {
        GEVCloseSocket(fd);
        return status;
    }
    *socket = fd;
    return GEV_STATUS_SUCCESS;
}

// No answer in time is not an error here: the call returns success with a length of 0, so callers
// must look at the length as well. A negative `socket` selects the stream socket.
GEV_STATUS GEVReceiveTestPacket(uint8_t camera, int socket, uint32_t testPacketSize, uint32_t* receivedLength)
{
    cancam_param* camPtr = GEVCameraRecord(camera);
    if (!camPtr || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!receivedLength)
        return GEV_STATUS_INVALID_PARAMETER;
    cancam_param& cam = *camPtr;
    *receivedLength = 0;
    const int fd = socket >= 0 ? socket : streamSocket(cam);
    if (fd < 0)
        return GEV_STATUS_SOCKET_ERROR;
    if (socket < 0)
        GEVTrace("Enter GEVTestPacket 2");

    // One datagram from the camera within the acknowledge timeout; anything from elsewhere is not the test packet.
    std::vector<uint8_t> buffer(65536);
    // The deadline is fixed once, so datagrams from other senders cannot prolong the wait. A
    // timeout of 1 s and 500000 us gives 1500 ms.
    const int64_t deadline =
        GEVTickCount() + static_cast<int64_t>(cam.AckTimeoutSec) * 1000 + cam.AckTimeoutUsec / 1000;
    // -2 stands for nothing received and stays apart from the -1 of a failed receive.
    long received = -2;
    for (;;) {
        const int64_t remaining = deadline - GEVTickCount();
        if (remaining <= 0 || qelplatform::waitReadable(fd, static_cast<int>(remaining)) <= 0)
            break;
        uint32_t senderIp = 0;
        uint16_t senderPort = 0;
        const long n = GEVRecvFrom(fd, buffer.data(), buffer.size(), senderIp, senderPort);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // The sender is recognised by its address alone; its port is not compared.
        if (n >= 0 && senderIp != cam.IP_CANCam)
            continue;
        received = n;
        break;
    }
    // A failed receive is an error except for a test size of 48, where it counts as success with
    // length 0.
    if (received == -1)
        return testPacketSize != 48 ? GEV_STATUS_TEST_PACKET_ERROR : GEV_STATUS_SUCCESS;
    if (received < 0)
        return GEV_STATUS_SUCCESS;
    *receivedLength = static_cast<uint32_t>(received) + GVSP_IP_UDP_HEADER;
    // The length reported above includes the IP and UDP headers, so it can be compared with a
    // packet size as SCPS0 counts it. It stays set even if this read or the content check fails.
    uint32_t capability = 0;
    const GEV_STATUS status = GEVReadRegister(camera, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &capability);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    // The generator data starts after the 8 header bytes. A camera without the test data
    // capability is judged by the length alone, and so is a packet of 8 bytes or fewer.
    if ((capability & GVCP_CAP_TEST_DATA) && received > 8 &&
        !lfsrMatches(buffer.data() + 8, static_cast<size_t>(received) - 8))
        return GEV_STATUS_TEST_PACKET_ERROR;
    return GEV_STATUS_SUCCESS;
}

// Writes the recorded stream port back, which is 0 when no channel has been opened and so closes
// the channel again. The temporary socket is closed even if the write fails; -1 means there is
// none to close.
GEV_STATUS GEVCloseTestPacketSocket(uint8_t camera, int socket)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    const uint32_t port = cam->StreamPort;
    const GEV_STATUS status = GEVWriteRegister(camera, GEV_REG_SCP0, 1, &port);
    if (socket >= 0)
        GEVCloseSocket(socket);
    return status;
}

GEV_STATUS GEVTestPacket(uint8_t camera, uint32_t* receivedLength, uint32_t testPacketSize)
{
    if (!GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!receivedLength)
        return GEV_STATUS_INVALID_PARAMETER;
    *receivedLength = 0;
    const grab_parameter& grab = grab_table[camera - 1];
    // A running acquisition reads the stream socket itself: a test packet would be taken for stream data.
    if (grab.RingReady || grab.DriverStarted)
        return GEV_STATUS_BUSY;
    int socket = -1;
    GEV_STATUS status = GEVOpenTestPacketSocket(camera, &socket);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    status = GEVReceiveTestPacket(camera, socket, testPacketSize, receivedLength);
    // Runs whatever the receive returned, so the camera does not keep pointing at the temporary
    // port. An error in restoring outweighs the result of the test.
    const GEV_STATUS restore = GEVCloseTestPacketSocket(camera, socket);
    return restore != GEV_STATUS_SUCCESS ? restore : status;
}

// Returns the stream settings to the defaults of a fresh record, so that nothing set for an
// earlier connection carries over. It takes no acquisition lock and joins no threads, so no
// acquisition may be running.
void GEVStreamResetForOpen(uint8_t camera, cancam_param& cam)
{
    cam.KillGrab = 1;
    cam.DeviceStreamSourcePort = 0;
    cam.StreamSourceLastTick = 0;
    if (grab_parameter* grab = GEVGrabRecord(camera)) {
        grab->PacketResendCountMax = 255;
        grab->RingSlotCount = 8;
        grab->ResendEnabled = 0;
        grab->BufferCountZero = 0;
        grab->MulticastGroup = 0;
        grab->DriverNoUserRing = false;
        grab->LastImageInfo = image_info{};
        // Swapping with an empty vector frees the memory, whereas clear() would keep the capacity.
        std::vector<uint64_t>().swap(grab->AnnouncedBuffers);
    }
}

// First half of closing a camera: it ends the acquisition, so that the threads are gone before
// GEVStreamReleaseForClose closes the socket they read.
void GEVStreamShutdownForClose(uint8_t camera, cancam_param& cam)
{
    grab_parameter* grab = GEVGrabRecord(camera);
    if (!grab)
        return;
    {
        std::lock_guard<std::mutex> acquisition(cam.AcquisitionLock);
        if (acquisitionLeftovers(*grab)) {
            stopLocked(camera, cam, *grab);
            GEVCameraLogDeactivate(cam);
        }
    }
    // Comes after the stop, which may still need the driver to end its grab. The acquisition lock
    // has been released by then.
    GEVCloseFilterDriver(camera);
    cam.KillGrab = 1;
    cam.FilterEnabled = 0;
}

// Second half of closing, to be called after GEVStreamShutdownForClose. It takes no acquisition
// lock and relies on the receive thread having ended.
void GEVStreamReleaseForClose(uint8_t camera, cancam_param& cam)
{
    closeStreamSocket(cam);
    cam.DeviceStreamSourcePort = 0;
    if (grab_parameter* grab = GEVGrabRecord(camera)) {
        // The copy buffer would otherwise keep the size of the largest payload used while the
        // camera was open.
        std::vector<uint8_t>().swap(grab->InternalImage);
        std::vector<uint64_t>().swap(grab->AnnouncedBuffers);
    }
}
