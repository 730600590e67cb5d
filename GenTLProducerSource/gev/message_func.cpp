/*
 * Receives the event messages of all open cameras through one shared socket and thread. Setting up
 * a camera writes the adapter address and the local port into it, opens the socket and starts the
 * thread if needed, and enables the camera last. The thread then loops: it sends keep-alives,
 * waits briefly for a datagram, matches its sender to an open camera, parses and acknowledges it,
 * and runs that camera's callback. One lock guards the socket and the worker records; a second
 * lock in each camera covers its callback, so disabling a camera can wait for it. The channel is
 * torn down only once no cancam_init flag is set.
 */
#include "gev/message_func.h"

#include "gev/general_func.h"
#include "gev/gev_logger.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"

#include "qelplatform/SocketUtil.h"
#include "qelplatform/ProcessLifetime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <cstring>
#include <thread>

namespace {

// Four bytes without a terminating zero, so sizeof is exactly the length of the datagram.
constexpr uint8_t kKeepAlive[4] = {'d', 'm', 'm', 'y'};

// One message thread with the socket it reads and its own stop flag (a new thread never inherits an old one's).
struct MessageWorker {
    std::thread thread;
    // The thread function holds its own copy of the pointer, so the flag stays alive when this
    // record is moved or reset.
    std::shared_ptr<std::atomic<bool>> stop;
    // The same number as the channel's socket. It travels with the worker, so that whoever joins
    // the thread can close the socket afterwards; -1 means none.
    int socket = -1;
};

// The process's message socket, its port and its thread; `lock` serialises their creation and removal by the
// opens and closes of all cameras. Threads are joined outside the lock: a callback may open a camera.
struct MessageChannel {
    std::mutex lock;
    int socket = -1;
    // Atomic because GEVMessagePort reads it without taking the lock.
    std::atomic<uint16_t> port{0};
    MessageWorker worker;
    MessageWorker finished; // stopped from inside its own callback; joined by the next open or close

