#include "gev/packet_size_func.h"

#include "gev/cancam_param.h"
#include "gev/general_func.h"
#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"
#include "gev/video_func.h"

#include "qelplatform/Adapters.h"

#include <algorithm>
#include <thread>

namespace {

constexpr uint32_t SCPS_FIRE_TEST_PACKET = 0x80000000u;
constexpr uint32_t SCPS_DO_NOT_FRAGMENT = 0x40000000u;
constexpr int64_t SEARCH_LIMIT_MS = 5000;

// MTU of the adapter whose address leads to the camera (the last match counts), 1500 when none matches.
uint32_t adapterMtu(uint32_t adapterIp)
{
    uint32_t mtu = 1500;
    for (const qelplatform::AdapterInfo& adapter : qelplatform::listAdapters()) {
        if (adapter.ip == adapterIp && adapter.mtu > 0)
            mtu = static_cast<uint32_t>(adapter.mtu);
    }
    return mtu;
}

struct Trial {
    uint32_t accepted = 0; // the size the camera took for the candidate
    bool passed = false;
};

// Programs one candidate with the test-packet bit and waits for the test packet. A status is returned only for
// failures that end the search; a candidate the camera refuses or that exceeds the MTU simply fails.
GEV_STATUS tryCandidate(uint8_t camera, int socket, uint32_t candidate, uint32_t mtu, Trial& trial)
{
    trial = Trial{};
    trial.accepted = candidate;
    uint32_t value = (candidate & 0xFFFF) | SCPS_FIRE_TEST_PACKET | SCPS_DO_NOT_FRAGMENT;
    GEV_STATUS status = GEVWriteRegister(camera, GEV_REG_SCPS0, 1, &value);
    if (status == GEV_STATUS_INVALID_PARAMETER)
        return GEV_STATUS_SUCCESS;
    if (status != GEV_STATUS_SUCCESS)
        return status;
    status = GEVReadRegister(camera, GEV_REG_SCPS0, 1, &value);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    trial.accepted = value & 0xFFFF;
    if (trial.accepted > mtu)
        return GEV_STATUS_SUCCESS;
    uint32_t received = 0;
    status = GEVReceiveTestPacket(camera, socket, trial.accepted, &received);
    if (status != GEV_STATUS_SUCCESS) {
        GEVTrace("GEVTestFindMaxPacketSize  GEVTestPacket is error");
        return status;
    }
    trial.passed = received != 0;
    return GEV_STATUS_SUCCESS;
}

// Bisection over the grid lpsMin + k x inc below the smaller of lps_max and the MTU; the test packets come to `socket`.
GEV_STATUS search(uint8_t camera, int socket, uint16_t* packetSize, uint16_t lpsMin, uint16_t lpsMax, uint16_t lpsInc)
{
    cancam_param* cam = GEVCameraRecord(camera);
    const uint32_t mtu = adapterMtu(cam->AdapterIP);
    const uint32_t upper = std::min<uint32_t>(lpsMax ? lpsMax : 20000, mtu);
    const uint32_t inc = std::max<uint32_t>(lpsInc, 4);
    if (lpsMin > upper)
        return GEV_STATUS_SUCCESS; // no candidate at all
    const int64_t start = GEVTickCount();

    const uint32_t first = upper - (upper - lpsMin) % inc;
    GEVTrace("GEVTestFindMaxPacketSize previous_center == -1 ps_max > mtu ps_max:%d,lps_max:%d lps_min:%d,lps_inc:%d "
             "mtu:%d,candidate:%d ",
             static_cast<int>(upper), lpsMax, lpsMin, lpsInc, static_cast<int>(mtu), static_cast<int>(first));
    Trial trial;
    GEV_STATUS status = tryCandidate(camera, socket, first, mtu, trial);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    uint32_t best = trial.passed ? trial.accepted : 0;

    // Bisection over the grid lpsMin + k x inc: `low` is the largest candidate known to pass (or one step below
    // lpsMin), `high` the smallest known to fail. The result is the largest size that passed.
    int64_t low = static_cast<int64_t>(lpsMin) - inc;
    int64_t high = std::min(first, trial.accepted);
    // A first candidate that passes ends the search at once.
    while (best == 0 || low >= static_cast<int64_t>(lpsMin)) {
        const int64_t steps = (high - low) / static_cast<int64_t>(inc);
        if (steps <= 1)
            break;
        const auto candidate = static_cast<uint32_t>(low + static_cast<int64_t>(inc) * (steps / 2));
        if (GEVTickCount() - start > SEARCH_LIMIT_MS) {
            const uint32_t fallback = 1500 | SCPS_DO_NOT_FRAGMENT;
            GEVWriteRegister(camera, GEV_REG_SCPS0, 1, &fallback);
            *packetSize = 1500;
            return GEV_STATUS_TIMEOUT;
        }
        std::this_thread::yield();
        GEVTrace("GEVTestFindMaxPacketSize previous_center != -1 center:%d lps_min:%d lps_max:%d,candidate:%d",
                 static_cast<int>(candidate), static_cast<int>(low), static_cast<int>(high),
                 static_cast<int>(candidate));
        status = tryCandidate(camera, socket, candidate, mtu, trial);
        if (status != GEV_STATUS_SUCCESS)
            return status;
        if (trial.passed) {
            best = std::max(best, trial.accepted);
            low = candidate;
        } else {
            high = std::min<int64_t>(candidate, trial.accepted);
        }
    }
    if (best != 0) {
        *packetSize = static_cast<uint16_t>(best);
        const uint32_t value = best | SCPS_DO_NOT_FRAGMENT;
        GEVWriteRegister(camera, GEV_REG_SCPS0, 1, &value);
    }
    return GEV_STATUS_SUCCESS;
}

} // namespace

GEV_STATUS GEVTestFindMaxPacketSize(uint8_t camera, uint16_t* packetSize, uint16_t lpsMin, uint16_t lpsMax,
                                    uint16_t lpsInc)
{
    if (!GEVIsOpen(camera))
        return GEV_STATUS_CAMERA_NOT_INIT;
    if (!packetSize)
        return GEV_STATUS_INVALID_PARAMETER;
    *packetSize = 0;
    const grab_parameter& grab = grab_table[camera - 1];
    if (grab.RingReady || grab.DriverStarted)
        return GEV_STATUS_BUSY; // the running acquisition reads the stream socket
    // The socket the test packets come to exists before the first one is fired, for the whole search.
    int socket = -1;
    GEV_STATUS status = GEVOpenTestPacketSocket(camera, &socket);
    if (status != GEV_STATUS_SUCCESS)
        return status;
    status = search(camera, socket, packetSize, lpsMin, lpsMax, lpsInc);
    if (socket >= 0)
        GEVCloseTestPacketSocket(camera, socket);
    return status;
}
