// What the SDK library does when it is loaded into a process and unloaded from it.

#include "CameraManager.h"
#include "SdkLog.h"

#include <genicam/VykGeniCam.h>

#include <atomic>

namespace qelsdk {
namespace {

// Set while the process ends. At exit the static objects of this library are destroyed by the exit handlers,
// before the loader runs its unload functions; when the application unloads the library the unload function
// runs first. So the flag tells the two apart.
std::atomic<bool> g_processEnding{false};

struct ExitWatch {
    ~ExitWatch()
    {
        g_processEnding = true;
        // The camera objects stay (nothing is closed at exit), but no scan may run into the ending process.
        CameraManager::StopInstanceScan();
    }
} g_exitWatch;

// Runs before main for a linked library, or inside dlopen. The library adds no search folder of its own: its
// neighbours are found through its RUNPATH ($ORIGIN), never through the current directory.
__attribute__((constructor)) void OnLibraryLoad()
{
    CLog4Roll::Instance().Init(nullptr);
    VYKGENICAM::Init();
    CameraManager::Instance();
}

// Only an unload by the application releases the consumer; at process end the producers' threads are not
// joined from the exit path.
__attribute__((destructor)) void OnLibraryUnload()
{
    if (g_processEnding)
        return;
    // The camera objects close their cameras before the consumer goes.
    CameraManager::DestroyInstance();
    VYKGENICAM::UnInit();
}

} // namespace
} // namespace qelsdk