    // Both stop flags are set and both threads joined before the shared socket goes. A worker that
    // holds the channel's own socket leaves it to the last statement, so that it is not closed
    // twice.
    ~MessageChannel()
    {
        for (MessageWorker* w : {&worker, &finished}) {
            if (w->stop)
                *w->stop = true;
            if (w->thread.joinable())
                w->thread.join();
            if (w->socket >= 0 && w->socket != socket)
                GEVCloseSocket(w->socket);
        }
        GEVCloseSocket(socket);
    }
};

MessageChannel& channel()
{
    // Its thread and late closes still use it while the process ends.
    static qelplatform::ProcessLifetime<MessageChannel> c;
    return *c;
}

// Takes a finished worker out of the channel (under its lock) so that the caller can end it outside the lock.
MessageWorker takeFinished(MessageChannel& c)
{
    MessageWorker w;
    // A thread cannot join itself. When the caller is the finished worker, still inside its
    // callback, the worker stays in the channel and the caller gets an empty record.
    if (c.finished.thread.joinable() && c.finished.thread.get_id() != std::this_thread::get_id())
        w = std::move(c.finished);
    return w;
}

// Joins first and closes second: closed earlier, the descriptor number could be given to another
// socket while the thread still reads from it. The join can last as long as a running callback.
void endWorker(MessageWorker& w)
{
    if (w.thread.joinable())
        w.thread.join();
    GEVCloseSocket(w.socket);
    w.socket = -1;
}

bool anyCameraOpen()
{
    for (const auto& flag : cancam_init) {
        if (flag)
            return true;
    }
    return false;
}

// Each text takes the same two arguments, the camera number and the ack mark, because traceEvent
// passes them to whichever format comes back. Ids from 0x9000 up are handled before the call; 0
// and 1 match no case and no range and end as unknown.
const char* eventText(uint16_t id)
{
    switch (id) {
    case 2:
        return "[INFO] -Message Channel Device %d ->%s trigger event\n";
    case 3:
        return "[INFO] -Message Channel Device %d -> %s start of exposure\n";
    case 4:
        return "[INFO] -Message Channel Device %d -> %s end of exposure\n";
    case 5:
        return "[INFO] -Message Channel Device %d -> %s stream channel start of transfer\n";
    case 6:
        return "[INFO] -Message Channel Device %d -> %s stream channel end of transfer\n";
    case 7:
        return "[INFO] -Message Channel Device %d -> %s primary application switchover has been granted\n";
    case 8:
        return "[INFO] -Message Channel Device %d -> %s indicates that the link speed has changed\n";
    case 9:
        return "[INFO] -Message Channel Device %d -> %s execution of a scheduled action command was late\n";
    default:
        break;
    }
    if (id >= 0x8001 && id <= 0x8FFF)
        return "[INFO] -Message Channel Device %d -> %s error event\n";
    if (id >= 10 && id <= 0x8000)
        return "[INFO] -Message Channel Device %d -> %s reserved event\n";
    return "[INFO] -Message Channel Device %d -> %s unknown event\n";
}

void traceEvent(uint8_t camera, const GvcpEventMessage& message, bool anyAckSent)
{
    const char* ack = anyAckSent ? " (ack)" : "";
    const uint16_t id = message.event.EventId;
    if (id >= 0x9000) {
        GEVTrace("[INFO] -Message Channel Device %d -> %s device-specific event: 0x%04X, req_Id: %d\n", camera, ack, id,
                 message.requestId);
        return;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    GEVTrace(eventText(id), camera, ack);
#pragma GCC diagnostic pop
}

// The division drops the remainder: with an interval of 10, 9999 ticks since the last send give 9
// and the camera is skipped, 10000 give 10 and it is served. A source port of 0 means the camera
// gets no keep-alives.
void keepAliveRound(int sock)
{
    const int64_t now = GEVTickCount();
    for (int i = 0; i < GEV_MAX_CAMERAS; ++i) {
        cancam_param& cam = cancam_table[i];
        if (!cancam_init[i] || !cam.MessageChannelEnabled)
            continue;
        const uint16_t port = cam.MessageSourcePort;
        if (port == 0)
            continue;
        if ((now - static_cast<int64_t>(cam.LastKeepAlive.load())) / 1000 < cam.KeepAliveInterval)
            continue;
        GEVSendTo(sock, kKeepAlive, sizeof kKeepAlive, cam.IP_CANCam, port);
        // Moved on whether or not the send worked, so a failed keep-alive is tried again after a
        // full interval and not in every round.
        cam.LastKeepAlive = static_cast<uint64_t>(now);
    }
}

// The first open camera whose address sent the datagram, or 0.
uint8_t cameraBySender(uint32_t senderIp)
{
    for (int i = 0; i < GEV_MAX_CAMERAS; ++i) {
        if (cancam_init[i] && cancam_table[i].IP_CANCam == senderIp)
            return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

void dispatch(uint8_t camera, GvcpEventMessage& message)
{
    cancam_param& cam = cancam_table[camera - 1];
    // GEVDisableMessageDispatch takes the same lock. The flags are tested again under it because
    // the camera may have been closed since the thread looked at them.
    std::lock_guard<std::mutex> lock(cam.MessageDispatchLock);
    if (!cancam_init[camera - 1] || !cam.MessageChannelEnabled)
        return;
    // Read once, so that the null test and the call see the same pointer even if
    // GEVSetMessageCallback changes it in between.
    const GEVMessageCallback callback = cam.MessageCallback;
    if (!callback)
        return;
    // Tells GEVDisableMessageDispatch that it is being called from inside this callback, where
    // locking the mutex a second time would be undefined behaviour.
    gevCallbackCamera = camera;
    callback(camera, &message.event);
    gevCallbackCamera = 0;
}

} // namespace

void GEVMessageThread(int sock, std::shared_ptr<std::atomic<bool>> stop)
{
    gevOnEngineThread = true;
    uint8_t buffer[GVCP_MESSAGE_BUFFER];
    bool anyAckSent = false;
    GEVTrace("Entering messages loop\n");
    while (!*stop) {
        keepAliveRound(sock);
        // The limit of 100 ms bounds how long a quiet socket keeps the loop from looking at the
        // stop flag and the keep-alives.
        if (qelplatform::waitReadable(sock, 100) <= 0)
            continue;
        uint32_t senderIp = 0;
        uint16_t senderPort = 0;
        const long n = GEVRecvFrom(sock, buffer, sizeof buffer, senderIp, senderPort);
        if (n < 0)
            continue;
        const uint8_t camera = cameraBySender(senderIp);
        // The test for 0 has to come first, since camera - 1 would otherwise index before the
        // table.
        if (camera == 0 || !cancam_table[camera - 1].MessageChannelEnabled || n < static_cast<long>(GVCP_HEADER_SIZE))
            continue;

        GvcpEventMessage message;
        const GvcpEventParse parsed = ParseGvcpEventMessage(buffer, static_cast<size_t>(n), message);
        if (parsed != GvcpEventParse::Ok) {
            // One bad datagram must not end event delivery for every camera: it is dropped, the loop goes on.
            GEVTrace("GEV_STATUS_NO_MSG: dropped a malformed message of %ld bytes from camera %d\n", n, camera);
            continue;
        }
        // Acknowledged before the callback runs, so a slow callback does not delay the answer. It
        // goes to the port the message came from, not to the stored source port.
        if (message.flags & GVCP_FLAGS_ACK) {
            uint8_t ack[GVCP_HEADER_SIZE];
            const uint16_t code = message.command == GVCP_EVENT_CMD ? GVCP_EVENT_ACK : GVCP_EVENTDATA_ACK;
            BuildGvcpAck(ack, sizeof ack, 0, code, message.requestId);
            if (GEVSendTo(sock, ack, sizeof ack, senderIp, senderPort) != static_cast<long>(sizeof ack))
                GEVTrace("[ERROR] -Send error %d. Event acknowledge not sent\n", errno);
            else
                anyAckSent = true;
        }
        traceEvent(camera, message, anyAckSent);
        dispatch(camera, message);
    }
}

GEV_STATUS GEVSetupMessageChannel(cancam_param& cam, uint32_t gvcpCapability, uint16_t messagePort)
{
    const uint8_t camera = cam.CameraNumber;
    uint32_t channels = 0;
    GEV_STATUS status = GEVReadRegister(camera, GEV_REG_NUMBER_OF_MESSAGE_CHANNELS, 1, &channels);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVReadRegister GEV_REG_NUMBER_OF_MESSAGE_CHANNELS error:%x", status);
        return status;
    }
    // Success with the flag at 0 lets the camera open without events; GEVSetMessageCallback then
    // answers GEV_STATUS_NOT_SUPPORTED.
    if (channels == 0) {
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Message channel is not available.");
        cam.MessageChannelEnabled = 0;
        return GEV_STATUS_SUCCESS;
    }
    if (!(gvcpCapability & (GVCP_CAP_EVENT | GVCP_CAP_EVENTDATA))) {
        GEV_CAMLOG(cam, GEV_LOG_WARN,
                   "Message channel is available, but EVENT or EVENTDATA commands not enabled in the GVCP Capability "
                   "register.");
        GEV_CAMLOG(cam, GEV_LOG_INFO, "Message channel is not available.");
        cam.MessageChannelEnabled = 0;
        return GEV_STATUS_SUCCESS;
    }
    GEV_CAMLOG(cam, GEV_LOG_INFO, "Message channel is available.");
    const uint32_t adapterIp = ntohl(cam.AdapterIP);
    if (GEVWriteRegister(camera, GEV_REG_MCDA, 1, &adapterIp) != GEV_STATUS_SUCCESS)
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "Can't write to GevMCDA register to set message channel ip address.");

    MessageChannel& c = channel();
    MessageWorker stale;
    {
        std::lock_guard<std::mutex> lock(c.lock);
        stale = takeFinished(c);
        // Only the setup that creates the socket has a say in the port; later cameras share the
        // socket and their messagePort is not used.
        if (c.socket < 0) {
            c.socket = GEVOpenSocket(0, messagePort, 0, 0, 0);
            if (c.socket < 0)
                GEV_CAMLOG(cam, GEV_LOG_WARN, "Can't open message channel port.");
        }
        if (c.socket >= 0) {
            GEV_CAMLOG(cam, GEV_LOG_INFO, "Open message channel port.");
            // A running thread serves the new camera as well. If starting it fails, the worker
            // stays without a thread and the next setup tries again.
            if (!c.worker.thread.joinable()) {
                c.worker.stop = std::make_shared<std::atomic<bool>>(false);
                c.worker.socket = c.socket;
                try {
                    c.worker.thread = std::thread(GEVMessageThread, c.socket, c.worker.stop);
                } catch (const std::system_error&) {
                    GEV_CAMLOG(cam, GEV_LOG_WARN, "Can't start the message thread.");
                }
            }
        }
        if (c.port == 0) {
            c.port = GEVSocketPort(c.socket);
            if (c.port == 0)
                GEV_CAMLOG(cam, GEV_LOG_WARN, "Can't get message channel port");
        }
    }
    endWorker(stale);
    const uint32_t port = c.port;
    status = GEVWriteRegister(camera, GEV_REG_MCP, 1, &port);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_CAMLOG(cam, GEV_LOG_ERROR, "GEVWriteRegister GEV_REG_MCP error:%x", status);
        return status;
    }

