// What the SDK library does when it is loaded into a process and unloaded from it.

#include "SdkLog.h"

namespace qelsdk {
namespace {

// Runs before main for a linked library, or inside dlopen. The library adds no search folder of its own: its
// neighbours are found through its RUNPATH ($ORIGIN), never through the current directory.
__attribute__((constructor)) void OnLibraryLoad()
{
    CLog4Roll::Instance().Init(nullptr);
}

} // namespace
} // namespace qelsdk
