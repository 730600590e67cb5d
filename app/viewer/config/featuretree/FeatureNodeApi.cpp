/*
 * Chooses the table that node calls go through: the installed one, or the camera binding's while
 * the pointer is null.
 */
#include "config/featuretree/FeatureNodeApi.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <atomic>

// Defined by the binding to the camera API library.
extern const FeatureNodeApi cameraFeatureNodeApi;

namespace {
std::atomic<const FeatureNodeApi*> installed{nullptr};
}

const FeatureNodeApi& featureNodeApi()
{
    // Pairs with the release store below, so a thread seeing the pointer also sees the table's
    // contents.
    const FeatureNodeApi* api = installed.load(std::memory_order_acquire);
    return api ? *api : cameraFeatureNodeApi;
}

void setFeatureNodeApi(const FeatureNodeApi* api)
{
    installed.store(api, std::memory_order_release);
}

LxViewer::IDeviceManager* featureDeviceManager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}