    uint32_t capability = 0;
    // Cleared first, so that a camera without the capability, or one whose register cannot be
    // read, is left out by keepAliveRound.
    cam.MessageSourcePort = 0;
    if (GEVReadRegister(camera, GEV_REG_MESSAGE_CHANNEL_CAPABILITY, 1, &capability) == GEV_STATUS_SUCCESS &&
        (capability & GEV_MCC_MCSP_SUPPORTED)) {
        uint32_t sourcePort = 0;
        if (GEVReadRegister(camera, GEV_REG_MCSP, 1, &sourcePort) == GEV_STATUS_SUCCESS) {
            cam.MessageSourcePort = static_cast<uint16_t>(sourcePort & 0xFFFF);
            GEV_CAMLOG(cam, GEV_LOG_INFO, "Message channel source port: %d", cam.MessageSourcePort.load());
            int sock = -1;
            {
                // Held during the send, so that a release on another thread cannot close the
                // socket in the meantime.
                std::lock_guard<std::mutex> lock(c.lock);
                sock = c.socket;
                if (sock < 0 || GEVSendTo(sock, kKeepAlive, sizeof kKeepAlive, cam.IP_CANCam, cam.MessageSourcePort) !=
                                    static_cast<long>(sizeof kKeepAlive))
                    GEV_CAMLOG(cam, GEV_LOG_ERROR, "Send to message channel source port. (% d)",
                               cam.MessageSourcePort.load());
            }
            // The thread sends the next keep-alive in its first round.
            cam.LastKeepAlive = static_cast<uint64_t>(GEVTickCount() - int64_t{cam.KeepAliveInterval} * 1000);
        }
    }
    // Set last, because the thread tests this flag before it serves a camera and then relies on
    // the source port and keep-alive time.
    cam.MessageChannelEnabled = 1;
    return GEV_STATUS_SUCCESS;
}

