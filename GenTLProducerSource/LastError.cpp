#include "LastError.h"

#include <qelplatform/ProcessLifetime.h>

#include <mutex>

namespace GenTL {

namespace {

// The pair is shared by every consumer thread; the text is a heap object, so it is guarded.
struct LastErrorStore {
    std::mutex mutex;
    bool exists = false;
    GC_ERROR code = GC_ERR_SUCCESS;
    std::string text;
};

LastErrorStore& Store()
{
    // Calls made while the process ends still record their errors.
    static qelplatform::ProcessLifetime<LastErrorStore> store;
    return *store;
}

} // namespace

void RecordLastError(GC_ERROR code, const std::string& text)
{
    LastErrorStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.exists = true;
    if (code == GC_ERR_SUCCESS)
        return;
    store.code = code;
    store.text = text;
}

bool GetLastErrorRecord(GC_ERROR& code, std::string& text)
{
    LastErrorStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (!store.exists)
        return false;
    code = store.code;
    text = store.text;
    return true;
}

} // namespace GenTL
