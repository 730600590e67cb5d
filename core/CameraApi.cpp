/*
 * Picks the camera function table the core uses: an atomically stored override if one is set,
 * otherwise the library's own.
 */
#include "CameraApi.h"

#include <atomic>

namespace LxViewer {

const CameraApi& libraryCameraApi();

namespace {

std::atomic<const CameraApi*> g_override{nullptr};

} // namespace

const CameraApi& cameraApi()
{
    // The acquire pairs with the release store below, so a reader that sees the pointer also sees
    // the filled table.
    const CameraApi* api = g_override.load(std::memory_order_acquire);
    return api ? *api : libraryCameraApi();
}

void setCameraApi(const CameraApi* api)
{
    g_override.store(api, std::memory_order_release);
}

} // namespace LxViewer