void GEVDisableMessageDispatch(cancam_param& cam)
{
    // A callback of this camera that closes it already holds the dispatch lock on this thread.
    if (gevCallbackCamera == cam.CameraNumber && gevCallbackCamera != 0) {
        cam.MessageChannelEnabled = 0;
        return;
    }
    // Waits here until a running callback of this camera has returned; dispatch then finds the
    // flag cleared.
    std::lock_guard<std::mutex> lock(cam.MessageDispatchLock);
    cam.MessageChannelEnabled = 0;
}

void GEVReleaseMessageChannelIfUnused()
{
    MessageChannel& c = channel();
    MessageWorker stale;
    MessageWorker ending;
    {
        std::lock_guard<std::mutex> lock(c.lock);
        stale = takeFinished(c);
        if (anyCameraOpen())
            return endWorker(stale);
        if (c.worker.stop)
            *c.worker.stop = true;
        if (c.worker.thread.joinable() && c.worker.thread.get_id() == std::this_thread::get_id()) {
            // Called from a message callback: the thread ends when the callback returns.
            c.finished = std::move(c.worker);
        } else {
            ending = std::move(c.worker);
        }
        // Moving empties the thread and the pointer but merely copies the socket number, so the
        // record is replaced as a whole.
        c.worker = MessageWorker{};
        // The worker moved out above normally carries this socket and has it closed after its
        // join. With socket 5 in `ending` the test fails here and endWorker closes 5.
        if (c.finished.socket != c.socket && ending.socket != c.socket)
            GEVCloseSocket(c.socket);
        c.socket = -1;
        c.port = 0;
    }
    endWorker(stale);
    endWorker(ending);
}

GEV_STATUS GEVSetMessageCallback(uint8_t camera, GEVMessageCallback callback)
{
    cancam_param* cam = GEVCameraRecord(camera);
    if (!cam || !cancam_init[camera - 1])
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!cam->MessageChannelEnabled)
        return GEV_STATUS_NOT_SUPPORTED;
    // Does not take the dispatch lock, so a call of the previous callback may still be running
    // when this returns.
    cam->MessageCallback = callback;
    return GEV_STATUS_SUCCESS;
}

uint16_t GEVMessagePort()
{
    return channel().port;
}

bool GEVMessageThreadRunning()
{
    MessageChannel& c = channel();
    std::lock_guard<std::mutex> lock(c.lock);
    // A worker that was told to stop no longer counts, even if its thread has not ended yet.
    return c.worker.thread.joinable() && c.worker.stop && !*c.worker.stop;
}
