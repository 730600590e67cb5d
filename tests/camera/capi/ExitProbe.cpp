// A program that still calls the camera API while it ends, as outside programs do:
//   capi_exit_probe SERIAL handler   an exit handler registered before the first open grabs, reads, converts and
//                                    gives back a frame, stops, closes and deletes the device and discovers again
//   capi_exit_probe SERIAL thread    a thread keeps grabbing, reading, converting and giving back frames while
//                                    main returns
// It prints "frame" once a frame came before the end, "done" when main returns and "handler done" at the end of the
// exit handler.

#include <QelCam.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned int kMono16 = 0x01100007;

void* g_handle = nullptr;

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// One frame pulled, read, widened to 16 bits (frames large enough for the conversion's worker threads) and given
// back; true when a payload came and all of it worked.
bool GrabOne()
{
    void* payload = nullptr;
    QelCam_Grab(g_handle, &payload);
    if (!payload)
        return false;
    _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
    unsigned char* pixels = nullptr;
    bool fine = QelCam_Payload_GetAttribute(payload, &attribute) == 0 && QelCam_Payload_GetImage(payload, &pixels) == 0;
    if (fine) {
        size_t size = 0;
        fine = QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, kMono16, nullptr, &size, 0) == 0;
        std::vector<unsigned char> wide(size);
        fine = fine && QelCam_Payload_ConvertImage(&attribute.nWidth, pixels, kMono16, wide.data(), &size, 0) == 0;
    }
    return QelCam_FreePayload(g_handle, payload) == 0 && fine;
}

void AtExit()
{
    const bool grabbed = GrabOne();
    const int stop = QelCam_StopGrabbing(g_handle);
    const int close = QelCam_CloseDevice(g_handle);
    const int erase = QelCam_DeleteDevice(g_handle);
    static _QEL_DEVICE_INFO_LIST_ list;
    const int discovery = QelCam_DiscoveryDevices(&list, 0);
    std::printf("handler done grabbed %d stop %d close %d delete %d discovery %d\n", grabbed, stop, close, erase,
                discovery);
    std::fflush(stdout);
}

bool OpenBySerial(const std::string& serial)
{
    static _QEL_DEVICE_INFO_LIST_ list;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (QelCam_DiscoveryDevices(&list, QelCam_TLType_Gige) == 0) {
            for (uint32_t i = 0; i < list.count; ++i) {
                const auto& gige = list.devices[i].transport.gige;
                if (std::string(gige.serialNumber, strnlen(gige.serialNumber, sizeof gige.serialNumber)) == serial)
                    return QelCam_CreateDevice(&g_handle, &list.devices[i]) == 0 && QelCam_OpenDevice(g_handle) == 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[2];
    if (mode == "handler")
        std::atexit(AtExit);
    if (!OpenBySerial(argv[1]))
        return 3;
    if (QelCam_StartGrabbing(g_handle) != 0)
        return 4;
    if (mode == "thread") {
        static std::atomic<bool> first{false};
        std::thread([] {
            for (;;)
                first = GrabOne() || first;
        }).detach();
        while (!first)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Say("frame");
    } else {
        bool grabbed = false;
        for (int i = 0; i < 100 && !grabbed; ++i)
            grabbed = GrabOne();
        if (!grabbed)
            return 5;
        Say("frame");
    }
    Say("done");
    return 0;
}
